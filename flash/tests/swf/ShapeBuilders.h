#pragma once
// Small movies' parts built in the tests of the renderers: shapes of
// rectangles over given fill and line styles, the fill styles, lossless
// bitmaps and tinted placements.

#include "flash/tests/swf/TimelineBuilder.h"

#include <utility>
#include <vector>

#include <zlib.h>

namespace swftest {

struct Box {
    int32_t x, y, w, h; // twips
    uint16_t fill = 0, line = 0;
};

// A DefineShape3 of rectangles, each with its fill 0 and line style, over
// the fill styles given as written bodies (type byte first) and line styles.
inline bytes boxes(uint16_t id, const std::vector<bytes>& fills, const std::vector<std::pair<uint16_t, swf::rgba>>& lines,
            const std::vector<Box>& parts, const swf::rect& bounds = {0, 0, 4000, 4000}) {
    return body([&](swf::mstream& s) {
        s.writeU16(id);
        s.writeRect(bounds);
        s.align();
        s.writeU8(uint8_t(fills.size()));
        for (const bytes& f : fills) s.writeBytes(uint32_t(f.size()), f.data());
        s.writeU8(uint8_t(lines.size()));
        for (auto [w, c] : lines) {
            s.writeU16(w);
            s.writeColor(c, true);
        }
        s.writeBits(4, 3);
        s.writeBits(4, 3);
        for (const Box& b : parts) {
            s.writeBits(1, 0);
            s.writeBits(5, 0x01 | 0x02 | 0x08);
            s.writeBits(5, 17);
            s.writeBits(17, uint32_t(b.x) & 0x1FFFF);
            s.writeBits(17, uint32_t(b.y) & 0x1FFFF);
            s.writeBits(3, b.fill);
            s.writeBits(3, b.line);
            for (auto [dx, dy] : {std::pair{b.w, 0}, {0, b.h}, {-b.w, 0}, {0, -b.h}}) {
                s.writeBits(2, 3);
                s.writeBits(4, 16 - 2);
                s.writeBits(1, 1);
                s.writeBits(16, uint32_t(dx) & 0xFFFF);
                s.writeBits(16, uint32_t(dy) & 0xFFFF);
            }
        }
        s.writeBits(6, 0);
    });
}

inline bytes solid(swf::rgba c) {
    return body([&](swf::mstream& s) {
        s.writeU8(0x00);
        s.writeColor(c, true);
    });
}
// A two-stop gradient under the matrix (the gradient square -16384..16384
// twips mapped by it).
inline bytes gradient(uint8_t type, swf::rgba first, swf::rgba second, const swf::matrix& m = {}) {
    return body([&](swf::mstream& s) {
        s.writeU8(type);
        s.writeMatrix(m);
        s.align();
        s.writeU8(2);
        s.writeU8(0);
        s.writeColor(first, true);
        s.writeU8(255);
        s.writeColor(second, true);
    });
}

// A bitmap fill, clipped (0x41) or tiled (0x40).
inline bytes bitmapFill(uint16_t bitmap, swf::matrix m, uint8_t type = 0x41) {
    return body([&](swf::mstream& s) {
        s.writeU8(type);
        s.writeU16(bitmap);
        s.writeMatrix(m);
        s.align();
    });
}

// DefineBitsLossless (format 5: a pad byte, then red, green, blue), row by row.
inline bytes lossless(uint16_t id, int w, int h, const std::vector<uint32_t>& argb) {
    bytes raw;
    for (uint32_t p : argb) raw.insert(raw.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    uLongf n = compressBound(uLong(raw.size()));
    bytes z(n);
    compress(z.data(), &n, raw.data(), uLong(raw.size()));
    z.resize(n);
    bytes b;
    put16(b, id);
    b.push_back(5);
    put16(b, uint16_t(w));
    put16(b, uint16_t(h));
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

// PlaceObject2 with a colour transform (multipliers and addends, alpha too),
// moved right by x twips.
inline bytes placeTinted(uint16_t depth, uint16_t id, const swf::cxform& c, int32_t x = 0) {
    return body([&](swf::mstream& s) {
        s.writeU8(0x02 | 0x04 | 0x08);
        s.writeU16(depth);
        s.writeU16(id);
        s.writeMatrix(swf::matrix{0x10000, 0, 0, 0x10000, x, 0});
        s.align();
        s.writeCxform(c, true);
        s.align();
    });
}

} // namespace swftest
