#pragma once
// Builds movie files for the tests over the engine's stream writer: a
// header, then records with the short or the long header.

#include "flash/swf/stream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace swftest {

class MovieBuilder {
  public:
    MovieBuilder(uint8_t version = 6, swf::rect frame = {0, 0, 11000, 8000}, uint16_t rate = 0x0C00,
                 uint16_t frames = 1) {
        s_.writeBytes(3, "FWS");
        s_.writeU8(version);
        s_.writeU32(0);
        s_.writeRect(frame);
        s_.align();
        s_.writeU16(rate);
        s_.writeU16(frames);
    }

    // A record; bodies over 62 bytes always get the long header.
    MovieBuilder& tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader = false) {
        if (longHeader || body.size() > 62) {
            s_.writeU16(static_cast<uint16_t>(code * 64 + 63));
            s_.writeU32(static_cast<uint32_t>(body.size()));
        } else {
            s_.writeU16(static_cast<uint16_t>(code * 64 + body.size()));
        }
        if (!body.empty()) s_.writeBytes(static_cast<uint32_t>(body.size()), body.data());
        return *this;
    }
    MovieBuilder& text(uint16_t code, const std::string& body, bool longHeader = false) {
        return tag(code, std::vector<uint8_t>(body.begin(), body.end()), longHeader);
    }
    MovieBuilder& showFrame() { return tag(1, {}); }

    // Ends with the End record and patches the file length.
    std::vector<uint8_t> end() {
        tag(0, {});
        const uint32_t length = s_.getPosition();
        s_.setPosition(4);
        s_.writeU32(length);
        s_.setPosition(length);
        const uint8_t* b = s_.buffer();
        return std::vector<uint8_t>(b, b + length);
    }

  private:
    swf::mstream s_{256};
};

// A body written with the stream writer.
template <class F> std::vector<uint8_t> body(F&& write) {
    swf::mstream s(64);
    write(s);
    s.align();
    const uint32_t n = s.getPosition();
    const uint8_t* b = s.buffer();
    return std::vector<uint8_t>(b, b + n);
}

// A memory stream over a copy of bytes, as the loaders make one.
inline swf::mstream streamOver(const std::vector<uint8_t>& bytes) {
    void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return swf::mstream(block, static_cast<uint32_t>(bytes.size()), 0);
}

// The bytes a definition writes, up to its end.
inline std::vector<uint8_t> written(swf::movieDef& def, int* error = nullptr);

} // namespace swftest

#include "flash/swf/movieDef.h"

namespace swftest {

inline std::vector<uint8_t> written(swf::movieDef& def, int* error) {
    swf::mstream out(1024);
    const int e = def.write(out);
    if (error) *error = e;
    const uint32_t n = out.getPosition();
    const uint8_t* b = out.buffer();
    return b ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
}

// Reads a whole movie; answers the first error.
inline int load(swf::movieDef& def, swf::mstream& s) {
    if (int e = def.readHeader(s)) return e;
    return def.readTags();
}

// A movie read from bytes: its definition, the first error, its tags.
struct Loaded {
    explicit Loaded(const std::vector<uint8_t>& bytes) : s(streamOver(bytes)) { result = load(def, s); }
    std::vector<swf::tag*> tags() const {
        std::vector<swf::tag*> out;
        for (swf::tag* t = def.firstTag(); t; t = t->next()) out.push_back(t);
        return out;
    }
    // The first tag of a class.
    template <class T> T* first() const {
        for (swf::tag* t = def.firstTag(); t; t = t->next())
            if (auto* found = dynamic_cast<T*>(t)) return found;
        return nullptr;
    }
    swf::mstream s;
    swf::movieDef def;
    int result = -1;
};

} // namespace swftest
