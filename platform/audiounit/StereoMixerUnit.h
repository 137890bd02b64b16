#pragma once
// The engine's stereo mixer: 64 input buses summed into one stereo output.
// Each bus has parameter 0, its volume (1 at first), and parameter 1, its
// pan (0 left, 0.5 centre, 1 right; 0.5 at first), in the input scope.
// Pan law: left gain min(1, 2(1 - pan)), right gain min(1, 2 pan); a mono
// bus feeds both sides with those gains.
//
// Buses take 32-bit float formats of one or two channels, interleaved or
// not; the output is two float channels. A connection made or broken is
// heard from the next pull on: each pull walks the inputs it found at its
// start.

#include "platform/audiounit/UnitBase.h"
#include "platform/audiounit/UnitRegistry.h"

namespace plat {

inline constexpr uint32_t kMixerBusCount = 64;
inline constexpr uint32_t kMixerParamVolume = 0;
inline constexpr uint32_t kMixerParamPan = 1;

UnitDescription stereoMixerDescription();  // 'aumx' 'smxr' 'appl'
UnitDescription spatialMixerDescription(); // 'aumx' '3dmx' 'appl', the same mixer
std::unique_ptr<UnitBase> makeStereoMixerUnit();

// The gains of one side for a pan.
inline float mixerLeftGain(float pan) {
    const float g = 2.f * (1.f - pan);
    return g < 1.f ? g : 1.f;
}
inline float mixerRightGain(float pan) {
    const float g = 2.f * pan;
    return g < 1.f ? g : 1.f;
}

class StereoMixerUnit : public UnitBase {
  public:
    StereoMixerUnit();
    UnitStatus getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo& out) override;

  protected:
    UnitStatus renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t bus,
                         uint32_t frames, UnitBufferList& io) override;
    UnitStatus changeStreamFormat(uint32_t scope, uint32_t element, const StreamFormat& oldFormat,
                                  const StreamFormat& newFormat) override;
    bool elementCountWritable(uint32_t scope) override { return scope == kUnitScopeInput; }

  private:
    ParameterValues mVolumes, mPans; // by bus
};

} // namespace plat
