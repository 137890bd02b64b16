#pragma once
// Direct access to the pixels of one port for the length of a dab: the
// port is made current for the lock, the port that was current comes back,
// and the destructor makes it current once more to unlock it. Addresses
// are taken in the port's logical coordinates.

#include "framework/graphics/dcPixels.h"

#include <cstdint>

namespace Pictorion {

class BrushPixels {
  public:
    // Nothing is opened for port 0 or a port that cannot be locked.
    explicit BrushPixels(uint16_t port);
    ~BrushPixels();
    BrushPixels(const BrushPixels&) = delete;
    BrushPixels& operator=(const BrushPixels&) = delete;

    bool IsOpen() const { return open_; }
    const dcPixelDescription& Description() const { return d_; }
    int32_t RowBytes() const { return int32_t(d_.rowBytes); }
    uint16_t Depth() const { return d_.depth; }
    // The port's logical rectangle.
    dcRect Bounds() const;
    // The address of the pixel at logical (x, y); the caller keeps inside
    // Bounds().
    uint8_t* At(int x, int y) const;

  private:
    uint16_t port_ = 0;
    bool open_ = false;
    dcPixelDescription d_{};
};

} // namespace Pictorion
