#pragma once
// The rectangles of a picture file's header entries are kept in document
// coordinates, in which the canvas spans {112, 48, 712, 500}, and in screen
// coordinates in memory. The scale factors are single precision:
// sx = canvas width / 600 and sy = canvas height / 452, and round(v) is
// trunc(v + 0.5) for v >= 0 and -trunc(0.5 - v) below, so that a
// rectangle left or above the document keeps its place through a save and
// a load.
//   - the background ('tBMP' 1) is only scaled:
//       to the document x' = round(x * (1 / sx)), to the screen
//       x = round(x' * sx), and y likewise with sy;
//   - the thumbnail ('tTHM') and every other 'tBMP' are stored unchanged;
//   - every other type is mapped point by point:
//       x' = round((x - canvas.left) * (1 / sx) + 112),
//       x = round((x' - 112) * sx + canvas.left), y likewise with 48, sy and
//       canvas.top.
// Results beyond the 16-bit range are pinned to it.

#include "framework/graphics/rects.h"
#include "interface/layout/RDocumentTransformer.h"

#include <cstdint>

namespace Pictorion {

constexpr dcRect kDocumentRect = RDocumentTransformer::kDocumentRect;

dcRect EntryRectToDocument(const dcRect& screen, uint32_t type, int16_t id, const dcRect& canvas);
dcRect EntryRectToScreen(const dcRect& document, uint32_t type, int16_t id, const dcRect& canvas);

} // namespace Pictorion
