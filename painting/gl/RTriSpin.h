#pragma once
// Pictorion::RTriSpin (tool id 24, "TriSpin"): stamps a translucent,
// smooth-edged triangle with red, blue and yellow corners that turns
// another 6 degrees at every step; the angle is shared by every triangle
// tool for the program's run.

#include "painting/gl/RGLTool.h"

namespace Pictorion {

class RTriSpin : public RGLTool {
  public:
    static constexpr uint32_t kToolId = 24;
    static constexpr int16_t kIconId = 3524;
    static constexpr float kTurn = 6.0f;

    RTriSpin();
    ~RTriSpin() override;

    // The base's press; pen from the drawing colour; the tool rectangle is
    // the point grown by three times the size; Draw there; the cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return kIconId; }
    // The triangle at (x, y), turned by the shared angle, which then grows.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    // The shared angle in degrees (never brought back to 0-360).
    static float& SharedAngle();
};

} // namespace Pictorion
