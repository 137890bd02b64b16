#pragma once
// A pixel surface: a rectangle of pixels of depth 1, 8, 16 or 32 in one
// buffer of rows (see PixelFormat.h for how each depth lies in memory),
// owned by the surface or borrowed from its maker, with a colour table for
// the indexed depths.

#include "platform/gfx/ColorTable.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class Surface {
  public:
    // Largest width or height: coordinates above the pixel layer are 16-bit.
    static constexpr int kMaxSide = 32767;
    // Largest row: a 32-bit row of kMaxSide pixels with room for padding.
    static constexpr size_t kMaxRowBytes = size_t(kMaxSide) * 4 + 64;

    // A zero-filled surface of its own. rowBytes 0 means the least whole
    // number of bytes for a row. NULL for an unsupported depth, a side out of
    // 1..kMaxSide, a rowBytes too small for a row, or no memory.
    static std::shared_ptr<Surface> create(int width, int height, int depth, size_t rowBytes = 0);
    // A surface over a caller's buffer of height * rowBytes bytes, which must
    // outlive it. NULL for bad sizes or a NULL buffer.
    static std::shared_ptr<Surface> wrap(void* pixels, int width, int height, int depth,
                                         size_t rowBytes);

    static size_t minRowBytes(int width, int depth) { return (size_t(width) * depth + 7) / 8; }

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    size_t rowBytes() const { return rowBytes_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    uint8_t* data() { return pixels_; }
    const uint8_t* data() const { return pixels_; }
    uint8_t* row(int y) { return pixels_ + size_t(y) * rowBytes_; }
    const uint8_t* row(int y) const { return pixels_ + size_t(y) * rowBytes_; }

    // Indexed depths only (NULL otherwise); starts as the standard table.
    const ColorTable* colorTable() const { return table_.get(); }
    const std::shared_ptr<const ColorTable>& colorTableRef() const { return table_; }
    void setColorTable(std::shared_ptr<const ColorTable> table);
    bool sameFormat(const Surface& other) const;

    // Pixel values at (x, y), which must lie inside the surface.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t value);

    // The colour a pixel value shows, and the value of a colour (opaque for
    // 32 bits, the nearest table entry for indexed depths).
    RGB colorOf(uint32_t value) const;
    uint32_t valueOf(RGB color) const;

  private:
    Surface(int width, int height, int depth, size_t rowBytes, uint8_t* pixels);

    int width_;
    int height_;
    int depth_;
    size_t rowBytes_;
    uint8_t* pixels_;
    std::vector<uint8_t> own_;
    std::shared_ptr<const ColorTable> table_;
};

using SurfaceRef = std::shared_ptr<Surface>;

} // namespace plat
