#pragma once
// Drawing styled text on the current port: a range of a styled layout drawn
// with the line that holds the range's start at a point, and the highlight
// of a range as laid out there. Points are 16.16 fixed point in the port's
// coordinates; the text keeps the layout's own sizes.

#include "framework/graphics/dcColor.h"
#include "framework/graphics/dcFixed.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>

namespace plat {
class StyledLayout;
}

// The status for a missing layout.
constexpr int32_t dcErrNoLayout = -50;

// Draws the range within the port's clip and the clip region (none: the
// port's clip only). 0; 10867 without a current port.
int32_t dcDrawATSUText(const plat::StyledLayout* layout, uint32_t start, uint32_t length, Fixed x,
                       Fixed y, memObject* clip);
// The region becomes the highlight of the range drawn at (x, y), in the
// port's coordinates. 0; 10867 without a current port.
int32_t dcGetATSUTextHighlight(const plat::StyledLayout* layout, Fixed x, Fixed y, uint32_t start,
                               uint32_t length, memObject* region);

// Underlines a range laid out over `count` lines at the y positions, with a
// 2-pixel pen in the colour, cut to the clip: on one line from startX to
// endX; on several from startX to the clip's right edge on the first,
// across the clip on the middle ones and from its left edge to endX on the
// last. 0; 10867 without a current port.
int32_t dcDrawRangeUnderline(int16_t startX, int16_t endX, uint16_t count, const int16_t* ys,
                             const dcRect& clip, dcColor color);
