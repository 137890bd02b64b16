#include "framework/graphics/rects.h"

#include <algorithm>

namespace {

int16_t swap16(int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    return static_cast<int16_t>(static_cast<uint16_t>((u << 8) | (u >> 8)));
}

} // namespace

int rectEqual(const dcRect& a, const dcRect& b) {
    if (rectIsEmpty(a) && rectIsEmpty(b)) return 1;
    return a == b ? 1 : 0;
}

int rectSect(dcRect& a, const dcRect& b) {
    a = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
    if (!rectIsEmpty(a)) return 1;
    a = {};
    return 0;
}

dcRect& rectUnion(dcRect& a, const dcRect& b) {
    if (rectIsEmpty(a)) {
        a = rectIsEmpty(b) ? dcRect{} : b;
        return a;
    }
    if (rectIsEmpty(b)) return a;
    a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
         std::max(a.bottom, b.bottom)};
    return a;
}

dcPoint& rectPinPoint(const dcRect& r, dcPoint& p) {
    if (p.x < r.left) p.x = r.left;
    if (p.x > r.right) p.x = r.right;
    if (p.y < r.top) p.y = r.top;
    if (p.y > r.bottom) p.y = r.bottom;
    return p;
}

dcPoint& rectPinPointInside(const dcRect& r, dcPoint& p) {
    rectPinPoint(r, p);
    if (p.x > r.right - 1) p.x = static_cast<int16_t>(r.right - 1);
    if (p.y > r.bottom - 1) p.y = static_cast<int16_t>(r.bottom - 1);
    return p;
}

void rectSwapBytes(dcRect& r) {
    rectSwapCopy(r, r);
}

void rectSwapCopy(const dcRect& source, dcRect& destination) {
    destination = {swap16(source.left), swap16(source.top), swap16(source.right),
                   swap16(source.bottom)};
}
