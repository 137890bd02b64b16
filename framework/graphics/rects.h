#pragma once
// The framework's rectangles and points, and their small value operations.
// A rectangle is empty when left >= right or top >= bottom; a point (x, y)
// lies in it when left <= x < right and top <= y < bottom.

#include "platform/gfx/Geometry.h"

#include <cstdint>

struct dcRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    bool operator==(const dcRect&) const = default;
};

struct dcPoint {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const dcPoint&) const = default;
};

inline bool rectIsEmpty(const dcRect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

inline bool rectContainsPoint(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The same rectangle in the pixel layer's terms.
inline plat::Rect rectToPlat(const dcRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// 1 when both are empty or all four coordinates are equal, else 0.
int rectEqual(const dcRect& a, const dcRect& b);
// a becomes a ∩ b; 1 when that is not empty, else a becomes (0, 0, 0, 0)
// and the answer is 0.
int rectSect(dcRect& a, const dcRect& b);
// a becomes the bounding box of a and b, leaving out whichever is empty;
// (0, 0, 0, 0) when both are. Returns a.
dcRect& rectUnion(dcRect& a, const dcRect& b);
// Moves the point into the rectangle, both edges included. Returns it.
dcPoint& rectPinPoint(const dcRect& r, dcPoint& p);
// The same with the right and bottom edges left out.
dcPoint& rectPinPointInside(const dcRect& r, dcPoint& p);
// Reverses the byte order of each coordinate.
void rectSwapBytes(dcRect& r);
void rectSwapCopy(const dcRect& source, dcRect& destination);
