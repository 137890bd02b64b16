/*
 * Pins how Surface stores pixels at 32, 16, 8 and 1 bits, what the standard palette holds, and
 * which shapes are refused. Most tests write through setPixel and then read the raw bytes from
 * data(), so a change of byte or bit order shows even if pixel() still agrees with setPixel.
 */
#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// The memory layout of every depth, pinned byte for byte.
TEST(SurfaceLayout, ThirtyTwoBitsAreAlphaRedGreenBlueInMemory) {
    auto s = Surface::create(2, 1, 32);
    ASSERT_TRUE(s);
    s->setPixel(1, 0, packARGB({0x11, 0x22, 0x33}, 0x80));
    // The first pixel is never written, so its four zero bytes also show that a new surface starts
    // cleared and that the write stayed in its own pixel.
    const uint8_t expected[8] = {0, 0, 0, 0, 0x80, 0x11, 0x22, 0x33};
    EXPECT_EQ(0, memcmp(s->data(), expected, 8));
    EXPECT_EQ(0x80112233u, s->pixel(1, 0));
    EXPECT_EQ((RGB{0x11, 0x22, 0x33}), s->colorOf(s->pixel(1, 0)));
}

TEST(SurfaceLayout, SixteenBitsAreBigEndianX1R5G5B5) {
    auto s = Surface::create(1, 1, 16);
    ASSERT_TRUE(s);
    // Pure red, green and blue put their five bits where the layout says.
    s->setPixel(0, 0, s->valueOf({255, 0, 0}));
    // Full red is 31 in the top field: 31 << 10 = 0x7C00, with the high byte first in memory.
    EXPECT_EQ(0x7C, s->data()[0]);
    EXPECT_EQ(0x00, s->data()[1]);
    s->setPixel(0, 0, s->valueOf({0, 255, 0}));
    EXPECT_EQ(0x03, s->data()[0]);
    EXPECT_EQ(0xE0, s->data()[1]);
    s->setPixel(0, 0, s->valueOf({0, 0, 255}));
    EXPECT_EQ(0x00, s->data()[0]);
    EXPECT_EQ(0x1F, s->data()[1]);
    // Five bits widen back to the full range.
    EXPECT_EQ((RGB{255, 0, 255}), s->colorOf(0x7C1F));
    // 0x80 narrows to 16 of 31, which widens to 0x84, so a trip through 16 bits is not exact.
    EXPECT_EQ((RGB{0x84, 0x84, 0x84}), s->colorOf(pack555({0x80, 0x80, 0x80})));
}

TEST(SurfaceLayout, OneBitPutsTheLeftmostPixelInTheTopBit) {
    auto s = Surface::create(10, 1, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(2u, s->rowBytes());
    s->setPixel(0, 0, 1);
    s->setPixel(9, 0, 1);
    EXPECT_EQ(0x80, s->data()[0]);
    // Pixel 9 is the second pixel of the second byte: 0x80 >> 1 = 0x40.
    EXPECT_EQ(0x40, s->data()[1]);
    s->setPixel(0, 0, 0);
    EXPECT_EQ(0x00, s->data()[0]);
    EXPECT_EQ(kBlack, s->colorOf(1));
    EXPECT_EQ(kWhite, s->colorOf(0));
}

TEST(ColorTables, StandardEightBitPaletteRunsFromWhiteToBlack) {
    auto t = ColorTable::standard(8);
    ASSERT_TRUE(t);
    EXPECT_EQ(256u, t->size());
    EXPECT_EQ(kWhite, t->at(0));
    EXPECT_EQ(kBlack, t->at(255));
    // 5*36 + 5*6 + 4 = 214. The cube's black would come next, but black sits at 255, which leaves
    // 215 to 254 for the ramps.
    EXPECT_EQ((RGB{0, 0, 51}), t->at(214));   // last of the cube
    EXPECT_EQ((RGB{238, 0, 0}), t->at(215));  // first of the red ramp
    EXPECT_EQ((RGB{17, 17, 17}), t->at(254)); // last of the grey ramp
    EXPECT_EQ(255u, t->nearest(kBlack));
    EXPECT_EQ(0u, t->nearest(kWhite));
    EXPECT_EQ(35u, t->nearest({255, 0, 0})); // cube red: 0*36 + 5*6 + 5
    EXPECT_EQ(nullptr, ColorTable::standard(16));
}

struct BadShape {
    int width, height, depth;
    size_t rowBytes;
};

TEST(SurfaceCreate, RefusesBadShapes) {
    // The last two fail on row length: four 32-bit pixels need 16 bytes, not 15, and 1 << 40 is
    // far too long.
    const BadShape cases[] = {
        {0, 1, 8, 0}, {1, 0, 8, 0},     {-4, 4, 32, 0}, {4, 4, 24, 0},
        {4, 4, 4, 0}, {40000, 1, 8, 0}, {4, 4, 32, 15}, {1, 1, 8, size_t(1) << 40},
    };
    for (const BadShape& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        EXPECT_EQ(nullptr, Surface::create(c.width, c.height, c.depth, c.rowBytes));
    }
    uint8_t buffer[16];
    EXPECT_EQ(nullptr, Surface::wrap(nullptr, 2, 2, 8, 2));
    EXPECT_EQ(nullptr, Surface::wrap(buffer, 2, 2, 32, 4));
    auto wrapped = Surface::wrap(buffer, 2, 2, 32, 8);
    ASSERT_TRUE(wrapped);
    wrapped->setPixel(1, 1, 0xAABBCCDD);
    // Row 1 starts at byte 8 and pixel 1 four bytes later, so the top byte of the value lands in
    // buffer[12].
    EXPECT_EQ(0xAA, buffer[12]);
}

TEST(SurfaceCreate, PadsRowsAndStartsZeroed) {
    auto s = Surface::create(3, 2, 8, 8);
    ASSERT_TRUE(s);
    EXPECT_EQ(8u, s->rowBytes());
    s->setPixel(2, 1, 7);
    // With rows padded to 8 bytes, pixel (2, 1) is at 1 * 8 + 2 = 10.
    EXPECT_EQ(7, s->data()[10]);
    EXPECT_EQ(0u, s->pixel(0, 0));
}

} // namespace
