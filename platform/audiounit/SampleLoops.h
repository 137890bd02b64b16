#pragma once
// The engine's inner loops over runs of float samples, written with
// four-lane vectors: at the build's usual optimisation the compiler leaves
// plain loops of unknown length scalar. Each lane does the same single
// multiply and add as the plain loop, so the samples come out equal.

#include <cstdint>
#include <cstring>

namespace plat {

using FloatLanes = float __attribute__((vector_size(16)));
inline constexpr uint32_t kFloatLanes = sizeof(FloatLanes) / sizeof(float);

// out[i] += in[i] * gain for i < n.
inline void addScaledSamples(float* out, const float* in, float gain, uint32_t n) {
    uint32_t i = 0;
    for (; i + kFloatLanes <= n; i += kFloatLanes) {
        FloatLanes o, x;
        std::memcpy(&o, out + i, sizeof o);
        std::memcpy(&x, in + i, sizeof x);
        o += x * gain;
        std::memcpy(out + i, &o, sizeof o);
    }
    for (; i < n; ++i) out[i] += in[i] * gain;
}

// samples[i] *= gain for i < n.
inline void scaleSamples(float* samples, float gain, uint32_t n) {
    uint32_t i = 0;
    for (; i + kFloatLanes <= n; i += kFloatLanes) {
        FloatLanes s;
        std::memcpy(&s, samples + i, sizeof s);
        s *= gain;
        std::memcpy(samples + i, &s, sizeof s);
    }
    for (; i < n; ++i) samples[i] *= gain;
}

} // namespace plat
