#include "frameworks/widgetry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Widgetry {
namespace {

// Truncated toward zero and kept in 16 bits.
int16_t to16(double v) {
    if (!(v == v)) return 0; // NaN
    double t = std::trunc(v);
    return int16_t(std::clamp(t, -32768.0, 32767.0));
}

} // namespace

Fixed X2Fix(double x) {
    if (!(x == x)) return 0;
    double f = std::round(x * 65536.0);
    return Fixed(std::clamp(f, -2147483648.0, 2147483647.0));
}

double Fix2X(Fixed f) {
    return f / 65536.0;
}

plat::Rect CGRectToRect(const plat::CGRect& r) {
    double x0 = std::min(r.origin.x, r.origin.x + r.size.width);
    double x1 = std::max(r.origin.x, r.origin.x + r.size.width);
    double y0 = std::min(r.origin.y, r.origin.y + r.size.height);
    double y1 = std::max(r.origin.y, r.origin.y + r.size.height);
    return {to16(x0), to16(y0), to16(x1), to16(y1)};
}

plat::CGRect RectToCGRect(const plat::Rect& r) {
    return {{double(r.left), double(r.top)},
            {std::abs(double(r.right) - r.left), std::abs(double(r.bottom) - r.top)}};
}

FixedRect CGRectToFixedRect(const plat::CGRect& r) {
    double x0 = std::min(r.origin.x, r.origin.x + r.size.width);
    double x1 = std::max(r.origin.x, r.origin.x + r.size.width);
    double y0 = std::min(r.origin.y, r.origin.y + r.size.height);
    double y1 = std::max(r.origin.y, r.origin.y + r.size.height);
    return {X2Fix(x0), X2Fix(y0), X2Fix(x1), X2Fix(y1)};
}

plat::CGRect FixedRectToCGRect(const FixedRect& r) {
    return {{Fix2X(r.left), Fix2X(r.top)},
            {std::abs(Fix2X(r.right) - Fix2X(r.left)), std::abs(Fix2X(r.bottom) - Fix2X(r.top))}};
}

plat::Point CGPointToPoint(const plat::CGPoint& p) {
    return {to16(p.y), to16(p.x)};
}
plat::CGPoint PointToCGPoint(const plat::Point& p) {
    return {double(p.h), double(p.v)};
}
FixedPoint CGPointToFixedPoint(const plat::CGPoint& p) {
    return {X2Fix(p.x), X2Fix(p.y)};
}
plat::CGPoint FixedPointToCGPoint(const FixedPoint& p) {
    return {Fix2X(p.x), Fix2X(p.y)};
}

} // namespace Widgetry
