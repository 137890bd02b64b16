#pragma once
// Pictorion::RColorizeBrush (tool 90, "ColorizeBrush"): tints the picture
// under its pad with the brush colour's hue and saturation, keeping each
// pixel's brightness (its value): black stays black. Alpha is kept.

#include "painting/brushes/RWackyBrush.h"

namespace Pictorion {

class RColorizeBrush : public RWackyBrush {
  public:
    static constexpr uint32_t kToolId = 90;
    static constexpr int16_t kIconId = 3803;

    RColorizeBrush() : RWackyBrush(kToolId, kIconId) {}

    int16_t ShouldPaintPixel() override { return 1; }
    void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                    int16_t pass) override;
};

} // namespace Pictorion
