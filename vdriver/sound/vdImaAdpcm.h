#pragma once
// 4-bit IMA ADPCM encoding of 16-bit samples, in the packing of the sound
// container: mono two samples per byte, the earlier in the high nibble;
// stereo one frame per byte, the first channel in the high nibble.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vdsound {

inline constexpr int kImaStepCount = 89;
extern const int16_t kImaStepTable[kImaStepCount];
extern const int8_t kImaIndexTable[8];

// One channel's coder state: the predicted sample and the step index.
struct ImaState {
    int16_t predicted = 0;
    uint16_t index = 0;
};

// Encodes one sample against the state and answers its 4-bit code: sign bit
// for a negative difference, then the difference compared with step,
// step / 2 and step / 4. The prediction moves by step / 8 plus the parts
// chosen, clamped to 16 bits; the index moves by the index table, clamped
// to 0..88. The step is always the table entry at the index, as the
// container's decoder takes it.
uint8_t imaEncodeSample(ImaState& state, int sample);

// Bytes the packed codes of `frames` frames take: frames / 2 rounded up for
// mono, frames for stereo.
size_t imaPackedBytes(uint32_t frames, int channels);

// Encodes interleaved samples of 1 or 2 channels into `out` (sized by
// imaPackedBytes). Before the frames listed in `checkpoints` (ascending),
// each channel's state is appended to `states`. Every channel starts at
// predicted sample 0, index 0.
void vdImaEncode(std::span<const int16_t> samples, int channels,
                 std::span<const uint32_t> checkpoints, uint8_t* out,
                 std::vector<ImaState>& states);

} // namespace vdsound
