#pragma once
// Conversions between the toolbox's integer rectangles and points and the
// drawing context's floating-point and 16.16 fixed-point ones. None of them
// turns y over: callers convert between top-down and bottom-up themselves.

#include "platform/gfx/Geometry.h"
#include "platform/hitoolbox/DrawContext.h"
#include "platform/toolbox/Events.h"

#include <cstdint>

namespace Widgetry {

using Fixed = int32_t; // 16.16

struct FixedRect {
    Fixed left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FixedRect&) const = default;
};
struct FixedPoint {
    Fixed x = 0, y = 0;
    bool operator==(const FixedPoint&) const = default;
};

// Rounded to the nearest 1/65536 and kept within the 16.16 range.
Fixed X2Fix(double x);
double Fix2X(Fixed f);

plat::Rect CGRectToRect(const plat::CGRect& r);
plat::CGRect RectToCGRect(const plat::Rect& r);
FixedRect CGRectToFixedRect(const plat::CGRect& r);
plat::CGRect FixedRectToCGRect(const FixedRect& r);
plat::Point CGPointToPoint(const plat::CGPoint& p);
plat::CGPoint PointToCGPoint(const plat::Point& p);
FixedPoint CGPointToFixedPoint(const plat::CGPoint& p);
plat::CGPoint FixedPointToCGPoint(const FixedPoint& p);

} // namespace Widgetry
