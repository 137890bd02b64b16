#pragma once
// Pictorion::RMadonna ("Madona", tool id 20), the pyramid: a square laid
// round the press point, each side in its own random colour, and the four
// triangles from the sides to the pointer rubber-banded while the child
// drags, the side the pointer moved towards painted first.

#include "painting/shapes/RDragTool.h"

#include "framework/drawing/tPoly.h"

namespace Pictorion {

class RMadonna : public RDragTool {
  public:
    static constexpr uint32_t kToolId = 20;
    static constexpr int16_t kCursorId = 10015;
    // Sides: 0 top, 1 right, 2 bottom, 3 left.
    static constexpr int kSides = 4;
    RMadonna();

    // 10, 20 and 40.
    RTool* ResetSizes() override;
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // The square round the point, new side colours, the first drawing.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The base's release; the sides are forgotten. 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return 3520; }
    void OpenContentFile() override {}
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    // The order the sides are painted in for a pointer at (x, y).
    static void PaintOrder(int dx, int dy, int out[kSides]);
    const dcRect& Square() const { return mSquare; }
    dcColor SideColor(int i) const { return mColors[i]; }
    const tPoly& Side(int i) const { return mSides[i]; }

  protected:
    dcRect mSquare{};
    tPoly mSides[kSides];
    dcColor mColors[kSides] = {dcColorNone, dcColorNone, dcColorNone, dcColorNone};
};

} // namespace Pictorion
