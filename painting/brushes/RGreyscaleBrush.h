#pragma once
// Pictorion::RGreyscaleBrush (tool 89, "GreyscaleBrush"): takes the colour
// out of the picture under its pad: each pixel becomes the grey of its
// largest channel (its value with no saturation). Alpha is kept.

#include "painting/brushes/RWackyBrush.h"

namespace Pictorion {

class RGreyscaleBrush : public RWackyBrush {
  public:
    static constexpr uint32_t kToolId = 89;
    static constexpr int16_t kIconId = 3802;

    RGreyscaleBrush() : RWackyBrush(kToolId, kIconId) {}

    void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                    int16_t pass) override;
};

} // namespace Pictorion
