/*
 * Blurs the canvas under a dab by way of a second bitmap. Each press makes a 32-bit scratch port
 * as large as the dab; Draw copies the canvas there, mixes the averaged pixels into the copy and
 * writes the square back. The canvas stays unchanged while it is read, so no mean picks up a
 * neighbour already blurred by the same dab.
 */
#include "painting/brushes/RBlurBrush.h"
#include "painting/brushes/BrushPixels.h"

#include "painting/tools/ToolServices.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>

namespace Pictorion {

RBlurBrush::~RBlurBrush() {
    DisposePort(mScratchPort);
}

int32_t RBlurBrush::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RWackyBrush::MouseDown(point, updateRegion, params);
    mDryCount = 0;
    DisposePort(mScratchPort);
    // Made after the base press, from the mSize this stroke uses. Without a scratch port Draw only
    // moves the dab and empties the update region.
    if (mSize > 0) mScratchPort = NewOffscreenPort(mSize, mSize, 32, nullptr, 0);
    if (mScratchPort) {
        const int32_t previous = dcSetPort(mScratchPort);
        dcFillRect({0, 0, mSize, mSize}, ToolCurrentColor(), 0);
        if (previous >= 0) dcSetPort(uint16_t(previous));
    }
    return result;
}

// The dab's copy in the scratch bitmap takes, for each covered pixel off
// its border, l = p / 255 of the 3 x 3 mean and 1 - l of itself; then the
// copy goes back to the canvas.
void RBlurBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    MoveToolRect(dx, dy);
    const int16_t side = mSize;
    const dcRect inner{int16_t(mClipBounds.left + side), int16_t(mClipBounds.top + side),
                       int16_t(mClipBounds.right - side), int16_t(mClipBounds.bottom - side)};
    // With the clip's left edge at 0 and a side of 20, inner starts at 20: a dab at 0 ends there
    // and is skipped, one at 1 overlaps it and is blurred.
    dcRect meets = mToolRect;
    const bool inside = !rectIsEmpty(inner) && rectSect(meets, inner);
    // The neighbours are read from the canvas: the dab must lie in it.
    dcRect within = mToolRect;
    rectSect(within, mCanvasBounds);
    if (!inside || within != mToolRect || !mPadPort || !mScratchPort) {
        rgnSetEmpty(updateRegion);
        return;
    }
    const uint16_t canvasPort = dcGetPort();
    dcCopyBits(mScratchPort, canvasPort, {0, 0, side, side}, mToolRect, 0);
    {
        // The inner block ends these locks before dcCopyBits uses the ports again.
        BrushPixels scratch(mScratchPort);
        BrushPixels pad(mPadPort);
        BrushPixels canvas(canvasPort);
        if (!scratch.IsOpen() || scratch.Depth() != 32 || !pad.IsOpen() || !canvas.IsOpen() ||
            canvas.Depth() != 32)
            return;
        const dcRect sb = scratch.Bounds(), pb = pad.Bounds();
        const int n = std::min({int(side), sb.right - sb.left, sb.bottom - sb.top,
                                pb.right - pb.left, pb.bottom - pb.top});
        // The outermost ring is skipped because its neighbourhood would reach outside the dab, the
        // area checked to lie in the canvas.
        for (int i = 1; i < n - 1; ++i) {
            for (int j = 1; j < n - 1; ++j) {
                const uint8_t p = pad.At(j, i)[0];
                if (p == 0) continue;
                const float l = float(p) / 255.0f;
                const int x = mToolRect.left + j, y = mToolRect.top + i;
                uint8_t* out = scratch.At(j, i);
                const uint8_t* centre = canvas.At(x, y);
                for (int k = 1; k <= 3; ++k) {
                    int sum = 0;
                    for (int v = -1; v <= 1; ++v)
                        for (int u = -1; u <= 1; ++u)
                            sum += canvas.At(x + u, y + v)[k];
                    // A pad byte of 51 makes l 0.2: a sum of 1800 and a centre of 100 give 40 + 80
                    // + 0.5, stored as 120.
                    out[k] = uint8_t(int(std::clamp(
                        float(sum) * l / 9.0f + float(centre[k]) * (1 - l) + 0.5f, 0.0f, 255.0f)));
                }
                out[0] = 255;
            }
        }
    }
    dcCopyBits(canvasPort, mScratchPort, mToolRect, {0, 0, side, side}, 0);
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion
