#pragma once
// Pictorion::RFullCutEraser ("Vanish", tool 137): clears the whole canvas
// at once, without an animation.

#include "painting/effects/REraser.h"

namespace Pictorion {

class RFullCutEraser : public REraser {
  public:
    static constexpr int32_t kToolId = 137;

    RFullCutEraser(int32_t toolId, CListener* owner) : REraser(owner, toolId) {}
    int16_t IconId() const override { return int16_t(ToolId() + 3577); }
    // The start sound, the canvas in its background colour, the end.
    void Run(int32_t point) override;
};

} // namespace Pictorion
