#pragma once
// The engine's default output: a client of the process's output device (in
// the program, the output hub) from start (0x0201) until stop (0x0202).
// While it plays, the device's thread pulls its input 0 in slices of at
// most the maximum slice, with the render notifications around each, and
// plays it at the volume of parameter 14 (output scope, 1 at first).

#include "platform/audiounit/UnitBase.h"
#include "platform/audiounit/UnitRegistry.h"

#include <memory>

namespace plat {

class AudioDevice;
class AudioStream;

inline constexpr uint32_t kOutputParamVolume = 14;

UnitDescription defaultOutputDescription(); // 'auou' 'def ' 'appl'
std::unique_ptr<UnitBase> makeDefaultOutputUnit();

// The device every default output plays on; null: none (start answers
// kUnitNoObject). Set by the sound layer at its start-up.
void setDefaultOutputDevice(AudioDevice* device);
AudioDevice* defaultOutputDevice();

class DefaultOutputUnit : public UnitBase {
  public:
    DefaultOutputUnit();
    ~DefaultOutputUnit() override;
    UnitStatus getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo& out) override;
    bool running() const { return mStream != nullptr; }

  protected:
    UnitStatus renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t bus,
                         uint32_t frames, UnitBufferList& io) override;
    UnitStatus start() override;
    UnitStatus stop() override;
    void uninitializeUnit() override;
    UnitStatus changeStreamFormat(uint32_t scope, uint32_t element, const StreamFormat& oldFormat,
                                  const StreamFormat& newFormat) override;

  private:
    size_t pull(float* out, size_t frames);

    std::unique_ptr<AudioStream> mStream;
    std::vector<float> mSlice;
    double mSampleTime = 0;
};

} // namespace plat
