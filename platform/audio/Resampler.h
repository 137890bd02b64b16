#pragma once
// Changing the sample rate of interleaved sound (through libswresample), and
// the standard rates the program's sounds are stored at.

#include "platform/audio/AudioFormat.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

inline constexpr int kStandardRates[] = {11025, 22050, 44100};

// The standard rate nearest to `rate`; halfway goes to the higher one.
int nearestStandardRate(int rate);

// Converts `in` (whole frames of `channels` samples at `fromRate`) to
// `toRate`. The result has about frames x toRate / fromRate frames, the
// filter's tail included. Rates and channels outside AudioFormat's limits, or
// an input that is not whole frames, give kAudioParam; a result of more than
// kMaxResampledSamples samples gives kAudioMemory.
inline constexpr size_t kMaxResampledSamples = size_t(1) << 27;
Status resample(std::span<const int16_t> in, int channels, int fromRate, int toRate,
                std::vector<int16_t>& out);
Status resample(std::span<const float> in, int channels, int fromRate, int toRate,
                std::vector<float>& out);

} // namespace plat
