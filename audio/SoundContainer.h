#pragma once
// Reading the sound container (the 'tWAV' resources that sound import
// writes): "QRVK", its size, "WAVE", then chunks walked up to "Data". The
// "ADPC" chunk gives each channel's coder state at frame 0; the "Data"
// chunk's 28-byte header gives the rate, frame count, sample size,
// channels, encoding (1: 4-bit IMA ADPCM) and the loop, and its codes
// follow: mono two frames a byte, the earlier in the high nibble; stereo one
// frame a byte, the first channel in the high nibble. Every size, offset
// and count is checked against the block.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace audiolayer {

// The most frames of one sound (about 25 minutes at 44100 Hz).
inline constexpr uint32_t kMaxSoundFrames = 1u << 26;

struct DecodedSound {
    int rate = 0;
    int channels = 0;
    uint32_t frames = 0;
    bool loops = false; // plays again from loopStart after loopEnd
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    std::vector<int16_t> samples; // interleaved, frames x channels
};

// 0, or audioErrNotContainer for a block that is no sound container and
// audioErrNoData for one whose sound chunk is missing, malformed or holds
// fewer codes than its frames need.
int32_t decodeSoundContainer(std::span<const uint8_t> block, DecodedSound& out);

// A sound container (16-bit linear PCM, no loop) of interleaved samples at
// the rate (1 to 65535 Hz) and channels (1 or 2); empty for other ones.
std::vector<uint8_t> makePcmSoundContainer(const std::vector<int16_t>& samples, int rate,
                                           int channels);

} // namespace audiolayer
