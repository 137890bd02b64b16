/*
 * Attenuates one side of a stereo stream and glides between gains. SetPan picks the side and gain
 * and, when they change, has StartRamp fill mRamp; the next ProcessChannels plays that ramp once
 * and then applies the steady gain. AllocateRamp must have sized mRamp beforehand: with length 0 a
 * change takes effect at once. The Process methods differ in how they find the two channels, in
 * one interleaved buffer with stride 2 or in two buffers with stride 1.
 */
#include "audio/engine/AUPaner.h"

#include "platform/audiounit/SampleLoops.h"

#include <algorithm>
#include <cstring>

namespace {

// The factor between a pan and the gain of the side it attenuates.
constexpr float kPanGainFactor = 2.f;

// Copies the input to the output when they are not the same memory.
void copyToOutput(const plat::UnitBufferList& in, plat::UnitBufferList& out) {
    const uint32_t n = std::min(in.count, out.count);
    for (uint32_t b = 0; b < n; ++b)
        if (in.buffers[b].data != out.buffers[b].data && in.buffers[b].data && out.buffers[b].data)
            std::memcpy(out.buffers[b].data, in.buffers[b].data,
                        std::min(in.buffers[b].byteSize, out.buffers[b].byteSize));
}

} // namespace

uint32_t AUPaner::RampLengthForQuality(uint32_t quality) {
    switch (quality) {
    case 0:
        return 16;
    case 32:
        return 64;
    case 64:
        return 128;
    case 96:
        return 256;
    case 127:
        return 512;
    default:
        return 0;
    }
}

void AUPaner::SetPan(float x) {
    mPan = x;
    int side = kNone;
    float gain = 1.f;
    if (x < 0.5f) {
        side = kRight;
        // A pan of 0.25 gives the right side a gain of 0.5; exactly 0.5 keeps kNone and a gain of
        // 1.
        gain = kPanGainFactor * x;
    } else if (x > 0.5f) {
        side = kLeft;
        gain = kPanGainFactor * (1.f - x);
    }
    const int oldSide = mSide;
    const float oldGain = mGain;
    if (side == oldSide)
        mRampState = gain != oldGain ? side : kNone;
    else if (side == kNone)
        mRampState = oldSide; // the old side glides back to 1
    else if (oldSide == kNone)
        mRampState = side;
    else
        mRampState = kAcross;
    // StartRamp reads mRampState to choose the ramp's shape, so the state is settled first.
    if (mRampState != kNone) StartRamp(oldGain, gain);
    mGain = gain;
    mSide = side;
    if (side != kNone) PanChanged(x);
}

void AUPaner::ProcessChannels(float* left, float* right, uint32_t stride, uint32_t n) {
    float* const channels[2] = {left, right};
    uint32_t done = 0;
    if (mRampState != kNone) {
        const uint32_t L = mRampLength;
        // Whole groups of eight only: n = 20 with a ramp of 64 gives 16 ramped frames, and the
        // last 4 get the steady gain.
        const uint32_t r = std::min(L, n) & ~7u;
        const float* g = mRamp.data();
        if (mRampState == kAcross) {
            float* before = channels[1 - mSide];
            float* now = channels[mSide];
            // The old side first rises towards 1 while the new one is untouched, then the new side
            // falls, so the two are not attenuated at the same time.
            for (uint32_t i = 0; i < r / 2; ++i) before[i * stride] *= g[i];
            for (uint32_t i = r / 2; i < r; ++i) now[i * stride] *= g[L / 2 + (i - r / 2)];
        } else {
            float* ch = channels[mRampState];
            for (uint32_t i = 0; i < r; ++i) ch[i * stride] *= g[i];
        }
        mRampState = kNone;
        done = r;
    }
    if (mSide != kNone) {
        float* ch = channels[mSide];
        const float gain = mGain;
        if (stride == 1)
            plat::scaleSamples(ch + done, gain, n - done);
        else
            for (uint32_t i = done; i < n; ++i) ch[i * stride] *= gain;
    }
}

template <AUInterleavedStride Stride, class Sample>
void AUPanSmoother<Stride, Sample>::AllocateRamp(uint32_t frames) {
    // For quality 127 and 500 frames, min(512, 500) is 500, and taking off the remainder of 4
    // makes 496.
    uint32_t length = std::min(RampLengthForQuality(mRenderQuality), frames);
    length -= length % 8;
    if (length != mRampLength) {
        mRamp.assign(length, 1.f);
        mRampLength = length;
    }
}

namespace {

// `count` gains from `from`, each written twice, rising by `step` per pair.
void writePairs(float* out, uint32_t count, float from, float step) {
    float g = from;
    for (uint32_t i = 0; i + 1 < count; i += 2) {
        out[i] = out[i + 1] = g;
        g += step;
    }
    if (count % 2) out[count - 1] = g;
}

} // namespace

template <AUInterleavedStride Stride, class Sample>
void AUPanSmoother<Stride, Sample>::StartRamp(float a, float b) {
    const uint32_t L = mRampLength;
    if (L == 0) return;
    float* g = mRamp.data();
    if (mRampState == kAcross) {
        const uint32_t first = L / 2, second = L - L / 2;
        // Going from pan 0.25 to 0.75 with L = 16, the first 8 gains are 0.5, 0.625, 0.75, 0.875
        // in pairs and the next 8 are 1, 0.875, 0.75, 0.625. The steady 0.5 follows.
        writePairs(g, first, a, 2.f * (1.f - a) / float(first));
        writePairs(g + first, second, 1.f, 2.f * (b - 1.f) / float(second));
    } else {
        // The last pair stops one step short of b, which the steady gain then supplies.
        writePairs(g, L, a, 2.f * (b - a) / float(L));
    }
}

template class AUPanSmoother<AUInterleavedStride(2), float>;
template class AUPanSmoother<AUInterleavedStride(1), float>;

void AUInterleavedPaner::Process(const plat::UnitBufferList& input, plat::UnitBufferList& output,
                                 uint32_t frames) {
    copyToOutput(input, output);
    if (output.count < 1) return;
    float* s = static_cast<float*>(output.buffers[0].data);
    ProcessChannels(s, s + 1, 2, frames);
}

void AUInterleavedScalarPaner::ScaleChannel(uint32_t count, float gain, float* samples,
                                            uint32_t stride) {
    for (uint32_t i = 0; i < count; ++i) samples[i * stride] *= gain;
}

void AUNonInterleavedScalarPaner::Process(const plat::UnitBufferList& input,
                                          plat::UnitBufferList& output, uint32_t frames) {
    copyToOutput(input, output);
    if (output.count < 2) return;
    ProcessChannels(static_cast<float*>(output.buffers[0].data),
                    static_cast<float*>(output.buffers[1].data), 1, frames);
}

AUPaner* CreatePaner(const CAStreamBasicDescription& format) {
    if (!AU::StreamFormatIsCanonical(format) || format.mChannelsPerFrame != 2) return nullptr;
    // The caller owns the paner and frees it with DeletePaner.
    if (format.isPCM() && (format.mFormatFlags & plat::kStreamFlagNonInterleaved))
        return new AUNonInterleavedScalarPaner;
    return new AUInterleavedScalarPaner;
}

void DeletePaner(AUPaner* paner) {
    delete paner;
}
