/*
 * Runs copyBits between small surfaces and compares single pixels with values worked out by hand.
 * A table covers the transfer modes one pixel at a time; the other tests cover scaling, masking,
 * overlap within one surface, conversion between depths and dithering. Pixel values are raw: an
 * index on 8 bits and 1 bit, a packed colour on 16 and 32.
 */
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Transfer.h"

#include <gtest/gtest.h>

#include <set>

using namespace plat;
using M = TransferMode;

namespace {

// One pixel copied onto another of the same depth; src, dst and expected are raw values of that
// depth.
struct ModeCase {
    int depth;
    M mode;
    uint32_t src, dst, expected;
};

// Green 0xFF00FF00 onto blue 0xFF0000FF on 32 bits; index 0xF0 onto 0x3C on
// 8 bits. Ink is the index on 8 bits and the complement of the colour on
// 32 bits, so "or" (more ink) darkens both.
const ModeCase kModes[] = {
    {8, M::SrcCopy, 0xF0, 0x3C, 0xF0},
    {8, M::NotSrcCopy, 0xF0, 0x3C, 0x0F},
    {8, M::SrcOr, 0xF0, 0x3C, 0xFC},
    {8, M::NotSrcOr, 0xF0, 0x3C, 0x3F},
    {8, M::SrcXor, 0xF0, 0x3C, 0xCC},
    {8, M::NotSrcXor, 0xF0, 0x3C, 0x33},
    {8, M::SrcBic, 0xF0, 0x3C, 0x0C},
    {8, M::NotSrcBic, 0xF0, 0x3C, 0x30},
    {8, M::Transparent, 0xF0, 0x3C, 0xF0},
    {8, M::Transparent, 0x00, 0x3C, 0x3C}, // white (the background) is left out
    {8, M::DitherCopy, 0xF0, 0x3C, 0xF0},
    {32, M::SrcCopy, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00},
    {32, M::SrcCopy, 0x80400000, 0xFF0000FF, 0x80400000}, // alpha kept
    {32, M::NotSrcCopy, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF},
    {32, M::SrcOr, 0xFF00FF00, 0xFF0000FF, 0xFF000000},
    {32, M::NotSrcOr, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF},
    {32, M::SrcXor, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000},
    {32, M::SrcXor, 0xFF000000, 0xFF123456, 0xFFEDCBA9}, // black inverts
    {32, M::NotSrcXor, 0xFF00FF00, 0xFF0000FF, 0xFF00FFFF},
    {32, M::SrcBic, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF},
    {32, M::SrcBic, 0xFF000000, 0xFF123456, 0xFFFFFFFF}, // black clears to white
    {32, M::NotSrcBic, 0xFF00FF00, 0xFF0000FF, 0xFF00FFFF},
    {32, M::Transparent, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00},
    {32, M::Transparent, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF},
    {32, M::DitherCopy, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00},
    {16, M::SrcOr, 0x03E0, 0x001F, 0x0000},
    {16, M::SrcXor, 0x0000, 0x1234, 0x6DCB},
    {1, M::SrcXor, 1, 1, 0},
    {1, M::SrcBic, 1, 1, 0},
    {1, M::NotSrcOr, 0, 0, 1},
};

// Each case runs through the real copy between two one-pixel surfaces.
TEST(TransferModes, MatrixOfSourceDestinationAndResult) {
    // On 8 bits SrcBic gives 0x3C & ~0xF0 = 0x0C. On 32 bits the same rule works on complements:
    // SrcOr of green and blue has inks FF00FF and FFFF00, together FFFFFF, which is black. On 16
    // bits the unused top bit stays clear, so black xor 0x1234 gives 0x7FFF - 0x1234 = 0x6DCB.
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mode " << int(c.mode) << " src "
                                        << std::hex << c.src);
        auto src = Surface::create(1, 1, c.depth);
        auto dst = Surface::create(1, 1, c.depth);
        src->setPixel(0, 0, c.src);
        dst->setPixel(0, 0, c.dst);
        // Equal one-pixel rectangles and no mask leave the mode as the only thing at work; the
        // last value is the background that Transparent leaves out.
        copyBits(*src, *dst, {{0, 0, 1, 1}, {0, 0, 1, 1}, c.mode, nullptr, kWhite});
        EXPECT_EQ(c.expected, dst->pixel(0, 0));
    }
}

TEST(TransferModes, OnlyTheTenModesAreKnown) {
    for (int m : {0, 1, 2, 3, 4, 5, 6, 7, 36, 64})
        EXPECT_TRUE(isTransferMode(m));
    // The refused numbers include the direct neighbours of the known ones: -1 and 8, 35 and 37, 63
    // and 65.
    for (int m : {-1, 8, 9, 10, 35, 37, 63, 65})
        EXPECT_FALSE(isTransferMode(m));
}

TEST(CopyBits, ScalesByNearestPixel) {
    auto src = Surface::create(2, 2, 8);
    src->setPixel(0, 0, 1);
    src->setPixel(1, 0, 2);
    src->setPixel(0, 1, 3);
    src->setPixel(1, 1, 4);
    auto dst = Surface::create(4, 4, 8);
    copyBits(*src, *dst, {{0, 0, 2, 2}, {0, 0, 4, 4}});
    const uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(expected[y][x], dst->pixel(x, y)) << x << "," << y;
    // Shrinking takes every second pixel.
    auto small = Surface::create(1, 1, 8);
    // Only the top-left quarter of the enlarged surface holds 1, so the sample must come from
    // there; pixel (2, 2) would already give 4.
    copyBits(*dst, *small, {{0, 0, 4, 4}, {0, 0, 1, 1}});
    EXPECT_EQ(1u, small->pixel(0, 0));
}

TEST(CopyBits, WritesOnlyInsideTheMaskAndTheSurface) {
    auto src = Surface::create(4, 4, 32);
    // Every source pixel gets its own number under an opaque alpha, so even the one numbered 0
    // differs from an untouched destination pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src->setPixel(x, y, 0xFF000000 | (y * 4 + x));
    auto dst = Surface::create(4, 4, 32);
    Region mask({1, 1, 3, 3});
    // This leaves an L of three pixels: (1, 1), (2, 1) and (1, 2). The bounds of the mask alone
    // would wrongly let (2, 2) through.
    mask.diffRect({2, 2, 3, 3});
    // Shifted by one: the source rectangle sticks out of the source.
    copyBits(*src, *dst, {{-1, 0, 3, 4}, {0, 0, 4, 4}, M::SrcCopy, &mask});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            bool in = mask.contains(x, y);
            // Destination x reads source x - 1: pixel (1, 1) takes source (0, 1), numbered 4.
            // Everything outside the mask must still be zero.
            EXPECT_EQ(in ? 0xFF000000u | (y * 4 + x - 1) : 0u, dst->pixel(x, y)) << x << "," << y;
        }
}

TEST(CopyBits, OverlappingCopyWithinOneSurfaceSeesTheOldPixels) {
    auto s = Surface::create(5, 1, 8);
    for (int x = 0; x < 5; ++x)
        s->setPixel(x, 0, x + 1);
    // Source and destination share pixels 1 to 3. Copying left to right in place would read pixels
    // already overwritten and spread the first value: 1, 1, 1, 1, 1.
    copyBits(*s, *s, {{0, 0, 4, 1}, {1, 0, 5, 1}});
    const uint32_t expected[5] = {1, 1, 2, 3, 4};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(expected[x], s->pixel(x, 0));
}

TEST(CopyBits, ConvertsBetweenDepths) {
    auto deep = Surface::create(1, 1, 32);
    deep->setPixel(0, 0, packARGB({255, 0, 0}));
    auto indexed = Surface::create(1, 1, 8);
    // Each conversion feeds the next: red becomes palette index 35, the index becomes 31 << 10 =
    // 0x7C00, and that becomes a single bit.
    copyBits(*deep, *indexed, {{0, 0, 1, 1}, {0, 0, 1, 1}});
    EXPECT_EQ(35u, indexed->pixel(0, 0));
    auto mid = Surface::create(1, 1, 16);
    copyBits(*indexed, *mid, {{0, 0, 1, 1}, {0, 0, 1, 1}});
    EXPECT_EQ(0x7C00u, mid->pixel(0, 0));
    auto mono = Surface::create(1, 1, 1);
    copyBits(*mid, *mono, {{0, 0, 1, 1}, {0, 0, 1, 1}});
    EXPECT_EQ(1u, mono->pixel(0, 0)); // red is nearer black than white
}

TEST(CopyBits, DitheredCopyMixesNeighbouringEntries) {
    auto grey = Surface::create(8, 8, 32);
    // A flat colour, so that any variety in the result comes from the dithering. The palette's
    // cube steps by 51, which puts 230 between 204 and 255.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            grey->setPixel(x, y, packARGB({230, 230, 230}));
    auto plain = Surface::create(8, 8, 8);
    auto dithered = Surface::create(8, 8, 8);
    copyBits(*grey, *plain, {{0, 0, 8, 8}, {0, 0, 8, 8}, M::SrcCopy});
    copyBits(*grey, *dithered, {{0, 0, 8, 8}, {0, 0, 8, 8}, M::DitherCopy});
    std::set<uint32_t> plainValues, ditheredValues;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            plainValues.insert(plain->pixel(x, y));
            ditheredValues.insert(dithered->pixel(x, y));
        }
    EXPECT_EQ(1u, plainValues.size());
    // Just the mixing is checked, not the pattern or which entries take part.
    EXPECT_GT(ditheredValues.size(), 1u);
}

} // namespace
