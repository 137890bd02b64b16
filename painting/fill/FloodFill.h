#pragma once
// The flood fill of the fill tools: from a seed pixel of a 32-bit canvas
// it marks, in an 8-bit coverage mask, every pixel connected to the seed
// (left, right, up, down) whose colour is near the seed's, then traces and
// smooths the filled area's outline into the mask so the edge is soft.

#include "platform/gfx/CoverageMask.h"
#include "platform/gfx/Surface.h"

#include <cstdint>

namespace Pictorion {

// Spans recorded for the soft edge; a larger fill is left hard-edged.
constexpr uint32_t kMaxSmoothedSpans = 12287;

// `canvasRect` is the area of the canvas to fill within and `maskRect` the
// same area in mask coordinates (same size). The mask is cleared whole
// first. Colours match when their red, green and blue are the seed's, or
// when the sum of the channels' squared differences is below
// 765 * tolerance; alpha never counts. On return `canvasRect` is the
// filled box and `maskRect` that box in mask coordinates. False, with
// nothing changed, for a canvas that is not 32-bit, a seed outside
// `canvasRect`, or rectangles that do not lie in their images or differ
// in size.
bool FloodFillMask(const plat::Surface& canvas, plat::CoverageMask& mask, plat::Rect& canvasRect,
                   plat::Rect& maskRect, int seedX, int seedY, int tolerance);

} // namespace Pictorion
