/*
 * Converts between integer and floating rectangles and flips coordinates for drawing. The
 * rectangle functions all pass through CGRectStandardize, so negative sides are accepted
 * everywhere.
 */
#include "plugins/photopane/PhotopaneDrawing.h"

#include <climits>
#include <cmath>

namespace {

int16_t side(double v) {
    // The range is tested before the cast because converting an out-of-range double is undefined;
    // NaN fails the test too.
    const int32_t whole = (v >= double(INT32_MIN) && v <= double(INT32_MAX)) ? int32_t(v) : INT32_MIN;
    // Only the low 16 bits survive: 70000 becomes 4464, and INT32_MIN becomes 0.
    return int16_t(whole);
}

} // namespace

plat::CGRect CGRectStandardize(const plat::CGRect& r) {
    plat::CGRect out = r;
    // The same area with a positive side: x 10 with width -4 becomes x 6 with width 4.
    if (out.size.width < 0) {
        out.origin.x += out.size.width;
        out.size.width = -out.size.width;
    }
    if (out.size.height < 0) {
        out.origin.y += out.size.height;
        out.size.height = -out.size.height;
    }
    return out;
}

plat::CGRect CGRectIntegral(const plat::CGRect& r) {
    const plat::CGRect s = CGRectStandardize(r);
    // Both edges are rounded, not the size: x 1.2 with width 2.5 spans 1 to 4, so the width
    // becomes 3.
    const double left = std::floor(s.origin.x), top = std::floor(s.origin.y);
    const double right = std::ceil(s.origin.x + s.size.width);
    const double bottom = std::ceil(s.origin.y + s.size.height);
    return {{left, top}, {right - left, bottom - top}};
}

plat::Rect RectFromCGRect(const plat::CGRect& r) {
    const plat::CGRect i = CGRectIntegral(r);
    const plat::CGPoint min = RectOrigin(i), max = RectMaxPoint(i);
    return {side(min.x), side(min.y), side(max.x), side(max.y)};
}

plat::CGRect CGRectFromRect(const plat::Rect& r) {
    return CGRectStandardize({{double(r.left), double(r.top)},
                              {double(r.right) - r.left, double(r.bottom) - r.top}});
}

plat::CGPoint RectOrigin(const plat::CGRect& r) {
    const plat::CGRect s = CGRectStandardize(r);
    return s.origin;
}

plat::CGPoint RectMaxPoint(const plat::CGRect& r) {
    const plat::CGRect s = CGRectStandardize(r);
    return {s.origin.x + s.size.width, s.origin.y + s.size.height};
}

void IntersectClipRect(plat::GraphicsPort& port, const plat::Rect& r) {
    plat::Region clip = port.clip();
    clip.sect(plat::Region(r));
    port.setClip(clip);
}

void SetContextToPortCoordinates(plat::DrawContext& context, const plat::GraphicsPort& port) {
    const plat::Rect portRect = port.portRect();
    // A point (x, y) lands at (x - left, bottom - y).
    context.translate(-portRect.left, portRect.bottom);
    context.scale(1, -1);
}

void DrawImageFlipped(plat::DrawContext& context, const plat::CGRect& r, const plat::CGImage& image) {
    StCGStateSaver saved(context);
    // Moves the origin to the rectangle's bottom edge, so that after the flip the image's top
    // meets the rectangle's top.
    context.translate(r.origin.x, r.origin.y + r.size.height);
    context.scale(1, -1);
    context.drawImage({{0, 0}, r.size}, image);
}
