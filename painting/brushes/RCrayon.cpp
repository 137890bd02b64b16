/*
 * Paints a grainy dab straight onto the current port, one byte of pad deciding for each pixel
 * whether it may take colour. A random draw then thins the covered pixels, and either the pad byte
 * or the paper's byte sets how strongly the colour mixes in. The press only adds the stroke cursor
 * to what real media does.
 */
#include "painting/brushes/RCrayon.h"
#include "painting/brushes/BrushPixels.h"

#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>

namespace Pictorion {

int32_t RCrayon::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    const int32_t result = RRealMedia::MouseDown(point, updateRegion, params);
    BuildCursor(kCursorId);
    return result;
}

// Each covered pixel of the dab that the draw lets through takes
// colour t + old (1 - t), t = pad / 254, or over a texture
// (texture + 96) / 508; alpha becomes 255.
void RCrayon::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    MoveToolRect(dx, dy);
    if (!mPadPort) return;
    const bool textured = mTextureOn != 0 && mTexturePort != 0;
    // Untextured, a pad byte of 127 gives t = 0.5. Over a texture t runs from 96 / 508, about
    // 0.19, to 351 / 508, about 0.69, so one dab never covers a pixel completely.
    const float scale = textured ? 1.0f / (2 * kCoverageUnit) : 1.0f / kCoverageUnit;
    const float colour[3] = {float(dcColorRed(mBrushColor)), float(dcColorGreen(mBrushColor)),
                             float(dcColorBlue(mBrushColor))};
    {
        BrushPixels pad(mPadPort);
        BrushPixels texture(textured ? mTexturePort : 0);
        BrushPixels canvas(dcGetPort());
        if (!pad.IsOpen() || pad.Depth() != 8 || !canvas.IsOpen() || canvas.Depth() != 32) return;
        const dcRect padBounds = pad.Bounds(), paper = texture.Bounds();
        const int paperW = paper.right - paper.left, paperH = paper.bottom - paper.top;
        const bool useTexture = texture.IsOpen() && paperW > 0 && paperH > 0;
        const dcRect& r = mToolRect;
        // The ends are the nearest of dab, pad and canvas, so neither the pad reads nor the canvas
        // writes run past their bitmaps.
        const int y1 = std::min<int>({r.bottom, r.top + padBounds.bottom, mCanvasBounds.bottom});
        const int x1 = std::min<int>({r.right, r.left + padBounds.right, mCanvasBounds.right});
        for (int y = std::max<int>(r.top, mCanvasBounds.top); y < y1; ++y) {
            const uint8_t* padRow = pad.At(0, y - r.top);
            // The grain is anchored to the canvas and not to the dab, so overlapping dabs meet the
            // same paper: row 70 over a paper 64 high reads row 6.
            const int paperRow =
                useTexture ? ((y - mCanvasBounds.top) % paperH + paperH) % paperH : 0;
            for (int x = std::max<int>(r.left, mCanvasBounds.left); x < x1; ++x) {
                const int p = padRow[x - r.left];
                if (p == 0 || RandomInRange(0, kOneIn - 1) != 0) continue;
                int v = p;
                if (useTexture) {
                    const int column = ((x - mCanvasBounds.left) % paperW + paperW) % paperW;
                    v = texture.At(paper.left + column, paper.top + paperRow)[0] + kTextureLift;
                }
                const float t = float(v) * scale;
                uint8_t* c = canvas.At(x, y);
                c[0] = 255;
                // A pad byte of 255 makes t slightly more than 1, which can push a channel past
                // either end; the clamp keeps it from wrapping round in the byte.
                for (int k = 0; k < 3; ++k)
                    c[k + 1] = uint8_t(std::clamp(int(colour[k] * t + float(c[k + 1]) * (1 - t)),
                                                  0, 255));
            }
        }
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
}

} // namespace Pictorion
