#pragma once
// Drawing one 32-bit premultiplied picture into another, scaled: each
// destination pixel takes the average of the source pixels its footprint
// covers when the picture shrinks, and the bilinear blend of the four
// nearest when it grows; the result is composited over the destination
// (source + destination x (1 - source alpha)).

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

namespace plat {

struct ScaleOptions {
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool over = true; // composite over the destination; else replace it
};

// Draws the whole of `src` into `dstRect` of `dst` (which may reach outside
// it; only pixels inside `dst` and `clip` are written). Both surfaces must
// be 32-bit; nothing is drawn otherwise.
void drawScaled(const Surface& src, Surface& dst, const Rect& dstRect, const Rect& clip,
                const ScaleOptions& options = {});

} // namespace plat
