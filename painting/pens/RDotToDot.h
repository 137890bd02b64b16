#pragma once
// Pictorion::RDotToDot ("DotToDot", tool id 38) makes a dot-to-dot puzzle:
// while the button is held and the pointer moves it drops a numbered dot
// every 400 ms at the pointer, numbering from 1, and joins the dots with a
// line. The dots and numbers go into the drag port's copy of the canvas as
// they are placed; the line is painted over the canvas only, so restoring
// the copy at the release leaves just the numbered dots.

#include "painting/shapes/RDragTool.h"
#include "painting/tools/RTimedTool.h"

#include "framework/drawing/tPoly.h"

namespace Pictorion {

class RDotToDot : public RTimedTool, public RDragPort {
  public:
    static constexpr uint32_t kToolId = 38;
    static constexpr int32_t kDotInterval = 400;
    // The text alignment of the numbers: centred across.
    static constexpr uint16_t kNumberAlign = 34;
    RDotToDot() : RTimedTool(kToolId) {}

    // The tool base's (not the timed tool's); the copy of the clip area;
    // a dot at most every 400 ms.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    // A fresh copy, the drawing colour, no dots, numbering from 1.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // Any movement arms the next dot.
    void Step(int32_t point, memObject* updateRegion) override;
    // The copy without the line comes back. 1.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return 3538; }
    void OpenContentFile() override {}
    // A numbered dot at the pointer when armed and inside the clip area,
    // and the line through every dot so far.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    int16_t NextNumber() const { return mCounter; }
    const tPoly& Dots() const { return mDots; }

  protected:
    tPoly mDots;
    int16_t mCounter = 1;
    int16_t mArmed = 0;
};

} // namespace Pictorion
