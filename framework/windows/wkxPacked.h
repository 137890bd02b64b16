#pragma once
// Points and rectangles as they travel in 32-bit words: a point holds x in
// the low half and y in the high half, both signed; a rectangle is two such
// points, top-left then bottom-right.

#include "framework/graphics/rects.h"

#include <cstdint>

struct wkxPackedRect {
    uint32_t topLeft = 0;
    uint32_t bottomRight = 0;
    bool operator==(const wkxPackedRect&) const = default;
};

constexpr uint32_t wkxPackPoint(dcPoint p) {
    return uint32_t(uint16_t(p.y)) << 16 | uint16_t(p.x);
}
constexpr dcPoint wkxUnpackPoint(uint32_t word) {
    return {int16_t(uint16_t(word & 0xFFFF)), int16_t(uint16_t(word >> 16))};
}
constexpr wkxPackedRect wkxPackRect(const dcRect& r) {
    return {wkxPackPoint({r.left, r.top}), wkxPackPoint({r.right, r.bottom})};
}
constexpr dcRect wkxUnpackRect(const wkxPackedRect& r) {
    const dcPoint a = wkxUnpackPoint(r.topLeft), b = wkxUnpackPoint(r.bottomRight);
    return {a.x, a.y, b.x, b.y};
}
