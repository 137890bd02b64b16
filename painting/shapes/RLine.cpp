#include "painting/shapes/RLine.h"

#include "framework/events/wkxEventLoop.h"
#include "vdriver/packedPoint.h"

#include <cstdlib>

namespace Pictorion {

namespace {
constexpr uint16_t kShiftModifier = 4;
int sign(int v) {
    return v < 0 ? -1 : 1;
}
} // namespace

// With g and h the horizontal and vertical extents: when g > h the line is
// steep enough for 45 degrees if h / 2 < trunc(h² / g), else it becomes
// horizontal; likewise with the axes swapped; g = h stays.
int32_t SnapLineEnd(int32_t p, int32_t e) {
    const int px = PackedX(p), py = PackedY(p);
    int ex = PackedX(e), ey = PackedY(e);
    const int g = std::abs(ex - px), h = std::abs(ey - py);
    if (g > h) {
        if (h / 2 < (h * h) / g) {
            ex = px + sign(ex - px) * h;
        } else {
            ey = py;
        }
    } else if (g < h) {
        if (g / 2 < (g * g) / h) {
            ey = py + sign(ey - py) * g;
        } else {
            ex = px;
        }
    }
    return PackPoint(int16_t(ex), int16_t(ey));
}

RLine::RLine(CListener* owner) : RToolModifier(owner, kToolId) {}

void RLine::Step(int32_t point, memObject* updateRegion) {
    BeginShapeStep(updateRegion);
    int32_t end = point;
    if (wkxIsModifierKeyDown(kShiftModifier)) end = SnapLineEnd(PressPoint(), end);
    if (InnerIsPencil()) {
        DrawPath(&end);
    } else if (mInner) {
        mInner->DrawLine(PressPoint(), end, updateRegion, 0);
    }
    EndShapeStep(BoxOf(end, PressPoint()), updateRegion);
}

void RLine::AddPath(plat::VectorPath& path, const void* argument) {
    const int32_t end = *static_cast<const int32_t*>(argument);
    path.moveTo(FlipX(mPressX), FlipY(mPressY));
    path.lineTo(FlipX(PackedX(end)), FlipY(PackedY(end)));
}

} // namespace Pictorion
