// The real-media dab: a black shadow pass offset right and down, a white
// glint pass offset left and up, then the main pass in the paint colour,
// each mixing the canvas pixels under the pad's coverage.
#include "painting/brushes/BrushPixels.h"
#include "painting/brushes/RRealMedia.h"

#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {

constexpr double kDegree = 0.017453292;

// A pad byte of 255 weighs as 254, so that 254 is full coverage.
int padWeight(uint8_t b) {
    return b == 255 ? 254 : b;
}

// The weight of a shadow or glint pass: p / (bias x 254), none for a bias
// of 0 or less.
float biasWeight(int p, int16_t bias) {
    return bias > 0 ? float(p) / (float(bias) * RRealMedia::kCoverageUnit) : 0.0f;
}

// x mod n in 0..n-1.
int wrap(int x, int n) {
    const int r = x % n;
    return r < 0 ? r + n : r;
}

} // namespace

void RRealMedia::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    if (!mPadPort) return;
    MoveToolRect(dx, dy);
    const bool textureOn = mTextureOn != 0 && mTexturePort != 0;
    const bool workOn = mWorkPort != 0;
    mDabRect = mToolRect;
    int16_t ox = 0, oy = 0;
    OscillationOffset(&ox, &oy);
    mDabRect = Offset(mDabRect, ox, oy);
    {
        // The canvas is the port current when the dab began.
        BrushPixels pad(mPadPort);
        BrushPixels texture(textureOn ? mTexturePort : 0);
        BrushPixels work(workOn ? mWorkPort : 0);
        BrushPixels canvas(dcGetPort());
        if (!pad.IsOpen() || pad.Depth() != 8 || !canvas.IsOpen() || canvas.Depth() != 32)
            return;
        BrushPixels* paper = texture.IsOpen() && texture.Depth() == 8 ? &texture : nullptr;
        BrushPixels* carried = work.IsOpen() && work.Depth() == 32 ? &work : nullptr;
        uint8_t r = 0, g = 0, b = 0;
        if (mParams.shadowOffset != 0) {
            mShadowRect = Offset(mDabRect, mParams.shadowOffset, mParams.shadowOffset);
            GetShadowColor(&r, &g, &b);
            SetPassColor(r, g, b);
            RunPass(mShadowRect, kShadowPass, pad, canvas, paper, nullptr);
            rgnSetBoundsUnionRect(updateRegion, mShadowRect);
        }
        if (mParams.glintOffset != 0) {
            mGlintRect = Offset(mDabRect, -mParams.glintOffset, -mParams.glintOffset);
            GetGlintColor(&r, &g, &b);
            SetPassColor(r, g, b);
            RunPass(mGlintRect, kGlintPass, pad, canvas, paper, nullptr);
            rgnSetBoundsUnionRect(updateRegion, mGlintRect);
        }
        GetPaintColor(&r, &g, &b);
        SetPassColor(r, g, b);
        RunPass(mDabRect, kMainPass, pad, canvas, paper, carried);
    }
    rgnSetBoundsUnionRect(updateRegion, mDabRect);
}

// The pass walks the rows and columns of the dab moved to the pass's
// rectangle, inside the canvas bounds and the pad; the pad, work bitmap and
// texture are read at the same row and column of the pass, the texture in
// the phase of the dab's first pixel, wrapping round the canvas.
void RRealMedia::RunPass(const dcRect& r, int16_t pass, BrushPixels& pad, BrushPixels& canvas,
                         BrushPixels* texture, BrushPixels* work) {
    uint8_t* padTop = PadRowStart(pad);
    uint8_t* textureTop = texture ? TextureRowStart(*texture) : nullptr;
    uint8_t* workTop = work ? WorkRowStart(*work) : nullptr;
    int16_t top = 0, bottom = 0, left = 0, right = 0;
    DabRows(&top, &bottom);
    DabColumns(&left, &right);
    const int moveX = r.left - mDabRect.left, moveY = r.top - mDabRect.top;
    top = int16_t(top + moveY);
    bottom = int16_t(bottom + moveY);
    left = int16_t(left + moveX);
    right = int16_t(right + moveX);

    const dcRect padBounds = pad.Bounds();
    int rows = std::min(bottom - top, padBounds.bottom - padBounds.top);
    int columns = std::min(right - left, padBounds.right - padBounds.left);
    if (work) {
        const dcRect w = work->Bounds();
        rows = std::min(rows, w.bottom - w.top);
        columns = std::min(columns, w.right - w.left);
    }
    const dcRect& cb = mCanvasBounds;
    const int y0 = std::max<int>(top, cb.top), y1 = std::min<int>(top + rows, cb.bottom);
    const int x0 = std::max<int>(left, cb.left), x1 = std::min<int>(left + columns, cb.right);
    if (y0 >= y1 || x0 >= x1) return;

    int textureW = 0, textureH = 0;
    if (texture) {
        const dcRect t = texture->Bounds();
        textureW = t.right - t.left;
        textureH = t.bottom - t.top;
        if (textureW <= 0 || textureH <= 0) texture = nullptr;
    }
    // Without a kind's own pixel operations the dab calls this class's
    // directly, its divisor taken once: the same mix, without a virtual
    // call for every pixel.
    const bool plain = PixelsArePlain();
    const bool everyPixel = plain && mParams.spatter <= 0;
    const float density = plain && pass == kMainPass ? RRealMedia::DensityDivisor() : 0.0f;
    const float divisor = pass == kShadowPass  ? float(mParams.shadowBias) * kCoverageUnit
                          : pass == kGlintPass ? float(mParams.glintBias) * kCoverageUnit
                                               : density;
    const float* weights = everyPixel ? PassWeights(pass, divisor) : nullptr;
    const float colour[3] = {float(mPassColor[0]), float(mPassColor[1]), float(mPassColor[2])};
    for (int y = y0; y < y1; ++y) {
        const int i = y - top;
        const uint8_t* p = padTop + ptrdiff_t(i) * mPadRowBytes + (x0 - left);
        uint8_t* c = CanvasRowStart(canvas, {int16_t(x0), int16_t(y)});
        uint8_t* w = workTop ? workTop + ptrdiff_t(i) * mWorkRowBytes + ptrdiff_t(x0 - left) * 4
                             : nullptr;
        const uint8_t* paperRow = nullptr;
        int paperColumn = 0;
        if (texture) {
            paperRow = textureTop + ptrdiff_t(wrap(mTextureRow0 + i, textureH) - mTextureRow0) *
                                        mTextureRowBytes;
            paperColumn = wrap(mTextureColumn0 + (x0 - left), textureW);
        }
        if (weights && !w && !paperRow) {
            // BlendWith's mix of the pass colour, its weight looked up.
            for (int x = x0; x < x1; ++x, ++p, c += 4) {
                if (*p == 0) continue;
                const float t = weights[*p], s = 1.0f - t;
                c[1] = uint8_t(int(colour[0] * t + float(c[1]) * s));
                c[2] = uint8_t(int(colour[1] * t + float(c[2]) * s));
                c[3] = uint8_t(int(colour[2] * t + float(c[3]) * s));
            }
            continue;
        }
        for (int x = x0; x < x1; ++x, ++p, c += 4) {
            if (*p != 0 && (plain ? RRealMedia::ShouldPaintPixel() : ShouldPaintPixel())) {
                const uint8_t* paper = paperRow ? paperRow + paperColumn : nullptr;
                if (plain)
                    BlendWith(p, c, paper, w, pass, density);
                else
                    BlendPixel(p, c, paper, w, pass);
            }
            if (w) w += 4;
            if (paperRow && ++paperColumn == textureW) paperColumn = 0;
        }
    }
}

const float* RRealMedia::PassWeights(int16_t pass, float divisor) {
    float* weights = mWeights[pass];
    if (mWeightDivisor[pass] != divisor) {
        for (int b = 0; b < 256; ++b)
            weights[b] = divisor > 0 ? float(padWeight(uint8_t(b))) / divisor : 0.0f;
        mWeightDivisor[pass] = divisor;
    }
    return weights;
}

bool RRealMedia::PixelsArePlain() {
    const PixelOperations ops = PixelOperationsOf(this);
    return ops.blend != nullptr && ops == PlainPixelOperations();
}

// ---- the pass's rows -----------------------------------------------------------------------

uint8_t* RRealMedia::PadRowStart(const BrushPixels& pad) {
    const dcRect b = pad.Bounds();
    mPadRowBytes = pad.RowBytes();
    mPadRow = pad.At(b.left, b.top);
    return mPadRow;
}

uint8_t* RRealMedia::CanvasRowStart(const BrushPixels& canvas, dcPoint point) {
    mCanvasRowBytes = canvas.RowBytes();
    mCanvasRow = canvas.At(point.x, point.y);
    return mCanvasRow;
}

// The texture's row of the dab's first row: the distance of the dab's top
// from the canvas's top (mirrored above it) and of its left edge from the
// canvas's left, both modulo the texture's size. Answers the start of that
// row; the column is kept in mTextureColumn0.
uint8_t* RRealMedia::TextureRowStart(const BrushPixels& texture) {
    const dcRect b = texture.Bounds();
    const int w = b.right - b.left, h = b.bottom - b.top;
    mTextureRowBytes = texture.RowBytes();
    if (w <= 0 || h <= 0) return nullptr;
    mTextureRow0 = std::abs(mDabRect.top - mCanvasBounds.top) % h;
    mTextureColumn0 = wrap((mDabRect.left - mCanvasBounds.left) % w, w);
    return texture.At(b.left, b.top + mTextureRow0);
}

uint8_t* RRealMedia::WorkRowStart(const BrushPixels& work) {
    const dcRect b = work.Bounds();
    mWorkRowBytes = work.RowBytes();
    return work.At(b.left, b.top);
}

void RRealMedia::DabRows(int16_t* top, int16_t* bottom) {
    *top = mDabRect.top;
    *bottom = mDabRect.bottom;
}

void RRealMedia::DabColumns(int16_t* left, int16_t* right) {
    *left = mDabRect.left;
    *right = mDabRect.right;
}

// ---- the pixel -------------------------------------------------------------------------------

float RRealMedia::DensityDivisor() {
    return mParams.densityBias != 0 ? float(mParams.densityBias) * kCoverageUnit : kCoverageUnit;
}

int16_t RRealMedia::ShouldPaintPixel() {
    if (mParams.spatter <= 0) return 1;
    return RandomInRange(0, mParams.spatter) == 0 ? 1 : 0;
}

// A jump of length r = random() mod n (n = oscillation x the pad choice)
// in a direction of whole degrees; none when n or r is 0.
void RRealMedia::OscillationOffset(int16_t* dx, int16_t* dy) {
    *dx = *dy = 0;
    const int16_t n = int16_t(mParams.oscillation * mPadChoice);
    if (n == 0) return;
    const long r = random() % n;
    if (r == 0) return;
    const double angle = double(random() % 360) * kDegree;
    *dx = int16_t(std::trunc(std::cos(angle) * double(r)));
    *dy = int16_t(std::trunc(std::sin(angle) * double(r)));
}

// With weight t, each channel becomes source t + canvas (1 - t), truncated
// (its low 8 bits kept); the source is the work pixel when there is one,
// else the pass colour. Alpha is kept. A work pixel then takes up
// pickup x the new colour + hold x itself, unless the new pixel is white.
// The main pass's weight is p / density, or with a texture
// (texture / textureBias + p) / (density + 254).
void RRealMedia::BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture,
                            uint8_t* work, int16_t pass) {
    if (*pad == 0) return;
    BlendWith(pad, canvas, texture, work, pass, pass == kMainPass ? DensityDivisor() : 0.0f);
}

void RRealMedia::BlendWith(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture,
                           uint8_t* work, int16_t pass, float d) {
    const int p = padWeight(*pad);
    float t = 0;
    if (pass == kShadowPass) {
        t = biasWeight(p, mParams.shadowBias);
    } else if (pass == kGlintPass) {
        t = biasWeight(p, mParams.glintBias);
    } else {
        if (d > 0) {
            if (texture) {
                const int v = mInvertTexture ? 255 - *texture : *texture;
                t = (float(v) * mTextureScale + float(p)) / (d + kCoverageUnit);
            } else {
                t = float(p) / d;
            }
        }
    }
    const float s = 1.0f - t;
    const float red = canvas[1], green = canvas[2], blue = canvas[3];
    if (work) {
        const float nr = float(work[1]) * t + red * s;
        const float ng = float(work[2]) * t + green * s;
        const float nb = float(work[3]) * t + blue * s;
        canvas[1] = uint8_t(int(nr));
        canvas[2] = uint8_t(int(ng));
        canvas[3] = uint8_t(int(nb));
        if (canvas[1] == 255 && canvas[2] == 255 && canvas[3] == 255) return;
        work[0] = 255;
        work[1] = uint8_t(int(nr * mSmearPickup + float(work[1]) * mSmearHold + 0.5f));
        work[2] = uint8_t(int(ng * mSmearPickup + float(work[2]) * mSmearHold + 0.5f));
        work[3] = uint8_t(int(nb * mSmearPickup + float(work[3]) * mSmearHold + 0.5f));
        return;
    }
    canvas[1] = uint8_t(int(float(mPassColor[0]) * t + red * s));
    canvas[2] = uint8_t(int(float(mPassColor[1]) * t + green * s));
    canvas[3] = uint8_t(int(float(mPassColor[2]) * t + blue * s));
}

} // namespace Pictorion
