#pragma once
// Sound files and slice rendering shared by the tests of the input and
// buffer units.

#include "audio/engine/AUGraphWrapper.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace enginetest {

// Two channels of float frames, one buffer each, owned.
struct StereoSlice {
    std::vector<float> left, right;
    AudioBufferList list;
    explicit StereoSlice(uint32_t frames, float stale = 9.f)
        : left(frames, stale), right(frames, stale) {
        list.count = 2;
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
    }
};

// Renders `frames` frames of output 0 at `time`.
inline OSStatus renderAt(plat::UnitBase& unit, double time, StereoSlice& slice,
                         uint32_t* flags = nullptr) {
    uint32_t f = 0;
    const OSStatus s = unit.render(f, plat::sampleTimeStamp(time), 0,
                                   uint32_t(slice.left.size()), slice.list);
    if (flags) *flags = f;
    return s;
}

// Plays the unit from `time` in slices of `slice` frames: the left side.
inline std::vector<float> playFrom(plat::UnitBase& unit, double time, size_t total,
                                   uint32_t slice = 512) {
    std::vector<float> out;
    while (out.size() < total) {
        StereoSlice s(slice);
        EXPECT_EQ(renderAt(unit, time, s), 0);
        out.insert(out.end(), s.left.begin(), s.left.end());
        time += slice;
    }
    out.resize(total);
    return out;
}

// A mono sound with a frequency that rises, so no two stretches look alike.
inline std::vector<float> chirp(size_t frames, int rate) {
    std::vector<float> s(frames);
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double hz = 200 + 1800 * double(i) / double(frames);
        phase += 2 * 3.14159265358979 * hz / rate;
        s[i] = float(0.5 * std::sin(phase));
    }
    return s;
}

// The sound of a mono file as a 44100 Hz unit plays it: plat::resample.
inline std::vector<float> resampledTo44100(const std::vector<float>& mono, int rate) {
    std::vector<float> out;
    EXPECT_EQ(plat::resample(mono, 1, rate, 44100, out), plat::kAudioOK);
    return out;
}

// The largest difference of two runs over `frames` frames from the given
// starts.
inline float worstDifference(const std::vector<float>& a, size_t aFrom, const std::vector<float>& b,
                             size_t bFrom, size_t frames) {
    float worst = 0;
    for (size_t i = 0; i < frames; ++i) {
        const float x = aFrom + i < a.size() ? a[aFrom + i] : 0.f;
        const float y = bFrom + i < b.size() ? b[bFrom + i] : 0.f;
        worst = std::max(worst, std::abs(x - y));
    }
    return worst;
}

} // namespace enginetest
