/*
 * Scales float samples in place with a table of gains that Allocate sizes and Fade fills. The
 * table is kept between calls and refilled when the fade length changes.
 */
#include "frameworks/soundbed/AUFader.h"

#include "platform/audiounit/UnitStatus.h"

void AUFader::Allocate(const CAStreamBasicDescription& format, uint32_t frames) {
    mFormat = format;
    mAllocated = frames;
    mRamp.assign(frames, 0.0f);
    // Marks the zeros just written as no ramp yet, so the next Fade fills the table.
    mRampFrames = 0;
}

plat::OSStatus AUFader::Fade(plat::UnitBufferList& list, uint32_t firstFrame, uint32_t frames,
                             bool fadeIn) {
    if (!mFormat.isFloat() || mFormat.mBitsPerChannel != 32) return plat::kUnitErrFormatNotSupported;
    if (frames == 0) return 0;
    if (frames > mAllocated || list.count != mFormat.bufferCount()) return plat::kUnitParam;
    const uint32_t perBuffer = mFormat.channelsPerBuffer();
    const uint64_t end = uint64_t(firstFrame) + frames;
    // All buffers are checked before a sample is changed, so a refused fade leaves the list as it
    // was.
    for (uint32_t b = 0; b < list.count; ++b)
        if (!list.buffers[b].data ||
            uint64_t(list.buffers[b].byteSize) < end * mFormat.mBytesPerFrame)
            return plat::kUnitParam;
    if (mRampFrames != frames) {
        // Four frames give 0, 0.25, 0.5, 0.75; a fade-out reads them backwards.
        for (uint32_t i = 0; i < frames; ++i)
            mRamp[i] = float(i) / float(frames);
        mRampFrames = frames;
    }
    // gain(i) = i / n fading in, (n - 1 - i) / n fading out
    for (uint32_t b = 0; b < list.count; ++b) {
        float* samples = static_cast<float*>(list.buffers[b].data) + size_t(firstFrame) * perBuffer;
        for (uint32_t i = 0; i < frames; ++i) {
            const float gain = fadeIn ? mRamp[i] : mRamp[frames - 1 - i];
            for (uint32_t c = 0; c < perBuffer; ++c)
                samples[size_t(i) * perBuffer + c] *= gain;
        }
    }
    return 0;
}
