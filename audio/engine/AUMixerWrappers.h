#pragma once
// A player's volume and pan as parameters of its bus on a stereo mixer
// (AUMixerWrapper), and a position on the page turned into a pan over half
// the mixer's range (AUPseudo2DHalfMixer, for the spatial sound players).

#include "audio/engine/AUUnitWrapper.h"

class AUMixerWrapperBase : public AUUnitWrapper {
  public:
    AUMixerWrapperBase(AudioUnit unit, uint32_t bus);
    virtual void ApplyPan() = 0;
    virtual void ApplyVolume() = 0;

    uint32_t mBus;
    float mPan = 0.5f;
    float mVolume = 1.f;
};

class AUMixerWrapper : public virtual AUMixerWrapperBase {
  public:
    AUMixerWrapper(AudioUnit unit, uint32_t bus) : AUMixerWrapperBase(unit, bus) {}
    // Mixer parameter 1 (pan) or 0 (volume), input scope, element mBus.
    void ApplyPan() override;
    void ApplyVolume() override;
};

struct AUPoint {
    double x = 0, y = 0;
    bool operator==(const AUPoint&) const = default;
};
// x' = a x + c y + tx, y' = b x + d y + ty.
struct AUAffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    AUPoint apply(AUPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};
struct AURect {
    double x = 0, y = 0, width = 0, height = 0;
};

inline constexpr int32_t kAUMixerBadModeErr = -222222;

class AU2DHalfMixer : public virtual AUMixerWrapperBase {
  public:
    AU2DHalfMixer(AudioUnit unit, uint32_t bus) : AUMixerWrapperBase(unit, bus) {}
    virtual void Init();
    virtual void SetPanFromPosition(double x, double y) = 0;
    virtual void EnterMode2() = 0;
    virtual void EnterMode1() = 0;

    void SetPosition(double x, double y) { SetPosition(AUPoint{x, y}); }
    void SetPosition(AUPoint point);
    // 1 or 2; any other mode throws -222222.
    void SetMode(int mode);

    AUAffineTransform mTransform;
    AURect mArea{0, 0, 800, 600};
    AUPoint mPosition{400, 300};
    int mMode = 0;

  private:
    void ApplyPosition(AUPoint point);
};

class AUPseudo2DHalfMixer : public AU2DHalfMixer, public AUMixerWrapper {
  public:
    AUPseudo2DHalfMixer(AudioUnit unit, uint32_t bus)
        : AUMixerWrapperBase(unit, bus), AU2DHalfMixer(unit, bus), AUMixerWrapper(unit, bus) {}
    // pan = 0.25 x' + 0.5: the page's edges give 0.25 and 0.75.
    void SetPanFromPosition(double x, double y) override;
    void EnterMode2() override {}
    void EnterMode1() override {}
    void ApplyPan() override { AUMixerWrapper::ApplyPan(); }
    void ApplyVolume() override { AUMixerWrapper::ApplyVolume(); }
};

// Made and initialised for the mixer's bus over the listener area (null:
// {0, 0, 800, 600}); null when anything fails.
AUPseudo2DHalfMixer* CreatePseudo2DHalfMixer(AudioUnit mixer, uint32_t bus,
                                             const AURect* area = nullptr);
