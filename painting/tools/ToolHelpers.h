#pragma once
// Helpers the tools of every family share: random numbers and jitter, the
// region of a port's inked pixels, and the byte swap around drawing through
// the shared OpenGL context.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace swf {
class swfOpenGLRenderingContext;
}

namespace Pictorion {

// A row with more runs than this makes RegionFromPixels give the port's
// whole rectangle.
constexpr int kRegionFromPixelsMaxRuns = 50;

// RandomInRange(lo, hi) truncated to 16 bits.
int16_t RandomShort(int16_t lo, int16_t hi);
// x' = x - RandomInRange(-r, r), then y' likewise (x drawn first).
int32_t JitterPoint(int32_t point, int16_t radius);
// The region of the pixels of a 32-bit port inside the rectangle that have
// the key colour's red, green and blue, or with no key that are not white
// (red, green and blue not all 255, whatever the alpha). A row of more than
// 50 runs gives the port's whole rectangle instead. NULL when nothing
// matches, when the port is not 32 bits deep or the rectangle misses its
// pixels. The caller disposes the region; the current port is kept.
memObject* RegionFromPixels(uint16_t port, const dcRect& r, const dcColor* key);
// Reverses the byte order of every 32-bit pixel in the rectangle of the
// context's pixel buffer, clamped to the buffer, row by row from the top;
// nothing when the buffer cannot be described.
void SwapPixelBytesInRect(swf::swfOpenGLRenderingContext* context, int16_t left, int16_t top,
                          int16_t right, int16_t bottom);

} // namespace Pictorion
