/*
 * Moves and grows rectangles in place, fills display mode records and keeps the canvas rectangle
 * for the whole program. SetCanvasRect stores a copy and GetCanvasRect returns one, so changing
 * the result does not affect the canvas.
 */
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcStartup.h"

namespace {
dcRect gCanvasRect;
}

void CenterRectOnPoint(dcRect& r, dcPoint p) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    r.left = int16_t(p.x - width / 2);
    r.top = int16_t(p.y - height / 2);
    // The far edges come from the new near ones, which keeps odd sizes exact: width 5 centred on x
    // = 10 gives left 8 and right 13.
    r.right = int16_t(r.left + width);
    r.bottom = int16_t(r.top + height);
}

void RectIncludePoint(dcRect& r, int32_t packedPoint) {
    // The 16-bit casts restore the signs: 0x0002FFFF is h = -1, v = 2.
    const int16_t h = int16_t(packedPoint & 0xFFFF), v = int16_t(uint32_t(packedPoint) >> 16);
    // The either-or test expects left <= right. An edge moves to the coordinate itself, so right =
    // 10 and h = 12 give right = 12.
    if (h < r.left)
        r.left = h;
    else if (h > r.right)
        r.right = h;
    if (v < r.top)
        r.top = v;
    else if (v > r.bottom)
        r.bottom = v;
}

dcRect GetCanvasRect() {
    return gCanvasRect;
}

namespace Pictorion {
void SetCanvasRect(const dcRect& r) {
    gCanvasRect = r;
}
} // namespace Pictorion

void dcDisplayModeInit(dcDisplayMode* mode, uint16_t width, uint16_t height, uint16_t depth,
                       void* device) {
    if (!mode) return;
    mode->width = width;
    mode->height = height;
    mode->depth = depth;
    mode->device = device;
    mode->reserved = 0;
}
