/*
 * Converts rectangles and points between three number forms: 16-bit integers, doubles and 16.16
 * fixed point. Integer results go through to16 and fixed ones through X2Fix, so NaN becomes 0 and
 * large values stop at the ends of the range. Rectangles coming from doubles first pass through
 * cornersOf, which puts the smaller edge first.
 */
#include "frameworks/widgetry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Widgetry {
namespace {

// Truncated toward zero and kept in 16 bits.
int16_t to16(double v) {
    if (!(v == v)) return 0; // NaN
    double t = std::trunc(v);
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined. -3.7 gives -3 and 40000 gives 32767.
    return int16_t(std::clamp(t, -32768.0, 32767.0));
}

// A rectangle's corners with a negative width or height turned over.
struct Corners {
    double x0, y0, x1, y1;
};
Corners cornersOf(const plat::CGRect& r) {
    // x = 5 with width -10 gives the edges -5 and 5.
    const double x = r.origin.x + r.size.width, y = r.origin.y + r.size.height;
    return {std::min(r.origin.x, x), std::min(r.origin.y, y), std::max(r.origin.x, x),
            std::max(r.origin.y, y)};
}

} // namespace

Fixed X2Fix(double x) {
    if (!(x == x)) return 0;
    // 1.5 becomes 98304; halves round away from zero.
    double f = std::round(x * 65536.0);
    return Fixed(std::clamp(f, -2147483648.0, 2147483647.0));
}

double Fix2X(Fixed f) {
    return f / 65536.0;
}

plat::Rect CGRectToRect(const plat::CGRect& r) {
    const Corners c = cornersOf(r);
    return {to16(c.x0), to16(c.y0), to16(c.x1), to16(c.y1)};
}

plat::CGRect RectToCGRect(const plat::Rect& r) {
    return {{double(r.left), double(r.top)},
            {std::abs(double(r.right) - r.left), std::abs(double(r.bottom) - r.top)}};
}

FixedRect CGRectToFixedRect(const plat::CGRect& r) {
    const Corners c = cornersOf(r);
    return {X2Fix(c.x0), X2Fix(c.y0), X2Fix(c.x1), X2Fix(c.y1)};
}

plat::CGRect FixedRectToCGRect(const FixedRect& r) {
    return {{Fix2X(r.left), Fix2X(r.top)},
            {std::abs(Fix2X(r.right) - Fix2X(r.left)), std::abs(Fix2X(r.bottom) - Fix2X(r.top))}};
}

plat::Point CGPointToPoint(const plat::CGPoint& p) {
    // Point holds v before h, so y comes first here.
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
