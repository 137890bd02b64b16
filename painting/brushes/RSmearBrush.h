#pragma once
// Pictorion::RSmearBrush (tool 87, "SmearBrush"): a finger dragged through
// wet paint: before each dab the paint under the previous dab is taken up
// into the work bitmap, and the dab lays it down where the pointer has
// moved. It stays one dab and a pixel away from the clip's edges, so that
// it reads only inside them.

#include "painting/brushes/RWackyBrush.h"

namespace Pictorion {

class RSmearBrush : public RWackyBrush {
  public:
    static constexpr uint32_t kToolId = 87;
    static constexpr int16_t kIconId = 3800;
    // A pad byte of this weighs 1: the bytes above push past the paint.
    static constexpr float kFullWeight = 127.0f;

    RSmearBrush() : RWackyBrush(kToolId, kIconId) {}

    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // RRealMedia's, then a white work bitmap.
    void PrepareStroke() override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
};

} // namespace Pictorion
