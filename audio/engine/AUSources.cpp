/*
 * Delivers sound to an input unit by pulling frames from a data provider through a format
 * converter, into the output format the unit had when the source was constructed. Prepare builds
 * the provider and then the converter on top of it; until then Render answers silence. Render
 * compares a valid time stamp with where the last slice ended and seeks the converter when they
 * differ. Subclasses supply the provider through CreateDataProvider and take it back through
 * DisposeDataProvider.
 */
#include "audio/engine/AUSources.h"

#include "audio/engine/AUInputUnits.h"
#include "frameworks/soundbed/AUBufferList.h"
#include "frameworks/soundbed/AUFileDataProvider.h"

#include <cstring>

AUSourceBase::AUSourceBase(AUInputBase* unit) : mUnit(unit) {
    if (!unit) throw CAException(plat::kUnitNoObject);
    mFormat = unit->streamFormat(plat::kUnitScopeOutput, 0);
}

AULimitedSource::AULimitedSource(AUInputBase* unit) : AUSourceBase(unit) {}

AULimitedSource::~AULimitedSource() {
    ReleaseProvider();
}

// The converter was made over the provider, so it goes first. Both pointers are nulled, which
// makes a second call do nothing.
void AULimitedSource::ReleaseProvider() {
    if (mConverter) AUFormatConverterBase::Dispose(mConverter);
    mConverter = nullptr;
    if (mProvider) DisposeDataProvider(mProvider);
    mProvider = nullptr;
}

void AULimitedSource::Prepare() {
    AUSourceBase::Prepare();
    ReleaseProvider();
    mProvider = CreateDataProvider();
    if (!mProvider) throw CAException(plat::kUnitErrFormatNotSupported);
    mSourceFormat = mProvider->GetSourceFormat();
    mConverter = AUFormatConverterBase::Create(mProvider, mSourceFormat, mFormat);
    mNextTime = 0;
}

double AULimitedSource::GetDuration() const {
    return mProvider ? mProvider->GetDuration() : 0.0;
}

OSStatus AULimitedSource::Reset() {
    mNextTime = 0;
    return mConverter ? mConverter->Reset() : 0;
}

void AULimitedSource::SetRenderQuality(uint32_t quality) {
    if (mConverter && quality != mConverter->GetRenderQuality())
        mConverter->SetRenderQuality(quality);
}

uint32_t AULimitedSource::GetRenderQuality() const {
    return mConverter ? mConverter->GetRenderQuality() : 127;
}

OSStatus AULimitedSource::Render(AudioUnitRenderActionFlags& flags,
                                 const AudioTimeStamp& timeStamp, uint32_t frames,
                                 AudioBufferList& list) {
    if (!mConverter) {
        flags |= plat::kRenderOutputIsSilence;
        return 0;
    }
    if ((timeStamp.flags & plat::kTimeStampSampleTimeValid) && timeStamp.sampleTime != mNextTime) {
        if (OSStatus s = mConverter->Seek(timeStamp.sampleTime)) return s;
        mNextTime = timeStamp.sampleTime;
    }
    uint32_t delivered = frames;
    const OSStatus status = mConverter->FillBufferList(timeStamp, delivered, list);
    // Advances by the frames asked for, not those delivered, so a short slice does not make the
    // next one look like a seek. With 512 asked at 0 and 200 delivered, frames 200 to 511 are
    // zeroed below and the next expected time is 512.
    mNextTime += frames;
    if (delivered < frames) {
        const uint32_t bytesPerFrame = mFormat.mBytesPerFrame;
        for (uint32_t i = 0; i < list.count; ++i) {
            plat::UnitBuffer& b = list.buffers[i];
            b.byteSize = frames * bytesPerFrame;
            if (b.data)
                std::memset(static_cast<uint8_t*>(b.data) + size_t(delivered) * bytesPerFrame, 0,
                            size_t(frames - delivered) * bytesPerFrame);
        }
    }
    if (status == plat::kUnitEndOfData || delivered == 0) {
        flags |= plat::kRenderOutputIsSilence;
        return 0;
    }
    return status;
}

AUFileSource::AUFileSource(AUInputBase* unit, std::string path)
    : AULimitedSource(unit), mPath(std::move(path)) {}

AUFileSource::~AUFileSource() {
    // Has to run here: from the base destructor the virtual call would reach the base
    // DisposeDataProvider, which uses delete.
    ReleaseProvider();
}

AULimitedDataProvider* AUFileSource::CreateDataProvider() {
    return AUFileDataProvider::Create(plat::String::fromUTF8(mPath));
}

void AUFileSource::DisposeDataProvider(AULimitedDataProvider* provider) {
    AUFileDataProvider::Dispose(provider);
}
