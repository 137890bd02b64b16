/*
 * Plays the unit's input on the process-wide output device. Starting opens a float stream whose
 * callback is pull, which calls render slice by slice; that reaches renderBus, which fetches the
 * input and applies the volume. Pull then interleaves the separate channel buffers into the
 * device's block. The unit must be initialized and a device set before it can start.
 */
#include "platform/audiounit/DefaultOutputUnit.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audiounit/SampleLoops.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace plat {

namespace {

// Holds a borrowed pointer that this code does not delete; atomic, so it can be set and read from
// different threads.
std::atomic<AudioDevice*> gDevice{nullptr};

} // namespace

void setDefaultOutputDevice(AudioDevice* device) {
    gDevice.store(device);
}

AudioDevice* defaultOutputDevice() {
    return gDevice.load();
}

UnitDescription defaultOutputDescription() {
    return {unitCode("auou"), unitCode("def "), unitCode("appl"), 0, 0};
}

std::unique_ptr<UnitBase> makeDefaultOutputUnit() {
    return std::make_unique<DefaultOutputUnit>();
}

DefaultOutputUnit::DefaultOutputUnit() : UnitBase(1, 1) {
    defineParameter(kOutputParamVolume, kUnitScopeOutput, 1.f);
}

DefaultOutputUnit::~DefaultOutputUnit() {
    // The stream's callback uses this object, and mSlice would be destroyed before mStream, so the
    // stream has to go while both are still whole.
    stop();
}

UnitStatus DefaultOutputUnit::getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo& out) {
    if (scope != kUnitScopeOutput || id != kOutputParamVolume) return kUnitErrInvalidParameter;
    out = ParameterInfo{};
    setParameterInfoName(out, "Volume");
    out.unit = kParameterUnitLinearGain;
    out.defaultValue = 1.f;
    out.flags = kParameterFlagReadable | kParameterFlagWritable;
    return kUnitOK;
}

UnitStatus DefaultOutputUnit::changeStreamFormat(uint32_t scope, uint32_t element,
                                                 const StreamFormat&, const StreamFormat& next) {
    // The input is played as it comes: float samples, one buffer per channel.
    if (scope == kUnitScopeInput &&
        (!next.isFloat() || next.mBitsPerChannel != 32 || next.isInterleaved() ||
         next.mChannelsPerFrame > unsigned(AudioFormat::kMaxChannels) ||
         next.mSampleRate < AudioFormat::kMinRate || next.mSampleRate > AudioFormat::kMaxRate))
        return kUnitErrFormatNotSupported;
    // Both sides keep the same format because renderBus pulls the input straight into the output's
    // buffers.
    if (scope != kUnitScopeGlobal && element == 0)
        formats(scope == kUnitScopeInput ? kUnitScopeOutput : kUnitScopeInput)[0] = next;
    return kUnitOK;
}

UnitStatus DefaultOutputUnit::renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp,
                                        uint32_t, uint32_t frames, UnitBufferList& io) {
    uint32_t flags = 0;
    if (UnitStatus s = pullInputInto(0, flags, timeStamp, frames, io)) return s;
    actionFlags |= flags & kRenderOutputIsSilence;
    const float volume = parameterValue(kOutputParamVolume, kUnitScopeOutput, 0);
    // The volume is read on each render, so a change takes effect with a later slice; at exactly 1
    // the samples are left untouched.
    if (volume != 1.f)
        for (uint32_t b = 0; b < io.count; ++b)
            scaleSamples(static_cast<float*>(io.buffers[b].data), volume, frames);
    return kUnitOK;
}

// Fills the device's block in slices no longer than the unit's maximum: with a maximum of 512, a
// request for 1000 frames becomes slices of 512 and 488.
size_t DefaultOutputUnit::pull(float* out, size_t frames) {
    const StreamFormat& f = streamFormat(kUnitScopeInput, 0);
    const uint32_t channels = f.mChannelsPerFrame;
    size_t done = 0;
    while (done < frames) {
        const uint32_t n = uint32_t(std::min<size_t>(frames - done, maxFramesPerSlice()));
        UnitBufferList list;
        list.count = channels;
        for (uint32_t c = 0; c < channels; ++c) {
            list.buffers[c].channels = 1;
            list.buffers[c].byteSize = n * 4;
            // Channels lie a full maximum slice apart even when the slice is shorter, matching the
            // size start gives mSlice. With a maximum of 512, the second channel begins at sample
            // 512 also for a 488-frame slice.
            list.buffers[c].data = mSlice.data() + size_t(c) * maxFramesPerSlice();
        }
        uint32_t flags = 0;
        const UnitStatus s = render(flags, sampleTimeStamp(mSampleTime), 0, n, list);
        float* o = out + done * channels;
        // A failed render plays as silence rather than ending the stream, and the sample time
        // still moves on.
        if (s != kUnitOK || (flags & kRenderOutputIsSilence)) {
            std::memset(o, 0, size_t(n) * channels * sizeof(float));
        } else {
            for (uint32_t c = 0; c < channels; ++c) {
                const float* in = static_cast<const float*>(list.buffers[c].data);
                // Interleaves: in stereo, frame 3 of the second channel lands at index 3 * 2 + 1 =
                // 7.
                for (uint32_t i = 0; i < n; ++i) o[size_t(i) * channels + c] = in[i];
            }
        }
        mSampleTime += n;
        done += n;
    }
    // The count is always the full request, so the device never sees a short block from this unit.
    return frames;
}

UnitStatus DefaultOutputUnit::start() {
    if (mStream) return kUnitOK;
    if (!isInitialized()) return kUnitErrUninitialized;
    AudioDevice* device = gDevice.load();
    if (!device) return kUnitNoObject;
    const StreamFormat& f = streamFormat(kUnitScopeInput, 0);
    // Sized before the stream exists, since the device may call pull as soon as the stream starts,
    // and pull itself does not allocate the buffer.
    mSlice.assign(size_t(f.mChannelsPerFrame) * maxFramesPerSlice(), 0.f);
    StreamConfig config;
    config.format = {int(f.mSampleRate), int(f.mChannelsPerFrame), SampleType::float32};
    config.render = [this](void* out, size_t frames) {
        return pull(static_cast<float*>(out), frames);
    };
    std::unique_ptr<AudioStream> stream;
    if (Status s = device->openStream(config, stream)) return s;
    if (Status s = stream->start()) return s;
    // Kept only once the stream has started; after a failure the local pointer drops it and the
    // unit does not count as running.
    mStream = std::move(stream);
    return kUnitOK;
}

// Does nothing when no stream is held, so the destructor and uninitializeUnit can call it freely.
// mSampleTime is not reset, so a later start carries on from it.
UnitStatus DefaultOutputUnit::stop() {
    if (!mStream) return kUnitOK;
    mStream->stop();
    mStream.reset();
    return kUnitOK;
}

void DefaultOutputUnit::uninitializeUnit() {
    stop();
}

} // namespace plat
