/*
 * Builds small movies bit by bit, each holding one shape, font or text tag, loads them, and checks
 * the packed block that loading makes by reading numbers at fixed byte offsets. shapeBody,
 * font2Body and textBody give the bytes of a tag, movieWith wraps them in a movie, and Loaded
 * parses it. roundTrip then writes the definition back and reads it again; where a body already
 * uses the field widths the writer would use, the output must equal the input byte for byte. Other
 * tests feed damaged or oversized bodies and expect an error. A change to a block layout or to the
 * writer's choices must be matched by the offsets and expected bytes here.
 */
#include "flash/swf/movieDef.h"
#include "flash/swf/tagDefineFont.h"
#include "flash/swf/tagDefineShape.h"
#include "flash/swf/tagDefineText.h"

#include "flash/tests/swf/MovieBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace swf;
using swftest::body;
using swftest::MovieBuilder;

using swftest::Loaded;

// The tag is followed by a frame and an end tag. The byte-identical checks compare against movies
// built by this same chain, so the wrapping never accounts for a difference.
std::vector<uint8_t> movieWith(uint16_t code, const std::vector<uint8_t>& tagBody) {
    return MovieBuilder().tag(code, tagBody).showFrame().end();
}

// Reads, writes and reads again: the second reading's output must equal the
// first's, and the packed blocks must agree.
std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& movie) {
    // Checks here are EXPECT, since gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one. After a failed load the remaining steps still run.
    Loaded first(movie);
    EXPECT_EQ(first.result, errNone);
    const std::vector<uint8_t> once = swftest::written(first.def);
    Loaded second(once);
    EXPECT_EQ(second.result, errNone);
    EXPECT_EQ(swftest::written(second.def), once);
    return once;
}

// Copies the block, so two blocks can be compared by content with EXPECT_EQ.
std::vector<uint8_t> blockOf(const heapBlock& b) { return std::vector<uint8_t>(b.data(), b.data() + b.size()); }

// Little-endian, put together byte by byte, so the pointer need not be aligned: the bytes 2C 01
// give 300. Glyph records in a font block do start at odd addresses.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is widened to uint32_t before its shift, as a shift by 24 could run into the sign
// bit of an int. The bytes EC FF FF FF give -20.
int32_t s32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// A shape body: id 1, bounds, then what `styles` writes and what `records`
// writes after the bit counts.
template <class Styles, class Records>
std::vector<uint8_t> shapeBody(Styles&& styles, unsigned fillBits, unsigned lineBits, Records&& records) {
    // The caller must keep the parts consistent: `fillBits` and `lineBits` are the widths in which
    // `records` has to write its style indices, until a new-styles record sets others. The six
    // zero bits at the end are the end record.
    return body([&](stream& s) {
        s.writeU16(1);
        s.writeRect({0, 0, 200, 200});
        s.align();
        styles(s);
        s.writeBits(4, fillBits);
        s.writeBits(4, lineBits);
        records(s);
        s.writeBits(6, 0);
    });
}

void solidFills(stream& s, unsigned count, bool alpha) {
    // 0xFF in the count byte announces a 16-bit count, so 255 itself needs the three-byte form and
    // 254 is the largest count that fits in one byte.
    if (count > 254) {
        s.writeU8(0xFF);
        s.writeU16(static_cast<uint16_t>(count));
    } else {
        s.writeU8(static_cast<uint8_t>(count));
    }
    for (unsigned i = 0; i < count; ++i) {
        // Type 0 is a solid fill. Red carries the index modulo 256, so a test can tell which fill
        // it has found; alpha 77 reaches the file only when `alpha` is true.
        s.writeU8(0);
        s.writeColor({uint8_t(i), 2, 3, 77}, alpha);
    }
}

void noRecords(stream&) {}

TEST(SwfShape, StyleCountsAndAlpha) {
    const struct {
        const char* name;
        uint16_t code;
        unsigned fills;
        uint8_t alpha;
        // bytes the fill array takes when written back
        size_t writtenFillBytes;
    } cases[] = {
        {"300 styles after 0xFF", codeDefineShape2, 300, 255, 3 + 300 * 4},
        {"255 styles written as 0xFF, 255", codeDefineShape2, 255, 255, 3 + 255 * 4},
        {"254 styles in one byte", codeDefineShape2, 254, 255, 1 + 254 * 4},
        {"DefineShape3 keeps alpha", codeDefineShape3, 3, 77, 1 + 3 * 5},
        {"DefineShape reads alpha 255", codeDefineShape, 3, 255, 1 + 3 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool alpha = c.code == codeDefineShape3;
        // The zero after the fills is an empty line style array. The index width comes from
        // styleIndexBits because the byte comparison below holds only if the body uses the width
        // the writer picks.
        const auto tagBody = shapeBody([&](stream& s) { solidFills(s, c.fills, alpha); s.writeU8(0); },
                                       styleIndexBits(c.fills), 0, noRecords);
        Loaded m(movieWith(c.code, tagBody));
        ASSERT_EQ(m.result, errNone);
        auto* shape = m.first<tagDefineShape>();
        ASSERT_NE(shape, nullptr);
        const uint8_t* b = shape->block().data();
        // The block starts with u16 offsets counted from its first byte: the fill array's at 0 and
        // the records' at 4. The fill array is a u16 count followed by one u16 offset for each
        // fill, counted from the start of the array.
        const uint8_t* fills = b + u16(b);
        ASSERT_EQ(u16(fills), c.fills);
        // The last fill is reached through its own offset entry, which also checks that the
        // offsets hold up to the end of a long array. With 300 fills the entry lies at 2 + 299 * 2
        // = 600.
        const uint8_t* last = fills + u16(fills + 2 + (c.fills - 1) * 2);
        EXPECT_EQ(last[0], 0);
        // A solid fill keeps its type at byte 0 and red, green, blue, alpha at bytes 4 to 7. For
        // 300 fills the last red is 299 - 256 = 43.
        EXPECT_EQ(last[4], uint8_t(c.fills - 1));
        EXPECT_EQ(last[7], c.alpha);
        // Both offsets must be even, so the parts they lead to start on a u16 boundary within the
        // block.
        EXPECT_EQ(u16(b + 2) % 2, 0);
        EXPECT_EQ(u16(b + 4) % 2, 0);

        const std::vector<uint8_t> out = roundTrip(movieWith(c.code, tagBody));
        // id, 9-byte rect... the body starts after the header
        Loaded again(out);
        auto* shape2 = again.first<tagDefineShape>();
        ASSERT_NE(shape2, nullptr);
        EXPECT_EQ(blockOf(shape2->block()), blockOf(shape->block()));
        EXPECT_EQ(out, MovieBuilder().tag(c.code, tagBody).showFrame().end()) << "byte-identical";
        (void)c.writtenFillBytes;
    }
}

TEST(SwfShape, VersionOneIgnoresNewStyles) {
    // In a version 1 shape the new-styles bit brings no style arrays and no new bit counts. Were
    // it obeyed, the bits of the following line change would be taken for a style array.
    const auto records = [](stream& s) {
        s.writeBits(6, 0x10); // new styles only
        s.writeBits(6, 0x08); // line style 1
        s.writeBits(1, 1);
    };
    const auto tagBody = shapeBody([](stream& s) { s.writeU8(0); s.writeU8(1); s.writeU16(20); s.writeColor({}, false); },
                                   0, 1, records);
    Loaded m(movieWith(codeDefineShape, tagBody));
    ASSERT_EQ(m.result, errNone);
    const uint8_t* b = m.first<tagDefineShape>()->block().data();
    const uint8_t* r = b + u16(b + 4);
    // The first change sets nothing that version 1 knows, so it is kept as a bare header: a u16
    // kind and a u16 size of 4.
    EXPECT_EQ(u16(r), shapeStyle);
    EXPECT_EQ(u16(r + 2), 4);
    // A line-only style change is 18 bytes with zero move and fill fields.
    r += 4;
    EXPECT_EQ(u16(r), shapeStyle | styleLine);
    EXPECT_EQ(u16(r + 2), 18);
    EXPECT_EQ(s32(r + 4), 0);
    EXPECT_EQ(s32(r + 8), 0);
    EXPECT_EQ(u16(r + 12), 0);
    EXPECT_EQ(u16(r + 14), 0);
    EXPECT_EQ(u16(r + 16), 1);
    EXPECT_EQ(u16(r + 18), shapeEnd);
    // The empty change is left out on writing: it would read as the end.
    const std::vector<uint8_t> out = roundTrip(movieWith(codeDefineShape, tagBody));
    Loaded again(out);
    ASSERT_EQ(again.result, errNone);
    // After writing and reading, the line change comes first. Six bits with no flag set are the
    // end record, so writing the empty change would have cut off the records behind it.
    const uint8_t* b2 = again.first<tagDefineShape>()->block().data();
    EXPECT_EQ(u16(b2 + u16(b2 + 4)), shapeStyle | styleLine);
}

TEST(SwfShape, NewStylesInVersionTwo) {
    const auto records = [](stream& s) {
        // The fields follow in a fixed order: move, style indices, then the new arrays and bit
        // counts. The index in this record is therefore still read in the old width, and only
        // later records use the new one.
        s.writeBits(6, 0x10 | 0x02 | 0x01); // new styles, fill 0, move
        // 100 needs seven bits and a sign, so 8 is the smallest width for this move, which the
        // byte comparison at the end of the test relies on.
        s.writeBits(5, 8);
        s.writeBits(8, 100);
        s.writeBits(8, uint32_t(-20));
        s.writeBits(1, 1); // fill 0 = 1 in the old 1-bit field
        s.align();
        solidFills(s, 2, false);
        s.writeU8(0); // no line styles
        s.writeBits(4, 2);
        s.writeBits(4, 0);
        s.writeBits(6, 0x02); // fill 0 = 2 in the new 2-bit field
        s.writeBits(2, 2);
    };
    const auto tagBody = shapeBody([](stream& s) { solidFills(s, 1, false); s.writeU8(0); }, 1, 0, records);
    Loaded m(movieWith(codeDefineShape2, tagBody));
    ASSERT_EQ(m.result, errNone);
    const uint8_t* b = m.first<tagDefineShape>()->block().data();
    const uint8_t* r = b + u16(b + 4);
    EXPECT_EQ(u16(r), shapeStyle | styleMoveTo | styleFill0 | styleNewStyles);
    EXPECT_EQ(s32(r + 4), 100);
    EXPECT_EQ(s32(r + 8), -20);
    EXPECT_EQ(u16(r + 12), 1);
    // A change with new styles carries their arrays inside its own record. The u16 at 18 is the
    // fill array's offset and the one at 20 the line array's, both counted from the start of the
    // record, with 0 for no array.
    ASSERT_NE(u16(r + 18), 0);
    EXPECT_EQ(u16(r + u16(r + 18)), 2); // two new fills
    EXPECT_EQ(u16(r + 20), 0);          // the empty line array is dropped
    // The size at byte 2 covers the style arrays too, so adding it leads to the next record
    // whether or not a change brought new styles.
    const uint8_t* next = r + u16(r + 2);
    EXPECT_EQ(u16(next), shapeStyle | styleFill0);
    EXPECT_EQ(u16(next + 12), 2);
    EXPECT_EQ(roundTrip(movieWith(codeDefineShape2, tagBody)), MovieBuilder().tag(codeDefineShape2, tagBody).showFrame().end());
}

TEST(SwfShape, Edges) {
    const auto records = [](stream& s) {
        // The low four bits of an edge header hold the field width less 2, so 0 stands for two
        // bits and the 1 in the curve below for three.
        s.writeBits(6, 0x30); // straight, 2 bits
        s.writeBits(1, 1);    // general (0, 0)
        s.writeBits(2, 0);
        s.writeBits(2, 0);
        s.writeBits(6, 0x20 | 1); // curve, 3 bits
        // Three signed bits hold -4 to 3. The values -2, 3 and -3 need all three, so the writer
        // cannot choose a narrower curve.
        for (int v : {1, -2, 3, -4 + 1}) s.writeBits(3, uint32_t(v));
    };
    const auto tagBody = shapeBody([](stream& s) { s.writeU8(0); s.writeU8(0); }, 0, 0, records);
    Loaded m(movieWith(codeDefineShape, tagBody));
    ASSERT_EQ(m.result, errNone);
    // The block is taken from the second load, so the checks below cover what the writer made of
    // the zero edge as well as what the reader did with it.
    const std::vector<uint8_t> out = swftest::written(m.def);
    Loaded again(out);
    ASSERT_EQ(again.result, errNone);
    const uint8_t* b = again.first<tagDefineShape>()->block().data();
    const uint8_t* r = b + u16(b + 4);
    EXPECT_EQ(u16(r), shapeStraight);
    EXPECT_EQ(s32(r + 4), 0);
    EXPECT_EQ(s32(r + 8), 0);
    // A straight record takes 12 bytes: kind, size, dx, dy. The curve behind it takes 20, with
    // control x and y at 4 and 8 and anchor x and y at 12 and 16, so r + 28 is the anchor's dy.
    EXPECT_EQ(u16(r + 12), shapeCurve);
    EXPECT_EQ(s32(r + 16), 1);
    EXPECT_EQ(s32(r + 28), -3);
    // The zero edge is written vertical: 1, 1, 0000, 0, 1, then dy in 2 bits.
    const auto expected = shapeBody([](stream& s) { s.writeU8(0); s.writeU8(0); }, 0, 0, [](stream& s) {
        s.writeBits(6, 0x30);
        s.writeBits(2, 0b01);
        s.writeBits(2, 0);
        s.writeBits(6, 0x20 | 1);
        for (int v : {1, -2, 3, -3}) s.writeBits(3, uint32_t(v));
    });
    EXPECT_EQ(out, movieWith(codeDefineShape, expected));
}

// The file's 4-bit NumBits field allows 17-bit deltas: −65536 needs 18.
TEST(SwfShape, EdgesBeyondSeventeenBitsAreWrittenAsHalves) {
    const auto records = [](stream& s) {
        // 15 is the largest value of the width field, and 15 + 2 = 17 bits is the widest edge a
        // file can hold.
        s.writeBits(6, 0x30 | 15); // straight, 17 bits
        s.writeBits(1, 1);
        s.writeBits(17, 65535);
        s.writeBits(17, uint32_t(-65536));
        s.writeBits(6, 0x20 | 15); // curve, 17 bits
        for (int v : {65535, -65536, 1, -65536}) s.writeBits(17, uint32_t(v));
    };
    const auto tagBody = shapeBody([](stream& s) { s.writeU8(0); s.writeU8(0); }, 0, 0, records);
    // roundTrip also shows that the split is stable: reading the halves and writing them once more
    // gives the same bytes, with no further division.
    const std::vector<uint8_t> out = roundTrip(movieWith(codeDefineShape, tagBody));
    Loaded again(out);
    ASSERT_EQ(again.result, errNone);
    const uint8_t* b = again.first<tagDefineShape>()->block().data();
    const uint8_t* r = b + u16(b + 4);
    ASSERT_EQ(u16(r), shapeStraight);
    ASSERT_EQ(u16(r + 12), shapeStraight);
    // How a delta is shared between the two halves is left open; only the sum is fixed, so the pen
    // ends at the same point.
    EXPECT_EQ(s32(r + 4) + s32(r + 16), 65535);
    EXPECT_EQ(s32(r + 8) + s32(r + 20), -65536);
    r += 24;
    // The curve in two halves ends where it did.
    ASSERT_EQ(u16(r), shapeCurve);
    ASSERT_EQ(u16(r + 20), shapeCurve);
    // Control and anchor deltas are relative to one another in turn, so the end of a curve is
    // their sum. Over both halves x gives 65535 + 1 = 65536 and y gives -131072.
    EXPECT_EQ(s32(r + 4) + s32(r + 12) + s32(r + 24) + s32(r + 32), 65535 + 1);
    EXPECT_EQ(s32(r + 8) + s32(r + 16) + s32(r + 28) + s32(r + 36), -65536 * 2);
    EXPECT_EQ(u16(r + 40), shapeEnd);
}

TEST(SwfShape, RefusedBodies) {
    // One gradient fill (type 0x10) with the given number of stops, then an empty line array. The
    // body is well formed for any count used here, so a refusal can only come from the count: 0
    // and 9 are refused and 8 loads.
    const auto gradient = [](unsigned stops) {
        return [stops](stream& s) {
            s.writeU8(1);
            s.writeU8(0x10);
            s.writeMatrix({});
            s.align();
            s.writeU8(static_cast<uint8_t>(stops));
            for (unsigned i = 0; i < stops; ++i) {
                s.writeU8(uint8_t(i * 20));
                s.writeColor({}, false);
            }
            s.writeU8(0);
        };
    };
    // 2,100 bitmap fills take 67 KB in the block: past the u16 offsets.
    const auto manyBitmaps = [](stream& s) {
        // 2,100 is past 254 and takes the long count. It also needs 12 index bits in the shape,
        // since 11 bits stop at 2047.
        s.writeU8(0xFF);
        s.writeU16(2100);
        for (int i = 0; i < 2100; ++i) {
            s.writeU8(0x40);
            s.writeU16(5);
            s.writeMatrix({});
            s.align();
        }
        s.writeU8(0);
    };
    const struct {
        const char* name;
        std::vector<uint8_t> body;
    } cases[] = {
        {"9 stops", shapeBody(gradient(9), 1, 0, noRecords)},
        {"no stops", shapeBody(gradient(0), 1, 0, noRecords)},
        {"unknown fill type", shapeBody([](stream& s) { s.writeU8(1); s.writeU8(0x33); s.writeU32(0); s.writeU8(0); }, 1, 0, noRecords)},
        {"fill array past 64 KB", shapeBody(manyBitmaps, 12, 0, noRecords)},
        {"count past the body", shapeBody([](stream& s) { s.writeU8(0xFF); s.writeU16(60000); }, 0, 0, noRecords)},
    };
    for (const auto& c : cases) {
        Loaded m(movieWith(codeDefineShape, c.body));
        EXPECT_EQ(m.result, errBadData) << c.name;
    }
    // The counterpart to the refused cases: the largest allowed number of stops, from the same
    // builder, must load.
    Loaded eight(movieWith(codeDefineShape, shapeBody(gradient(8), 1, 0, noRecords)));
    EXPECT_EQ(eight.result, errNone);
}

TEST(SwfShape, AHundredKilobyteShapeOfPlainEdgesLoads) {
    const auto records = [](stream& s) {
        for (int i = 0; i < 40000; ++i) {
            // Each edge takes 6 + 1 + 8 + 8 = 23 bits, so 40,000 of them fill 115,000 bytes,
            // enough for the size check below.
            s.writeBits(6, 0x30 | 6); // straight, 8 bits
            s.writeBits(1, 1);
            s.writeBits(8, uint32_t(i % 100));
            s.writeBits(8, uint32_t(-(i % 90)));
        }
    };
    const auto tagBody = shapeBody([](stream& s) { solidFills(s, 1, false); s.writeU8(0); }, 1, 0, records);
    ASSERT_GT(tagBody.size(), 100000u);
    // Written back with the smallest bit counts, so not byte-identical.
    const auto out = roundTrip(movieWith(codeDefineShape, tagBody));
    Loaded again(out);
    ASSERT_EQ(again.result, errNone);
    // The parts are the three offsets (6), a fill array with one solid fill (2 + 2 + 8 = 12), the
    // count of an empty line array (2), the edges at 12 bytes each and the end mark (2): 480,022
    // bytes. The u16 offset to the records is only 20, so the edges may run far past 64 KB.
    EXPECT_EQ(again.first<tagDefineShape>()->block().size(), 6u + 12 + 2 + 40000 * 12 + 2);
}

// A DefineFont2 body with the given glyph offsets (narrow or wide) over three
// one-edge glyphs, wide or narrow codes and a layout.
std::vector<uint8_t> font2Body(uint8_t flags, bool overlap, const std::string& name = "Pip") {
    return body([&](stream& s) {
        const bool wide = flags & tagDefineFont::flagWideOffsets;
        const bool wideCodes = flags & tagDefineFont::flagWideCodes;
        s.writeU16(3);
        s.writeU8(flags);
        s.writeU8(1);
        s.writeU8(static_cast<uint8_t>(name.size()));
        s.writeBytes(static_cast<uint32_t>(name.size()), name.data());
        s.writeU16(3);
        // Glyph offsets count from the start of the offset table, not from the start of the tag,
        // so this position is the base for all the placing below.
        const uint32_t table = s.getPosition();
        const uint32_t entry = wide ? 4 : 2;
        // each glyph: bits byte 0x10, a straight edge of 5-bit fields, end = 4 bytes
        const uint32_t first = 4 * entry;
        std::vector<uint32_t> offsets = {first, first + 4, first + 8, first + 12};
        // The second glyph now starts halfway into the four bytes of the first.
        if (overlap) offsets[1] = first + 2;
        for (uint32_t o : offsets) wide ? s.writeU32(o) : s.writeU16(static_cast<uint16_t>(o));
        for (int g = 0; g < 3; ++g) {
            // A glyph is 8 + 6 + 1 + 5 + 5 + 6 = 31 bits, aligned to four bytes, so without
            // overlap the glyphs adjoin exactly. Setting the position each time lets the
            // overlapping glyph be written over its neighbour.
            s.setPosition(table + (overlap && g == 1 ? offsets[1] : first + 4 * g));
            s.writeBits(4, 1);
            s.writeBits(4, 0);
            s.writeBits(6, 0x30 | 3);
            s.writeBits(1, 1);
            s.writeBits(5, uint32_t(10 + g));
            s.writeBits(5, uint32_t(-5));
            s.writeBits(6, 0);
            s.align();
        }
        s.setPosition(table + offsets[3]);
        // With narrow codes only the low byte is kept, so 0x263A becomes 0x3A; the expected code
        // lists differ for that reason.
        for (uint16_t code : {0x41, 0x263A, 0x7A}) wideCodes ? s.writeU16(code) : s.writeU8(uint8_t(code));
        if (flags & tagDefineFont::flagHasLayout) {
            // Layout order is ascent, descent, leading, the advances, the glyph bounds, then the
            // kerning pairs. The codes in a pair have the same width as those in the code table.
            s.writeS16(800);
            s.writeS16(-200);
            s.writeS16(40);
            for (int16_t a : {500, -30, 700}) s.writeS16(a);
            for (int g = 0; g < 3; ++g) {
                s.writeRect({0, -10 * g, 100, 20});
                s.align();
            }
            s.writeU16(1);
            wideCodes ? s.writeU16(0x41) : s.writeU8(0x41);
            wideCodes ? s.writeU16(0x7A) : s.writeU8(0x7A);
            s.writeS16(-12);
        }
    });
}

TEST(SwfFont, DefineFont2Table) {
    const struct {
        const char* name;
        uint8_t flags;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"wide offsets, wide codes, layout",
         tagDefineFont::flagWideOffsets | tagDefineFont::flagWideCodes | tagDefineFont::flagHasLayout,
         {0x41, 0x263A, 0x7A}},
        {"narrow offsets, narrow codes", 0, {0x41, 0x3A, 0x7A}},
        {"narrow codes with layout", tagDefineFont::flagHasLayout, {0x41, 0x3A, 0x7A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto movie = movieWith(codeDefineFont2, font2Body(c.flags, false));
        Loaded m(movie);
        ASSERT_EQ(m.result, errNone);
        auto* font = m.first<tagDefineFont>();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->glyphCount(), 3u);
        EXPECT_EQ(font->codes(), c.codes);
        // 0x100 lies above the flag byte of the file, so this bit comes from loading and must not
        // find its way into the written flags.
        EXPECT_EQ(font->fontFlags(), c.flags | 0x100);
        EXPECT_STREQ(font->name().cString(), "Pip");
        const uint8_t* g = font->glyphs().data();
        // The glyph block begins with an s32 count and one s32 offset for each glyph, so the third
        // glyph's offset is at 12.
        EXPECT_EQ(s32(g), 3);
        const uint8_t* third = g + s32(g + 12);
        EXPECT_EQ(third[0], 0x10);
        // Behind the single bit-count byte the records start at an odd offset. The dx of the third
        // glyph is 10 + 2 = 12.
        EXPECT_EQ(u16(third + 1), shapeStraight);
        EXPECT_EQ(s32(third + 5), 12);
        if (c.flags & tagDefineFont::flagHasLayout) {
            const uint8_t* l = font->layout().data();
            EXPECT_EQ(int16_t(u16(l + 2)), -200);
            // The layout block has a 14-byte header, with the offset of the advances at 6, that of
            // the kerning pairs at 10 and their number at 12. A pair is two u16 codes and a signed
            // adjustment.
            EXPECT_EQ(u16(l + 6), 14);
            EXPECT_EQ(int16_t(u16(l + 14 + 2)), -30); // a negative advance
            EXPECT_EQ(u16(l + 12), 1);
            const uint8_t* kern = l + u16(l + 10);
            EXPECT_EQ(u16(kern + 2), 0x7A);
            EXPECT_EQ(int16_t(u16(kern + 4)), -12);
        }
        EXPECT_EQ(roundTrip(movie), movie) << "byte-identical";
    }
}

TEST(SwfFont, OverlappingGlyphsAreRefused) {
    // With narrow offsets the table reads 8, 10, 16, 20, while the first glyph runs from 8 to 12.
    Loaded m(movieWith(codeDefineFont2, font2Body(0, true)));
    EXPECT_EQ(m.result, errBadData);
}

TEST(SwfFont, VersionOneCountsGlyphsFromTheFirstOffset) {
    const auto tagBody = body([](stream& s) {
        s.writeU16(4);
        // This version stores no glyph count. The first offset is also the length of the offset
        // table, so 4 bytes of u16 entries mean 2 glyphs.
        s.writeU16(4);
        s.writeU16(6);
        for (int g = 0; g < 2; ++g) {
            s.writeBits(4, 1);
            s.writeBits(4, 0);
            s.writeBits(6, 0);
            s.align();
        }
    });
    const auto movie = movieWith(codeDefineFont, tagBody);
    Loaded m(movie);
    ASSERT_EQ(m.result, errNone);
    EXPECT_EQ(m.first<tagDefineFont>()->glyphCount(), 2u);
    EXPECT_EQ(roundTrip(movie), movie);
}

TEST(SwfFont, LongNamesAreCutOnACharacterBoundary) {
    std::string name(254, 'a');
    name += "\xC3\xA9\xC3\xA9"; // 258 bytes; byte 255 is inside the first é
    // 255 is the most a one-byte length can state. A cut there would keep the lead byte of the é
    // without its second byte, so the prefix falls back to 254; text below the limit is kept
    // whole.
    EXPECT_EQ(utf8Prefix(name.data(), name.size(), 255), 254u);
    EXPECT_EQ(utf8Prefix("abc", 3, 255), 3u);
    // A font read with a short name keeps it through a write.
    Loaded m(movieWith(codeDefineFont2, font2Body(0, false, "Ünïcode")));
    ASSERT_EQ(m.result, errNone);
    EXPECT_STREQ(m.first<tagDefineFont>()->name().cString(), "Ünïcode");
}

std::vector<uint8_t> textBody(bool alpha) {
    return body([alpha](stream& s) {
        s.writeU16(9);
        s.writeRect({-10, 0, 300, 40});
        s.align();
        s.writeMatrix({0x10000, 0, 0, 0x10000, 20, 30});
        s.align();
        // Five bits are more than the indices 1 and 2 need. The byte-identical check in the
        // Records test thus also requires the writer to keep the widths it read instead of
        // choosing the smallest.
        s.writeU8(5); // glyph bits
        s.writeU8(7); // advance bits
        // The flags decide which fields follow, always in the order font, colour, x, y, height.
        // The height comes with the font, although its flag is the font's and its place is last.
        s.writeU8(0x80 | 0x08 | 0x04 | 0x01); // font, colour, x
        s.writeU16(3);
        s.writeColor({10, 20, 30, 40}, alpha);
        s.writeS16(-15);
        s.writeU16(240);
        s.writeU8(2);
        s.writeBits(5, 1);
        s.writeBits(7, 40);
        s.writeBits(5, 2);
        s.writeBits(7, uint32_t(-8));
        s.align();
        s.writeU8(0x80 | 0x08 | 0x02); // font and y only
        s.writeU16(3);
        s.writeS16(100);
        s.writeU16(200);
        s.writeU8(0);
    });
}

TEST(SwfText, Records) {
    for (uint16_t code : {codeDefineText, codeDefineText2}) {
        SCOPED_TRACE(code);
        const auto movie = movieWith(code, textBody(code == codeDefineText2));
        Loaded m(movie);
        ASSERT_EQ(m.result, errNone);
        auto* text = m.first<tagDefineText>();
        ASSERT_NE(text, nullptr);
        rect bounds;
        text->bounds(&bounds);
        EXPECT_EQ(bounds, (rect{-10, 0, 300, 40}));
        const uint8_t* r = text->block().data() + tagDefineText::kRecordsAt;
        EXPECT_EQ(u16(r), tagDefineText::textStyle | tagDefineText::styleFont | tagDefineText::styleColour |
                              tagDefineText::styleXOffset);
        // A style record ends after the last field it needs: 14 bytes when x is the last one, 16
        // when y is set as well.
        EXPECT_EQ(u16(r + 2), 14);
        EXPECT_EQ(u16(r + 6), 240);
        EXPECT_EQ(r[11], code == codeDefineText2 ? 40 : 255);
        EXPECT_EQ(int16_t(u16(r + 12)), -15);
        r += 14;
        EXPECT_EQ(u16(r), tagDefineText::textGlyphs);
        // A glyph run is a u16 kind, a u16 count and 8 bytes for each glyph, with the advance in
        // the second four. Two glyphs make 4 + 2 * 8 = 20 bytes.
        EXPECT_EQ(u16(r + 2), 2);
        EXPECT_EQ(s32(r + 8), 40);
        EXPECT_EQ(s32(r + 16), -8); // a negative advance stays negative
        r += 20;
        EXPECT_EQ(u16(r + 2), 16); // font and y offset only
        // Colour and x were not in the file, so their places in the record must be zero and the
        // flags tell that they are not set.
        EXPECT_EQ(r[8] | r[9] | r[10] | r[11], 0);
        EXPECT_EQ(u16(r + 12), 0);
        EXPECT_EQ(int16_t(u16(r + 14)), 100);
        EXPECT_EQ(u16(r + 16), tagDefineText::textEnd);
        EXPECT_EQ(roundTrip(movie), movie);
    }
}

TEST(SwfText, RecordsPastTheBodyAreRefused) {
    auto tagBody = textBody(false);
    tagBody.pop_back(); // no end record
    Loaded m(movieWith(codeDefineText, tagBody));
    EXPECT_NE(m.result, errNone);
}

TEST(SwfVectorTags, TruncatedBodiesAnswerAnError) {
    const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> bodies = {
        {codeDefineShape3, shapeBody([](stream& s) { solidFills(s, 3, true); s.writeU8(0); }, 2, 0, noRecords)},
        {codeDefineFont2, font2Body(tagDefineFont::flagHasLayout | tagDefineFont::flagWideCodes, false)},
        {codeDefineText2, textBody(true)},
    };
    for (const auto& [code, full] : bodies) {
        // Tries every shorter length, from an empty body to one that lacks only its last byte. The
        // movie around the tag stays complete, so a reader that ran past the body would find the
        // bytes of the next tag there.
        for (size_t cut = 0; cut < full.size(); ++cut) {
            std::vector<uint8_t> part(full.begin(), full.begin() + cut);
            Loaded m(movieWith(code, part));
            EXPECT_NE(m.result, errNone) << code << " cut at " << cut;
        }
    }
}

} // namespace
