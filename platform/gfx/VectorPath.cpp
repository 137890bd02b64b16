/*
 * Adds rectangles to a path through its basic calls and measures the box that a path can cover.
 */
#include "platform/gfx/VectorPath.h"

#include <cmath>
#include <limits>

namespace plat {

void VectorPath::rectangle(double x, double y, double width, double height) {
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    closePath();
}

Rect VectorPath::bounds(double margin) const {
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    auto add = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (const Element& e : elements_) {
        const int n = e.op == Op::Curve ? 3 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < n; ++i)
            add(e.x[i], e.y[i]);
    }
    // With no point added, left is still +infinity and right -infinity; a path of closes alone
    // ends here too.
    if (left > right) return {};
    // Keep far-off points from overflowing the integer rectangle.
    constexpr double kFar = 1 << 20;
    auto clampFar = [](double v) { return std::fmax(-kFar, std::fmin(kFar, v)); };
    // With a margin of 1, x from 2.3 to 7.2 widens to 1.3 and 8.2 and becomes 1 to 9.
    return {int(std::floor(clampFar(left - margin))), int(std::floor(clampFar(top - margin))),
            int(std::ceil(clampFar(right + margin))), int(std::ceil(clampFar(bottom + margin)))};
}

} // namespace plat
