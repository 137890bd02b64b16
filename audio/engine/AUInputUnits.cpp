/*
 * Implements units that pull sound from an AUSourceBase object rather than from another unit.
 * AttachSource makes the source, through the factory if one is set or else through CreateSource,
 * and hooks it to input element 0 as a render callback; renderBus then pulls that input, which
 * lands in RenderSource. mPropertyGuard covers the source, the factory, the path and the input
 * format. AttachSource and DetachSource do not take it themselves, so their callers must hold it.
 * Replacing a source goes detach, store the new setting, attach, and then TellFormatChange after
 * the guard is released.
 */
#include "audio/engine/AUInputUnits.h"

#include "frameworks/extrabase/CAExceptionStatus.h"

#include <cstring>

// --- AUInputBase ---

AUInputBase::AUInputBase(uint32_t outputs, uint32_t) : plat::UnitBase(1, outputs) {
    mInputFormat = streamFormat(plat::kUnitScopeInput, 0);
}

AUInputBase::~AUInputBase() {
    CAMutex::Locker lock(mPropertyGuard);
    DetachSource();
}

OSStatus AUInputBase::RenderSource(void* refCon, uint32_t& flags, const AudioTimeStamp& timeStamp,
                                   uint32_t, uint32_t frames, AudioBufferList& io) {
    if (!refCon) return plat::kUnitNoObject;
    // When renderBus pulls the input it already holds mPropertyGuard, so the source behind refCon
    // cannot be replaced during this call.
    auto* source = static_cast<AUSourceBase*>(refCon);
    return CACatchStatus([&] { return source->Render(flags, timeStamp, frames, io); });
}

OSStatus AUInputBase::AttachSource() {
    if (mSource) return 0;
    return CACatchStatus([&]() -> OSStatus {
        try {
            std::unique_ptr<AUSourceBase> made(mSourceFactory.function
                                                   ? mSourceFactory.function(mSourceFactory.refCon, this)
                                                   : CreateSource());
            if (made) {
                made->Prepare();
                made->SetRenderQuality(mRenderQuality.load());
            }
            // SourceChanged also gets null when nothing was made, and it runs before mSource is
            // set, so an override must use its argument and not Source().
            SourceChanged(made.get());
            if (!made) return 0;
            // Ownership moves to mSource before the raw pointer goes into the callback; both then
            // last until DetachSource.
            mSource = std::move(made);
            const plat::UnitRenderCallback callback{RenderSource, mSource.get()};
            AUThrowIfError(plat::UnitBase::setProperty(plat::kUnitPropSetRenderCallback,
                                                       plat::kUnitScopeInput, 0, &callback,
                                                       sizeof callback));
            const CAStreamBasicDescription& format = mSource->GetSourceFormat();
            // Only a differing format raises the notice. No listener is called here because the
            // guard is still held.
            if (!(format == mInputFormat)) {
                mInputFormat = format;
                mFormatNotice = true;
            }
            return 0;
        } catch (...) {
            // A throw at any step, for instance from Prepare, ends with no callback and no source,
            // and CACatchStatus turns the rethrown exception into the returned status.
            DetachSource();
            throw;
        }
    });
}

void AUInputBase::DetachSource() {
    const plat::UnitRenderCallback none{};
    // The callback holds a raw pointer to the source, so it is cleared before the source is
    // deleted.
    plat::UnitBase::setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &none,
                                sizeof none);
    mSource.reset();
}

plat::UnitStatus AUInputBase::renderBus(uint32_t& flags, const plat::UnitTimeStamp& timeStamp,
                                        uint32_t, uint32_t frames, plat::UnitBufferList& io) {
    return CACatchStatus([&]() -> OSStatus {
        CAMutex::Locker lock(mPropertyGuard);
        uint32_t pulled = 0;
        const OSStatus status = pullInputInto(0, pulled, timeStamp, frames, io);
        // Only the silence bit of the pulled flags is passed on. It is ORed in, so bits the caller
        // had already set stay.
        flags |= pulled & plat::kRenderOutputIsSilence;
        return status;
    });
}

void AUInputBase::TellFormatChange() {
    // exchange reads and clears the notice in one step, so a change is announced once even when
    // two threads get here together.
    if (mFormatNotice.exchange(false))
        propertyChanged(plat::kUnitPropStreamFormat, plat::kUnitScopeInput, 0);
}

plat::UnitStatus AUInputBase::initializeUnit() {
    {
        CAMutex::Locker lock(mPropertyGuard);
        AttachSource(); // a missing or unreadable source is heard as silence
    }
    TellFormatChange();
    return plat::kUnitOK;
}

void AUInputBase::uninitializeUnit() {
    CAMutex::Locker lock(mPropertyGuard);
    DetachSource();
}

plat::UnitStatus AUInputBase::reset(uint32_t scope, uint32_t element) {
    if (plat::UnitStatus s = plat::UnitBase::reset(scope, element)) return s;
    CAMutex::Locker lock(mPropertyGuard);
    return mSource ? mSource->Reset() : plat::kUnitOK;
}

plat::UnitStatus AUInputBase::getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                                  uint32_t& outSize, bool& outWritable) {
    switch (id) {
    case kAUInputPropSourceFactory:
        outSize = sizeof(AUSourceFactory);
        outWritable = true;
        return plat::kUnitOK;
    case plat::kUnitPropMakeConnection:
        if (scope != plat::kUnitScopeInput) return plat::kUnitErrInvalidScope;
        if (element >= elementCount(scope)) return plat::kUnitErrInvalidElement;
        outSize = sizeof(plat::UnitConnection);
        // Reported as not writable to agree with setUnitProperty, which refuses a connection.
        outWritable = false;
        return plat::kUnitOK;
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus AUInputBase::getUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                              void* data, uint32_t& ioSize) {
    if (id == plat::kUnitPropStreamFormat && scope == plat::kUnitScopeInput) {
        if (element >= elementCount(scope)) return plat::kUnitErrInvalidElement;
        if (ioSize < sizeof(CAStreamBasicDescription)) return plat::kUnitParam;
        CAMutex::Locker lock(mPropertyGuard);
        // Answers the source's own format, not the element formats that changeStreamFormat
        // overwrites. ioSize comes in as the buffer's capacity and leaves as the bytes written.
        std::memcpy(data, &mInputFormat, sizeof mInputFormat);
        ioSize = sizeof mInputFormat;
        return plat::kUnitOK;
    }
    if (id == kAUInputPropSourceFactory) {
        if (ioSize < sizeof(AUSourceFactory)) return plat::kUnitParam;
        CAMutex::Locker lock(mPropertyGuard);
        std::memcpy(data, &mSourceFactory, sizeof mSourceFactory);
        ioSize = sizeof mSourceFactory;
        return plat::kUnitOK;
    }
    return plat::kUnitErrInvalidProperty;
}

plat::UnitStatus AUInputBase::setUnitProperty(uint32_t id, uint32_t scope, uint32_t, const void* data,
                                              uint32_t size) {
    switch (id) {
    case plat::kUnitPropMakeConnection:
        // The input comes from the source alone.
        return plat::kUnitErrPropertyNotWritable;
    case plat::kUnitPropStreamFormat:
        if (scope != plat::kUnitScopeOutput) return plat::kUnitErrInvalidScope;
        return plat::kUnitErrInvalidProperty; // the base stores it, then changeStreamFormat
    case plat::kUnitPropRenderQuality: {
        if (!data || size != sizeof(uint32_t)) return plat::kUnitParam;
        uint32_t quality = 0;
        std::memcpy(&quality, data, sizeof quality);
        // Values above the maximum are clamped, not refused. The result is stored even with no
        // source attached, since AttachSource hands it to the next one.
        mRenderQuality = std::min(quality, plat::kUnitRenderQualityMax);
        CAMutex::Locker lock(mPropertyGuard);
        if (mSource) mSource->SetRenderQuality(mRenderQuality.load());
        propertyChanged(id, scope, 0);
        return plat::kUnitOK;
    }
    case kAUInputPropSourceFactory: {
        if (!data || size != sizeof(AUSourceFactory)) return plat::kUnitParam;
        OSStatus status = 0;
        {
            CAMutex::Locker lock(mPropertyGuard);
            DetachSource();
            // The new factory stays stored even if AttachSource then fails, so initializeUnit
            // tries it again.
            std::memcpy(&mSourceFactory, data, sizeof mSourceFactory);
            status = AttachSource();
        }
        TellFormatChange();
        return status;
    }
    default:
        return plat::kUnitErrInvalidProperty;
    }
}

plat::UnitStatus AUInputBase::changeStreamFormat(uint32_t scope, uint32_t, const plat::StreamFormat&,
                                                 const plat::StreamFormat& newFormat) {
    if (scope != plat::kUnitScopeOutput) return plat::kUnitErrInvalidScope;
    {
        CAMutex::Locker lock(mPropertyGuard);
        // Noted before the detach, so that a unit without a source does not gain one here.
        // Otherwise the source is made again once the elements hold the new format.
        const bool attached = mSource != nullptr;
        DetachSource();
        for (auto& format : formats(plat::kUnitScopeInput))
            format = newFormat;
        for (auto& format : formats(plat::kUnitScopeOutput))
            format = newFormat;
        if (attached) AttachSource();
    }
    TellFormatChange();
    return plat::kUnitOK;
}

// --- AULimitedInput ---

AULimitedInput::AULimitedInput(uint32_t outputs, uint32_t groups, const char* identifier)
    : AUInputBase(outputs, groups), AUParameterNameTracker(identifier) {
    defineParameter(kAULimitedInputDurationParam, plat::kUnitScopeGlobal, 0.f);
}

std::string AULimitedInput::GetKeyForParameter(uint32_t id) {
    return id == kAULimitedInputDurationParam ? "Duration"
                                              : AUParameterNameTracker::GetKeyForParameter(id);
}

plat::UnitStatus AULimitedInput::getParameterInfo(uint32_t, uint32_t id, plat::ParameterInfo& out) {
    if (id != kAULimitedInputDurationParam) return plat::kUnitErrInvalidParameter;
    out = plat::ParameterInfo{};
    plat::setParameterInfoName(out, GetParameterName(id));
    out.unit = plat::kParameterUnitSampleFrames;
    out.minValue = 0.f;
    // The maximum is the present duration, so the range runs from 0 to the length of the current
    // source.
    out.maxValue = parameterValue(id, plat::kUnitScopeGlobal, 0);
    out.defaultValue = 0.f;
    out.flags = plat::kParameterFlagReadable | plat::kParameterFlagGlobal;
    return plat::kUnitOK;
}

void AULimitedInput::SourceChanged(AUSourceBase* source) {
    // The cast gives null both for no source and for a source of another class.
    auto* limited = dynamic_cast<AULimitedSource*>(source);
    if (!limited) return;
    const double stored = limited->GetSourceFormat().mSampleRate;
    // Converts stored frames to frames at the rate of Format(): 1000 frames stored at 22050 Hz,
    // with Format() at 44100 Hz, give a ratio of 2 and a Duration of 2000. A stored rate of 0
    // leaves the count as it is.
    const double ratio = stored > 0 ? limited->Format().mSampleRate / stored : 1.0;
    setParameter(kAULimitedInputDurationParam, plat::kUnitScopeGlobal, 0,
                 float(limited->GetDuration() * ratio));
}

// --- FileInputUnit ---

FileInputUnit::FileInputUnit() : AULimitedInput(1, 0, kTSYFileInputIdentifier) {}

std::unique_ptr<plat::UnitBase> FileInputUnit::Make() {
    return std::make_unique<FileInputUnit>();
}

plat::ComponentId FileInputUnit::Register() {
    return RegisterComponentInProcess(TSYFileInputDescription(), Make);
}

AUSourceBase* FileInputUnit::CreateSource() {
    // Null for an empty path is no error: AttachSource then returns 0 and leaves the unit without
    // a source.
    return mFilePath.empty() ? nullptr : new AUFileSource(this, mFilePath);
}

plat::UnitStatus FileInputUnit::getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                                    uint32_t& outSize, bool& outWritable) {
    if (id != kAUInputPropFilePath)
        return AULimitedInput::getUnitPropertyInfo(id, scope, element, outSize, outWritable);
    CAMutex::Locker lock(mPropertyGuard);
    // The byte count of the path, without a terminator. It is 0 while no path is set, whereas
    // getUnitProperty then answers with an error.
    outSize = uint32_t(mFilePath.size());
    outWritable = true;
    return plat::kUnitOK;
}

plat::UnitStatus FileInputUnit::getUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                                void* data, uint32_t& ioSize) {
    if (id != kAUInputPropFilePath)
        return AULimitedInput::getUnitProperty(id, scope, element, data, ioSize);
    CAMutex::Locker lock(mPropertyGuard);
    if (mFilePath.empty()) return plat::kUnitErrFileNotSpecified;
    if (ioSize < mFilePath.size()) return plat::kUnitParam;
    std::memcpy(data, mFilePath.data(), mFilePath.size());
    ioSize = uint32_t(mFilePath.size());
    return plat::kUnitOK;
}

plat::UnitStatus FileInputUnit::setUnitProperty(uint32_t id, uint32_t scope, uint32_t element,
                                                const void* data, uint32_t size) {
    if (id == kAUInputPropSourceFactory) {
        // A maker, even an empty one, names the source instead of the file:
        // the file would otherwise come back as the source of nothing.
        if (data && size == sizeof(AUSourceFactory)) {
            // The size test matches the base's, so a write that the base will refuse leaves the
            // path alone. The lock ends before the base method takes it.
            CAMutex::Locker lock(mPropertyGuard);
            mFilePath.clear();
        }
        return AULimitedInput::setUnitProperty(id, scope, element, data, size);
    }
    if (id != kAUInputPropFilePath)
        return AULimitedInput::setUnitProperty(id, scope, element, data, size);
    OSStatus status = 0;
    {
        CAMutex::Locker lock(mPropertyGuard);
        DetachSource();
        if (!data || size == 0) return plat::kUnitErrFileNotSpecified;
        mFilePath.assign(static_cast<const char*>(data), size);
        // AttachSource prefers a factory to CreateSource, so an old factory left here would hide
        // the new path.
        mSourceFactory = {};
        status = AttachSource();
    }
    TellFormatChange();
    return status;
}
