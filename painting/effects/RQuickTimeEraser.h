#pragma once
// Pictorion::RQuickTimeEraser (tools 124 to 136): a whole-canvas eraser that
// dissolves the canvas to white through its transition, then leaves the
// canvas white whatever the transition drew last.

#include "painting/effects/REraser.h"
#include "painting/effects/RQuickTimeFX.h"

namespace Pictorion {

class RQuickTimeEraser : public RQuickTimeFX, public REraser {
  public:
    static constexpr int32_t kFirstToolId = 124;
    static constexpr int32_t kLastToolId = 136;

    RQuickTimeEraser(int32_t toolId, CListener* owner)
        : RQuickTimeFX(toolId), REraser(owner, toolId) {}
    int16_t IconId() const override { return int16_t(REraser::ToolId() + 3577); }
    void Run(int32_t point) override;
    using RQuickTimeFX::Run;
};

} // namespace Pictorion
