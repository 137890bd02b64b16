// Flash ADPCM through libavcodec: encoded streams decode back close to the
// source, with one code-size field and a block header every 4096 frames.

#include "platform/audio/SwfAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

std::vector<int16_t> tone(uint32_t frames, int channels) {
    std::vector<int16_t> s(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            s[size_t(i) * channels + ch] = int16_t(8000 * std::sin(2 * M_PI * (330 + 110 * ch) * i / 22050.0));
    return s;
}

TEST(SwfAdpcm, EncodedStreamsDecodeCloseToTheirSource) {
    struct Case {
        uint32_t frames;
        int channels;
    };
    for (const Case c : {Case{1, 1}, Case{4095, 1}, Case{4097, 1}, Case{10000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.channels << " channels");
        const std::vector<int16_t> source = tone(c.frames, c.channels);
        std::vector<uint8_t> stream;
        ASSERT_TRUE(plat::encodeSwfAdpcm(source.data(), c.frames, c.channels, 22050, &stream));
        // The code-size field: 4-bit codes.
        EXPECT_EQ(stream[0] >> 6, 2);
        // Bits: 2, then per block 22 per channel and 4 per channel for each frame after the first.
        const uint32_t blocks = (c.frames + 4095) / 4096;
        const size_t bits = 2 + size_t(c.channels) * (22 * blocks + 4 * (c.frames - blocks));
        EXPECT_EQ(stream.size(), (bits + 7) / 8);
        std::vector<int16_t> decoded;
        ASSERT_TRUE(plat::decodeSwfAdpcm(stream.data(), stream.size(), c.channels, 22050, c.frames, &decoded));
        ASSERT_EQ(decoded.size(), source.size());
        // Close once the step has adapted (the first frames start from the smallest step).
        double square = 0;
        size_t n = 0;
        for (size_t i = 64 * size_t(c.channels); i < source.size(); ++i, ++n) square += std::pow(double(decoded[i]) - source[i], 2);
        if (n) {
            EXPECT_LT(std::sqrt(square / double(n)), 400);
        }
        // Every block starts with its first sample exactly.
        for (uint32_t b = 0; b < blocks; ++b) EXPECT_EQ(decoded[size_t(b) * 4096 * c.channels], source[size_t(b) * 4096 * c.channels]);
    }
}

TEST(SwfAdpcm, RefusesWhatItCannotCode) {
    const std::vector<int16_t> s = tone(100, 1);
    std::vector<uint8_t> stream;
    EXPECT_FALSE(plat::encodeSwfAdpcm(s.data(), 100, 1, 5512, &stream));
    ASSERT_TRUE(plat::encodeSwfAdpcm(s.data(), 100, 1, 11025, &stream));
    std::vector<int16_t> out;
    // Asked for more frames than the stream holds.
    EXPECT_FALSE(plat::decodeSwfAdpcm(stream.data(), stream.size(), 1, 11025, 5000, &out));
    EXPECT_FALSE(plat::decodeSwfAdpcm(stream.data(), stream.size(), 3, 11025, 100, &out));
    EXPECT_FALSE(plat::decodeSwfAdpcm(nullptr, 0, 1, 11025, 100, &out));
}

} // namespace
