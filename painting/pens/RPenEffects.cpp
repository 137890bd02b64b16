/*
 * The tools here paint into the canvas and keep no copy to restore, so every step adds to the
 * picture. The garland, the blot and the looping line work in Draw, from state that BeginUse and
 * MouseDown prepare; the ants paint from Step through DrawLine and leave Draw empty. Each painting
 * routine ends by adding the box it touched, with a margin for the pen width, to the update
 * region.
 */
#include "painting/pens/RPenEffects.h"
#include "painting/pens/PenLines.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"

#include <cmath>

namespace Pictorion {

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

// ---- garland ----

RTool* RGarland::ResetSizes() {
    mSizes[0] = 10;
    mSizes[1] = 20;
    mSizes[2] = 40;
    return this;
}

int32_t RGarland::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTimedTool::BeginUse(port, second, clipRegion);
    mPen.size = 2;
    mInterval = 20;
    return result;
}

void RGarland::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const ClipRectScope scope(mPort, mClipBounds, mSavedClipRegion);
    const int w = 2;
    const int32_t from = PackPoint(int16_t(x), int16_t(y));
    for (int i = 0; i < kSpokes; ++i) {
        // A whole number taken as radians.
        const double a = RandomInRange(0, 360);
        // The end lies mSize away from the pointer, cut to whole pixels: from (100, 50) with size
        // 20 and a = 1 it is (110, 66).
        const int32_t end = PackPoint(int16_t(std::trunc(x + std::cos(a) * mSize)),
                                      int16_t(std::trunc(y + std::sin(a) * mSize)));
        // Shift picks the chosen colour here and random ones without it, the reverse of the
        // looping line.
        mPen.color = KeyDown(kShiftKey) ? mParams.color : RandomPenColor();
        const dcPenRecord pen{0, 0, mPen.color, 0, uint16_t(w)};
        DrawPenLine(from, end, pen);
        rgnSetBoundsUnionRect(updateRegion, GrowRect(BoxOf(from, end), w));
    }
}

// ---- leaky pen ----

RTool* RLeakyPen::ResetSizes() {
    mSizes[0] = 2;
    mSizes[1] = 5;
    mSizes[2] = 10;
    return this;
}

int32_t RLeakyPen::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTimedTool::BeginUse(port, second, clipRegion);
    mInterval = 40;
    mGrowth = 0.5f;
    return result;
}

int32_t RLeakyPen::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTimedTool::MouseDown(point, updateRegion, params);
    mRadius = mSize;
    return result;
}

void RLeakyPen::Step(int32_t, memObject*) {
    // Back to the starting size; Draw adds mGrowth before it paints, so the new blot begins half a
    // pixel larger.
    mRadius = mSize;
}

void RLeakyPen::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    mRadius += mGrowth;
    const ClipRectScope scope(mPort, mClipBounds, mSavedClipRegion);
    // Half the width and height, rounded up to cover the ellipse. Size 5 grows to 5.5 on the first
    // call, giving h = 6 and v = 5. The divisor 1.25 matches the vertical scale of 0.8 below, and
    // the two must change together.
    const int h = int(mRadius + 1), v = int(mRadius / 1.25f + 1);
    const dcRect changed{int16_t(x - h), int16_t(y - v), int16_t(x + h), int16_t(y + v)};
    if (RToolVectorArea area{mPort, OnCanvas(GrowRect(changed, 1))}) {
        SetContextColor(area.get(), mParams.color);
        SetRoundPen(area.get(), mSize);
        // Moving before scaling keeps the centre at (x, y); the other way round, y would be scaled
        // as well.
        area->translate(x, y);
        area->scale(1.0, 0.8);
        // Starts the path where the arc begins, at angle 0, so no extra line leads into it.
        area->moveTo(mRadius, 0);
        area->arc(0, 0, mRadius, 0, kTwoPi);
        area->drawPath(plat::VectorContext::PathMode::EvenOddFill);
    }
    rgnSetBoundsUnionRect(updateRegion, changed);
}

// ---- looping line ----

int32_t RLoopingLine::BeginUse(int32_t port, int32_t second, memObject* clipRegion) {
    const int32_t result = RTool::BeginUse(port, second, clipRegion);
    mPen.size = 2;
    // A step of 0.4 puts nearly 16 points on a turn and draws round loops; 3.0 is almost half a
    // turn, so each line crosses close to the centre.
    mStep = mToolId == kToolId ? 0.4f : 3.0f;
    return result;
}

int32_t RLoopingLine::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RTool::MouseDown(point, updateRegion, params);
    mFirstStep = 1;
    mAngle = 0;
    BuildCursor(kCursorId);
    return result;
}

void RLoopingLine::Draw(int32_t x, int32_t y, memObject* updateRegion) {
    const ClipRectScope scope(mPort, mClipBounds, mSavedClipRegion);
    const int32_t p = PackPoint(int16_t(std::trunc(x + std::cos(double(mAngle)) * mSize)),
                                int16_t(std::trunc(y + std::sin(double(mAngle)) * mSize)));
    mAngle += mStep;
    // One subtraction is enough because the step is smaller than a full turn: 6.0 + 0.4 becomes
    // about 0.12.
    if (mAngle > float(kTwoPi)) mAngle -= float(kTwoPi);
    mPen.color = KeyDown(kShiftKey) ? RandomPenColor() : mParams.color;
    dcRect changed{};
    // The first step has no previous point of its own stroke; it just records p, so that the new
    // stroke is not joined to the last one.
    if (!mFirstStep) {
        DrawPenLine(mPrevious, p, mPen);
        changed = BoxOf(mPrevious, p);
    }
    rgnSetBoundsUnionRect(updateRegion, GrowRect(changed, mPen.size));
    mFirstStep = 0;
    mPrevious = p;
}

// ---- marching ants ----

RMarchingAnts::RMarchingAnts() : RTool(kToolId) {
    mToolRect = GrowRect(mToolRect, 1);
}

void RMarchingAnts::Step(int32_t point, memObject* updateRegion) {
    // Painting happens here, once per movement, with the clip in use.
    DrawLine(mLastPoint, point, updateRegion, 1);
}

void RMarchingAnts::DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) {
    {
        const RToolPortScope scope(useClip != 0, mPort, mClipRegion, mSavedClipRegion);
        const dcRect box = BoxOf(from, to);
        if (RToolVectorArea area{mPort, OnCanvas(GrowRect(box, 2))}) {
            SetContextColor(area.get(), mAntPen.color);
            SetRoundPen(area.get(), mAntPen.size);
            // Half a pixel puts the one-pixel stroke on the pixel centres: a vertical line at x =
            // 10 runs along 10.5 and fills column 10 instead of half of two columns.
            area->moveTo(PackedX(from) + 0.5, PackedY(from) + 0.5);
            area->lineTo(PackedX(to) + 0.5, PackedY(to) + 0.5);
            area->stroke();
        }
        rgnSetBoundsUnionRect(updateRegion, GrowRect(box, 1));
    }
    MoveBoundsTo(to);
}

} // namespace Pictorion
