#pragma once
// The steps of sound import: WAVE and AIFF files are checked, a WAVE file
// (or raw samples) is rewritten as an AIFF form in memory, and the AIFF form
// is encoded into the sound container.

#include "vdriver/sound/soundBytes.h"
#include "vdriver/sound/vdMsAdpcm.h"
#include "vdriver/sound/vdSoundImport.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vdsound {

// Most samples (frames x channels) an import decodes or encodes; larger
// sounds are refused as out of memory.
inline constexpr size_t kMaxImportSamples = size_t(1) << 27;

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatMsAdpcm = 2;

// What the check of a WAVE file found.
struct WaveInfo {
    uint16_t format = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    MsAdpcmLayout adpcm; // format 2 only
    bool hasFact = false;
    uint32_t factFrames = 0;
    Chunk data;
};

// What the check of an AIFF form found. The samples are those the SSND
// chunk holds after its offset, as far as the image goes.
struct AiffInfo {
    int channels = 0;
    uint32_t frames = 0; // as COMM gives it
    int sampleBits = 0;
    uint32_t rate = 0;
    size_t samples = 0;     // offset of the first sample in the image
    size_t sampleBytes = 0; // bytes of samples present
    int bytesPerSample() const { return (sampleBits + 7) / 8; }
    // The frames to convert: COMM's count, as far as the samples go.
    uint32_t usableFrames() const;
};

// 0, 4 (the data chunk is shorter than its sizes say), 1, 9, 10 or 11.
uint16_t vdWaveCheck(std::span<const uint8_t> image, WaveInfo* out);
// 0, 4, 1, 2, 3 or 11.
uint16_t vdAiffCheck(std::span<const uint8_t> image, AiffInfo* out);

// The AIFF form of a checked WAVE file: 8-bit samples signed, wider ones
// as 16-bit big-endian; Microsoft ADPCM decoded. 0, 4 (data that would not
// decode to its end), 7 (no frames) or 8.
uint16_t vdWaveToAiff(std::span<const uint8_t> image, const WaveInfo& wave,
                      std::vector<uint8_t>& aiff);
// The AIFF form of raw samples (8-bit signed or 16-bit host order). 0, 7
// or 8.
uint16_t vdSamplesToAiff(const uint8_t* samples, size_t byteCount, int bits, int channels,
                         uint32_t rate, std::vector<uint8_t>& aiff);
// Encodes an AIFF form into the sound container. A rate other than the
// container's 11025, 22050 and 44100 Hz is first resampled to the nearest of
// them. The code of the form's check (0 or 4), or 2, 3, 7, 8 or 11.
uint16_t vdAiffToContainer(std::span<const uint8_t> aiff, bool loop,
                           std::vector<uint8_t>& container);

// Writes the 80-bit extended number of a whole, positive rate.
void writeExtendedRate(uint8_t* p, uint32_t rate);
// The 80-bit extended number at p rounded to a whole number; 0 for values
// outside 1 to 2^31 - 1.
uint32_t readExtendedRate(const uint8_t* p);

// The 16-bit sample of an 8-bit signed one: the integer nearest to
// (s / 127 + 1) x 32767.5 - 32768, halves away from zero.
int16_t widenSample8(int8_t s);

} // namespace vdsound
