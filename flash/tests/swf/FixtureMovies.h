/*
 * Builds two complete movies in memory, one of shapes and one of text. Each tag body is written
 * field by field through a stream, with ShapeRecords packing the outlines, and MovieBuilder adds
 * the record headers and joins the bodies. Definitions come before the place tags that name their
 * ids. Much of the data is packed in bits, so the order and width of the writes are the format
 * itself: changing one shifts what follows.
 */
#pragma once
// The movies the test builder writes into flash/tests/fixtures: every tag
// the engine models, with the private marker and colour table, beside raw
// tags. The committed files are these movies as the engine writes them back.

#include "flash/swf/tag.h"
#include "flash/tests/swf/MovieBuilder.h"

#include <string>
#include <utility>
#include <vector>

namespace swftest {

// Shape records with each field in the fewest bits.
class ShapeRecords {
  public:
    // Writes the two index widths at once, so construct it right after the style arrays, with the
    // stream on a byte boundary. Each width has four bits, hence at most 15. The stream is only
    // referenced and must outlive this object.
    ShapeRecords(swf::stream& s, unsigned fillBits, unsigned lineBits)
        : s_(s), fillBits_(fillBits), lineBits_(lineBits) {
        s_.writeBits(4, fillBits);
        s_.writeBits(4, lineBits);
    }
    // A style change: move to (x, y), then fill 0, fill 1 and line (-1:
    // unchanged).
    ShapeRecords& change(int32_t x, int32_t y, int fill0, int fill1, int line) {
        s_.writeBits(1, 0);
        s_.writeBits(1, 0); // new styles
        s_.writeBits(1, line >= 0);
        s_.writeBits(1, fill1 >= 0);
        s_.writeBits(1, fill0 >= 0);
        // The move is always present, which also keeps the five flags from being all zero: that
        // pattern would read as the end record. The position is absolute, unlike the deltas of
        // line and curve.
        s_.writeBits(1, 1);
        const unsigned n = bits({x, y});
        s_.writeBits(5, n);
        s_.writeBits(n, uint32_t(x));
        s_.writeBits(n, uint32_t(y));
        // The indices follow in the order fill 0, fill 1, line, the reverse of their flags above.
        if (fill0 >= 0) s_.writeBits(fillBits_, uint32_t(fill0));
        if (fill1 >= 0) s_.writeBits(fillBits_, uint32_t(fill1));
        if (line >= 0) s_.writeBits(lineBits_, uint32_t(line));
        return *this;
    }
    ShapeRecords& line(int32_t dx, int32_t dy) {
        s_.writeBits(2, 3);
        // The width is stored less two, so it can't go below 2. For line(2000, 0), 2000 needs 12
        // signed bits: the field holds 10, then come two zero bits for a horizontal line and the
        // 12-bit delta.
        const unsigned n = std::max(2u, bits({dx, dy}));
        s_.writeBits(4, n - 2);
        // A line along an axis stores one delta and a bit saying which; a slanted one stores both.
        if (dx != 0 && dy != 0) {
            s_.writeBits(1, 1);
            s_.writeBits(n, uint32_t(dx));
            s_.writeBits(n, uint32_t(dy));
        } else {
            s_.writeBits(1, 0);
            s_.writeBits(1, dx == 0);
            s_.writeBits(n, uint32_t(dx == 0 ? dy : dx));
        }
        return *this;
    }
    // The control point is relative to the current point and the end point relative to the control
    // point. All four deltas share the width of the largest.
    ShapeRecords& curve(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
        s_.writeBits(2, 2);
        const unsigned n = std::max(2u, bits({cx, cy, ax, ay}));
        s_.writeBits(4, n - 2);
        for (int32_t v : {cx, cy, ax, ay}) s_.writeBits(n, uint32_t(v));
        return *this;
    }
    void end() {
        // One zero for a record that is not an edge and five empty flags mark the end of the
        // shape.
        s_.writeBits(6, 0);
        s_.align();
    }

  private:
    // The smallest signed width that holds each value: n bits reach from -2^(n-1) to 2^(n-1) - 1.
    // So 0 and -1 need 1 bit, 1 needs 2, and 750 needs 11.
    static unsigned bits(std::initializer_list<int32_t> values) {
        unsigned n = 1;
        for (int32_t v : values) {
            unsigned need = 1;
            while (need < 32 && (v < -(int64_t(1) << (need - 1)) || v >= (int64_t(1) << (need - 1)))) ++need;
            n = std::max(n, need);
        }
        return n;
    }
    swf::stream& s_;
    unsigned fillBits_, lineBits_;
};

inline void square(ShapeRecords& r, int32_t x, int32_t y, int32_t side) {
    // Drawn right, down, left, up. With y growing downwards the inside is on the right of each
    // edge, the side fill 1 belongs to.
    r.change(x, y, -1, 1, -1).line(side, 0).line(0, side).line(-side, 0).line(0, -side);
}

inline std::vector<uint8_t> placeObject2(uint16_t depth, uint16_t id, int32_t tx, int32_t ty) {
    return body([&](swf::stream& s) {
        s.writeU8(0x06); // has character, has matrix
        s.writeU16(depth);
        s.writeU16(id);
        // 0x10000 is 1.0 in 16.16 fixed point, so the character is only moved, by twips.
        s.writeMatrix({0x10000, 0, 0, 0x10000, tx, ty});
    });
}

inline std::vector<uint8_t> markerText() {
    const char* m = swf::xtagExtensions::kMarker;
    // Taken by its length, without relying on a terminating zero.
    return std::vector<uint8_t>(m, m + swf::xtagExtensions::kMarkerLength);
}

// Solid, gradient and line styles; straight and curved edges; the marker
// and its colour table; raw set-background, place and remove tags.
inline std::vector<uint8_t> shapesMovie() {
    const auto colourTable = body([](swf::stream& s) {
        s.writeU16(2);
        s.writeColor({0, 0, 255, 255}, true);
        s.writeU8(240);
        s.writeU8(2);
        s.writeU8(0);
        s.writeColor({255, 255, 0, 255}, false);
        s.writeU8(255);
        s.writeColor({0, 128, 255, 255}, false);
        s.writeColor({255, 0, 0, 255}, true);
        s.writeU8(0);
        s.writeColor({0, 200, 0, 255}, true);
    });
    const auto plain = body([](swf::stream& s) {
        s.writeU16(1);
        // The bounds are 20 twips wider than the square on each side, half of the 40-twip line.
        s.writeRect({-20, -20, 2020, 2020});
        // The rectangle is packed in bits while the counts after it start on a byte, so the stream
        // must be aligned in between.
        s.align();
        s.writeU8(1);
        s.writeU8(0x00);
        // False leaves out alpha: this tag stores three-byte colours, where DefineShape3 below
        // stores four.
        s.writeColor({255, 0, 0, 255}, false);
        s.writeU8(1);
        s.writeU16(40);
        s.writeColor({0, 0, 0, 255}, false);
        ShapeRecords r(s, 1, 1);
        r.change(0, 0, -1, 1, 1).line(2000, 0).line(0, 2000).line(-2000, 0).line(0, -2000);
        r.end();
    });
    const auto gradients = body([](swf::stream& s) {
        s.writeU16(2);
        s.writeRect({0, 0, 3000, 1500});
        s.align();
        s.writeU8(2);
        s.writeU8(0x10); // linear
        // The scale is one half, so the gradient square of -16384..16384 covers 8192 twips each
        // way around x = 1500. The shape's 0..3000 therefore shows only the middle of the ramp,
        // about ratios 104 to 151.
        s.writeMatrix({0x8000, 0, 0, 0x8000, 1500, 750});
        s.align();
        s.writeU8(3);
        for (auto [ratio, c] : {std::pair{0, swf::rgba{255, 0, 0, 255}}, {128, {0, 255, 0, 255}},
                                {255, {0, 0, 255, 255}}}) {
            s.writeU8(uint8_t(ratio));
            s.writeColor(c, false);
        }
        s.writeU8(0x12); // radial
        // The small skew terms are not zero, so the matrix's optional rotation part gets written
        // as well.
        s.writeMatrix({0x4000, 0x100, -0x100, 0x4000, 750, 750});
        s.align();
        s.writeU8(2);
        s.writeU8(0);
        s.writeColor({255, 255, 255, 255}, false);
        s.writeU8(255);
        s.writeColor({0, 0, 0, 255}, false);
        s.writeU8(0);
        // Fill indices run from 0 to 2 and need two bits. With no line styles the line index has
        // no bits.
        ShapeRecords r(s, 2, 0);
        // Four curves through (750, 0), (1500, 750), (750, 1500) and back to (0, 750), each with a
        // corner of the square around them as its control point.
        r.change(0, 750, -1, 1, -1).curve(0, -750, 750, 0).curve(750, 0, 0, 750).curve(0, 750, -750, 0)
            .curve(-750, 0, 0, -750);
        square(r, 1500, 0, 1500);
        r.change(1500, 0, -1, 2, -1).line(1500, 1500).line(-1500, 0).line(0, -1500);
        r.end();
    });
    const auto withAlpha = body([](swf::stream& s) {
        s.writeU16(3);
        s.writeRect({-100, -100, 1100, 1100});
        s.align();
        s.writeU8(1);
        s.writeU8(0x00);
        s.writeColor({0, 128, 255, 128}, true);
        s.writeU8(1);
        s.writeU16(100);
        s.writeColor({20, 30, 40, 200}, true);
        ShapeRecords r(s, 1, 1);
        // The deltas sum to zero, 1000 - 200 - 800 across and 333 + 400 + 267 - 1000 down, so the
        // outline closes.
        r.change(0, 0, 1, -1, 1).line(1000, 333).curve(-200, 400, -800, 267).line(0, -1000);
        // New styles for the second half: move to (500, 500) with fill 0 = 1
        // (in the old bit count), then the new arrays and bit counts.
        s.writeBits(1, 0);
        // Written by hand because change() always clears the new styles flag.
        s.writeBits(5, 0x10 | 0x02 | 0x01); // new styles, fill 0, move to
        // 500 is below 512, so ten signed bits are enough.
        s.writeBits(5, 10);
        s.writeBits(10, 500);
        s.writeBits(10, 500);
        s.writeBits(1, 1);
        // Style arrays start on a byte boundary, also in the middle of a shape.
        s.align();
        s.writeU8(1);
        s.writeU8(0x00);
        s.writeColor({255, 255, 255, 64}, true);
        s.writeU8(0);
        // Writes the new index widths. From here on the first object's widths no longer apply, so
        // only this one may add records and end the shape.
        ShapeRecords second(s, 1, 0);
        second.line(-600, 600).line(600, 0).line(0, -600);
        second.end();
    });
    // 6400 by 4800 twips is 320 by 240 pixels, and 0x0C00 is 12 frames a second in 8.8 fixed
    // point. The frame count must match the showFrame calls. The body {2, 0} is depth 2, low byte
    // first: the second frame loses the gradient shape.
    return MovieBuilder(6, {0, 0, 6400, 4800}, 0x0C00, 2)
        .tag(swf::codeExtensions, markerText())
        .tag(swf::codeColorXTable, colourTable)
        .tag(9, {200, 220, 255})
        .tag(swf::codeDefineShape, plain)
        .tag(swf::codeDefineShape2, gradients)
        .tag(swf::codeDefineShape3, withAlpha)
        .tag(26, placeObject2(1, 1, 400, 400))
        .tag(26, placeObject2(2, 2, 2400, 400))
        .tag(26, placeObject2(3, 3, 1200, 2600))
        .showFrame()
        .tag(28, {2, 0})
        .showFrame()
        .end();
}

// A glyph: a filled square or triangle in the em square of 1024.
inline void glyph(swf::stream& s, bool triangle) {
    // Glyphs carry no style arrays; index 1 simply means filled. The baseline is y = 0 and y grows
    // downwards, so the outlines rise to negative values.
    ShapeRecords r(s, 1, 0);
    if (triangle)
        r.change(0, 0, -1, 1, -1).line(512, -1024).line(512, 1024).line(-1024, 0);
    else
        square(r, 100, -800, 800);
    r.end();
}

// Both font versions (the second with its layout and kerning) and both text
// versions naming them.
inline std::vector<uint8_t> textMovie() {
    const auto font = body([](swf::stream& s) {
        s.writeU16(4);
        // Offsets count from the table's start and are unknown until the glyphs are written, so
        // zeros hold their places. The first comes out as 4, the size of two entries, from which a
        // reader also gets the glyph count.
        const uint32_t table = s.getPosition();
        s.writeU16(0);
        s.writeU16(0);
        const uint32_t first = s.getPosition() - table;
        glyph(s, false);
        const uint32_t second = s.getPosition() - table;
        glyph(s, true);
        const uint32_t end = s.getPosition();
        s.setPosition(table);
        s.writeU16(uint16_t(first));
        s.writeU16(uint16_t(second));
        // body() takes the position as the length, so without going back to the end the glyphs
        // would be cut off.
        s.setPosition(end);
    });
    const auto font2 = body([](swf::stream& s) {
        const std::string name = "Daubery Round";
        s.writeU16(5);
        s.writeU8(0x80 | 0x04); // layout, wide codes
        s.writeU8(1);
        s.writeU8(uint8_t(name.size()));
        s.writeBytes(uint32_t(name.size()), name.data());
        s.writeU16(2);
        // One entry more than there are glyphs: the third holds the offset of the character codes.
        // The first offset is thus 6, and the glyph count has its own field above.
        const uint32_t table = s.getPosition();
        s.writeU16(0);
        s.writeU16(0);
        s.writeU16(0);
        std::vector<uint32_t> at;
        for (bool triangle : {false, true}) {
            at.push_back(s.getPosition() - table);
            glyph(s, triangle);
        }
        at.push_back(s.getPosition() - table);
        const uint32_t end = s.getPosition();
        s.setPosition(table);
        for (uint32_t o : at) s.writeU16(uint16_t(o));
        s.setPosition(end);
        s.writeU16('A');
        s.writeU16(0x263A);
        // Layout in fixed order: ascent, descent, leading, an advance per glyph, a bounding box
        // per glyph, then the kerning pairs. The codes in a pair are 16 bits wide because of the
        // wide codes flag.
        s.writeS16(1000);
        s.writeS16(240);
        s.writeS16(60);
        s.writeS16(1024);
        s.writeS16(1100);
        s.writeRect({100, -800, 900, 0});
        s.align();
        s.writeRect({0, -1024, 1024, 0});
        s.align();
        s.writeU16(1);
        s.writeU16('A');
        s.writeU16(0x263A);
        s.writeS16(-40);
    });
    auto text = [](uint16_t id, uint16_t fontId, bool alpha) {
        return body([=](swf::stream& s) {
            s.writeU16(id);
            s.writeRect({0, -400, 1800, 100});
            s.align();
            s.writeMatrix({0x10000, 0, 0, 0x10000, 200, 1000});
            s.align();
            s.writeU8(1); // glyph bits
            s.writeU8(10); // advance bits
            // Only flagged fields follow, in the order font, colour, x, height. The height has no
            // flag of its own and comes with the font.
            s.writeU8(0x80 | 0x08 | 0x04 | 0x01); // font, colour, x
            s.writeU16(fontId);
            s.writeColor({40, 40, 160, 220}, alpha);
            s.writeS16(0);
            s.writeU16(400);
            s.writeU8(3);
            // One bit holds glyph 0 or 1. Ten signed bits hold advances from -512 to 511, so a
            // negative one is covered too.
            for (auto [index, advance] : {std::pair{0, 420}, {1, 450}, {0, -30}}) {
                s.writeBits(1, uint32_t(index));
                s.writeBits(10, uint32_t(advance));
            }
            s.align();
            // A zero byte in place of another record's flags ends the text.
            s.writeU8(0);
        });
    };
    return MovieBuilder(6, {0, 0, 4000, 2000}, 0x1800, 1)
        .tag(swf::codeDefineFont, font)
        .tag(swf::codeDefineFont2, font2)
        .tag(swf::codeDefineText, text(6, 4, false))
        .tag(swf::codeDefineText2, text(7, 5, true))
        .tag(26, placeObject2(1, 6, 0, 0))
        .tag(26, placeObject2(2, 7, 0, 800))
        .showFrame()
        .end();
}

// The builder's fixtures by file name.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> builderMovies() {
    return {{"builder-shapes.swf", shapesMovie()}, {"builder-text.swf", textMovie()}};
}

} // namespace swftest
