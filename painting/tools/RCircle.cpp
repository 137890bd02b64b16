#include "painting/tools/RCircle.h"
#include "painting/tools/ToolVectorArea.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcPixels.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "platform/gfx/VectorContext.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Whether the current port's pixels can be opened for direct painting.
bool pixelsOpen() {
    dcPixelDescription d{};
    if (dcLockPixels(&d) != 0) return false;
    dcUnlockPixels(&d);
    return true;
}

// The part of the canvas an area may paint: `r` inside the canvas
// rectangle, as the tools' contexts cover only the canvas.
dcRect onCanvas(dcRect r) {
    return rectSect(r, GetCanvasRect()) ? r : dcRect{};
}

void setColor(plat::VectorContext* context, dcColor color) {
    context->setColor(dcColorRed(color) / 255.0, dcColorGreen(color) / 255.0,
                      dcColorBlue(color) / 255.0, 1.0);
}

// The rectangle spanned by two points.
dcRect spanOf(int32_t a, int32_t b) {
    return {std::min(PackedX(a), PackedX(b)), std::min(PackedY(a), PackedY(b)),
            std::max(PackedX(a), PackedX(b)), std::max(PackedY(a), PackedY(b))};
}

} // namespace

uint16_t RoundToolSpacing(float scaledSize) {
    const int s = int(scaledSize);
    return uint16_t(std::clamp(s / 3, 1, 3));
}

dcRect RoundToolRect(int32_t point, float scaledSize) {
    const int s = int(scaledSize);
    const int f = int(0.5f * scaledSize);
    const int left = PackedX(point) - f, top = PackedY(point) - f;
    return {int16_t(left), int16_t(top), int16_t(left + s), int16_t(top + s)};
}

RCircle::RCircle() : RTool(kToolId) {}

RTool* RCircle::ResetSizes() {
    mSizes[0] = 2;
    mSizes[1] = 10;
    mSizes[2] = 20;
    return this;
}

int32_t RCircle::PressPoint() const {
    return PackPoint(mPressX, mPressY);
}

int32_t RCircle::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RTool::MouseDown(point, updateRegion, params);
    mPressX = PackedX(point);
    mPressY = PackedY(point);
    mPen.mode = 0;
    mPen.size = 1;
    mPen.color = mParams.color;
    mSpacing = RoundToolSpacing(mScaledSize);
    mToolRect = RoundToolRect(point, mScaledSize);
    BuildCursor(kCursorId);
    return 0;
}

void RCircle::Step(int32_t point, memObject* updateRegion) {
    const int32_t previous = dcSetPort(mPort);
    DrawLine(mLastPoint, point, updateRegion, 0);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
}

int16_t RCircle::MouseUp(int32_t point, memObject* updateRegion) {
    if (point == PressPoint()) Draw(0, 0, updateRegion);
    return RTool::MouseUp(point, updateRegion);
}

// A disc of radius max(scaled size / 2, 0.75) on the centre of the dab
// rectangle, anti-aliased; the rectangle grown by the rounded-up size is
// what changed.
void RCircle::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    mToolRect = {int16_t(mToolRect.left + dx), int16_t(mToolRect.top + dy),
                 int16_t(mToolRect.right + dx), int16_t(mToolRect.bottom + dy)};
    {
        const RToolPortScope scope(mLineClip == 0, mPort, mClipRegion, mSavedClipRegion);
        if (!pixelsOpen()) {
            dcFillOval(mToolRect, mPen.color, 0);
        } else if (RToolVectorArea area{mPort,
                                        onCanvas(GrowRect(mToolRect, mScaledSizeCeil + 1))}) {
            const double cx = (mToolRect.left + mToolRect.right) / 2.0;
            const double cy = (mToolRect.top + mToolRect.bottom) / 2.0;
            const double radius = std::max(mScaledSize / 2.0, double(kMinimumRadius));
            setColor(area.get(), mParams.color);
            area->moveTo(cx + radius, cy);
            area->arc(cx, cy, radius, 0, kTwoPi);
            area->fill();
        }
    }
    rgnSetBoundsUnionRect(updateRegion, GrowRect(mToolRect, mScaledSizeCeil));
}

// One segment stroked with the scaled size as its width, round caps and
// joins; the span of its ends grown by the rounded-up size changed. The
// dab rectangle ends on the segment's end, where the base's walk leaves
// it, so that a release back at the press paints its dot there.
void RCircle::DrawLine(int32_t from, int32_t to, memObject* updateRegion, int16_t useClip) {
    if (useClip) mLineClip = 1;
    {
        const RToolPortScope scope(useClip != 0, mPort, mClipRegion, mSavedClipRegion);
        if (!pixelsOpen()) {
            RTool::DrawLine(from, to, updateRegion, 0);
        } else {
            if (RToolVectorArea area{mPort,
                                     onCanvas(GrowRect(spanOf(from, to), mScaledSizeCeil + 1))}) {
                setColor(area.get(), mParams.color);
                area->setLineWidth(mScaledSize);
                area->setLineCap(plat::VectorContext::LineCap::Round);
                area->setLineJoin(plat::VectorContext::LineJoin::Round);
                area->moveTo(PackedX(from), PackedY(from));
                area->lineTo(PackedX(to), PackedY(to));
                area->stroke();
            }
            MoveBoundsTo(from);
            rgnSetBoundsUnionRect(updateRegion, GrowRect(spanOf(from, to), mScaledSizeCeil));
            MoveBoundsTo(to);
        }
    }
    if (useClip) mLineClip = 0;
}

void RCircle::DrawCursorExtras(plat::VectorContext* context) {
    if (mModifierFlag == 0) {
        DrawBrushOutline(context);
    } else if (mModifierFlag == 1) {
        DrawCrossHair(context);
    }
}

} // namespace Pictorion
