/*
 * Edits a square of stamp pixels in memory that the caller owns and must keep alive, since
 * StampSquare holds just a span and a side. Changes therefore show in that buffer at once; mirrors
 * and turns are built in a second buffer and copied back. The oval functions keep no state either:
 * the caller carries the rectangle from start through each growth to the end test, and
 * StampFillOval paints it. Palette pixels are turned into the same byte layout that the square
 * uses.
 */
#include "paintzone/stampeditor/StampGrid.h"

#include "framework/bitmaps/bmRecord.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

uint32_t StampPixel(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t bytes[4] = {alpha, red, green, blue};
    uint32_t pixel;
    // Copying bytes instead of shifting keeps alpha first in memory on any byte order; the numeric
    // value of the word differs between machines.
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

namespace {
uint8_t byteOf(uint32_t pixel, int n) {
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, 4);
    return bytes[n];
}
} // namespace

uint8_t StampPixelAlpha(uint32_t pixel) {
    return byteOf(pixel, 0);
}
uint8_t StampPixelRed(uint32_t pixel) {
    return byteOf(pixel, 1);
}
uint8_t StampPixelGreen(uint32_t pixel) {
    return byteOf(pixel, 2);
}
uint8_t StampPixelBlue(uint32_t pixel) {
    return byteOf(pixel, 3);
}

int32_t StampGridCell(int32_t offset, int32_t n, int32_t span) {
    if (span <= 0) return -1;
    // The 64-bit product cannot overflow. Offset 150 of 300 with 128 cells gives 64; offset 300
    // gives 128, one past the last cell, so the result still needs a bounds check.
    return int32_t(int64_t(offset) * n / span);
}

bool StampSquare::Set(int32_t column, int32_t row, uint32_t pixel) {
    // At makes no such check, so this test is what keeps a write inside the buffer.
    if (!Contains(column, row)) return false;
    pixels_[size_t(row * n_ + column)] = pixel;
    return true;
}

// The run of the replace colour through the cell takes the colour; then
// the same from every column of the run on the row below and the row above.
// Each run stops at the first pixel of another colour.
void StampSquare::fillRun(int32_t column, int32_t row, uint32_t replace, uint32_t colour) {
    struct Seed {
        int32_t column, row;
    };
    // A list of seeds takes the place of recursion, so a large area cannot exhaust the call stack.
    std::vector<Seed> seeds{{column, row}};
    while (!seeds.empty()) {
        const Seed s = seeds.back();
        seeds.pop_back();
        // The same cell may be queued several times; once painted it no longer matches and is
        // dropped here. Contains must come first, as the starting cell may lie outside.
        if (!Contains(s.column, s.row) || At(s.column, s.row) != replace) continue;
        int32_t left = s.column, right = s.column;
        while (left > 0 && At(left - 1, s.row) == replace)
            --left;
        while (right < n_ - 1 && At(right + 1, s.row) == replace)
            ++right;
        for (int32_t c = left; c <= right; ++c)
            Set(c, s.row, colour);
        for (int32_t c = left; c <= right; ++c) {
            if (s.row + 1 < n_) seeds.push_back({c, s.row + 1});
            if (s.row > 0) seeds.push_back({c, s.row - 1});
        }
    }
}

void StampSquare::Fill(int32_t column, int32_t row, uint32_t replace, uint32_t colour) {
    // Without this, painted cells would still match the replace colour and the fill would never
    // end.
    if (replace == colour) return;
    fillRun(column, row, replace, colour);
}

void StampSquare::Recolour(uint32_t replace, uint32_t colour) {
    for (uint32_t& p : pixels_)
        if (p == replace) p = colour;
}

// The scratch must be separate memory, or pixels would be overwritten before they are read, and at
// least as long as the square's span, whose size sets the copy back.
void StampSquare::MirrorHorizontally(std::span<uint32_t> scratch) {
    for (int32_t r = 0; r < n_; ++r)
        for (int32_t c = 0; c < n_; ++c)
            scratch[size_t(r * n_ + (n_ - 1 - c))] = At(c, r);
    std::copy(scratch.begin(), scratch.begin() + pixels_.size(), pixels_.begin());
}

void StampSquare::MirrorVertically(std::span<uint32_t> scratch) {
    for (int32_t r = 0; r < n_; ++r)
        for (int32_t c = 0; c < n_; ++c)
            scratch[size_t((n_ - 1 - r) * n_ + c)] = At(c, r);
    std::copy(scratch.begin(), scratch.begin() + pixels_.size(), pixels_.begin());
}

void StampSquare::Rotate(std::span<uint32_t> scratch) {
    for (int32_t r = 0; r < n_; ++r)
        for (int32_t c = 0; c < n_; ++c)
            scratch[size_t(c * n_ + (n_ - 1 - r))] = At(c, r);
    std::copy(scratch.begin(), scratch.begin() + pixels_.size(), pixels_.begin());
}

dcRect StampClearOvalStart(int32_t side) {
    // Side 32 starts at left 17, top 15, right 19, bottom 17, a 2 by 2 oval; an odd side starts 3
    // by 3.
    const int32_t half = side / 2, odd = side % 2;
    dcRect r;
    r.left = int16_t(half + 1);
    r.top = int16_t(half - 1);
    r.right = int16_t(half + odd + 3);
    r.bottom = int16_t(half + odd + 1);
    return r;
}

bool StampClearOvalDone(const dcRect& oval, int32_t side) {
    // One edge past the square is enough; it does not mean that the oval covers the corners.
    return oval.left < 0 || oval.top < 0 || oval.right > side || oval.bottom > side;
}

dcRect StampClearOvalGrown(const dcRect& oval, int32_t side) {
    // Whole pixels: side 32 and side 40 both step by 2, and it takes a side of at least 16 to
    // grow.
    const int16_t step = int16_t(side / 16);
    return {int16_t(oval.left - step), int16_t(oval.top - step), int16_t(oval.right + step),
            int16_t(oval.bottom + step)};
}

// A centre (x, y) is inside when ((x - cx) / rx)^2 + ((y - cy) / ry)^2 <= 1.
void StampFillOval(std::span<uint32_t> pixels, int32_t side, const dcRect& oval, uint32_t pixel) {
    const double rx = (oval.right - oval.left) / 2.0, ry = (oval.bottom - oval.top) / 2.0;
    // An empty or inverted rectangle paints nothing, which also avoids dividing by zero below.
    if (rx <= 0 || ry <= 0) return;
    const double cx = oval.left + rx, cy = oval.top + ry;
    // The loops are clipped to the square, but centre and radii come from the full rectangle, so
    // an oval reaching outside keeps its shape.
    const int32_t top = std::max<int32_t>(oval.top, 0),
                  bottom = std::min<int32_t>(oval.bottom, side);
    const int32_t left = std::max<int32_t>(oval.left, 0),
                  right = std::min<int32_t>(oval.right, side);
    for (int32_t r = top; r < bottom; ++r)
        for (int32_t c = left; c < right; ++c) {
            const double dx = (c + 0.5 - cx) / rx, dy = (r + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) pixels[size_t(r * side + c)] = pixel;
        }
}

std::optional<uint32_t> StampPaletteColour(uint16_t depthCode, uint32_t raw) {
    if (depthCode == bmDepth16) {
        if (!(raw & 0x8000)) return std::nullopt;
        // Scales 5 bits to 8, truncating: 31 gives 255 and 16 gives 131.
        auto channel = [&](int shift) { return uint8_t(((raw >> shift) & 0x1F) * 255 / 31); };
        return StampPixel(255, channel(10), channel(5), channel(0));
    }
    if (depthCode == bmDepth32) {
        if ((raw >> 24) != 0xFF) return std::nullopt;
        // The raw word is taken apart by value and rebuilt by memory order, so it cannot simply be
        // returned unchanged.
        return StampPixel(255, uint8_t(raw >> 16), uint8_t(raw >> 8), uint8_t(raw));
    }
    return std::nullopt;
}

} // namespace Pictorion
