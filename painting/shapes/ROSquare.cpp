/*
 * Drags out a rectangle whose corner opposite the press is worked out at each step and kept in
 * mEndPoint. The round pencil takes the rectangle as one path through DrawPath and AddPath;
 * otherwise four separate edges are drawn. The filled tool gets its inside from the path mode in
 * the first case, and in the second from rows drawn after the release between the press and
 * mEndPoint.
 */
#include "painting/shapes/ROSquare.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/graphics/regions.h"
#include "painting/tools/ToolVectorArea.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {
constexpr uint16_t kShiftModifier = 4;
} // namespace

// From (100, 100) to (130, 90) the larger extent is 30, giving (130, 70). To (100, 140) it is 40
// and the zero dx counts as negative, giving (60, 140).
int32_t SquareEnd(int32_t p, int32_t e) {
    const int px = PackedX(p), py = PackedY(p);
    const int dx = PackedX(e) - px, dy = PackedY(e) - py;
    const int d = std::max(std::abs(dx), std::abs(dy));
    return PackPoint(int16_t(px + (dx > 0 ? d : -d)), int16_t(py + (dy > 0 ? d : -d)));
}

int32_t ShiftedSquareEnd(int32_t p, int32_t e) {
    return wkxIsModifierKeyDown(kShiftModifier) ? SquareEnd(p, e) : e;
}

ROSquare::ROSquare(CListener* owner, uint32_t toolId) : RToolModifier(owner, toolId) {}

int32_t ROSquare::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    return MouseDownAsShape(point, updateRegion, params);
}

void ROSquare::Step(int32_t point, memObject* updateRegion) {
    BeginShapeStep(updateRegion);
    const int32_t p = PressPoint();
    const int32_t e = ShiftedSquareEnd(p, point);
    mEndPoint = e;
    const int16_t ex = PackedX(e), ey = PackedY(e);
    if (InnerIsPencil()) {
        // An extent below half the size widens to it, in its own
        // direction (0 counts as positive).
        const int half = mSize / 2;
        // With half = 10, a drag from 100 to 97 widens to 90, and one from 100 to 100 widens to
        // 110.
        auto widen = [half](int from, int to) {
            const int d = to - from;
            return std::abs(d) >= half ? to : from + (d < 0 ? -half : half);
        };
        const dcRect corners{mPressX, mPressY, int16_t(widen(mPressX, ex)),
                             int16_t(widen(mPressY, ey))};
        DrawPath(&corners);
    } else {
        const int32_t p2 = PackPoint(mPressX, ey), p4 = PackPoint(ex, mPressY);
        DrawLine(p, p2, updateRegion, 0);
        DrawLine(p2, e, updateRegion, 0);
        DrawLine(e, p4, updateRegion, 0);
        DrawLine(p4, p, updateRegion, 0);
    }
    EndShapeStep(BoxOf(e, p), updateRegion);
}

void ROSquare::AddPath(plat::VectorPath& path, const void* argument) {
    const dcRect& r = *static_cast<const dcRect*>(argument);
    // {x0, y0, x1, y1}: origin (x0 - left, bottom - y1), width x1 - x0,
    // height y1 - y0.
    path.rectangle(FlipX(r.left), FlipY(r.bottom), r.right - r.left, r.bottom - r.top);
}

RFilledSquare::RFilledSquare(CListener* owner) : ROSquare(owner, kToolId) {
    mPathMode = kModeEvenOddFillStroke;
}

int32_t RFilledSquare::MouseDown(int32_t point, memObject* updateRegion,
                                 const tToolParams* params) {
    const int32_t result = ROSquare::MouseDown(point, updateRegion, params);
    // The corner starts at the press, so a corner left by an earlier stroke does not carry over.
    mEndPoint = point;
    return result;
}

// n = trunc(H / (scaled size / 2) + 0.5) rows spaced g = H / n apart; the
// n - 1 between the top and bottom edges are drawn, right to left, inside
// the outline (narrowed for the pencil's width unless it is the marker).
int16_t RFilledSquare::MouseUp(int32_t point, memObject* updateRegion) {
    RToolModifier::MouseUp(point, updateRegion);
    if (InnerIsPencil() || !mInner) return 1;
    dcRect r = BoxOf(PressPoint(), mEndPoint);
    if (mInner->ToolId() != kMarkerToolId) {
        // At a scaled size of 24, b is 6 and d is 2: the left edge moves in by 8 and the right by
        // 4.
        const int b = int(0.25f * mScaledSize), d = int(mScaledSize / 12);
        r.left = int16_t(r.left + b + d);
        r.right = int16_t(r.right - b + d);
    }
    // The rows form a separate stroke of the inner tool, with a press and a release of their own
    // around them.
    mInner->MouseDown(PressPoint(), updateRegion, &mParams);
    const int height = r.bottom - r.top;
    // A height of 100 at scaled size 24 gives n = int(8.83) = 8 and g = 12.5, so seven rows run
    // from 12.5 to 87.5 below the top. A size of 0 gives no rows instead of a division by zero.
    int n = mScaledSize > 0 ? int(height / (mScaledSize * 0.5f) + 0.5f) : 0;
    if (n > 0) {
        const float g = float(height) / float(n);
        float y = r.top + g;
        for (; n > 1; --n, y += g)
            mInner->DrawLine(PackPoint(r.right, int16_t(y)), PackPoint(r.left, int16_t(y)),
                             updateRegion, 0);
    }
    mInner->MouseUp(mEndPoint, updateRegion);
    rgnSetBoundsUnionRect(updateRegion, GrowRect(BoxOf(PressPoint(), mEndPoint), mScaledSizeCeil));
    return 1;
}

} // namespace Pictorion
