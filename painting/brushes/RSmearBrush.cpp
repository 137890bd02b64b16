/*
 * Drags paint along a stroke by pairing a copy with a blend. PrepareStroke supplies the work
 * bitmap; each Draw copies the canvas under the tool rectangle into it, moves the rectangle, then
 * mixes the copy into the canvas, weighted by the pad. The copy must come before the move, or the
 * dab would lay down the paint already lying at its new place.
 */
#include "painting/brushes/RSmearBrush.h"
#include "painting/brushes/BrushPixels.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>

namespace Pictorion {

int32_t RSmearBrush::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RWackyBrush::MouseDown(point, updateRegion, params);
    mDryCount = 0;
    return result;
}

void RSmearBrush::PrepareStroke() {
    RRealMedia::PrepareStroke();
    MakeWorkPort(dcColorWhite);
}

// The paint under the dab before the move, kept inside the canvas bounds,
// goes into the work bitmap; after the move each covered pixel becomes
// work t + canvas (1 - t), t = p / 127, rounded and held to 0..255.
void RSmearBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    if (!mPadPort || !mWorkPort) return;
    const int16_t side = mSize;
    dcRect source = mToolRect;
    const dcRect& cb = mCanvasBounds;
    int shiftX = 0, shiftY = 0;
    // A dab that hangs over an edge samples a whole square slid back inside: with cb.left 0 and
    // source.left -5, shiftX is 5.
    if (source.left < cb.left) shiftX = cb.left - source.left;
    if (source.right > cb.right) shiftX = cb.right - source.right;
    if (source.top < cb.top) shiftY = cb.top - source.top;
    if (source.bottom > cb.bottom) shiftY = cb.bottom - source.bottom;
    source = Offset(source, shiftX, shiftY);
    const uint16_t canvasPort = dcGetPort();
    dcCopyBits(mWorkPort, canvasPort, {0, 0, side, side}, source, 0);

    MoveToolRect(dx, dy);
    const dcRect inner{int16_t(mClipBounds.left + side + 1), int16_t(mClipBounds.top + side + 1),
                       int16_t(mClipBounds.right - side - 1),
                       int16_t(mClipBounds.bottom - side - 1)};
    dcRect meets = mToolRect;
    // The rectangle need only meet the inner area: a clip of 0..100 and a side of 10 give 11..89.
    // It has already moved by now, so after this return the next dab picks up from the new place.
    if (rectIsEmpty(inner) || !rectSect(meets, inner)) return;
    {
        BrushPixels work(mWorkPort);
        BrushPixels pad(mPadPort);
        BrushPixels canvas(canvasPort);
        if (!work.IsOpen() || work.Depth() != 32 || !pad.IsOpen() || !canvas.IsOpen() ||
            canvas.Depth() != 32)
            return;
        const dcRect wb = work.Bounds(), pb = pad.Bounds();
        const int n = std::min({int(side), wb.right - wb.left, wb.bottom - wb.top,
                                pb.right - pb.left, pb.bottom - pb.top});
        for (int i = 0; i < n; ++i) {
            const int y = mToolRect.top + i;
            if (y < cb.top || y >= cb.bottom) continue;
            for (int j = 0; j < n; ++j) {
                const int x = mToolRect.left + j;
                if (x < cb.left || x >= cb.right) continue;
                const uint8_t p = pad.At(j, i)[0];
                if (p == 0) continue;
                // A pad byte of 127 replaces the canvas outright. At 255, t is about 2.008, so
                // work 200 over canvas 100 comes to about 301 and is held to 255.
                const float t = float(p) / kFullWeight;
                const uint8_t* w = work.At(j, i);
                uint8_t* c = canvas.At(x, y);
                for (int k = 1; k <= 3; ++k)
                    c[k] = uint8_t(int(
                        std::clamp(float(w[k]) * t + float(c[k]) * (1 - t) + 0.5f, 0.0f, 255.0f)));
                // The blend covers bytes 1 to 3 only; byte 0 is set, not mixed.
                c[0] = 255;
            }
        }
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion
