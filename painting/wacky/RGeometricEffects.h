#pragma once
// The mixer's geometric effects (tools 76 to 86). Nine warp the picture
// about the clicked point: each maps a pixel's offset (x, y) from the
// click to the offset its colour is taken from, with the size choice s
// and the option key of the press choosing the constants (the mapping of
// each is written above it in RGeometricEffects.cpp). Flip mirrors the
// rows (or, with Alt, the picture top to bottom) and Shear moves every row
// sideways by a random few pixels; both bring their own pass.
//
//   76 Pinch      77 Spherize   78 Ripple    79 Bubbles   80 Burlap
//   81 Whirl      82 Pulse      83 Wavelet   84 Shear     85 Flip
//   86 Mosaic (the kaleidoscope)

#include "painting/wacky/RWackyEffect.h"

namespace Pictorion {

class RPinch : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 76;
    static constexpr int16_t kIconId = 3911;
    RPinch() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RSpherize : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 77;
    static constexpr int16_t kIconId = 3912;
    RSpherize() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RRipple : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 78;
    static constexpr int16_t kIconId = 3913;
    RRipple() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RBubbles : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 79;
    static constexpr int16_t kIconId = 3914;
    RBubbles() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RBurlap : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 80;
    static constexpr int16_t kIconId = 3915;
    RBurlap() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RWhirl : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 81;
    static constexpr int16_t kIconId = 3916;
    RWhirl() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RPulse : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 82;
    static constexpr int16_t kIconId = 3917;
    RPulse() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RWavelet : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 83;
    static constexpr int16_t kIconId = 3918;
    RWavelet() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RShear : public RWackyEffect {
  public:
    static constexpr uint32_t kToolId = 84;
    static constexpr int16_t kIconId = 3919;
    RShear() : RWackyEffect(kToolId, kIconId) {}
    void EffectPass() override;

  protected:
    // The shift of the current row, in bytes.
    int16_t mShift = 0;
};

class RFlip : public RWackyEffect {
  public:
    static constexpr uint32_t kToolId = 85;
    static constexpr int16_t kIconId = 3920;
    RFlip() : RWackyEffect(kToolId, kIconId) {}
    void EffectPass() override;
};

class RKaleidoscope : public RThetaFX {
  public:
    static constexpr uint32_t kToolId = 86;
    static constexpr int16_t kIconId = 3921;
    RKaleidoscope() : RThetaFX(kToolId, kIconId) {}
    void EffectPass() override;
};

} // namespace Pictorion
