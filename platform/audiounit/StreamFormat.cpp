/*
 * Fills in a linear PCM stream format with one frame per packet from a few basic properties.
 */
#include "platform/audiounit/StreamFormat.h"

namespace plat {

StreamFormat makePCMStreamFormat(double rate, uint32_t channels, uint32_t bits, bool isFloat,
                                 bool interleaved, bool bigEndian) {
    StreamFormat f;
    f.mSampleRate = rate;
    f.mFormatID = kStreamLinearPCM;
    f.mFormatFlags = (isFloat ? kStreamFlagFloat : kStreamFlagSignedInteger) | kStreamFlagPacked |
                     (interleaved ? 0 : kStreamFlagNonInterleaved) |
                     (bigEndian ? kStreamFlagBigEndian : 0);
    // Rounds up to whole bytes: 12 bits take 2.
    const uint32_t sampleBytes = (bits + 7) / 8;
    // Without interleaving, a frame counts one channel's buffer: 16-bit stereo has 4 bytes
    // interleaved, 2 otherwise.
    f.mBytesPerFrame = sampleBytes * (interleaved ? channels : 1);
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bits;
    f.mReserved = 0;
    return f;
}

} // namespace plat
