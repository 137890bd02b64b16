#pragma once
// Microsoft ADPCM decoding (WAVE format 2), block by block, into 16-bit
// samples.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vdsound {

struct MsAdpcmLayout {
    int channels = 0;           // 1 or 2
    size_t blockAlign = 0;      // bytes per block
    size_t samplesPerBlock = 0; // frames per block, the two header samples included
};

// Bytes of a block's header: per channel a predictor index, a delta and two
// samples.
constexpr size_t msAdpcmHeaderBytes(int channels) {
    return 7 * size_t(channels);
}

// Whether the layout can be decoded: 1 or 2 channels, blocks that hold their
// header, and no more frames per block than the block's codes give.
bool msAdpcmLayoutValid(const MsAdpcmLayout& layout);

// Decodes `data` block by block, appending interleaved samples to `out`.
// Each block starts with its header samples (the second one first) and goes
// on with one 4-bit code per sample, high nibble first, channels
// alternating. A last short block gives the frames its bytes hold; one too
// short for its header ends the decoding. False for a predictor index
// outside the seven coefficient pairs (the samples decoded so far stay).
bool vdMsAdpcmDecode(std::span<const uint8_t> data, const MsAdpcmLayout& layout,
                     std::vector<int16_t>& out);

} // namespace vdsound
