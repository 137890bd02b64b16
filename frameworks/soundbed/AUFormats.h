#pragma once
// Stream formats as the audio engine compares and converts them: the
// canonical format test, the classic sound description (SoundComponentData)
// to and from a stream format, and the equality of two formats.

#include "platform/audio/StreamConverter.h"
#include "platform/audiounit/StreamFormat.h"
#include "platform/audiounit/UnitBuffers.h"

#include <cstdint>

using CAStreamBasicDescription = plat::StreamFormat;

// The classic description of a run of samples: the sample format code, the
// channels, the bits of one sample and the rate (16.16 fixed, unsigned).
// Samples are interleaved.
struct SoundComponentData {
    int32_t flags = 0;
    uint32_t format = 0;
    int16_t numChannels = 0;
    int16_t sampleSize = 0;
    uint32_t sampleRate = 0;
    int32_t sampleCount = 0;
    uint8_t* buffer = nullptr;
    int32_t reserved = 0;
};

// The sample format codes: unsigned 8-bit; signed big- and little-endian
// integers; big-endian 24 and 32-bit integers; big-endian floats.
inline constexpr uint32_t kSoundFormatRaw = plat::unitCode("raw ");
inline constexpr uint32_t kSoundFormatTwos = plat::unitCode("twos");
inline constexpr uint32_t kSoundFormatSowt = plat::unitCode("sowt");
inline constexpr uint32_t kSoundFormatInt24 = plat::unitCode("in24");
inline constexpr uint32_t kSoundFormatInt32 = plat::unitCode("in32");
inline constexpr uint32_t kSoundFormatFloat32 = plat::unitCode("fl32");
inline constexpr uint32_t kSoundFormatFloat64 = plat::unitCode("fl64");

namespace AU {

// Linear PCM, 32-bit float in the host's order, packed, one buffer per
// channel: what the engine's units render. Any rate and channel count.
bool StreamFormatIsCanonical(const CAStreamBasicDescription& format);

// False for a code or a size the other side cannot say.
bool SoundComponentDataToStreamFormat(const SoundComponentData& data,
                                      CAStreamBasicDescription& out);
bool StreamFormatToSoundComponentData(const CAStreamBasicDescription& format,
                                      SoundComponentData& out);

// The same sound layout: every field but the reserved one, where one
// channel in one buffer or in several is the same.
bool StreamFormatsEqual(const CAStreamBasicDescription& a, const CAStreamBasicDescription& b);

// The platform converter's view of a linear PCM format; false for one it
// cannot convert (not PCM, sizes that do not fit, more channels than a
// stream carries).
bool PcmFormatOf(const CAStreamBasicDescription& format, plat::PcmFormat& out);

} // namespace AU
