/*
 * Checks how a difference image is made from a left and a right picture, from the pixel routine up
 * to the generator that caches its result. A left pixel survives only where a colour channel
 * differs by more than the tolerance; elsewhere its alpha is cleared. AGDiffPixels is also called
 * directly on raw rows, with a pre-filled output that shows which bytes were written. Failed
 * preconditions are read from captured standard error, so the capture has to start before the call
 * that reports.
 */
#include "framework/anaglyph/AGGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A 32-bit image of one opaque colour (0xAARRGGBB).
std::shared_ptr<plat::Surface> solid(int width, int height, uint32_t argb) {
    auto s = plat::Surface::create(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s->setPixel(x, y, argb);
    return s;
}

// Looks only at the first byte of each pixel, the alpha, because a cleared pixel may keep its
// colour bytes. Bytes between the width and the end of the row are not read.
bool fullyTransparent(const plat::Surface& s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.row(y)[x * 4] != 0) return false;
    return true;
}

TEST(AGRowBytes, FourBytesAPixelRoundedUpTo16) {
    EXPECT_EQ(16u, AGRowBytes(1));
    EXPECT_EQ(16u, AGRowBytes(4));
    EXPECT_EQ(32u, AGRowBytes(5));
    // 90 pixels take 360 bytes, which is 22.5 blocks of 16, so the row grows to 23 blocks or 368
    // bytes.
    EXPECT_EQ(368u, AGRowBytes(90));
}

TEST(AGGenerator, IdenticalImagesGiveATransparentResult) {
    auto image = solid(7, 5, 0xFF336699);
    // One half-transparent pixel makes sure that equal pixels are cleared whatever their alpha is,
    // not just opaque ones.
    image->setPixel(3, 2, 0x80402010);
    AGGenerator g(image, image);
    AGImageRef diff = g.CreateDiffImage(0);
    ASSERT_NE(nullptr, diff);
    EXPECT_TRUE(fullyTransparent(*diff));
    EXPECT_EQ(AGRowBytes(7), diff->rowBytes());
}

TEST(AGGenerator, TheResultHasTheCommonSize) {
    // Neither image has the resulting size: the width 90 comes from the right one and the height
    // 80 from the left one, the smaller value in each direction.
    AGGenerator g(solid(100, 80, 0xFF000000), solid(90, 120, 0xFFFFFFFF));
    AGImageRef diff = g.CreateDiffImage(0);
    ASSERT_NE(nullptr, diff);
    EXPECT_EQ(90, diff->width());
    EXPECT_EQ(80, diff->height());
    // The last pixel of the common size. Black differs from white in every channel, so the left
    // pixel is kept.
    EXPECT_EQ(0xFF000000u, diff->pixel(89, 79));
}

TEST(AGGenerator, LargerImagesAreScaledIntoTheCommonSize) {
    // A 4 x 2 left image whose right half is red, against a 2 x 2 black one.
    auto left = solid(4, 2, 0xFF000000);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            left->setPixel(x, y, 0xFFFF0000);
    AGGenerator g(left, solid(2, 2, 0xFF000000));
    AGImageRef diff = g.CreateDiffImage(0);
    ASSERT_NE(nullptr, diff);
    // Scaling 4 columns to 2 puts the black half in column 0 and the red half in column 1. Column
    // 0 then equals the right image and is cleared, while column 1 keeps the left red.
    EXPECT_EQ(0u, diff->pixel(0, 0));
    EXPECT_EQ(0xFFFF0000u, diff->pixel(1, 0));
    EXPECT_EQ(0xFFFF0000u, diff->pixel(1, 1));
}

// A pixel is kept when at least one of red, green and blue has a difference / 255 strictly greater
// than the tolerance. So 255 / 255 does not exceed 1.0, and a NaN tolerance keeps nothing because
// every comparison with NaN is false.
TEST(AGDiffPixels, ToleranceDecidesPerChannel) {
    struct Case {
        double tolerance;
        uint32_t left, right;
        bool keepsLeft;
    } cases[] = {
        {0.1, 0xFF1A0000, 0xFF000000, true},  // red differs by 26: 26 / 255 > 0.1
        {0.1, 0xFF190000, 0xFF000000, false}, // 25 / 255 is below 0.1
        {0.1, 0xFF191919, 0xFF000000, false}, // every channel within it
        {0.1, 0xFF00001A, 0xFF000000, true},  // blue alone is enough
        {0, 0xFF000001, 0xFF000000, true},    // 0: any difference
        {0, 0x80102030, 0xFF102030, false},   // alpha alone does not count
        {1.0, 0xFFFF0000, 0xFF000000, false}, // nothing differs by more than everything
        {std::numeric_limits<double>::quiet_NaN(), 0xFFFF0000, 0xFF000000, false},
    };
    for (const Case& c : cases) {
        // The bytes are laid out by shifting, alpha first, so the test does not depend on the byte
        // order of the machine.
        const uint8_t l[4] = {uint8_t(c.left >> 24), uint8_t(c.left >> 16), uint8_t(c.left >> 8),
                              uint8_t(c.left)};
        const uint8_t r[4] = {uint8_t(c.right >> 24), uint8_t(c.right >> 16), uint8_t(c.right >> 8),
                              uint8_t(c.right)};
        // Distinct starting values reveal whether a cleared pixel had its colour bytes overwritten
        // as well.
        uint8_t out[16] = {0x55, 0x66, 0x77, 0x88};
        uint8_t lrow[16] = {}, rrow[16] = {};
        std::memcpy(lrow, l, 4);
        std::memcpy(rrow, r, 4);
        AGDiffPixels(lrow, 16, rrow, 16, 1, 1, out, 16, c.tolerance);
        if (c.keepsLeft) {
            EXPECT_EQ(0, std::memcmp(out, l, 4)) << c.tolerance << " " << std::hex << c.left;
        } else {
            // Only the alpha byte is cleared.
            const uint8_t expected[4] = {0, 0x66, 0x77, 0x88};
            EXPECT_EQ(0, std::memcmp(out, expected, 4)) << c.tolerance << " " << std::hex << c.left;
        }
    }
}

TEST(AGDiffPixels, NothingIsDoneForANegativeToleranceOrShortRows) {
    uint8_t left[32] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    uint8_t right[32] = {};
    uint8_t out[32];
    // The left pixels differ from the zeroed right ones in red, so a call that went ahead would
    // change some of these bytes.
    std::memset(out, 0xAB, sizeof out);
    AGDiffPixels(left, 16, right, 16, 2, 1, out, 16, -0.5);
    AGDiffPixels(left, 16, right, 16, 5, 1, out, 16, 0); // 5 pixels do not fit 16 bytes
    AGDiffPixels(left, 16, right, 16, 0, 1, out, 16, 0);
    for (uint8_t b : out)
        EXPECT_EQ(0xAB, b);
}

TEST(AGDiffPixels, FailedPreconditionsAreReportedAndDoNothing) {
    uint8_t row[16] = {};
    uint8_t out[16];
    std::memset(out, 0xAB, sizeof out);
    ::testing::internal::CaptureStderr();
    AGDiffPixels(nullptr, 16, row, 16, 1, 1, out, 16, 0);
    // The row size must be greater than 4, so exactly 4 is refused even though one pixel would
    // fit.
    AGDiffPixels(row, 4, row, 16, 1, 1, out, 16, 0);
    AGDiffPixels(row, 16, row, 16, 1, 1, nullptr, 16, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(": failed assertion `NULL != leftPixels'\n"));
    EXPECT_NE(std::string::npos, err.find("failed assertion `4 < leftPixelsBPR'"));
    EXPECT_NE(std::string::npos, err.find("failed assertion `NULL != anaglyphPixels'"));
    // Position 0 means that the captured text starts with the bare file name, with no folder in
    // front of it.
    EXPECT_EQ(0u, err.find("AGPremultipliedARGB8888Processor.cpp:"));
    for (uint8_t b : out)
        EXPECT_EQ(0xAB, b);
}

TEST(AGCreatePremultipliedData, RefusesMissingArgumentsAndEmptyRectangles) {
    auto image = solid(3, 3, 0xFF112233);
    size_t rowBytes = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AGCreatePremultipliedData(nullptr, {0, 0, 3, 3}, &rowBytes));
    EXPECT_FALSE(AGCreatePremultipliedData(image.get(), {0, 0, 0, 3}, &rowBytes));
    EXPECT_FALSE(AGCreatePremultipliedData(image.get(), {0, 0, 3, 3}, nullptr));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("`NULL != image'"));
    EXPECT_NE(std::string::npos, err.find("`!CGRectIsEmpty(resultRect)'"));
    EXPECT_NE(std::string::npos, err.find("`NULL != bytesPerRow'"));

    auto data = AGCreatePremultipliedData(image.get(), {0, 0, 3, 3}, &rowBytes);
    ASSERT_TRUE(data);
    // Three pixels take 12 bytes, rounded up to 16, and three such rows give the 48 bytes checked
    // below.
    EXPECT_EQ(16u, rowBytes);
    EXPECT_EQ(48u, data->size());
    const uint8_t first[4] = {0xFF, 0x11, 0x22, 0x33};
    EXPECT_EQ(0, std::memcmp(data->data(), first, 4));
}

TEST(AGGenerator, WithoutAnImageThereIsNoResult) {
    ::testing::internal::CaptureStderr();
    // The capture is already running here, so the message is caught whether the constructor or
    // CreateDiffImage writes it.
    AGGenerator g(nullptr, solid(2, 2, 0xFF000000));
    EXPECT_EQ(nullptr, g.CreateDiffImage(0));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("failed assertion `leftImage'"));
}

TEST(AGGenerator, TheCachedImageIsReturnedOnlyForTheSameTolerance) {
    auto left = solid(4, 4, 0xFF140000); // red 20 against 0: 20 / 255 is about 0.078
    AGGenerator g(left, solid(4, 4, 0xFF000000));
    AGImageRef strict = g.CreateDiffImage(0.05);
    ASSERT_NE(nullptr, strict);
    EXPECT_EQ(0xFF140000u, strict->pixel(0, 0));
    // Compares the pointers, not the pixels: asking again with an equal tolerance has to hand back
    // the same object.
    EXPECT_EQ(strict, g.CreateDiffImage(0.05)); // the same image, not made again
    AGImageRef loose = g.CreateDiffImage(0.1);
    ASSERT_NE(nullptr, loose);
    EXPECT_NE(strict, loose);
    EXPECT_TRUE(fullyTransparent(*loose));
    // The first caller's image is its own: it did not change.
    EXPECT_EQ(0xFF140000u, strict->pixel(0, 0));
    // NaN is not equal to itself, so a plain == on the stored tolerance would miss the cache each
    // time. The second NaN request must still return the first one's image.
    AGImageRef nan = g.CreateDiffImage(std::nan(""));
    EXPECT_EQ(nan, g.CreateDiffImage(std::nan("")));
}

} // namespace
