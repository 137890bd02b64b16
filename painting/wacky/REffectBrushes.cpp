/*
 * Per-pixel recolouring for brushes that work in place on mRed, mGreen and mBlue, with the
 * arithmetic kept in the fx formulas. The two grey brushes also read a second pixel through
 * NeighbourValue, so they depend on mColumn and mRow being current. RMosaicBrush works
 * differently: its BlendPixel copies whole pixels within the canvas.
 */
#include "painting/wacky/REffectBrushes.h"
#include "painting/wacky/PixelFormulas.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

void store(const tRGB8& c, uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = c.red;
    *green = c.green;
    *blue = c.blue;
}

} // namespace

// Both steps shrink near the far edges, so the neighbour stays inside the mWidth by mHeight
// rectangle.
int RPixelFXBrush::NeighbourValue() const {
    return fx::ValueOf(SourceAt(mColumn + fx::EmbossColumnStep(mColumn, mWidth),
                                mRow + fx::EmbossRowStep(mRow, mHeight)));
}

void RXRayBrush::EffectPixel() {
    mRed = uint8_t(255 - mRed);
    mGreen = uint8_t(255 - mGreen);
    mBlue = uint8_t(255 - mBlue);
}

void REmbossBrush::EffectPixel() {
    mRed = mGreen = mBlue = fx::EmbossGrey(std::max({mRed, mGreen, mBlue}), NeighbourValue());
}

void REdgeBrush::EffectPixel() {
    mRed = mGreen = mBlue = fx::EdgeGrey(std::max({mRed, mGreen, mBlue}), NeighbourValue());
}

void RNuclearBrush::EffectPixel() {
    store(fx::HueTurned(mRed, mGreen, mBlue, 180), &mRed, &mGreen, &mBlue);
}

void RSolarizeBrush::EffectPixel() {
    store(fx::ValueSolarized(mRed, mGreen, mBlue), &mRed, &mGreen, &mBlue);
}

void RHueShiftBrush::EffectPixel() {
    store(fx::HueTurned(mRed, mGreen, mBlue, mInvertTexture ? 330 : 30), &mRed, &mGreen, &mBlue);
}

void RPosterizeBrush::EffectPixel() {
    store(fx::ValuePosterized(mRed, mGreen, mBlue, mInvertTexture ? 16 : 64), &mRed, &mGreen,
          &mBlue);
}

int32_t RMosaicBrush::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    return RWackyBrush::MouseDown(point, updateRegion, params);
}

void RMosaicBrush::BlendPixel(const uint8_t*, uint8_t* canvas, const uint8_t*, uint8_t*,
                              int16_t) {
    // The clamp keeps the shifts valid and limits blocks to 1x2, 2x4 or 4x8 pixels.
    const int n = std::clamp<int>(mPadChoice, 1, 3);
    const int blockWidth = 1 << (n - 1), blockHeight = 1 << n;
    const int anchorColumn = n >= 2 ? 1 << (n - 2) : 0;
    const dcPoint p = CanvasPointOf(canvas);
    const dcRect& port = mCanvasPortBounds;
    // With n = 3, port.left = 10 and p.x = 17, the block starts at 10 + 7 / 4 * 4 = 14 and its
    // anchor column is 16.
    const int blockLeft = port.left + (p.x - port.left) / blockWidth * blockWidth;
    const int blockTop = port.top + (p.y - port.top) / blockHeight * blockHeight;
    // Never outside the port nor the canvas area the brush was bound to.
    const int lastColumn = std::min(port.right, mCanvasBounds.right) - 1;
    const int x = std::max<int>(std::min(blockLeft + anchorColumn, lastColumn), mCanvasBounds.left);
    const int y = std::max<int>(blockTop, std::max(port.top, mCanvasBounds.top));
    const uint8_t* anchor = canvas + ptrdiff_t(y - p.y) * mCanvasRowBytes + ptrdiff_t(x - p.x) * 4;
    // An anchor maps to itself, so repeated dabs keep its colour; source and target are then the
    // same address, which memmove allows.
    std::memmove(canvas, anchor, 4);
}

} // namespace Pictorion
