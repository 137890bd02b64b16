#pragma once
// Pictorion::RAirbrush (tool 1, "Airbrush"): a mist of paint whose weight
// varies from pixel to pixel: each painted pixel draws its own density
// divisor between 1 and densityBias + 1 times 255.

#include "painting/brushes/RCustomBrush.h"

namespace Pictorion {

class RAirbrush : public RCustomBrush {
  public:
    static constexpr uint32_t kToolId = 1;

    RAirbrush() : RCustomBrush(kToolId, int16_t(kIconBase + kToolId)) {}

    float DensityDivisor() override;
};

} // namespace Pictorion
