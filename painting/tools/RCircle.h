#pragma once
// Pictorion::RCircle, the round pencil ("Circle", tool id 99): smooth,
// anti-aliased lines of the chosen width in the drawing colour along the
// pointer's path, and a round dot for a click. Lines and dots are painted
// as vectors straight into the canvas pixels; where the pixels cannot be
// opened it falls back to the port's oval fill and the base's dot walk.

#include "painting/tools/RTool.h"

namespace Pictorion {

class RCircle : public RTool {
  public:
    static constexpr uint32_t kToolId = 99;
    static constexpr int16_t kCursorId = 10003;
    // No dot is ever smaller than this radius.
    static constexpr float kMinimumRadius = 0.75f;

    RCircle();

    // 2, 10 and 20.
    RTool* ResetSizes() override;
    // The base's press, then the pen (mode 0, size 1, the drawing colour),
    // the spacing (a third of the size, 1 to 3), the dab rectangle on the
    // point and the pencil cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // A line from the last point, on the drawing port.
    void Step(int32_t point, memObject* updateRegion) override;
    // A release where the press was paints one dot first.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return 0; }
    void OpenContentFile() override {}
    // One dot, the dab rectangle moved by (dx, dy) first.
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    // One round-capped segment of the scaled width.
    void DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) override;
    // The brush outline; the cross-hair when the pencil is a shape's inner
    // tool (modifier flag 1); nothing otherwise.
    void DrawCursorExtras(plat::VectorContext* context) override;

    int32_t PressPoint() const;

  protected:
    int16_t mPressX = -1;
    int16_t mPressY = -1;
};

// The step spacing of the round tools: a third of the truncated scaled
// size, at least 1 and at most 3.
uint16_t RoundToolSpacing(float scaledSize);
// The square dab rectangle of the round tools on a point: f = half the
// scaled size, truncated; {x - f, y - f, x - f + s, y - f + s} with s the
// truncated scaled size.
dcRect RoundToolRect(int32_t point, float scaledSize);

} // namespace Pictorion
