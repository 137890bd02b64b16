/*
 * Compresses 16-bit samples to 4-bit codes, each describing the distance from a running
 * prediction. imaEncodeSample updates the prediction and step index exactly by the code it emits,
 * not by the true sample, so rounding errors are corrected by later codes. vdImaEncode carries one
 * such state per channel through all frames, so samples must be encoded in order.
 */
#include "vdriver/sound/vdImaAdpcm.h"

#include <algorithm>

namespace vdsound {

const int16_t kImaStepTable[kImaStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the code without its sign bit: codes 0 to 3 shrink the step slowly, 4 to 7 enlarge it
// quickly.
const int8_t kImaIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// From a fresh state the step is 7. Sample 10 sets bit 4 (3 left), then bit 2 (0 left), giving
// code 6, prediction 10 and index 6.
uint8_t imaEncodeSample(ImaState& state, int sample) {
    const int step = kImaStepTable[state.index];
    int difference = sample - state.predicted;
    uint8_t code = 0;
    if (difference < 0) {
        code = 8;
        difference = -difference;
    }
    int moved = step >> 3;
    if (difference >= step) {
        code |= 4;
        difference -= step;
        moved += step;
    }
    if (difference >= step >> 1) {
        code |= 2;
        difference -= step >> 1;
        moved += step >> 1;
    }
    if (difference >= step >> 2) {
        code |= 1;
        moved += step >> 2;
    }
    const int predicted = (code & 8) ? state.predicted - moved : state.predicted + moved;
    state.predicted = int16_t(std::clamp(predicted, -32768, 32767));
    state.index = uint16_t(std::clamp(int(state.index) + kImaIndexTable[code & 7], 0, 88));
    return code;
}

size_t imaPackedBytes(uint32_t frames, int channels) {
    return channels == 2 ? size_t(frames) : (size_t(frames) + 1) / 2;
}

void vdImaEncode(std::span<const int16_t> samples, int channels,
                 std::span<const uint32_t> checkpoints, uint8_t* out,
                 std::vector<ImaState>& states) {
    const size_t frames = samples.size() / size_t(channels);
    ImaState state[2];
    size_t nextCheckpoint = 0;
    for (size_t f = 0; f < frames; ++f) {
        // Repeated checkpoints append the states again; one at or beyond the frame count appends
        // nothing.
        while (nextCheckpoint < checkpoints.size() && checkpoints[nextCheckpoint] == f) {
            for (int c = 0; c < channels; ++c)
                states.push_back(state[c]);
            ++nextCheckpoint;
        }
        if (channels == 2) {
            const uint8_t left = imaEncodeSample(state[0], samples[2 * f]);
            const uint8_t right = imaEncodeSample(state[1], samples[2 * f + 1]);
            out[f] = uint8_t(left << 4 | right);
        } else {
            const uint8_t code = imaEncodeSample(state[0], samples[f]);
            // The even frame assigns the whole byte, so the buffer needs no clearing and an odd
            // last frame leaves a zero low nibble.
            if (f % 2 == 0)
                out[f / 2] = uint8_t(code << 4);
            else
                out[f / 2] |= code;
        }
    }
}

} // namespace vdsound
