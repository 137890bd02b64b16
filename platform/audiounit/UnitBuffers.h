#pragma once
// What a unit renders into and how it is told when: a list of sample
// buffers, a time stamp, and the flags of one render call.

#include <cstddef>
#include <cstdint>

namespace plat {

// One buffer of samples: `channels` interleaved channels over `byteSize`
// bytes at `data` (null: the renderer is to supply its own memory).
struct UnitBuffer {
    uint32_t channels = 0;
    uint32_t byteSize = 0;
    void* data = nullptr;
};

// The buffers of one render call: one for interleaved sound, one per
// channel otherwise.
inline constexpr uint32_t kMaxUnitBuffers = 16;
struct UnitBufferList {
    uint32_t count = 0;
    UnitBuffer buffers[kMaxUnitBuffers];
};

// Which fields of a time stamp hold a value.
inline constexpr uint32_t kTimeStampSampleTimeValid = 1;
inline constexpr uint32_t kTimeStampHostTimeValid = 2;
inline constexpr uint32_t kTimeStampRateScalarValid = 4;

struct UnitTimeStamp {
    double sampleTime = 0;   // frames since the stream began
    uint64_t hostTime = 0;   // nanoseconds of the steady clock
    double rateScalar = 1.0; // the device's rate over its nominal rate
    uint32_t flags = 0;
};

// A time stamp with only the sample time.
inline UnitTimeStamp sampleTimeStamp(double sampleTime) {
    UnitTimeStamp stamp;
    stamp.sampleTime = sampleTime;
    stamp.flags = kTimeStampSampleTimeValid;
    return stamp;
}

// Bits of a render call's action flags.
inline constexpr uint32_t kRenderPreRender = 4;        // the notice before a unit renders
inline constexpr uint32_t kRenderPostRender = 8;       // the notice after it rendered
inline constexpr uint32_t kRenderOutputIsSilence = 16; // the buffers hold only silence

} // namespace plat
