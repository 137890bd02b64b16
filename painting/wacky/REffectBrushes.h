#pragma once
// The mixer's effect brushes (tools 91 to 98): each paints one picture
// effect where the child brushes (RWackyEffectBrush.h).
//
//   91 XRayBrush       the negative
//   92 EmbossBrush     grey 127 + the value less the lower-right neighbour's
//   93 EdgeBrush       the emboss grey folded about 127 and doubled: flat
//                      areas near white, edges dark
//   94 NuclearBrush    the hue turned half round
//   95 SolarizeBrush   the value folded at the middle
//   96 HueShiftBrush   the hue turned by 30 (330 with Alt)
//   97 PosterizeBrush  the value in steps of 64 (16 with Alt)
//   98 MosaicBrush     the picture in blocks under the dab, no final pass

#include "painting/wacky/RWackyEffectBrush.h"

namespace Pictorion {

class RXRayBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 91;
    static constexpr int16_t kIconId = 3804;
    RXRayBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class REmbossBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 92;
    static constexpr int16_t kIconId = 3805;
    REmbossBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class REdgeBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 93;
    static constexpr int16_t kIconId = 3806;
    REdgeBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class RNuclearBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 94;
    static constexpr int16_t kIconId = 3807;
    RNuclearBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class RSolarizeBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 95;
    static constexpr int16_t kIconId = 3808;
    RSolarizeBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class RHueShiftBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 96;
    static constexpr int16_t kIconId = 3809;
    RHueShiftBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

class RPosterizeBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 97;
    static constexpr int16_t kIconId = 3810;
    RPosterizeBrush() : RPixelFXBrush(kToolId, kIconId) {}
    void EffectPixel() override;
};

// Each painted pixel takes the colour and alpha of its block's anchor. With
// the pad's size choice n the canvas port is cut into blocks 2^(n-1) pixels
// wide and 2^n rows high from its top-left pixel; the anchor is the block's
// first row at column 2^(n-2) of the block (its first for n = 1), or the
// rectangle's last column where the block reaches past it.
class RMosaicBrush : public RPixelFXBrush {
  public:
    static constexpr uint32_t kToolId = 98;
    static constexpr int16_t kIconId = 3811;
    RMosaicBrush() : RPixelFXBrush(kToolId, kIconId) {}
    // The real-media press: no marks and no copy.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                    int16_t pass) override;
    void FinishStroke(int32_t, memObject*) override {}
    void FinishPixel() override {}
};

} // namespace Pictorion
