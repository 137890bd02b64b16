#pragma once
// Two channels of 512 float frames, one buffer each, that a unit renders into.

#include "platform/audiounit/UnitBuffers.h"

#include <cstdint>
#include <vector>

namespace bench {

struct StereoOut {
    static constexpr uint32_t kFrames = 512;
    std::vector<float> left = std::vector<float>(kFrames), right = std::vector<float>(kFrames);
    plat::UnitBufferList list;
    StereoOut() {
        list.count = 2;
        list.buffers[0] = {1, kFrames * 4, left.data()};
        list.buffers[1] = {1, kFrames * 4, right.data()};
    }
};

} // namespace bench
