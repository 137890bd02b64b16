// Prints what the engine reads from a movie file as one JSON object, for the
// comparison with a second reader: the header, then per tag its code, body
// length and, where the tag has them, its character id, style counts, fill
// styles (type, colour or gradient stops, matrix), glyph count and display
// depth.

#include "flash/swf/displayTags.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineShape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int32_t s32(const uint8_t* p) { return int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)); }

std::string list(const uint8_t* p, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(p[i]);
    return out + "]";
}

// A MATRIX as the block keeps it, in the file's field order: scale x and
// y, rotate-skew 0 and 1, translate x and y.
std::string matrixAt(const uint8_t* p) {
    const int32_t v[6] = {s32(p), s32(p + 12), s32(p + 4), s32(p + 8), s32(p + 16), s32(p + 20)};
    std::string out = "[";
    for (int i = 0; i < 6; ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

// The shape's first fill style array: per style its type, then its colour,
// its gradient stops ([ratio, r, g, b, a] each) and matrix, or its bitmap id
// and matrix.
std::string fillStyles(const uint8_t* block) {
    const uint8_t* array = block + u16(block);
    std::string out = "[";
    for (uint16_t i = 0; i < u16(array); ++i) {
        const uint8_t* style = array + u16(array + 2 + 2 * i);
        out += (i ? ",[" : "[") + std::to_string(style[0]) + ",";
        if (style[0] == 0x00) {
            out += list(style + 4, 4);
        } else if (style[0] == 0x10 || style[0] == 0x12) {
            out += "[";
            for (uint16_t k = 0; k < u16(style + 28); ++k) out += (k ? "," : "") + list(style + 30 + 5 * k, 5);
            out += "]," + matrixAt(style + 4);
        } else {
            out += std::to_string(u16(style + 4)) + "," + matrixAt(style + 8);
        }
        out += "]";
    }
    return out + "]";
}

// Codes whose first body field is a character id in tags the engine keeps raw.
bool rawDefinesCharacter(uint16_t code) {
    return code == 6 || code == 20 || code == 21 || code == 35 || code == 36 || code == 39 ||
           code == 60;
}

std::string fields(swf::tag* t, uint32_t length) {
    std::string out = "\"code\":" + std::to_string(t->code()) + ",\"length\":" + std::to_string(length);
    auto add = [&](const char* name, uint32_t value) { out += std::string(",\"") + name + "\":" + std::to_string(value); };
    if (auto* object = dynamic_cast<swf::tagObject*>(t)) add("id", object->characterId());
    if (auto* shape = dynamic_cast<swf::tagDefineShape*>(t)) {
        const uint8_t* b = shape->block().data();
        add("fills", u16(b + u16(b)));
        add("lines", u16(b + u16(b + 2)));
        out += ",\"styles\":" + fillStyles(b);
    }
    if (auto* font = dynamic_cast<swf::tagDefineFont*>(t)) add("glyphs", font->glyphCount());
    if (auto* place = dynamic_cast<swf::tagPlaceObject*>(t)) add("depth", place->depth);
    if (auto* removal = dynamic_cast<swf::tagRemoveObject*>(t)) add("depth", removal->depth);
    if (auto* raw = dynamic_cast<swf::tagData*>(t)) {
        const std::vector<uint8_t>& b = raw->body();
        if (rawDefinesCharacter(t->code()) && b.size() >= 2) add("id", u16(b.data()));
        if ((t->code() == 4 || t->code() == 5) && b.size() >= 4) add("depth", u16(b.data() + 2));
        if (t->code() == 26 && b.size() >= 3) add("depth", u16(b.data() + 1));
        if (t->code() == 28 && b.size() >= 2) add("depth", u16(b.data()));
    }
    return "{" + out + "}";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOVIE.swf\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    swf::mstream s(block, uint32_t(bytes.size()), 0);
    swf::movieDef def;
    if (int e = def.readHeader(s)) {
        std::fprintf(stderr, "header: error %d\n", e);
        return 1;
    }
    std::string tags;
    for (;;) {
        s.align();
        const uint32_t start = s.getPosition();
        if (int e = def.readTag(s)) {
            std::fprintf(stderr, "tag at %u: error %d\n", start, e);
            return 1;
        }
        const uint32_t header = (u16(bytes.data() + start) & 63) == 63 ? 6 : 2;
        swf::tag* t = def.insertionPoint(); // the tag just attached
        if (t->code() == swf::codeEnd) break;
        if (!tags.empty()) tags += ",";
        tags += fields(t, s.getPosition() - start - header);
    }
    const swf::rect& r = def.frameRect;
    std::printf("{\"version\":%u,\"length\":%u,\"frame\":[%d,%d,%d,%d],\"rate\":%d,\"count\":%u,\"tags\":[%s]}\n",
                def.version, unsigned(u16(bytes.data() + 4) | u16(bytes.data() + 6) << 16), r.xmin, r.xmax,
                r.ymin, r.ymax, def.frameRate >> 8, def.frameCount, tags.c_str());
    return 0;
}
