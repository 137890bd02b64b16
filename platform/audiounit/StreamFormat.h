#pragma once
// The engine's description of a stream of sound: the nine fields every unit,
// converter and buffer list of the audio engine agree on, in their order.
// Linear PCM is the only format the engine renders; its flags say how the
// samples are stored. The default is the engine's canonical format: 44100
// Hz, 32-bit float, packed, one buffer per channel, two channels.

#include <cstdint>

namespace plat {

// A four-character code, first character in the high byte.
constexpr uint32_t unitCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

inline constexpr uint32_t kStreamLinearPCM = unitCode("lpcm");

// Bits of mFormatFlags for linear PCM.
inline constexpr uint32_t kStreamFlagFloat = 1;
inline constexpr uint32_t kStreamFlagBigEndian = 2;
inline constexpr uint32_t kStreamFlagSignedInteger = 4;
inline constexpr uint32_t kStreamFlagPacked = 8;
inline constexpr uint32_t kStreamFlagAlignedHigh = 16;
inline constexpr uint32_t kStreamFlagNonInterleaved = 32;
inline constexpr uint32_t kStreamFlagNonMixable = 64;
// Float, packed, one buffer per channel (41), in the host's byte order.
inline constexpr uint32_t kStreamCanonicalFlags =
    kStreamFlagFloat | kStreamFlagPacked | kStreamFlagNonInterleaved;

struct StreamFormat {
    double mSampleRate = 44100.0;
    uint32_t mFormatID = kStreamLinearPCM;
    uint32_t mFormatFlags = kStreamCanonicalFlags;
    uint32_t mBytesPerPacket = 4;
    uint32_t mFramesPerPacket = 1;
    uint32_t mBytesPerFrame = 4;
    uint32_t mChannelsPerFrame = 2;
    uint32_t mBitsPerChannel = 32;
    uint32_t mReserved = 0;

    bool isPCM() const { return mFormatID == kStreamLinearPCM; }
    bool isInterleaved() const { return (mFormatFlags & kStreamFlagNonInterleaved) == 0; }
    bool isFloat() const { return (mFormatFlags & kStreamFlagFloat) != 0; }
    bool isBigEndian() const { return (mFormatFlags & kStreamFlagBigEndian) != 0; }
    // Buffers a list of this format holds: one per channel, or one for all.
    uint32_t bufferCount() const { return isInterleaved() ? 1 : mChannelsPerFrame; }
    // Channels in each of those buffers.
    uint32_t channelsPerBuffer() const { return isInterleaved() ? mChannelsPerFrame : 1; }
    // Bytes of one sample of one channel; 0 when the format does not say.
    uint32_t sampleBytes() const {
        const uint32_t perBuffer = channelsPerBuffer();
        return perBuffer ? mBytesPerFrame / perBuffer : 0;
    }

    bool operator==(const StreamFormat&) const = default;
};

// Packed linear PCM of `channels` channels at `rate`: float or signed
// integer samples of `bits` bits, interleaved or not, big-endian or in the
// host's order (little-endian here).
StreamFormat makePCMStreamFormat(double rate, uint32_t channels, uint32_t bits, bool isFloat,
                                 bool interleaved, bool bigEndian = false);

} // namespace plat
