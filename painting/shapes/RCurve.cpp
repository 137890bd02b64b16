#include "painting/shapes/RCurve.h"

#include "framework/global/globals.h"
#include "vdriver/packedPoint.h"

#include <cmath>

namespace Pictorion {

RCurve::RCurve(CListener* owner) : RToolModifier(owner, kToolId) {}

int32_t RCurve::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    if (mStage == 1) return 0;
    const int32_t result = RToolModifier::MouseDown(point, updateRegion, params);
    mX0 = PackedX(point);
    mY0 = PackedY(point);
    return result;
}

// Stage 1 without the pencil: the cubic from the start to the end with
// both controls at the pointer, flattened from the deviations
// 0.75 (c - start) and 0.75 (c - end); pieces are drawn rounded.
void RCurve::Step(int32_t point, memObject* updateRegion) {
    BeginShapeStep(updateRegion);
    const int32_t press = PressPoint();
    if (InnerIsPencil()) {
        DrawPath(&point);
    } else if (mStage == 1) {
        mCX = PackedX(point);
        mCY = PackedY(point);
        const RCurvePoint s{mX0, mY0}, q{mX3, mY3}, c{mCX, mCY};
        auto chord = [this, updateRegion](RCurvePoint a, RCurvePoint b) {
            DrawLine(PackPoint(int16_t(a.x + 0.5), int16_t(a.y + 0.5)),
                     PackPoint(int16_t(b.x + 0.5), int16_t(b.y + 0.5)), updateRegion, 0);
        };
        FlattenPiece(s, q, 0.75 * (c - s), 0.75 * (c - q), mTolerance, chord);
    } else {
        DrawLine(press, point, updateRegion, 0);
    }
    dcRect shape = BoxOf(press, point);
    if (mStage == 1)
        RectIncludePoint(shape, PackPoint(int16_t(std::lround(mX3)), int16_t(std::lround(mY3))));
    EndShapeStep(shape, updateRegion);
}

int16_t RCurve::MouseUp(int32_t point, memObject* updateRegion) {
    if (mStage == 0) {
        mX3 = PackedX(point);
        mY3 = PackedY(point);
        mStage = 1;
        return 0;
    }
    mStage = 0;
    return RToolModifier::MouseUp(point, updateRegion);
}

int16_t RCurve::Cancel(int32_t point, memObject* updateRegion) {
    mStage = 0;
    return RToolModifier::MouseUp(point, updateRegion);
}

// Stage 1: with a zero chord the end is taken two pixels right of and
// below the start. n is the chord's unit normal; the curve runs to the end
// with its controls at the pointer - n and the pointer + n.
void RCurve::AddPath(plat::VectorPath& path, const void* argument) {
    const int32_t pointer = *static_cast<const int32_t*>(argument);
    path.moveTo(FlipX(mX0), FlipY(mY0));
    if (mStage == 0) {
        path.lineTo(FlipX(PackedX(pointer)), FlipY(PackedY(pointer)));
        return;
    }
    if (mX3 == mX0 && mY3 == mY0) {
        mX3 += 2;
        mY3 += 2;
    }
    const double x0 = FlipX(mX0), y0 = FlipY(mY0), x3 = FlipX(mX3), y3 = FlipY(mY3);
    const double e = FlipX(PackedX(pointer)), f = FlipY(PackedY(pointer));
    const double length = std::hypot(x3 - x0, y3 - y0);
    const double nx = (y0 - y3) / length, ny = (x3 - x0) / length;
    // The first control, kept in canvas coordinates.
    mCX = float(mClipBounds.left + (e - nx));
    mCY = float(mClipBounds.bottom - (f - ny));
    path.curveTo(e - nx, f - ny, e + nx, f + ny, x3, y3);
}

} // namespace Pictorion
