#pragma once
// The mixer's colour effects (tools 65 to 75): each recolours every pixel
// of the picture at a press by its own formula; the option key of the
// press picks the other formula, the size plays no part.
//
//   65 XRay        the negative; with Alt the hue turned half round first
//   66 Nuclear     the hue turned half round; with Alt then the negative
//   67 Emboss      grey 127 + the value less the lower-right neighbour's
//   68 Lighten     each channel 8 lighter; with Alt 8 darker
//   69 Sepia       hue 27, saturation 127, value 16 lighter below 240
//   70 Colorize    the drawing colour's hue and saturation, the value kept
//   71 ColorCycle  the hue turned by 30; with Alt by 330
//   72 StripColor  grey of the value; with Alt the saturation one lower
//   73 Pointilize  hue and value jittered at random per pixel
//   74 Posterize   the value in steps of 64; with Alt of 16
//   75 Solarize    the value folded at the middle

#include "painting/wacky/RWackyEffect.h"

namespace Pictorion {

class RXRay : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 65;
    static constexpr int16_t kIconId = 3900;
    RXRay() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RNuclear : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 66;
    static constexpr int16_t kIconId = 3901;
    RNuclear() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RLighten : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 68;
    static constexpr int16_t kIconId = 3903;
    RLighten() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RSepia : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 69;
    static constexpr int16_t kIconId = 3904;
    RSepia() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RColorize : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 70;
    static constexpr int16_t kIconId = 3905;
    RColorize() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RHueShift : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 71;
    static constexpr int16_t kIconId = 3906;
    RHueShift() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RStripColor : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 72;
    static constexpr int16_t kIconId = 3907;
    RStripColor() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RPointilize : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 73;
    static constexpr int16_t kIconId = 3908;
    RPointilize() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RPosterize : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 74;
    static constexpr int16_t kIconId = 3909;
    RPosterize() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

class RSolarize : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 75;
    static constexpr int16_t kIconId = 3910;
    RSolarize() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
};

// The emboss keeps its neighbour's colour beside the pixel's.
class REmboss : public RPixelFX {
  public:
    static constexpr uint32_t kToolId = 67;
    static constexpr int16_t kIconId = 3902;
    REmboss() : RPixelFX(kToolId, kIconId) {}
    void EffectPass() override;
    bool ReadsSourceCopy() const override { return true; }

  protected:
    int16_t mNeighbourHue = 0, mNeighbourSaturation = 0, mNeighbourValue = 0;
    uint32_t mNeighbourWord = 0;
};

} // namespace Pictorion
