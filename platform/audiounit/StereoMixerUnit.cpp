/*
 * Mixes the connected input buses into one stereo output. A render clears the output, walks a
 * snapshot of the inputs, pulls each connected bus and adds its samples with gains made from the
 * bus's volume and pan. Format changes are checked beforehand, so the loops can treat the data as
 * 32-bit floats, and a channel's start and stride hide whether a list is interleaved.
 */
#include "platform/audiounit/StereoMixerUnit.h"

#include "platform/audiounit/SampleLoops.h"

#include <cstring>

namespace plat {

namespace {

constexpr uint32_t kApple = unitCode("appl");

// Where channel `ch` of a float list starts and how far apart its samples are.
struct Channel {
    float* data;
    // Counted in floats, not bytes.
    uint32_t stride;
};

// In an interleaved stereo list the right channel starts at float 1 with stride 2; otherwise it is
// the second buffer with stride 1.
Channel channelOf(const UnitBufferList& list, const StreamFormat& format, uint32_t ch) {
    if (format.isInterleaved())
        return {static_cast<float*>(list.buffers[0].data) + ch, format.mChannelsPerFrame};
    return {static_cast<float*>(list.buffers[ch].data), 1};
}

// The sample must also occupy exactly 4 bytes, because the loops step through the data as packed
// floats.
bool mixable(const StreamFormat& f, uint32_t maxChannels) {
    return f.isPCM() && f.isFloat() && f.mBitsPerChannel == 32 && f.mChannelsPerFrame >= 1 &&
           f.mChannelsPerFrame <= maxChannels && f.sampleBytes() == 4;
}

void addScaled(Channel out, const float* in, uint32_t inStride, float gain, uint32_t frames) {
    // The vector loop needs adjacent samples on both sides; any interleaved stereo side takes the
    // plain loop.
    if (out.stride == 1 && inStride == 1) return addScaledSamples(out.data, in, gain, frames);
    for (uint32_t i = 0; i < frames; ++i) out.data[i * out.stride] += in[i * inStride] * gain;
}

} // namespace

UnitDescription stereoMixerDescription() {
    return {unitCode("aumx"), unitCode("smxr"), kApple, 0, 0};
}

UnitDescription spatialMixerDescription() {
    return {unitCode("aumx"), unitCode("3dmx"), kApple, 0, 0};
}

std::unique_ptr<UnitBase> makeStereoMixerUnit() {
    return std::make_unique<StereoMixerUnit>();
}

StereoMixerUnit::StereoMixerUnit() : UnitBase(kMixerBusCount, 1) {
    defineParameter(kMixerParamVolume, kUnitScopeInput, 1.f);
    defineParameter(kMixerParamPan, kUnitScopeInput, 0.5f);
    // Fetched once here so that a render can index the values by bus.
    mVolumes = parameterValues(kMixerParamVolume, kUnitScopeInput);
    mPans = parameterValues(kMixerParamPan, kUnitScopeInput);
}

UnitStatus StereoMixerUnit::getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo& out) {
    if (scope != kUnitScopeInput) return kUnitErrInvalidScope;
    out = ParameterInfo{};
    out.flags = kParameterFlagReadable | kParameterFlagWritable;
    if (id == kMixerParamVolume) {
        setParameterInfoName(out, "Volume");
        out.unit = kParameterUnitLinearGain;
        out.defaultValue = 1.f;
        return kUnitOK;
    }
    if (id == kMixerParamPan) {
        setParameterInfoName(out, "Pan");
        out.unit = kParameterUnitPan;
        out.defaultValue = 0.5f;
        return kUnitOK;
    }
    return kUnitErrInvalidParameter;
}

UnitStatus StereoMixerUnit::changeStreamFormat(uint32_t scope, uint32_t, const StreamFormat&,
                                               const StreamFormat& next) {
    // An input may be mono or stereo, but the output must have exactly two channels, since a
    // render always writes a left and a right.
    if (scope == kUnitScopeInput) return mixable(next, 2) ? kUnitOK : kUnitErrFormatNotSupported;
    if (scope == kUnitScopeOutput)
        return mixable(next, 2) && next.mChannelsPerFrame == 2 ? kUnitOK
                                                               : kUnitErrFormatNotSupported;
    return kUnitOK;
}

UnitStatus StereoMixerUnit::renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp,
                                      uint32_t, uint32_t frames, UnitBufferList& io) {
    const StreamFormat& outFormat = streamFormat(kUnitScopeOutput, 0);
    // Buses are added onto the output, so it must start at zero. A frame is 8 bytes in the single
    // interleaved stereo buffer and 4 in each of two separate ones, so the same product fits both
    // layouts.
    for (uint32_t b = 0; b < io.count; ++b)
        std::memset(io.buffers[b].data, 0, size_t(outFormat.mBytesPerFrame) * frames);
    const Channel left = channelOf(io, outFormat, 0), right = channelOf(io, outFormat, 1);

    bool sounding = false;
    // The whole pass uses this one snapshot, for the loop's bound as well as the pulls.
    const Sources& inputs = inputSnapshot();
    for (uint32_t bus = 0; bus < inputs.size(); ++bus) {
        if (!inputs[bus].connected()) continue;
        uint32_t flags = 0;
        UnitBufferList* in = nullptr;
        // A bus that fails is left out of the mix, and the others still play.
        if (pullInput(inputs, bus, flags, timeStamp, frames, in) != kUnitOK) continue;
        if (flags & kRenderOutputIsSilence) continue;
        const StreamFormat& f = streamFormat(kUnitScopeInput, bus);
        const float volume = mVolumes[bus];
        const float pan = mPans[bus];
        // With volume 0.8 and pan 0.25, the left gain is 0.8 * min(1, 1.5) = 0.8 and the right 0.8
        // * 0.5 = 0.4. At the centre both sides get the full volume.
        const float gl = volume * mixerLeftGain(pan), gr = volume * mixerRightGain(pan);
        const Channel inL = channelOf(*in, f, 0);
        // A mono bus has no second channel to read, so its one channel serves both sides.
        const Channel inR = f.mChannelsPerFrame > 1 ? channelOf(*in, f, 1) : inL;
        addScaled(left, inL.data, inL.stride, gl, frames);
        addScaled(right, inR.data, inR.stride, gr, frames);
        sounding = true;
    }
    // No bus was added, so the output still holds the zeros written at the start and can be
    // flagged as silence.
    if (!sounding) actionFlags |= kRenderOutputIsSilence;
    return kUnitOK;
}

} // namespace plat
