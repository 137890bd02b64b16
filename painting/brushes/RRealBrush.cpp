/*
 * Mixes paint both ways between the work bitmap and the canvas. RRealMedia::MouseDown calls
 * PrepareStroke, which fills a new work bitmap, before the first Draw; the bitmap then carries its
 * picked-up colour from dab to dab until the next press.
 */
#include "painting/brushes/RRealBrush.h"
#include "painting/brushes/BrushPixels.h"

#include "painting/tools/ToolServices.h"

#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>

namespace Pictorion {

RRealBrush::RRealBrush() : RCustomBrush(kToolId, int16_t(kIconBase + kToolId)) {
    SetSize(kStartSize);
}

void RRealBrush::PrepareStroke() {
    RRealMedia::PrepareStroke();
    // The base step comes first as it sets the pickup and hold weights. The pad's size must
    // already be set, since the work bitmap takes its side from mSize.
    MakeWorkPort(ToolCurrentColor());
}

// Under pad byte p, t = p / 254: each channel becomes
// bristle t + canvas (1 - t), rounded; unless the canvas was white, the
// bristle then takes pickup x that + hold x itself. Every dryOutRate-th
// covered pixel above the threshold wears the pad by one.
void RRealBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    // The rectangle moves even when a port is missing, so the brush's place stays in step with the
    // walk.
    MoveToolRect(dx, dy);
    if (!mPadPort || !mWorkPort) return;
    {
        BrushPixels work(mWorkPort);
        BrushPixels pad(mPadPort);
        BrushPixels canvas(dcGetPort());
        if (!work.IsOpen() || work.Depth() != 32 || !pad.IsOpen() || pad.Depth() != 8 ||
            !canvas.IsOpen() || canvas.Depth() != 32)
            return;
        const dcRect w = work.Bounds(), p = pad.Bounds();
        const int side = std::min({int(mSize), w.right - w.left, w.bottom - w.top,
                                   p.right - p.left, p.bottom - p.top});
        for (int i = 0; i < side; ++i) {
            const int y = mToolRect.top + i;
            if (y < mCanvasBounds.top || y >= mCanvasBounds.bottom) continue;
            for (int j = 0; j < side; ++j) {
                const int x = mToolRect.left + j;
                if (x < mCanvasBounds.left || x >= mCanvasBounds.right) continue;
                uint8_t* padByte = pad.At(j, i);
                if (*padByte == 0) continue;
                uint8_t* c = canvas.At(x, y);
                uint8_t* b = work.At(j, i);
                const bool white = c[1] == 255 && c[2] == 255 && c[3] == 255;
                // Pad 127 gives t = 0.5: bristle 200 over canvas 100 makes 150.5, stored as 150.
                // Pad 255 gives a t just above 1, which is why the mix is clamped.
                const float t = float(*padByte) / kCoverageUnit;
                for (int k = 1; k <= 3; ++k) {
                    const float mixed =
                        std::clamp(float(b[k]) * t + float(c[k]) * (1 - t) + 0.5f, 0.0f, 255.0f);
                    c[k] = uint8_t(int(mixed));
                    if (!white)
                        b[k] = uint8_t(int(std::clamp(
                            mixed * mSmearPickup + float(b[k]) * mSmearHold + 0.5f, 0.0f, 255.0f)));
                }
                if (!white) b[0] = 255;
                if (mParams.dryOutRate != 0) {
                    // The strict comparison stops the wear at the threshold itself. The count runs
                    // across dabs, and the press resets it.
                    if (mDryCount % mParams.dryOutRate == 0 && *padByte > mParams.dryOutThreshold)
                        --*padByte;
                    ++mDryCount;
                }
            }
        }
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion
