/*
 * Turns a volume, a pan or a position on the page into parameters of one mixer input bus. A
 * position goes through mTransform, is clamped to -1..1 and becomes a pan, which is sent on only
 * when it differs from mPan. Init must run after mArea is set, because it builds mTransform from
 * it.
 */
#include "audio/engine/AUMixerWrappers.h"

#include "platform/audiounit/StereoMixerUnit.h"

#include <algorithm>

AUMixerWrapperBase::AUMixerWrapperBase(AudioUnit unit, uint32_t bus) : mBus(bus) {
    SetUp(unit);
}

void AUMixerWrapper::ApplyPan() {
    SetParameter(plat::kMixerParamPan, plat::kUnitScopeInput, mBus, mPan, 0);
}

void AUMixerWrapper::ApplyVolume() {
    SetParameter(plat::kMixerParamVolume, plat::kUnitScopeInput, mBus, mVolume, 0);
}

void AU2DHalfMixer::Init() {
    // Page area to the unit square {-1, -1, 2, 2}: the area's middle moved
    // to the origin, then scaled.
    const double sx = 2.0 / mArea.width, sy = 2.0 / mArea.height;
    const double midX = mArea.x + mArea.width / 2, midY = mArea.y + mArea.height / 2;
    // In the default 800 by 600 area, x = 600 gives 600 * 0.0025 - 1 = 0.5, which
    // SetPanFromPosition turns into a pan of 0.625.
    mTransform = {sx, 0, 0, sy, -midX * sx, -midY * sy};
    // SetPosition would return early for the unchanged mPosition, so the point is applied
    // directly.
    ApplyPosition(mPosition);
    SetMode(1);
}

void AU2DHalfMixer::SetPosition(AUPoint point) {
    if (point == mPosition) return;
    ApplyPosition(point);
    mPosition = point;
}

void AU2DHalfMixer::ApplyPosition(AUPoint point) {
    const AUPoint p = mTransform.apply(point);
    SetPanFromPosition(std::clamp(p.x, -1.0, 1.0), std::clamp(p.y, -1.0, 1.0));
}

void AU2DHalfMixer::SetMode(int mode) {
    if (mode == mMode) return;
    if (mode == 1)
        EnterMode1();
    else if (mode == 2)
        EnterMode2();
    else
        throw CAException(kAUMixerBadModeErr);
    mMode = mode;
}

void AUPseudo2DHalfMixer::SetPanFromPosition(double x, double) {
    const float pan = float(0.25 * x + 0.5);
    if (pan == mPan) return;
    mPan = pan;
    ApplyPan();
}

AUPseudo2DHalfMixer* CreatePseudo2DHalfMixer(AudioUnit mixer, uint32_t bus, const AURect* area) {
    AUPseudo2DHalfMixer* m = nullptr;
    try {
        m = new AUPseudo2DHalfMixer(mixer, bus);
        if (area) m->mArea = *area;
        m->Init();
        return m;
    } catch (...) {
        delete m;
        return nullptr;
    }
}
