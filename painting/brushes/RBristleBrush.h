#pragma once
// Pictorion::RBristleBrush (tool 2, "BristleBrush"): bristles loaded with
// the paint colour at each press that leave streaks: a pixel is painted
// only when a draw over spatter x size choice x 2 comes up 0, and the
// bristles take up a fifth as much of each result as the section's
// smearBias says.

#include "painting/brushes/RCustomBrush.h"

namespace Pictorion {

class RBristleBrush : public RCustomBrush {
  public:
    static constexpr uint32_t kToolId = 2;

    RBristleBrush() : RCustomBrush(kToolId, int16_t(kIconBase + kToolId)) {}

    void PrepareStroke() override;
    int16_t ShouldPaintPixel() override;

    int32_t SpatterRange() const { return mSpatterRange; }

  private:
    int32_t mSpatterRange = 0;
};

} // namespace Pictorion
