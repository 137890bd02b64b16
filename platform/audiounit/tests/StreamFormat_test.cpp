/*
 * Pins the numbers in a stream format, first those of a default-made one and then those that
 * makePCMStreamFormat works out from channels, bits and layout.
 */
#include "platform/audiounit/StreamFormat.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(StreamFormat, TheDefaultIsTheEnginesCanonicalStereoFloat) {
    const StreamFormat f;
    EXPECT_EQ(f.mSampleRate, 44100.0);
    EXPECT_EQ(f.mFormatID, unitCode("lpcm"));
    EXPECT_EQ(f.mFormatFlags, 41u);
    EXPECT_EQ(f.mBytesPerPacket, 4u);
    EXPECT_EQ(f.mFramesPerPacket, 1u);
    EXPECT_EQ(f.mBytesPerFrame, 4u);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    EXPECT_EQ(f.mBitsPerChannel, 32u);
    EXPECT_EQ(f.mReserved, 0u);
    EXPECT_EQ(f.bufferCount(), 2u);
    EXPECT_EQ(f.sampleBytes(), 4u);
}

TEST(StreamFormat, PCMFormatsGiveTheirFrameSizesAndBuffers) {
    struct Case {
        uint32_t channels, bits;
        bool isFloat, interleaved, bigEndian;
        uint32_t flags, bytesPerFrame, buffers, sampleBytes;
    };
    // A frame's size covers all channels only when they are interleaved: six 24-bit channels make
    // 6 * 3 = 18 bytes in one buffer, while two separate 32-bit channels make 4 bytes in each of
    // two buffers.
    const Case cases[] = {
        {2, 16, false, true, false, 4 | 8, 4, 1, 2},
        {2, 16, false, true, true, 2 | 4 | 8, 4, 1, 2},
        {1, 8, false, true, false, 4 | 8, 1, 1, 1},
        {6, 24, false, true, false, 4 | 8, 18, 1, 3},
        {2, 32, true, false, false, 41, 4, 2, 4},
        {2, 64, true, true, true, 1 | 2 | 8, 16, 1, 8},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the checks below are shared.
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.bits << " bits");
        const StreamFormat f =
            makePCMStreamFormat(22050, c.channels, c.bits, c.isFloat, c.interleaved, c.bigEndian);
        EXPECT_EQ(f.mFormatFlags, c.flags);
        EXPECT_EQ(f.mBytesPerFrame, c.bytesPerFrame);
        // With one frame to a packet the two sizes must agree.
        EXPECT_EQ(f.mBytesPerPacket, c.bytesPerFrame);
        EXPECT_EQ(f.bufferCount(), c.buffers);
        EXPECT_EQ(f.sampleBytes(), c.sampleBytes);
    }
}

} // namespace
} // namespace plat
