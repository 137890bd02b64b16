#pragma once
// The signal processing of the stereo pan unit: the pan attenuates one
// channel of a stereo stream (below 0.5 the right one by 2 pan, above it the
// left one by 2 (1 - pan)), and a change glides there over a short ramp of
// gains that steps every second frame. The paners work in place.

#include "frameworks/soundbed/AUFormats.h"

#include <cstdint>
#include <vector>

class AUPaner {
  public:
    // The sides a pan attenuates, and the ramp states beside them.
    static constexpr int kLeft = 0, kRight = 1, kAcross = 2, kNone = 3;
    // A quality no ramp length is made for: the first buffer sets it.
    static constexpr uint32_t kNoQuality = 0xffffffffu;

    virtual ~AUPaner() = default;
    virtual void PanChanged(float pan) = 0;
    virtual void Process(const plat::UnitBufferList& input, plat::UnitBufferList& output,
                         uint32_t frames) = 0;
    virtual void AllocateRamp(uint32_t frames) = 0;
    virtual void StartRamp(float from, float to) = 0;

    void SetPan(float pan);
    // Frames of ramp for a render quality: 0 -> 16, 32 -> 64, 64 -> 128,
    // 96 -> 256, 127 -> 512, anything else 0.
    static uint32_t RampLengthForQuality(uint32_t quality);

    float mPan = 0.5f;
    float mGain = 1.f; // of the attenuated channel
    int mSide = kNone;
    int mRampState = kNone;
    uint32_t mRenderQuality = kNoQuality;
    std::vector<float> mRamp;
    uint32_t mRampLength = 0;

  protected:
    // Steps 1 and 2 of processing over channel pointers `left` and `right`,
    // whose samples are `stride` floats apart.
    void ProcessChannels(float* left, float* right, uint32_t stride, uint32_t frames);
};

enum class AUInterleavedStride : int {};

template <AUInterleavedStride Stride, class Sample> class AUPanSmoother : public AUPaner {
  public:
    void AllocateRamp(uint32_t frames) override;
    void StartRamp(float from, float to) override;
};

class AUInterleavedPaner : public AUPanSmoother<AUInterleavedStride(2), float> {
  public:
    void PanChanged(float) override {}
    // Samples L, R, L, R... in one buffer.
    void Process(const plat::UnitBufferList& input, plat::UnitBufferList& output,
                 uint32_t frames) override;
};

class AUInterleavedScalarPaner : public AUInterleavedPaner {
  public:
    // Multiplies every stride-th sample of `count` by `gain`.
    static void ScaleChannel(uint32_t count, float gain, float* samples, uint32_t stride);
};

template <class Sample>
class AUNonInterleavedPaner : public AUPanSmoother<AUInterleavedStride(1), Sample> {};

class AUNonInterleavedScalarPaner : public AUNonInterleavedPaner<float> {
  public:
    void PanChanged(float) override {}
    // One buffer per channel.
    void Process(const plat::UnitBufferList& input, plat::UnitBufferList& output,
                 uint32_t frames) override;
};

// A paner for a canonical stereo format; null for any other.
AUPaner* CreatePaner(const CAStreamBasicDescription& format);
void DeletePaner(AUPaner* paner);
