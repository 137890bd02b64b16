/*
 * Hands bmGetPixelInRecord and the two palette builders small byte blocks put together in memory,
 * and compares single pixels and table entries with values worked out by hand. The pixel tests put
 * a marker in the shared last error before each call, so they can tell a call that clears the
 * error from one that sets it or leaves it alone. The palette test feeds the same block to the
 * 32-bit and the 16-bit builder, then shortens blocks to see them refused.
 */
#include "framework/bitmaps/bmPalette.h"

#include "framework/graphics/dcGlobals.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"

#include <gtest/gtest.h>

using namespace bmtest;

namespace {

// A record of one row of plain pixels at a depth.
Bytes plainRecord(uint16_t width, uint16_t depth, const Bytes& row) {
    // Both rows hold the same bytes, and the row size in the header is the exact length of one
    // row, without padding.
    Bytes r = header(width, 2, uint16_t(row.size()), depth);
    append(r, row);
    append(r, row);
    return r;
}

} // namespace

TEST(bmGetPixel, PlainRowsAtEveryDepth) {
    struct Case {
        const char* name;
        Bytes record;
        int x;
        int32_t value;
    };
    const Case cases[] = {
        {"1-bit first pixel is the top bit", plainRecord(16, bmDepth1, {0x80, 0x01}), 0, 1},
        {"1-bit clear", plainRecord(16, bmDepth1, {0x80, 0x01}), 1, 0},
        {"1-bit last", plainRecord(16, bmDepth1, {0x80, 0x01}), 15, 1},
        {"4-bit even x is the high nibble", plainRecord(4, bmDepth4, {0xAB, 0xCD}), 2, 0xC},
        {"4-bit odd x", plainRecord(4, bmDepth4, {0xAB, 0xCD}), 3, 0xD},
        {"8-bit", plainRecord(3, bmDepth8, {7, 8, 9}), 2, 9},
        {"16-bit word", plainRecord(2, bmDepth16, {0x12, 0x34, 0x7C, 0x00}), 1, 0x7C00},
        {"24-bit bytes", plainRecord(2, bmDepth24, {1, 2, 3, 4, 5, 6}), 1, 0x040506},
        {"32-bit word", plainRecord(1, bmDepth32, {0x80, 1, 2, 3}), 0, int32_t(0x80010203)},
    };
    for (const Case& c : cases) {
        dcSetLastError(-9);
        // Reading row 1 also checks the step over row 0: a wrong row size would miss the second
        // copy. For the 4-bit case x = 2 falls in byte 1, 0xCD, whose high nibble is 0xC.
        EXPECT_EQ(bmGetPixelInRecord(c.record.data(), c.record.size(), c.x, 1), c.value) << c.name;
        EXPECT_EQ(dcGetLastError(), 0) << c.name;
    }
}

TEST(bmGetPixel, RunRowsAndRefusals) {
    // 8-bit run rows: row 0 "run of 3 x 5, literal 6 7"; row 1 "literal 9".
    Bytes run8 = header(5, 2, 5, bmDepth8 | bmRowsRun8 << 4);
    // Each row starts with its byte count, low byte first: 5 for row 0, 2 for row 1. In a control
    // byte the top bit marks a run and the rest is the length less one, so 0x82 repeats the next
    // byte 3 times and 0x01 copies 2 bytes.
    append(run8, {5, 0, 0x82, 5, 0x01, 6, 7, 2, 0, 0x00, 9});
    // 16-bit run rows, width 8: row 0 at column 1: a run of 2 x 0x1111 then
    // gap 1, then 2 literal words; then 2 empty rows.
    Bytes run16 = header(8, 3, 8, bmDepth16 | bmRowsRun16 << 4);
    // Row 0 comes out as columns 1 and 2 = 0x1111, column 3 empty, 4 = 0x2222, 5 = 0x3333, and 6
    // and 7 empty.
    for (uint16_t w : {4, 1, 0x8002, 1, 0x1111, 0, 2, 0, 0x2222, 0x3333, 0, 1})
        put16(run16, w);
    struct Case {
        const char* name;
        const Bytes* record;
        int x, y;
        // -2 stands for a place without a pixel and goes with error 0; -1 stands for a refused
        // read.
        int32_t value;
        int32_t error;
    };
    const Bytes compressedRecord = header(2, 2, 2, 0x0102);
    Bytes badDepth = run8;
    // Overwrites only the depth word at byte 6; the rows stay valid, so the mismatch alone must
    // cause the refusal.
    bmWrite16(badDepth.data() + 6, bmDepth16 | bmRowsRun8 << 4);
    Bytes cut = run8;
    // Takes away the last 3 bytes, which leaves row 1 with half of its byte count. Row 0 is still
    // whole, so the case has to ask for row 1.
    cut.resize(cut.size() - 3);
    const Case cases[] = {
        {"run", &run8, 2, 0, 5, 0},
        {"literal after run", &run8, 4, 0, 7, 0},
        {"second row", &run8, 0, 1, 9, 0},
        {"16-bit run", &run16, 2, 0, 0x1111, 0},
        {"16-bit literal", &run16, 4, 0, 0x2222, 0},
        {"left of the first column", &run16, 0, 0, -2, 0},
        {"in the gap", &run16, 3, 0, -2, 0},
        {"past the last span", &run16, 7, 0, -2, 0},
        {"empty row", &run16, 4, 2, -2, 0},
        {"outside", &run8, 5, 0, -1, -9},
        {"compressed", &compressedRecord, 0, 0, -1, dcErrBitmapInvalid},
        {"run rows need 8 bits", &badDepth, 0, 0, -1, dcErrBitmapInvalid},
        {"rows cut short", &cut, 0, 1, -1, dcErrBitmapInvalid},
    };
    for (const Case& c : cases) {
        dcSetLastError(-9);
        EXPECT_EQ(bmGetPixelInRecord(c.record->data(), c.record->size(), c.x, c.y), c.value)
            << c.name;
        // A point outside the bitmap leaves the -9 in place, while a bad record replaces it.
        EXPECT_EQ(dcGetLastError(), c.error) << c.name;
    }
}

TEST(bmBuildPalette, EntriesOfEachSize) {
    // Four entries of 32 bits, highest index 3: the rest are black with no alpha.
    Bytes p32 = palette32({0xFF102030, 0x80FF0000, 0x00000000, 0xFFFFFFFF});
    uint32_t t32[256];
    uint16_t t16[256];
    ASSERT_TRUE(bmBuildPalette32(p32.data(), p32.size(), t32));
    ASSERT_TRUE(bmBuildPalette16(p32.data(), p32.size(), t16));
    EXPECT_EQ(t32[0], 0xFF102030u);
    EXPECT_EQ(t32[1], 0x80FF0000u);
    // Each 8-bit channel loses its low 3 bits: 0x10, 0x20, 0x30 become 2, 4, 6. Alpha 0xFF sets
    // bit 15.
    EXPECT_EQ(t16[0], uint16_t(0x8000 | 2 << 10 | 4 << 5 | 6));
    EXPECT_EQ(t16[1], 0xFC00);
    for (int i = 4; i < 256; ++i) {
        EXPECT_EQ(t32[i], 0u) << i;
        EXPECT_EQ(t16[i], 0u) << i;
    }

    // 16-bit entries: copied for 16, widened to c * 255 / 31 with alpha from bit 15.
    Bytes p16 = {0, 0, 16, 1};
    putLE16(p16, 0x8000 | 31 << 10 | 16 << 5 | 1);
    putLE16(p16, 0x001F);
    ASSERT_TRUE(bmBuildPalette32(p16.data(), p16.size(), t32));
    ASSERT_TRUE(bmBuildPalette16(p16.data(), p16.size(), t16));
    // Green 16 gives 16 * 255 / 31 = 131 = 0x83 and blue 1 gives 8, both rounded down.
    EXPECT_EQ(t32[0], 0xFFFF8308u);
    EXPECT_EQ(t32[1], 0x000000FFu);
    EXPECT_EQ(t16[1], 0x001F);

    // 24-bit entries (any other size byte): blue, green, red; no alpha.
    const Bytes p24 = {0, 0, 24, 0, 0x10, 0x20, 0x30};
    ASSERT_TRUE(bmBuildPalette32(p24.data(), p24.size(), t32));
    ASSERT_TRUE(bmBuildPalette16(p24.data(), p24.size(), t16));
    EXPECT_EQ(t32[0], 0x00302010u);
    EXPECT_EQ(t16[0], uint16_t(6 << 10 | 4 << 5 | 2));

    // A block shorter than its entries is refused.
    EXPECT_FALSE(bmBuildPalette32(p24.data(), p24.size() - 1, t32));
    // Five bytes are the 4-byte head and one byte of the first entry.
    EXPECT_FALSE(bmBuildPalette16(p32.data(), 5, t16));
}
