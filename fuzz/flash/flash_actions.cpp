// Action bodies from outside: a DoAction body and a DefineButton2 body (its
// records and condition actions) read, written, read again and written
// again; the two writes must be equal.

#include "flash/swf/buttons.h"
#include "flash/swf/displayTags.h"
#include "flash/swf/movieDef.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One record of the code with the body, in a movie of its own.
std::vector<uint8_t> movieWith(uint16_t code, const uint8_t* body, size_t size) {
    swf::mstream s(256);
    s.writeBytes(3, "FWS");
    s.writeU8(6);
    s.writeU32(0);
    s.writeRect({0, 0, 2000, 2000});
    s.align();
    s.writeU16(12 << 8);
    s.writeU16(1);
    s.writeU16(uint16_t(code * 64 + 63));
    s.writeU32(uint32_t(size));
    if (size) s.writeBytes(uint32_t(size), body);
    s.writeU16(0);
    const uint32_t n = s.getPosition();
    return std::vector<uint8_t>(s.buffer(), s.buffer() + n);
}

bool load(const std::vector<uint8_t>& bytes, swf::movieDef& def, swf::mstream*& input) {
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    input = new swf::mstream(block, uint32_t(bytes.size()), 0);
    const bool ok = def.readHeader(*input) == swf::errNone && def.readTags() == swf::errNone;
    def.releaseInput();
    return ok;
}

std::vector<uint8_t> written(swf::movieDef& def) {
    swf::mstream out(1024);
    if (def.write(out) != swf::errNone) return {};
    return std::vector<uint8_t>(out.buffer(), out.buffer() + out.getPosition());
}

void roundTrip(uint16_t code, const uint8_t* data, size_t size) {
    swf::movieDef first;
    swf::mstream* in = nullptr;
    const bool ok = load(movieWith(code, data, size), first, in);
    if (ok) {
        // Every payload string is looked for inside its record only.
        if (auto* d = dynamic_cast<swf::tagDoAction*>(first.firstTag()))
            for (size_t at = 0; at + 4 <= d->block.size();) {
                const uint16_t length = uint16_t(d->block[at + 2] | d->block[at + 3] << 8);
                if (length < 4) break;
                swf::actions::payloadString(d->block.data() + at, 1);
                at += length;
            }
        const std::vector<uint8_t> once = written(first);
        if (!once.empty()) {
            swf::movieDef second;
            swf::mstream* again = nullptr;
            if (!load(once, second, again)) std::abort();
            if (written(second) != once) std::abort();
            delete again;
        }
    }
    delete in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    roundTrip(swf::codeDoAction, data, size);
    roundTrip(swf::codeDefineButton2, data, size);
    roundTrip(swf::codeDefineButton, data, size);
    return 0;
}
