/*
 * Erases by painting white dabs along the pointer's path. A press sets up the pen, the spacing and
 * the dab rectangle; a Step then hands its segment to the base's DrawLine, which calls Draw back
 * with the offset to the next dab. The dab rectangle carries the position between these calls, so
 * a press has to come before the first Step, and the cursor outlines take their size from it too.
 */
#include "painting/tools/REraserTool.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/ToolNames.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The white ring of the circle outline sits this much inside the black.
constexpr double kRingInset = 0.7;

void circle(plat::VectorContext* context, double cx, double cy, double r) {
    context->moveTo(cx + r, cy);
    context->arc(cx, cy, r, 0, kTwoPi);
    context->stroke();
}

} // namespace

// r = half the rectangle's width, centred at (1 + r, 1 + half its height);
// a radius under 2 becomes 2 with the centre moved by (3, 1).
REraserCircleOutline EraserCircleOutline(const dcRect& toolRect) {
    // A rectangle of 10 by 10 gives radius 5 at (6, 6); one of 2 by 2 gives radius 2 at (5, 3).
    double r = (toolRect.right - toolRect.left) / 2.0;
    double cx = 1 + r, cy = 1 + (toolRect.bottom - toolRect.top) / 2.0;
    if (r < 2) {
        r = 2;
        cx += 3;
        cy += 1;
    }
    return {cx, cy, r};
}

// Each side at least 3; the origin is 1.5 on a side, 2.5 on one raised to 3.
REraserSquareOutline EraserSquareOutline(const dcRect& toolRect) {
    double w = toolRect.right - toolRect.left, h = toolRect.bottom - toolRect.top;
    // The sides are raised separately: 2 by 10 gives width 3 at x 2.5 and height 10 at y 1.5.
    double x = 1.5, y = 1.5;
    if (w < 3) {
        w = 3;
        x = 2.5;
    }
    if (h < 3) {
        h = 3;
        y = 2.5;
    }
    return {x, y, w, h};
}

REraserTool::REraserTool() : RTool(kBaseToolId) {}

RTool* REraserTool::ResetSizes() {
    mSizes[0] = 2;
    mSizes[1] = 10;
    mSizes[2] = 20;
    return this;
}

tString REraserTool::GetDisplayName() {
    tString text;
    GetLocalizedString(text, kToolNamesTable,
                       mShape == kCircle ? "Circle Eraser" : "Square Eraser");
    return text;
}

int32_t REraserTool::PressPoint() const {
    return PackPoint(mPressX, mPressY);
}

int32_t REraserTool::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    // Has to run first: it chooses the size from which the spacing and the dab rectangle are
    // computed. At a scaled size of 20 the spacing is 3 and the rectangle reaches 10 to each side
    // of the point.
    RTool::MouseDown(point, updateRegion, params);
    mPressX = PackedX(point);
    mPressY = PackedY(point);
    const uint8_t white[4] = {255, 255, 255, 0};
    colorFromBytes(white, &mPen.color);
    mSpacing = RoundToolSpacing(mScaledSize);
    mToolRect = RoundToolRect(point, mScaledSize);
    BuildCursor(kCursorId);
    return 0;
}

void REraserTool::Step(int32_t point, memObject* updateRegion) {
    const int32_t previous = dcSetPort(mPort);
    DrawLine(mLastPoint, point, updateRegion, 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
}

int16_t REraserTool::MouseUp(int32_t point, memObject* updateRegion) {
    // A click without motion never reaches Step, since MoveTo skips an unchanged point, so its dab
    // is painted here.
    if (point == PressPoint()) Draw(0, 0, updateRegion);
    return RTool::MouseUp(point, updateRegion);
}

void REraserTool::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    mToolRect = {int16_t(mToolRect.left + dx), int16_t(mToolRect.top + dy),
                 int16_t(mToolRect.right + dx), int16_t(mToolRect.bottom + dy)};
    {
        // mLineClip is set while DrawLine has already selected the port and clip, so the scope is
        // asked for them only outside such a line.
        const RToolPortScope scope(mLineClip == 0, mPort, mClipRegion, mSavedClipRegion);
        if (mShape == kCircle) {
            dcFillOval(mToolRect, mPen.color, 0);
        } else {
            dcFillRect(mToolRect, mPen.color, 0);
        }
    }
    rgnSetBoundsUnionRect(updateRegion, GrowRect(mToolRect, mScaledSizeCeil));
}

void REraserTool::DrawBrushOutline(plat::VectorContext* context) {
    if (!context) return;
    const REraserCircleOutline o = EraserCircleOutline(mToolRect);
    context->setLineWidth(1);
    context->setColor(1, 1, 1);
    // White goes first so that black covers the overlap: at radius 5 the white line spans 3.8 to
    // 4.8, the black 4.5 to 5.5.
    circle(context, o.cx, o.cy, o.radius - kRingInset);
    context->setColor(0, 0, 0);
    circle(context, o.cx, o.cy, o.radius);
}

void REraserTool::DrawSquareOutline(plat::VectorContext* context) {
    if (!context) return;
    const REraserSquareOutline o = EraserSquareOutline(mToolRect);
    context->setLineWidth(1);
    context->setColor(0, 0, 0);
    context->rectangle(o.x, o.y, o.width, o.height);
    context->stroke();
    context->setColor(1, 1, 1);
    // Sides are at least 3, so the inset rectangle stays at least 1 wide and high.
    context->rectangle(o.x + 1, o.y + 1, o.width - 2, o.height - 2);
    context->stroke();
}

void REraserTool::DrawCursorExtras(plat::VectorContext* context) {
    if (mShape == kCircle) {
        DrawBrushOutline(context);
    } else {
        DrawSquareOutline(context);
    }
}

} // namespace Pictorion
