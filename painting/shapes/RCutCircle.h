#pragma once
// Pictorion::RCutCircle ("ModifierCutCircle", 112): the cut panel's circle.
// The child drags an ellipse (a circle with shift) with the inner tool's
// rubber band; at the release the canvas comes back and the filled
// ellipse, its anti-aliased edge included, goes to the owner as a region
// (kCutRegionMessage), which lifts that piece of the picture off.

#include "painting/shapes/ROCircle.h"

namespace Pictorion {

class RCutCircle : public RFilledCircle {
  public:
    static constexpr uint32_t kToolId = 112;
    explicit RCutCircle(CListener* owner);

    // The filled circle's press, with the cut cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The ellipse's outline collected from the last step, then its inside
    // sent; nothing for a click without a drag or a white pen.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // The outline's pen colour (the region is its non-white pixels).
    void SetPenColour(dcColor colour) { mOutline.SetColors(colour, 0, 1); }
};

} // namespace Pictorion
