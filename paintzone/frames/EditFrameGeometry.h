#pragma once
// The rules an edit frame lays its parts out and limits its drags by, as
// plain functions of rectangles and points (stage coordinates; right and
// bottom exclusive).

#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

// The corners of a frame, in the order the frame numbers them.
enum ECorner : int16_t {
    kNoCorner = -1,
    kTopLeftCorner = 0,
    kBottomLeftCorner = 1,
    kTopRightCorner = 2,
    kBottomRightCorner = 3,
};

// r grown by d on every side (shrunk for a negative d).
dcRect GrownRect(const dcRect& r, int d);

// At least this much of a dragged frame stays on the canvas on each axis.
constexpr int16_t kFrameKeepInside = 10;

// The rectangle the bounds of a frame of r's size must stay inside while it
// is dragged: the canvas grown by (width - keep) on the left and right and
// by (height - keep) at the top and bottom.
dcRect FrameMoveLimits(const dcRect& canvas, const dcRect& r, int16_t keep = kFrameKeepInside);

// Where bounds dragged by (dx, dy) end up inside the limits: a rectangle
// larger than them keeps to their left or top.
dcRect KeepInside(const dcRect& bounds, int dx, int dy, const dcRect& limits);

// The arrow-key nudge of bounds inside the limits: the key (37 left, 38 up,
// 39 right, 40 down) moves by the step or the distance left to the limit,
// whichever is smaller. The move as (dx, dy); (0, 0) for other keys.
dcPoint NudgeMove(int16_t key, int16_t step, const dcRect& bounds, const dcRect& limits);

// A row of buttons over or under a frame, from the total width and largest
// height of its images: the row's left is the frame's centre; it sits
// against the frame's edge, or beyond it when it does not fit inside the
// frame's width (total + extra + 5 at least the width).
dcRect BottomRowRect(const dcRect& frame, int16_t totalWidth, int16_t height, int16_t extra);
// The top row's bottom is its top plus the first button's height.
dcRect TopRowRect(const dcRect& frame, int16_t totalWidth, int16_t height, int16_t firstHeight);
// The two origins of the bottom row's buttons: both the row's top-left, or
// with playback controls spread by (row width) / (2 x count) plus and minus
// the spacing.
void BottomRowOrigins(const dcRect& row, bool playback, int16_t count, int16_t spacing,
                      dcPoint* a, dcPoint* b);

// The canvas less the handle's size minus 1 on every side: what fitting a
// frame to the canvas fills.
dcRect FrameFitRect(const dcRect& canvas, int16_t handleWidth, int16_t handleHeight);
// The span of the top-left and bottom-right handles clipped to the canvas;
// an empty clip gives the canvas's right or bottom on that axis.
dcRect HandleSpan(const dcRect& canvas, const dcRect& topLeftHandle,
                  const dcRect& bottomRightHandle);

// The points a corner may be dragged to (inclusive): the resize area on the
// corner's own two sides, the opposite edges of r moved inwards by the
// minimum width and height on the other two.
dcRect CornerDragLimits(ECorner corner, const dcRect& r, const dcRect& area, int16_t minWidth,
                        int16_t minHeight);
// The frame with the corner moved to the point.
dcRect FrameWithCorner(const dcRect& frame, ECorner corner, dcPoint p);
// The corner of the frame.
dcPoint FrameCorner(const dcRect& frame, ECorner corner);
// The point inside inclusive limits.
dcPoint ClampPoint(dcPoint p, const dcRect& limits);

// The proportional corner drag: the candidate (already inside the limits)
// keeps the frame's proportions from the grab start. For a frame wider than
// tall the pointer's vertical motion decides x, otherwise the horizontal
// motion decides y; a derived coordinate past a limit is set to it and the
// other computed back.
dcPoint ProportionalCorner(ECorner corner, dcPoint start, int16_t width, int16_t height,
                           dcPoint candidate, const dcRect& limits);

} // namespace Pictorion
