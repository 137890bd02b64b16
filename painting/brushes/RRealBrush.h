#pragma once
// Pictorion::RRealBrush (tool 0, "RealBrush"): a loaded brush. The work
// bitmap holds the paint on the bristles, filled with the colour at each
// press; every dab lays it down and picks up a little of what lies under,
// and with a dry-out rate the pad itself wears thin during a stroke and is
// fresh again at the next press. No jitter, shadow, glint, texture or
// spatter.

#include "painting/brushes/RCustomBrush.h"

namespace Pictorion {

class RRealBrush : public RCustomBrush {
  public:
    static constexpr uint32_t kToolId = 0;
    static constexpr int16_t kStartSize = 64;

    RRealBrush();

    // RRealMedia's, then the bristles are loaded with the paint colour.
    void PrepareStroke() override;
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
};

} // namespace Pictorion
