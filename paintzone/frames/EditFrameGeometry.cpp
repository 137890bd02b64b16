/*
 * Computes edit-frame layout and drag limits from the rectangles passed in, keeping no state
 * between calls. One group of functions builds limits and another applies them: the move limits
 * suit KeepInside and NudgeMove, while the corner limits suit ClampPoint and then
 * ProportionalCorner, whose point FrameWithCorner puts into the frame. Sums are done in int and
 * narrowed to 16 bits only in the result.
 */
#include "paintzone/frames/EditFrameGeometry.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Narrows without saturating, so results must already lie within 16-bit stage coordinates.
int16_t s16(int v) {
    return int16_t(v);
}

} // namespace

dcRect GrownRect(const dcRect& r, int d) {
    return {int16_t(r.left - d), int16_t(r.top - d), int16_t(r.right + d), int16_t(r.bottom + d)};
}

dcRect FrameMoveLimits(const dcRect& canvas, const dcRect& r, int16_t keep) {
    // With a canvas from 0 to 640, a frame 100 wide and keep 10, w is 90 and the limits run from
    // -90 to 730. At the far left the frame spans -90 to 10, so 10 columns still show.
    const int w = r.right - r.left - keep, h = r.bottom - r.top - keep;
    return {s16(canvas.left - w), s16(canvas.top - h), s16(canvas.right + w),
            s16(canvas.bottom + h)};
}

dcRect KeepInside(const dcRect& b, int dx, int dy, const dcRect& l) {
    const int w = b.right - b.left, h = b.bottom - b.top;
    // The size test comes first because std::clamp needs its lower bound not above its upper one.
    // A width of 100 in limits 0 to 120 lets left reach 20 at most.
    const int left = w > l.right - l.left ? l.left : std::clamp(b.left + dx, int(l.left), l.right - w);
    const int top = h > l.bottom - l.top ? l.top : std::clamp(b.top + dy, int(l.top), l.bottom - h);
    return {s16(left), s16(top), s16(left + w), s16(top + h)};
}

dcPoint NudgeMove(int16_t key, int16_t step, const dcRect& b, const dcRect& l) {
    // The distance left to the limit on the key's side, never negative.
    auto room = [](int d) { return std::max(0, d); };
    // With a step of 10 and only 4 left before the limit, the move is 4. Bounds already at or past
    // the limit on that side get no move, and are not pulled back.
    switch (key) {
    case 37: return {s16(-std::min<int>(step, room(b.left - l.left))), 0};
    case 39: return {s16(std::min<int>(step, room(l.right - b.right))), 0};
    case 38: return {0, s16(-std::min<int>(step, room(b.top - l.top)))};
    case 40: return {0, s16(std::min<int>(step, room(l.bottom - b.bottom)))};
    default: return {0, 0};
    }
}

dcRect BottomRowRect(const dcRect& f, int16_t total, int16_t height, int16_t extra) {
    const int width = f.right - f.left;
    // Reaching the width exactly counts as not fitting: total 90 and extra 5 in a frame 100 wide
    // give 100, so the row is moved out.
    const int top = total + extra + 5 >= width ? f.bottom + height + 1 : f.bottom;
    const int left = f.left + width / 2;
    return {s16(left), s16(top), s16(left + total), s16(top + height)};
}

dcRect TopRowRect(const dcRect& f, int16_t total, int16_t height, int16_t firstHeight) {
    const int width = f.right - f.left;
    const int top = total + 5 >= width ? f.top - (height + 1) : f.top;
    const int left = f.left + width / 2;
    return {s16(left), s16(top), s16(left + total), s16(top + firstHeight)};
}

void BottomRowOrigins(const dcRect& row, bool playback, int16_t count, int16_t spacing, dcPoint* a,
                      dcPoint* b) {
    *a = *b = {row.left, row.top};
    // Also keeps a zero count out of the division below.
    if (!playback || count <= 0) return;
    // A row 120 wide with count 3 gives d = 20, half of one button's share; spacing 4 then puts a
    // at left + 24 and b at left + 16.
    const int d = (row.right - row.left) / (2 * count);
    a->x = s16(row.left + d + spacing);
    b->x = s16(row.left + d - spacing);
}

dcRect FrameFitRect(const dcRect& c, int16_t handleWidth, int16_t handleHeight) {
    const int dx = handleWidth - 1, dy = handleHeight - 1;
    return {s16(c.left + dx), s16(c.top + dy), s16(c.right - dx), s16(c.bottom - dy)};
}

dcRect HandleSpan(const dcRect& c, const dcRect& tl, const dcRect& br) {
    dcRect r{std::max(tl.left, c.left), std::max(tl.top, c.top), std::min(br.right, c.right),
             std::min(br.bottom, c.bottom)};
    // Each axis is tested by itself, so a span can collapse to zero width at the canvas edge and
    // still keep its height.
    if (r.left >= r.right) r.left = r.right = c.right;
    if (r.top >= r.bottom) r.top = r.bottom = c.bottom;
    return r;
}

dcRect CornerDragLimits(ECorner corner, const dcRect& r, const dcRect& a, int16_t w, int16_t h) {
    switch (corner) {
    // The opposite edge bounds the drag: with r.right at 110 and a minimum width of 20, the left
    // edge may go no further than 90.
    case kTopLeftCorner: return {a.left, a.top, s16(r.right - w), s16(r.bottom - h)};
    case kBottomLeftCorner: return {a.left, s16(r.top + h), s16(r.right - w), a.bottom};
    case kTopRightCorner: return {s16(r.left + w), a.top, a.right, s16(r.bottom - h)};
    case kBottomRightCorner: return {s16(r.left + w), s16(r.top + h), a.right, a.bottom};
    default: return r;
    }
}

dcRect FrameWithCorner(const dcRect& f, ECorner corner, dcPoint p) {
    // The edges are not checked for order; a point first clamped to CornerDragLimits keeps them
    // from crossing.
    dcRect r = f;
    switch (corner) {
    case kTopLeftCorner: r.left = p.x, r.top = p.y; break;
    case kBottomLeftCorner: r.left = p.x, r.bottom = p.y; break;
    case kTopRightCorner: r.right = p.x, r.top = p.y; break;
    case kBottomRightCorner: r.right = p.x, r.bottom = p.y; break;
    default: break;
    }
    return r;
}

dcPoint FrameCorner(const dcRect& f, ECorner corner) {
    switch (corner) {
    case kTopLeftCorner: return {f.left, f.top};
    case kBottomLeftCorner: return {f.left, f.bottom};
    case kTopRightCorner: return {f.right, f.top};
    // Also answers for kNoCorner, which FrameWithCorner instead treats as no change.
    default: return {f.right, f.bottom};
    }
}

dcPoint ClampPoint(dcPoint p, const dcRect& l) {
    // An upper limit below the lower one is raised to it, as std::clamp requires; limits of 50 to
    // 30 give 50.
    return {s16(std::clamp<int>(p.x, l.left, std::max(l.left, l.right))),
            s16(std::clamp<int>(p.y, l.top, std::max(l.top, l.bottom)))};
}

// x = x0 + s W (y - y0) / H for wide frames, y = y0 + s H (x - x0) / W
// otherwise, s = -1 for the bottom-left and top-right corners.
dcPoint ProportionalCorner(ECorner corner, dcPoint start, int16_t w, int16_t h, dcPoint c,
                           const dcRect& l) {
    if (w <= 0 || h <= 0) return c;
    const int s = corner == kBottomLeftCorner || corner == kTopRightCorner ? -1 : 1;
    int x = c.x, y = c.y;
    if (h < w) {
        // Multiplying before dividing keeps the integer ratio exact until the last step. A 200 by
        // 100 frame grabbed at (300, 200) by its bottom-right corner, with the pointer at y 220,
        // gets x = 300 + 200 * 20 / 100 = 340.
        x = start.x + s * w * (y - start.y) / h;
        const int bounded = std::clamp<int>(x, l.left, l.right);
        if (bounded != x) {
            x = bounded;
            // If the right limit is 330 in that case, x becomes 330 and y is recomputed as 200 +
            // 100 * 30 / 200 = 215.
            y = start.y + s * h * (x - start.x) / w;
        }
    } else {
        // Square frames come here too, so the horizontal motion decides for them.
        y = start.y + s * h * (x - start.x) / w;
        const int bounded = std::clamp<int>(y, l.top, l.bottom);
        if (bounded != y) {
            y = bounded;
            x = start.x + s * w * (y - start.y) / h;
        }
    }
    return {s16(x), s16(y)};
}

} // namespace Pictorion
