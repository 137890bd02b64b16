#pragma once
// Fading a run of frames in or out along a linear ramp. Over n frames a
// fade-in multiplies frame i by i / n (so it starts from silence and the
// frame after it is at full level), a fade-out by (n - 1 - i) / n (so it
// ends in silence). Float samples only.

#include "frameworks/soundbed/AUFormats.h"
#include "platform/toolbox/System.h"

#include <cstdint>
#include <vector>

class AUFader {
  public:
    // Makes the ramp for fades of up to `frames` frames of the format (the
    // render thread then fades without allocating).
    void Allocate(const CAStreamBasicDescription& format, uint32_t frames);
    // Fades `frames` frames of the list from `firstFrame` (in: rising to
    // full, out: falling to silence). -10868 for a format that is not
    // float, -50 for a range outside the list or longer than allocated.
    plat::OSStatus Fade(plat::UnitBufferList& list, uint32_t firstFrame, uint32_t frames,
                        bool fadeIn);

  private:
    CAStreamBasicDescription mFormat;
    std::vector<float> mRamp; // mRamp[i] = i / n, for the current n
    uint32_t mAllocated = 0;
    uint32_t mRampFrames = 0;
};
