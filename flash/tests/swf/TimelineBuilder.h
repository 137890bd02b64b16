/*
 * Writes tag bodies for timelines, plays the movies built from them and turns the outcome into
 * strings and lists that a test can compare without drawing pixels. The body functions return
 * bytes without a record header, which MovieBuilder or sprite adds. Played loads a finished movie,
 * hands its definition to a player and collects what the player's callback reports. listing shows
 * the state of a display list, while RecordingContext logs the drawing calls made on it in order.
 */
#pragma once
// Tag bodies of timelines for the tests, written with the stream writer:
// placing, removing, actions, sprites, sounds, and a tiny shape to place.

#include "flash/swf/movieDef.h"
#include "flash/tests/swf/MovieBuilder.h"

#include "flash/swf/displayTags.h"
#include "flash/swf/player.h"
#include "flash/swf/renderingContext.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace swftest {

using bytes = std::vector<uint8_t>;

inline void put16(bytes& b, uint16_t v) {
    // Low byte first, as the file stores numbers: 0x0102 becomes 02 01.
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A DefineShape of one red square, 20 pixels a side.
inline bytes squareShape(uint16_t id) {
    return body([&](swf::mstream& s) {
        s.writeU16(id);
        s.writeRect({0, 0, 400, 400});
        s.align();
        s.writeU8(1);
        s.writeU8(0);
        s.writeColor({255, 0, 0, 255}, false);
        s.writeU8(0);
        // One bit for a fill index and none for lines, as there is one fill style and no line
        // style.
        s.writeBits(4, 1);
        s.writeBits(4, 0);
        // move to 0,0 with fill 0 = 1; four lines; end
        s.writeBits(1, 0);
        // Fill 0 and move to; the two zero coordinates and the index 1 follow.
        s.writeBits(5, 0x03);
        s.writeBits(5, 2);
        s.writeBits(2, 0);
        s.writeBits(2, 0);
        s.writeBits(1, 1);
        for (auto [dx, dy] : {std::pair{400, 0}, {0, 400}, {-400, 0}, {0, -400}}) {
            s.writeBits(2, 3);
            // Ten signed bits reach from -512 to 511, enough for 400 either way; the field stores
            // the width less two.
            s.writeBits(4, 10 - 2);
            s.writeBits(1, 0);
            // Set for a vertical edge. Each edge runs along one axis, so a single delta is
            // written.
            s.writeBits(1, dx == 0);
            s.writeBits(10, uint32_t(dx == 0 ? dy : dx));
        }
        s.writeBits(6, 0);
    });
}

// PlaceObject2: a new character (id != 0) or a move, with a translation.
inline bytes place2(uint16_t depth, uint16_t id, int32_t x = 0, int32_t y = 0, const char* name = nullptr,
                    bool move = false) {
    return body([&](swf::mstream& s) {
        // The matrix is always written, even for no translation. An id together with move replaces
        // the character already at that depth. The fields must follow in the order depth, id,
        // matrix, name.
        uint8_t f = 0x04;
        if (id) f |= 0x02;
        if (move) f |= 0x01;
        if (name) f |= 0x20;
        s.writeU8(f);
        s.writeU16(depth);
        if (id) s.writeU16(id);
        swf::matrix m;
        m.translateX = x;
        m.translateY = y;
        s.writeMatrix(m);
        s.align();
        // The extra byte is the terminating zero, which the name needs in the file.
        if (name) s.writeBytes(uint32_t(std::strlen(name) + 1), name);
    });
}

inline bytes remove2(uint16_t depth) {
    bytes b;
    put16(b, depth);
    return b;
}

// Action records in the file's form; end() adds code 0.
struct Actions {
    bytes b;
    // For codes below 0x80, which have no length and no data; higher codes need a length after
    // them, as below.
    Actions& op(uint8_t code) {
        b.push_back(code);
        return *this;
    }
    // The length 2 covers the frame number, which counts from 0.
    Actions& gotoFrame(uint16_t frame) {
        b.insert(b.end(), {0x81, 2, 0});
        put16(b, frame);
        return *this;
    }
    // The length includes each string's terminating zero. getURL("a", "b") gives 83 04 00 61 00 62
    // 00. It is a 16-bit field, so the texts must stay under 64 KB together.
    Actions& strings(uint8_t code, std::initializer_list<std::string> texts) {
        bytes payload;
        for (const std::string& t : texts) {
            payload.insert(payload.end(), t.begin(), t.end());
            payload.push_back(0);
        }
        b.push_back(code);
        put16(b, uint16_t(payload.size()));
        b.insert(b.end(), payload.begin(), payload.end());
        return *this;
    }
    Actions& getURL(const std::string& url, const std::string& target) { return strings(0x83, {url, target}); }
    Actions& setTarget(const std::string& path) { return strings(0x8B, {path}); }
    Actions& gotoLabel(const std::string& label) { return strings(0x8C, {label}); }
    // Ends a copy, so more actions can still be added to this object afterwards.
    bytes end() {
        bytes out = b;
        out.push_back(0);
        return out;
    }
};

// A DefineSprite body: id, frame count, then records as a movie writes them.
inline bytes sprite(uint16_t id, uint16_t frames, const std::vector<std::pair<uint16_t, bytes>>& tags) {
    return body([&](swf::mstream& s) {
        s.writeU16(id);
        s.writeU16(frames);
        for (const auto& [code, b] : tags) {
            // The low six bits hold the length up to 62, and 63 announces a 32-bit length. Code 26
            // with 10 bytes gives 26 * 64 + 10 = 1674.
            if (b.size() > 62) {
                s.writeU16(uint16_t(code * 64 + 63));
                s.writeU32(uint32_t(b.size()));
            } else {
                s.writeU16(uint16_t(code * 64 + b.size()));
            }
            if (!b.empty()) s.writeBytes(uint32_t(b.size()), b.data());
        }
        // The sprite's own End record, code 0 with length 0; without it the inner tags would have
        // no end.
        s.writeU16(0);
    });
}

// The display list as depth:character from first to last; children after
// their parent as parent-depth.depth:character; with positions, each
// translation in pixels (@x,y).
inline std::string listing(swf::displayList& list, bool positions = false) {
    std::ostringstream out;
    // The list is linked by index, and a negative index ends it.
    for (int32_t i = list.first(); i >= 0; i = list.at(i).next) {
        const swf::displayItem& it = list.at(i);
        std::string path = std::to_string(it.depth);
        // Climbs to the root, putting each parent's depth in front: character 7 at depth 3 inside
        // an item at depth 1 reads 1.3:7. An item without a character shows 0.
        for (int32_t p = it.parent; p >= 0; p = list.at(p).parent) path = std::to_string(list.at(p).depth) + "." + path;
        if (out.tellp() > 0) out << ' ';
        out << path << ':' << (it.character ? it.character->characterId() : 0);
        // Twenty twips make a pixel. A trailing ~ marks a horizontal scale other than 1.0.
        if (positions && it.transform)
            out << '@' << it.transform->translateX / 20 << ',' << it.transform->translateY / 20
                << (it.transform->scaleX != 0x10000 ? "~" : "");
    }
    return out.str();
}

// A movie loaded and played; the callback's URLs are kept.
struct Played {
    explicit Played(const bytes& movie) : loaded(movie) {
        // The player keeps the address of this object and of its definition, so a Played must stay
        // where it was made. Loading errors are not checked here; they are in loaded.result.
        p = std::make_unique<swf::player>(&loaded.def, &Played::event, this);
    }
    static int event(swf::player*, const swf::playerEvent& e, void* self) {
        auto* me = static_cast<Played*>(self);
        // Code 0 carries a URL as a C string, which is copied; for other events only the code is
        // kept.
        if (e.code == 0) me->urls.push_back(static_cast<const char*>(e.data));
        else me->events.push_back(int(e.code));
        return 0;
    }
    // Declared before the player so that the definition outlives it.
    Loaded loaded;
    std::unique_ptr<swf::player> p;
    std::vector<std::string> urls;
    std::vector<int> events;
};

// A context that records what the walk asks of it.
class RecordingContext : public swf::swfRenderingContext {
  public:
    std::vector<std::string> calls;
    int attachGWorld(plat::GraphicsPort*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override { return 0; }
    int attachWindow(void*, int16_t, int16_t, int16_t, int16_t) override { return 0; }
    void detach() override {}
    int makeCurrent() override { return 0; }
    // Only the translation is logged; scale and skew are dropped.
    void concatMatrix(int32_t, int32_t, int32_t, int32_t, int32_t tx, int32_t ty) override {
        calls.push_back("concat " + std::to_string(tx) + "," + std::to_string(ty));
    }
    void concatFloatMatrix(float, float, float, float, float, float) override {}
    void windowToMovie(int32_t*, int32_t*) override {}
    void pushState() override { calls.push_back("push"); }
    void popState() override { calls.push_back("pop"); }
    void flush() override {}
    int32_t hitTest(const swf::displayList*, int32_t, int32_t, void*) override { return -1; }
    void setColor(swf::rgba) override {}
    void beginDisplayList() override { calls.push_back("begin"); }
    void endDisplayList() override { calls.push_back("end"); }
    // Logged before the base class runs, so calls it makes to the other overrides appear after
    // their draw line.
    int drawEntry(const swf::displayItem& entry) override {
        calls.push_back("draw " + std::to_string(entry.depth));
        return swfRenderingContext::drawEntry(entry);
    }
    void drawShapeOutline(const uint8_t*) override { calls.push_back("outline"); }
    void drawShape(const swf::rect&, const uint8_t*, const uint8_t*, const uint8_t*) override { calls.push_back("shape"); }
    void drawText(const uint8_t*) override { calls.push_back("text"); }
    // Only the draws, in order.
    std::string draws() const {
        // Keeps just the depths: push, draw 1, draw 2, pop gives "1 2".
        std::string out;
        for (const std::string& c : calls)
            if (c.rfind("draw ", 0) == 0) out += (out.empty() ? "" : " ") + c.substr(5);
        return out;
    }
};

} // namespace swftest
