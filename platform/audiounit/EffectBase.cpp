/*
 * Renders an effect by pulling input 0 into the caller's output buffers and handing those to the
 * subclass to process in place. An error from the pull is returned before any processing.
 */
#include "platform/audiounit/EffectBase.h"

namespace plat {

EffectBase::EffectBase() : UnitBase(1, 1) {
    mProcessesInPlace = true;
}

UnitStatus EffectBase::renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t,
                                 uint32_t frames, UnitBufferList& io) {
    uint32_t inputFlags = 0;
    if (UnitStatus s = pullInputInto(0, inputFlags, timeStamp, frames, io)) return s;
    actionFlags |= inputFlags & kRenderOutputIsSilence;
    return processBufferLists(actionFlags, io, frames);
}

UnitStatus EffectBase::changeStreamFormat(uint32_t scope, uint32_t element, const StreamFormat&,
                                          const StreamFormat& newFormat) {
    if (element != 0 || scope == kUnitScopeGlobal) return kUnitOK;
    // Sharing the buffers works only while both sides have one format.
    formats(scope == kUnitScopeInput ? kUnitScopeOutput : kUnitScopeInput)[0] = newFormat;
    return kUnitOK;
}

} // namespace plat
