#pragma once
// An 8-bit coverage mask: one byte a pixel, 0 untouched, 255 covered, in
// rows of its own row bytes. Unlike an 8-bit surface it has no colour
// table: the byte is the coverage itself. Paths are painted into it at
// full coverage, and a 32-bit image is laid onto a surface through it.

#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/VectorPath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class CoverageMask {
  public:
    // A cleared mask; NULL for a side out of 1..Surface::kMaxSide or no memory.
    static std::unique_ptr<CoverageMask> create(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows are padded to a multiple of 4 bytes.
    size_t rowBytes() const { return rowBytes_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    uint8_t* row(int y) { return bytes_.data() + size_t(y) * rowBytes_; }
    const uint8_t* row(int y) const { return bytes_.data() + size_t(y) * rowBytes_; }
    uint8_t at(int x, int y) const { return row(y)[x]; }
    void clear();

    // Paints every figure of the path at 255: filled with the non-zero
    // rule, then stroked 1 pixel wide (antialiased, so the edge is soft).
    // Coordinates are mask pixels, y downward. False when no drawing
    // context can be had; the mask is then unchanged.
    bool paint(const VectorPath& path);

  private:
    CoverageMask(int width, int height, size_t rowBytes);
    int width_;
    int height_;
    size_t rowBytes_;
    std::vector<uint8_t> bytes_;
};

// Lays the 32-bit image `fill` onto the 32-bit surface `canvas` through the
// mask: every canvas pixel p of `canvasRect` becomes
//   fill · m + p · (1 − m),  m = mask / 255,
// where the pixel's fill and mask bytes lie at the same offset from
// `fillOrigin` and `maskOrigin` as p from the rectangle's top-left. Only
// pixels inside `clip` (canvas coordinates; none means everywhere) and
// inside all three images change. False, with nothing changed, when a
// surface is not 32-bit.
bool compositeThroughMask(Surface& canvas, Rect canvasRect, const Surface& fill,
                          PixelPoint fillOrigin, const CoverageMask& mask, PixelPoint maskOrigin,
                          const Region* clip);

} // namespace plat
