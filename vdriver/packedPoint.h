#pragma once
// A point passed in 32 bits: y in the high, x in the low 16 bits, both
// signed.

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

constexpr int32_t PackPoint(int16_t x, int16_t y) {
    return int32_t(uint32_t(uint16_t(y)) << 16 | uint16_t(x));
}
constexpr int16_t PackedX(int32_t p) {
    return int16_t(uint16_t(uint32_t(p)));
}
constexpr int16_t PackedY(int32_t p) {
    return int16_t(uint16_t(uint32_t(p) >> 16));
}
// The rectangle of two packed corners.
inline dcRect PackedRect(int32_t topLeft, int32_t bottomRight) {
    return dcRect{PackedX(topLeft), PackedY(topLeft), PackedX(bottomRight), PackedY(bottomRight)};
}
// The point moved by a packed offset.
constexpr int32_t PackedMoved(int32_t point, int32_t move) {
    return PackPoint(int16_t(PackedX(point) + PackedX(move)),
                     int16_t(PackedY(point) + PackedY(move)));
}

} // namespace Pictorion
