#pragma once
// What an input unit reads its sound from. A source delivers frames in the
// format of its unit's output, for the time stamp it is asked at:
// AULimitedSource reads a data provider of known length through a format
// converter and follows the time stamp (a time other than where the last
// slice ended is a seek); AUFileSource is one over a sound file by path.

#include "audio/engine/AUGraphWrapper.h"
#include "frameworks/soundbed/AUDataProviders.h"
#include "frameworks/soundbed/AUFormatConverterBase.h"

#include <cstdint>
#include <string>

class AUInputBase;

class AUSourceBase {
  public:
    // A null unit throws CAException -114. The format to deliver is the
    // unit's output element 0's at this moment.
    explicit AUSourceBase(AUInputBase* unit);
    virtual ~AUSourceBase() = default;
    AUSourceBase(const AUSourceBase&) = delete;
    AUSourceBase& operator=(const AUSourceBase&) = delete;

    // The format of the data as stored.
    virtual const CAStreamBasicDescription& GetSourceFormat() const = 0;
    virtual OSStatus Reset() = 0;
    virtual void SetRenderQuality(uint32_t) {}
    virtual uint32_t GetRenderQuality() const { return 127; }
    // Fills `list` with `frames` frames of the time stamp's time.
    virtual OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                            uint32_t frames, AudioBufferList& list) = 0;
    virtual void Prepare() {}

    const CAStreamBasicDescription& Format() const { return mFormat; }

  protected:
    CAStreamBasicDescription mFormat;
    AUInputBase* mUnit;
};

class AULimitedSource : public AUSourceBase {
  public:
    explicit AULimitedSource(AUInputBase* unit);
    ~AULimitedSource() override;

    const CAStreamBasicDescription& GetSourceFormat() const override { return mSourceFormat; }
    // Back to the start of the sound.
    OSStatus Reset() override;
    void SetRenderQuality(uint32_t quality) override;
    uint32_t GetRenderQuality() const override;
    // Without a converter: silence flag (16), 0. Frames the converter does
    // not deliver are silent; the end of the data (-39) or a slice with no
    // frames sets the silence flag and answers 0.
    OSStatus Render(AudioUnitRenderActionFlags& flags, const AudioTimeStamp& timeStamp,
                    uint32_t frames, AudioBufferList& list) override;
    // Makes the provider (none: CAException -10868) and the converter from
    // its format to the unit's (null when it cannot convert).
    void Prepare() override;

    // In frames of the source format; 0 without a provider.
    virtual double GetDuration() const;
    virtual AULimitedDataProvider* CreateDataProvider() = 0;
    virtual void DisposeDataProvider(AULimitedDataProvider* provider) { delete provider; }

  protected:
    // Lets the converter and the provider go; subclasses that dispose
    // providers their own way call it from their destructor.
    void ReleaseProvider();

    CAStreamBasicDescription mSourceFormat;
    AUFormatConverterBase* mConverter = nullptr;
    AULimitedDataProvider* mProvider = nullptr;

  private:
    double mNextTime = 0; // where the last slice ended
};

class AUFileSource : public AULimitedSource {
  public:
    AUFileSource(AUInputBase* unit, std::string path);
    ~AUFileSource() override;

    AULimitedDataProvider* CreateDataProvider() override;
    void DisposeDataProvider(AULimitedDataProvider* provider) override;
    const std::string& Path() const { return mPath; }

  private:
    std::string mPath;
};
