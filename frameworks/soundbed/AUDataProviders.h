#pragma once
// The sources a format converter pulls from. A provider hands out its
// sound a piece at a time: GetRawData points the caller's list at frames of
// its own, which stay put until its next call.

#include "frameworks/soundbed/AUFormats.h"
#include "platform/toolbox/System.h"

#include <cstdint>

using plat::OSStatus;

class AURawDataProviderBase {
  public:
    // The frames a converter asks for at a time unless told otherwise.
    static constexpr uint32_t kDefaultInputBufferFrameSize = 512;

    virtual ~AURawDataProviderBase() = default;

    // Back to the start of the sound; 0.
    virtual OSStatus Reset() { return 0; }
    // What a decoder needs before the data (none for linear PCM): copies at
    // most `size` bytes to `parameters` and sets `size` to their length.
    virtual OSStatus GetDecompressionParameters(void* parameters, uint32_t& size);
    // Up to `frames` frames from the time stamp on: `list` is pointed at
    // the provider's frames and `frames` set to how many there are; 0 at
    // the end of the sound. `packetDescriptions` is for packet formats
    // (none here).
    virtual OSStatus GetRawData(const plat::UnitTimeStamp& time, uint32_t& frames,
                                plat::UnitBufferList& list, void* packetDescriptions) = 0;
    // The converter will ask for at least this many frames at a time.
    virtual void ApplyMinFrameCount(uint32_t frames) { (void)frames; }
};

// A provider that knows its sound's format and length.
class AULimitedDataProvider : public AURawDataProviderBase {
  public:
    AULimitedDataProvider(const CAStreamBasicDescription& format, double duration)
        : mSourceFormat(format), mDuration(duration) {}

    const CAStreamBasicDescription& GetSourceFormat() const { return mSourceFormat; }
    // In frames of the source format.
    double GetDuration() const { return mDuration; }

  protected:
    CAStreamBasicDescription mSourceFormat;
    double mDuration;
};
