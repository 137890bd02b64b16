/*
 * Applies the pan parameter to a stream in place, leaving the arithmetic to a paner made for the
 * output format. Initialising and format changes publish a paner under a mutex, and uninitialising
 * publishes null; the render reads the published pointer without taking that mutex, so it does not
 * wait for those calls. Each render first carries changed quality and pan values over to the
 * paner, then lets it process. With no paner the samples pass through untouched.
 */
#include "audio/engine/TSYStereoPanUnit.h"

#include "frameworks/soundbed/AUSystem.h"

TSYStereoPanUnit::TSYStereoPanUnit() : AUParameterNameTracker(kTSYStereoPanIdentifier) {
    // The check has to come before sVectorUnitType is read; a positive type starts the quality at
    // 127, any other at 0.
    CAVectorUnit::CheckVectorUnit();
    mRenderQuality = CAVectorUnit::sVectorUnitType > 0 ? 127u : 0u;
    defineParameter(kTSYStereoPanParam, plat::kUnitScopeGlobal, 0.5f);
    mPan = parameterValues(kTSYStereoPanParam, plat::kUnitScopeGlobal);
}

TSYStereoPanUnit::~TSYStereoPanUnit() = default;

std::unique_ptr<plat::UnitBase> TSYStereoPanUnit::Make() {
    return std::make_unique<TSYStereoPanUnit>();
}

plat::ComponentId TSYStereoPanUnit::Register() {
    return RegisterComponentInProcess(TSYStereoPanDescription(), Make);
}

std::string TSYStereoPanUnit::GetKeyForParameter(uint32_t id) {
    return id == kTSYStereoPanParam ? "Pan" : AUParameterNameTracker::GetKeyForParameter(id);
}

plat::UnitStatus TSYStereoPanUnit::getParameterInfo(uint32_t, uint32_t id,
                                                    plat::ParameterInfo& out) {
    if (id != kTSYStereoPanParam) return plat::kUnitErrInvalidParameter;
    out = plat::ParameterInfo{};
    plat::setParameterInfoName(out, GetParameterName(id));
    out.unit = plat::kParameterUnitPan;
    out.minValue = 0.f;
    out.maxValue = 1.f;
    out.defaultValue = 0.5f;
    out.flags = plat::kParameterFlagReadable | plat::kParameterFlagWritable;
    return plat::kUnitOK;
}

plat::UnitStatus TSYStereoPanUnit::getUnitPropertyInfo(uint32_t id, uint32_t scope, uint32_t,
                                                       uint32_t& outSize, bool& outWritable) {
    if (id != plat::kUnitPropInPlaceProcessing) return plat::kUnitErrInvalidProperty;
    if (scope != plat::kUnitScopeGlobal) return plat::kUnitErrInvalidScope;
    outSize = sizeof(uint32_t);
    outWritable = false; // setting it answers -10865
    return plat::kUnitOK;
}

AUPaner* TSYStereoPanUnit::Paner() const {
    std::lock_guard lock(mPanerMutex);
    return mPaner.get();
}

void TSYStereoPanUnit::MakePaner() {
    std::lock_guard lock(mPanerMutex);
    mPaner.publish(decltype(mPaner)::Owned(CreatePaner(streamFormat(plat::kUnitScopeOutput, 0))),
                   rendersRunning());
}

plat::UnitStatus TSYStereoPanUnit::changeStreamFormat(uint32_t scope, uint32_t element,
                                                      const plat::StreamFormat& oldFormat,
                                                      const plat::StreamFormat& newFormat) {
    // The base goes first: if it refuses the format, the current paner stays in use.
    if (plat::UnitStatus s = EffectBase::changeStreamFormat(scope, element, oldFormat, newFormat))
        return s;
    MakePaner();
    return plat::kUnitOK;
}

plat::UnitStatus TSYStereoPanUnit::initializeUnit() {
    // A format change may already have made one. Paner() has released the mutex by the time
    // MakePaner takes it, as a std::mutex must not be locked twice by one thread.
    if (!Paner()) MakePaner();
    return plat::kUnitOK;
}

void TSYStereoPanUnit::uninitializeUnit() {
    std::lock_guard lock(mPanerMutex);
    mPaner.publish(nullptr, rendersRunning());
}

plat::UnitStatus TSYStereoPanUnit::processBufferLists(uint32_t& flags, plat::UnitBufferList& io,
                                                      uint32_t frames) {
    AUPaner* const paner = mPaner.get();
    if ((flags & plat::kRenderOutputIsSilence) || !paner) return plat::kUnitOK;
    const uint32_t quality = mRenderQuality.load();
    // The ramp depends on the quality, so it is allocated again on a change; renders at a steady
    // quality skip this.
    if (quality != paner->mRenderQuality) {
        paner->mRenderQuality = quality;
        paner->AllocateRamp(frames);
    }
    const float pan = mPan[0];
    if (pan != paner->mPan) paner->SetPan(pan);
    // With no side chosen and no ramp state, io already holds the output. Either one alone keeps
    // the paner working.
    if (paner->mSide != AUPaner::kNone || paner->mRampState != AUPaner::kNone)
        paner->Process(io, io, frames);
    return plat::kUnitOK;
}
