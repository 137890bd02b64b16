#pragma once
// A format converter over a provider: pulls the provider's frames in the
// source format and delivers them in the target format, piece by piece,
// through one streaming converter of the platform (rate, channels, sample
// type, byte order, buffers per channel). Its render quality runs from 0
// (a short filter) to 127 (a long one); it starts at 127.

#include "frameworks/soundbed/AUDataProviders.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class StreamConverter;
}

class AUFormatConverterBase {
  public:
    static constexpr uint32_t kDefaultRenderQuality = 127;

    // Null when either format is one the converter cannot handle, or there
    // is no provider. The provider must outlive the converter.
    static AUFormatConverterBase* Create(AURawDataProviderBase* provider,
                                         const CAStreamBasicDescription& source,
                                         const CAStreamBasicDescription& target);
    static void Dispose(AUFormatConverterBase* converter);
    virtual ~AUFormatConverterBase();
    AUFormatConverterBase(const AUFormatConverterBase&) = delete;
    AUFormatConverterBase& operator=(const AUFormatConverterBase&) = delete;

    // Delivers up to `frames` frames into `list` (buffers of the target's
    // layout with data and room) and sets `frames` and the buffers' sizes
    // to what it delivered: what was asked until the source runs out, then
    // its last frames. Once everything is delivered, -39 with no frames. A
    // provider's failure is answered as its status; -50 for a list that
    // does not fit the target.
    virtual OSStatus FillBufferList(const plat::UnitTimeStamp& time, uint32_t& frames,
                                    plat::UnitBufferList& list);
    // Forgets what it holds and resets the provider: the next fill starts
    // from the beginning.
    virtual OSStatus Reset();
    // Forgets what it holds; the next fill starts at `targetFrame` (frames
    // of the target format). The provider is asked from a little before the
    // matching source frame, so the filter starts with the sound that leads
    // there, and what is converted before the frame is dropped.
    virtual OSStatus Seek(double targetFrame);
    uint32_t GetRenderQuality() const { return mQuality; }
    // Applied at once (what is held is dropped); -50 above 127.
    OSStatus SetRenderQuality(uint32_t quality);

    const CAStreamBasicDescription& GetSourceFormat() const { return mSource; }
    const CAStreamBasicDescription& GetTargetFormat() const { return mTarget; }

  protected:
    AUFormatConverterBase(AURawDataProviderBase* provider, const CAStreamBasicDescription& source,
                          const CAStreamBasicDescription& target);

  private:
    size_t Pull(size_t frames, const void** planes);
    OSStatus DropDiscarded();

    AURawDataProviderBase* mProvider;
    CAStreamBasicDescription mSource, mTarget;
    std::unique_ptr<plat::StreamConverter> mConverter;
    uint32_t mQuality = kDefaultRenderQuality;
    plat::UnitTimeStamp mPullTime = plat::sampleTimeStamp(0);
    plat::UnitBufferList mPulled;
    OSStatus mProviderStatus = 0;
    uint64_t mDiscard = 0; // target frames to drop before the next fill's first
    std::vector<uint8_t> mDropped;
};
