#pragma once
// A sound container, as sound import stores one, of `frames` frames of a
// 441 Hz square wave at 22050 Hz (a second by default), in a memory handle;
// with `loop`, its loop is the whole sound.

#include "framework/memory/memory.h"
#include "vdriver/sound/vdSoundForms.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline memObject* toneContainer(size_t frames = 22050, bool loop = false) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = int16_t((i / 25) % 2 ? 12000 : -12000);
    std::vector<uint8_t> aiff, out;
    vdsound::vdSamplesToAiff(reinterpret_cast<const uint8_t*>(samples.data()), frames * 2, 16, 1,
                             22050, aiff);
    vdsound::vdAiffToContainer(aiff, loop, out);
    memObject* h = memAllocHandle(uint32_t(out.size()));
    std::memcpy(memDerefHandle(h), out.data(), out.size());
    return h;
}
