#include "platform/image/JpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A 16 x 8 picture: left half red, right half blue.
plat::SurfaceRef twoColours() {
    plat::SurfaceRef s = plat::Surface::create(16, 8, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            s->setPixel(x, y, s->valueOf(x < 8 ? plat::RGB{255, 0, 0} : plat::RGB{0, 0, 255}));
    return s;
}

bool near(plat::RGB a, plat::RGB b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(JpegDecoder, RoundTripKeepsSizeAndColours) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*twoColours(), 95, &bytes), plat::kStatusOK);
    plat::SurfaceRef decoded;
    ASSERT_EQ(plat::decodeJpeg(bytes, &decoded), plat::kStatusOK);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 16);
    EXPECT_EQ(decoded->height(), 8);
    EXPECT_EQ(decoded->depth(), 32);
    // Lossy: a tolerance away from the colour edge.
    EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(2, 4)), {255, 0, 0}, 12));
    EXPECT_TRUE(near(decoded->colorOf(decoded->pixel(13, 4)), {0, 0, 255}, 12));
    EXPECT_EQ(decoded->pixel(2, 4) >> 24, 0xFFu);
}

TEST(JpegDecoder, DamagedStreamsAreRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(plat::encodeJpeg(*twoColours(), 90, &bytes), plat::kStatusOK);
    plat::SurfaceRef decoded;
    const std::vector<uint8_t> cases[] = {
        {},
        {0xFF, 0xD8},
        {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40),
    };
    for (const auto& c : cases) {
        EXPECT_NE(plat::decodeJpeg(c, &decoded), plat::kStatusOK) << c.size();
        EXPECT_FALSE(decoded);
    }
}

} // namespace
