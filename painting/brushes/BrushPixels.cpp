#include "painting/brushes/BrushPixels.h"

#include "framework/graphics/ports.h"

namespace Pictorion {

BrushPixels::BrushPixels(uint16_t port) : port_(port) {
    if (!port) return;
    const int32_t previous = dcSetPort(port);
    if (previous < 0) return;
    open_ = dcLockPixels(&d_) == 0 && d_.pixels;
    dcSetPort(uint16_t(previous));
}

BrushPixels::~BrushPixels() {
    if (!open_) return;
    const int32_t previous = dcSetPort(port_);
    dcUnlockPixels(&d_);
    if (previous >= 0) dcSetPort(uint16_t(previous));
}

dcRect BrushPixels::Bounds() const {
    return {d_.logicalTopLeft.x, d_.logicalTopLeft.y, d_.logicalBottomRight.x,
            d_.logicalBottomRight.y};
}

// Logical (x, y) lies at the port rectangle's corner plus its distance from
// the logical top-left; the buffer may start before the port rectangle.
uint8_t* BrushPixels::At(int x, int y) const {
    const int px = x - d_.logicalTopLeft.x + d_.portRect.left - d_.bufferBounds.left;
    const int py = y - d_.logicalTopLeft.y + d_.portRect.top - d_.bufferBounds.top;
    return static_cast<uint8_t*>(d_.pixels) + ptrdiff_t(py) * RowBytes() +
           ptrdiff_t(px) * (d_.depth / 8);
}

} // namespace Pictorion
