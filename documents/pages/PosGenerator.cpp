/*
 * Moves a rectangle to the place for the next page object, given the corners of a reference
 * object. The results are plain translations, so the rectangle must come in with its left and top
 * at 0 to land beside the reference. A centring request is used up by one placement and comes
 * before the row or spiral rule. The spiral also keeps its ring and remaining steps between calls,
 * so it winds properly only if each call passes the object placed last as the reference.
 */
#include "documents/pages/PosGenerator.h"

#include "framework/global/globals.h"
#include "vdriver/ShellServices.h"

namespace Pictorion {

PosGenerator::~PosGenerator() = default;
SnailGenerator::~SnailGenerator() = default;

void PosGenerator::Translate(dcRect& r, int32_t dx, int32_t dy) {
    r.left = int16_t(r.left + dx);
    r.right = int16_t(r.right + dx);
    r.top = int16_t(r.top + dy);
    r.bottom = int16_t(r.bottom + dy);
}

// Translation by (C.left + (C.right - C.left) / 2 - w / 2,
//                 C.top + (C.bottom - C.top) / 2 - h / 2), in 16-bit steps.
void PosGenerator::Centre(dcRect& r, const dcRect& canvas) {
    const int16_t w = int16_t(r.right - r.left);
    const int16_t h = int16_t(r.bottom - r.top);
    // On a canvas from 0 to 640, a width of 100 gives 320 - 50 = 270.
    const int16_t dx = int16_t(canvas.left + int16_t(canvas.right - canvas.left) / 2 - w / 2);
    const int16_t dy = int16_t(canvas.top + int16_t(canvas.bottom - canvas.top) / 2 - h / 2);
    Translate(r, dx, dy);
}

void PosGenerator::NextPosition(dcPoint topLeft, dcPoint bottomRight, dcRect& r) {
    const dcRect canvas = GetAppCanvasRect();
    if (centreNext_) {
        Centre(r, canvas);
        centreNext_ = 0;
        return;
    }
    const int32_t w = r.right - r.left;
    const int32_t h = r.bottom - r.top;
    // With the canvas's right edge at 640 and the reference ending at 600, a width of 40 still
    // fits; 41 starts a new row at the reference's bottom.
    if (bottomRight.x + w <= canvas.right)
        Translate(r, bottomRight.x, topLeft.y);
    else if (bottomRight.y + h <= canvas.bottom)
        Translate(r, canvas.left, bottomRight.y);
    else
        Translate(r, canvas.left, canvas.top);
}

void SnailGenerator::Reset() {
    ring_ = 0;
    steps_ = -1;
}

void SnailGenerator::NextPosition(dcPoint topLeft, dcPoint bottomRight, dcRect& r) {
    const dcRect canvas = GetAppCanvasRect();
    if (centreNext_) {
        Centre(r, canvas);
        centreNext_ = 0;
        return;
    }
    const int32_t w = int16_t(r.right - r.left);
    const int32_t h = int16_t(r.bottom - r.top);
    const int32_t x0 = topLeft.x, y0 = topLeft.y, x1 = bottomRight.x, y1 = bottomRight.y;
    constexpr int32_t m = kPlacementMargin;

    bool moved = false;
    // Ring 0 must come this way too, since the other branch divides by 2 * ring_.
    if (steps_ < 0 || ring_ == 0) {
        // A new ring starts to the right of the reference, tops aligned; it
        // holds (2n + 1)^2 - (2n - 1)^2 places, the first taken now.
        if (x1 + m + w <= canvas.right) {
            Translate(r, x1, y0);
            ++ring_;
            steps_ = int16_t(8 * ring_ - 2);
            // The 8-bit ring_ wraps from 255 to 0, which counts as no place found.
            moved = ring_ != 0;
        }
    } else {
        // Ring 1 starts with steps_ 6: 6 / 2 = 3 goes below once, 5 and 4 left, 3 and 2 above, 1
        // and 0 right. The next call then opens ring 2 with 14.
        switch (steps_ / (2 * ring_)) {
        case 3: // below, lefts aligned
            moved = y1 + m + h <= canvas.bottom;
            if (moved) Translate(r, x0, y1);
            break;
        case 2: // to the left
            moved = x0 - w - m >= canvas.left;
            if (moved) Translate(r, x0 - w, y0);
            break;
        case 1: // above
            moved = y0 - h - m >= canvas.top;
            if (moved) Translate(r, x0, y0 - h);
            break;
        case 0: // to the right
            moved = x1 + m + w <= canvas.right;
            if (moved) Translate(r, x1, y0);
            break;
        default:
            break;
        }
        --steps_;
    }
    // Checks all four edges, strictly: with the canvas's left at 0, a left of 20 fails and 21
    // passes.
    if (moved && canvas.left < r.left - m && r.right + m < canvas.right && canvas.top < r.top - m &&
        r.bottom + m < canvas.bottom)
        return;
    Fallback(r, canvas);
}

void SnailGenerator::Fallback(dcRect& r, const dcRect& canvas) {
    const int16_t w = int16_t(r.right - r.left);
    const int16_t h = int16_t(r.bottom - r.top);
    // The rectangle may already have been moved by the failed step, so it goes back to the origin
    // first.
    r = {0, 0, w, h};
    const int32_t maxLeft = canvas.right - w - kPlacementMargin;
    const int32_t maxTop = canvas.bottom - h - kPlacementMargin;
    if (canvas.left + kPlacementMargin <= maxLeft && canvas.top + kPlacementMargin <= maxTop) {
        const int32_t dy = RandomInRange(canvas.top + kPlacementMargin, maxTop);
        const int32_t dx = RandomInRange(canvas.left + kPlacementMargin, maxLeft);
        Translate(r, dx, dy);
    } else {
        Centre(r, canvas);
    }
    Reset();
}

} // namespace Pictorion
