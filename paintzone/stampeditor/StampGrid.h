#pragma once
// The stamp editor's square of n x n pixels and what the child does to it:
// a grid cell under a point, setting a cell, the scan-line fill, mirrors
// and the quarter turn, the growing oval of the clear, and the colour a
// palette pixel gives. Pixels are 32-bit words whose bytes lie in memory
// as alpha, red, green, blue; all four 255 (opaque white) is an empty
// pixel, which the stamp tools do not print.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Pictorion {

constexpr uint32_t kEmptyStampPixel = 0xFFFFFFFF;

// The word whose bytes in memory are alpha, red, green, blue.
uint32_t StampPixel(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
// Its bytes.
uint8_t StampPixelAlpha(uint32_t pixel);
uint8_t StampPixelRed(uint32_t pixel);
uint8_t StampPixelGreen(uint32_t pixel);
uint8_t StampPixelBlue(uint32_t pixel);

// The cell along one side under an offset into a span divided into n
// cells: offset x n / span, in 32-bit arithmetic (a 300-pixel grid of 128
// cells passes 16 bits). -1 for an empty span.
int32_t StampGridCell(int32_t offset, int32_t n, int32_t span);

// The editor's square of side n, row after row.
class StampSquare {
  public:
    explicit StampSquare(std::span<uint32_t> pixels, int32_t side) : pixels_(pixels), n_(side) {}

    int32_t Side() const { return n_; }
    bool Contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < n_ && row < n_;
    }
    uint32_t At(int32_t column, int32_t row) const { return pixels_[size_t(row * n_ + column)]; }
    // Outside the square nothing changes (false).
    bool Set(int32_t column, int32_t row, uint32_t pixel);

    // From the cell, every pixel of the replace colour reached along rows
    // and columns takes the colour; nothing when the two are the same.
    void Fill(int32_t column, int32_t row, uint32_t replace, uint32_t colour);
    // Every pixel of the replace colour, connected or not, takes the colour.
    void Recolour(uint32_t replace, uint32_t colour);
    // Left to right (the pixel of column c goes to n - 1 - c), or top to
    // bottom; through the scratch square.
    void MirrorHorizontally(std::span<uint32_t> scratch);
    void MirrorVertically(std::span<uint32_t> scratch);
    // A quarter turn clockwise: row r, column c goes to row c, column
    // n - 1 - r.
    void Rotate(std::span<uint32_t> scratch);

  private:
    void fillRun(int32_t column, int32_t row, uint32_t replace, uint32_t colour);
    std::span<uint32_t> pixels_;
    int32_t n_;
};

// The clear's oval: where it starts for a side n, and whether it has grown
// past the square.
dcRect StampClearOvalStart(int32_t side);
bool StampClearOvalDone(const dcRect& oval, int32_t side);
// Grown by n / 16 on each side.
dcRect StampClearOvalGrown(const dcRect& oval, int32_t side);
// The pixels of the square whose centres lie inside the oval of the
// rectangle take the pixel.
void StampFillOval(std::span<uint32_t> pixels, int32_t side, const dcRect& oval, uint32_t pixel);

// The colour a raw palette pixel gives: a 16-bit pixel (1-5-5-5) counts
// when its top bit is set, each channel c becoming c x 255 / 31, opaque; a
// 32-bit pixel (0xAARRGGBB as read) when its alpha is 255. Other depths
// and other pixels give none.
std::optional<uint32_t> StampPaletteColour(uint16_t depthCode, uint32_t raw);

} // namespace Pictorion
