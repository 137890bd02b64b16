/*
 * Forwards calls to one audio unit and turns a failing status into a CAException, so callers need
 * no status checks. The calls go through Unit(), which throws until SetUp has supplied a unit. The
 * first GetOutputFormat registers FormatListener on the unit and fills mOutputFormat; later calls
 * copy that cache, which FormatChanged refreshes when the unit reports a new output format. The
 * destructor takes the listener off again.
 */
#include "audio/engine/AUUnitWrapper.h"

// Leaves the unit itself alone and just unregisters, so a unit that was listened to must still
// exist here. Without this the unit would keep a pointer to a dead wrapper.
AUUnitWrapper::~AUUnitWrapper() {
    if (mListeningToFormat && mUnit)
        mUnit->removePropertyListener(plat::kUnitPropStreamFormat, FormatListener, this);
}

void AUUnitWrapper::SetUp(AudioUnit unit) {
    // The first unit stays: a later SetUp is ignored, even with a different unit.
    if (mIsSetUp) return;
    mUnit = unit;
    mVersion = 2;
    mListeningToFormat = false;
    mIsSetUp = true;
}

AudioUnit AUUnitWrapper::Unit() const {
    if (!mUnit) throw CAException(plat::kUnitNoObject);
    return mUnit;
}

void AUUnitWrapper::GetOutputFormat(CAStreamBasicDescription& out, uint32_t element) {
    // The listener goes in before the first read, so a change between the two is not missed.
    // AddPropertyListener may throw, and the flag is set after it so that the destructor removes
    // just what was registered.
    if (!mListeningToFormat) {
        AddPropertyListener(plat::kUnitPropStreamFormat, FormatListener, this);
        mListeningToFormat = true;
        GetUnitStreamFormat(mOutputFormat, plat::kUnitScopeOutput, element);
    }
    out = mOutputFormat;
}

void AUUnitWrapper::FormatListener(void* userData, plat::UnitBase*, uint32_t id, uint32_t scope,
                                   uint32_t element) {
    if (id == plat::kUnitPropStreamFormat)
        static_cast<AUUnitWrapper*>(userData)->FormatChanged(scope, element);
}

void AUUnitWrapper::FormatChanged(uint32_t scope, uint32_t element) {
    // Changes on other scopes or elements leave the cache as it is.
    if (scope == plat::kUnitScopeOutput && element == 0)
        GetUnitStreamFormat(mOutputFormat, plat::kUnitScopeOutput, 0);
}

void AUUnitWrapper::AddRenderNotifyImpl(AURenderCallback proc, void* userData) {
    AUThrowIfError(Unit()->addRenderNotify(proc, userData));
}

void AUUnitWrapper::RemoveRenderNotifyImpl(AURenderCallback proc, void* userData) {
    AUThrowIfError(Unit()->removeRenderNotify(proc, userData));
}

void AUUnitWrapper::SetParameter(uint32_t id, uint32_t scope, uint32_t element, float value,
                                 uint32_t bufferOffsetFrames) {
    AUThrowIfError(Unit()->setParameter(id, scope, element, value, bufferOffsetFrames));
}

void AUUnitWrapper::GetParameter(uint32_t id, uint32_t scope, uint32_t element, float& outValue) {
    AUThrowIfError(Unit()->getParameter(id, scope, element, outValue));
}

void AUUnitWrapper::SetProperty(uint32_t id, uint32_t scope, uint32_t element, const void* data,
                                uint32_t size) {
    AUThrowIfError(Unit()->setProperty(id, scope, element, data, size));
}

void AUUnitWrapper::GetProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                uint32_t& ioSize) {
    AUThrowIfError(Unit()->getProperty(id, scope, element, data, ioSize));
}

void AUUnitWrapper::AddPropertyListener(uint32_t id, plat::UnitPropertyListener proc,
                                        void* userData) {
    AUThrowIfError(Unit()->addPropertyListener(id, proc, userData));
}

void AUUnitWrapper::Reset(uint32_t scope, uint32_t element) {
    AUThrowIfError(Unit()->reset(scope, element));
}

void AUUnitWrapper::InitializeUnit() {
    AUThrowIfError(Unit()->initialize());
}

void AUUnitWrapper::UninitializeUnit() {
    // No status is checked here, unlike in InitializeUnit.
    Unit()->uninitialize();
}

void AUUnitWrapper::StartOutput() {
    AUThrowIfError(Unit()->dispatch(plat::kUnitSelectorStart));
}

void AUUnitWrapper::StopOutput() {
    AUThrowIfError(Unit()->dispatch(plat::kUnitSelectorStop));
}

void AUUnitWrapper::GetUnitStreamFormat(CAStreamBasicDescription& out, uint32_t scope,
                                        uint32_t element) {
    uint32_t size = sizeof out;
    GetProperty(plat::kUnitPropStreamFormat, scope, element, &out, size);
}

void AUUnitWrapper::SetUnitStreamFormat(const CAStreamBasicDescription& format, uint32_t scope,
                                        uint32_t element) {
    SetProperty(plat::kUnitPropStreamFormat, scope, element, &format, sizeof format);
}
