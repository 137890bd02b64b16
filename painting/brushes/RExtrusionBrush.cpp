/*
 * Paints a dab that looks raised, from two coverage bitmaps: the pad, and a shape that gives the
 * highlight. BeginUseRect makes the shape port, each press enlarges it if needed and loads the
 * shape that goes with the pad choice, and Draw lays shadow, highlight and colour over the canvas
 * in that order. mShapeSide is kept in step with mShapePort and is 0 when the port could not be
 * made.
 */
#include "painting/brushes/RExtrusionBrush.h"
#include "painting/brushes/BrushPixels.h"

#include "painting/tools/ToolServices.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"

#include <algorithm>

namespace Pictorion {

namespace {

// How much of a pad byte darkens the shadow, and of a shape byte lightens.
constexpr float kShadowStrength = 0.05f;
constexpr float kHighlightStrength = 0.5f;
constexpr int kShadowOffset = 3;

// Clamps before the conversion, since a value such as 256.5 would otherwise wrap to 0 in the byte.
uint8_t clampedByte(float v) {
    return uint8_t(int(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

RExtrusionBrush::RExtrusionBrush() : RCustomBrush(kToolId, int16_t(kIconBase + kToolId)) {
    SetSize(kStartSize);
    mSpacing = 0;
}

RExtrusionBrush::~RExtrusionBrush() {
    DisposePort(mShapePort);
}

// A shape port left from an earlier use is disposed of before the new one is made. The answer is
// kToolDone whatever the base returns.
int32_t RExtrusionBrush::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    RRealMedia::BeginUseRect(port, second, r);
    DisposePort(mShapePort);
    mShapePort = NewCoveragePort(kShapeSide, kShapeSide);
    mShapeSide = mShapePort ? kShapeSide : 0;
    return kToolDone;
}

int32_t RExtrusionBrush::MouseDown(int32_t point, memObject* updateRegion,
                                   const tToolParams* params) {
    // The base press runs first; the pad's side and choice are read only after it, so the shape is
    // matched to the pad of this stroke.
    const int32_t result = RCustomBrush::MouseDown(point, updateRegion, params);
    // The highlight walks the whole dab: a larger pad needs a larger shape.
    if (mShapePort && mPadSide > mShapeSide) {
        DisposePort(mShapePort);
        mShapePort = NewCoveragePort(mPadSide, mPadSide);
        mShapeSide = mShapePort ? mPadSide : 0;
    }
    if (!mShapePort) return result;
    const int32_t previous = dcSetPort(mShapePort);
    if (previous < 0) return result;
    // The port is reused from press to press, so it is wiped first: a smaller shape, or one that
    // fails to load, would otherwise leave parts of the last one showing.
    dcFillRect({0, 0, mShapeSide, mShapeSide}, dcColorWhite, 0);
    if (ToolOpenContentFile(kPadsContent, 1) == 0) {
        if (memObject* shape = LoadBitmap(int16_t(kShapeBase + mPadChoice))) {
            dcDrawBitmap(memLockHandle(shape), 0, 0, 0);
            memUnlockHandle(shape);
            memFreeHandle(shape);
        }
        ToolCloseContentFile(kPadsContent);
    }
    // The port that was current comes back, so that later drawing does not land in the shape.
    dcSetPort(uint16_t(previous));
    return result;
}

// Three passes: the shadow darkens each channel by pad x 0.05 / 254; the
// highlight's upper-left part lightens toward white by shape x 0.5 / 254;
// the main pass mixes the brush colour by pad / 254. All set alpha to 255.
void RExtrusionBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    MoveToolRect(dx, dy);
    dcRect meets = mToolRect;
    // A dab wholly outside the clip leaves the update region as it came, while a missing port
    // below empties it.
    if (!rectSect(meets, mClipBounds)) return;
    const dcRect shadow = Offset(mToolRect, kShadowOffset, kShadowOffset);
    const int lift = mPadChoice < 3 ? 1 : 2;
    const dcRect highlight = Offset(mToolRect, lift, lift);
    if (!mPadPort || !mShapePort) {
        rgnSetEmpty(updateRegion);
        return;
    }
    {
        BrushPixels pad(mPadPort);
        BrushPixels shape(mShapePort);
        BrushPixels canvas(dcGetPort());
        if (!pad.IsOpen() || !shape.IsOpen() || !canvas.IsOpen() || canvas.Depth() != 32) return;
        const dcRect pb = pad.Bounds(), sb = shape.Bounds();
        const int padSide = std::min(pb.right - pb.left, pb.bottom - pb.top);
        const int shapeSide = std::min(sb.right - sb.left, sb.bottom - sb.top);
        // Each byte of the coverage port inside the canvas bounds, with its
        // pixel.
        auto walk = [&](const dcRect& r, const BrushPixels& cover, int side, auto&& paint) {
            // The walk stops at the smaller of the rectangle and the coverage port, so cover.At
            // stays inside the port; pixels outside the canvas are passed over one by one.
            const int rows = std::min(r.bottom - r.top, side);
            const int columns = std::min(r.right - r.left, side);
            for (int i = 0; i < rows; ++i) {
                const int y = r.top + i;
                if (y < mCanvasBounds.top || y >= mCanvasBounds.bottom) continue;
                for (int j = 0; j < columns; ++j) {
                    const int x = r.left + j;
                    if (x < mCanvasBounds.left || x >= mCanvasBounds.right) continue;
                    const uint8_t b = cover.At(j, i)[0];
                    if (b != 0) paint(canvas.At(x, y), b, i, j);
                }
            }
        };
        // The shadow goes first because the later passes must cover it: where the pad byte is 254
        // the main pass replaces the pixel's colour entirely, so shadow and highlight survive only
        // where the pad is thin or does not reach.
        walk(shadow, pad, padSide, [](uint8_t* c, uint8_t w, int, int) {
            // A pad byte of 127 keeps 0.975 of each channel, so 100 becomes 97.
            const float keep = 1.0f - float(w) * kShadowStrength / kCoverageUnit;
            for (int k = 1; k <= 3; ++k)
                c[k] = uint8_t(int(float(c[k]) * keep));
            c[0] = 255;
        });
        // For a dab 20 pixels wide and high this is 12, so only the first 12 rows and columns,
        // counted from the highlight's own corner, are lightened.
        const int highRows = (highlight.bottom - highlight.top) / 2 + 2;
        const int highColumns = (highlight.right - highlight.left) / 2 + 2;
        walk(highlight, shape, shapeSide, [&](uint8_t* c, uint8_t s, int i, int j) {
            if (i >= highRows || j >= highColumns) return;
            // A shape byte of 254 gives e = 0.5, and a channel of 100 becomes 50 + 127.5 + 0.5 =
            // 178.
            const float e = float(s) * kHighlightStrength / kCoverageUnit;
            for (int k = 1; k <= 3; ++k)
                c[k] = uint8_t(int(float(c[k]) * (1 - e) + 255.0f * e + 0.5f));
            c[0] = 255;
        });
        const float colour[3] = {float(dcColorRed(mBrushColor)), float(dcColorGreen(mBrushColor)),
                                 float(dcColorBlue(mBrushColor))};
        walk(mToolRect, pad, padSide, [&](uint8_t* c, uint8_t p, int, int) {
            // A pad byte of 255 gives k just over 1, so white over black comes to more than 255;
            // clampedByte catches that.
            const float k = float(p) / kCoverageUnit;
            for (int n = 0; n < 3; ++n)
                c[n + 1] = clampedByte(colour[n] * k + float(c[n + 1]) * (1 - k) + 0.5f);
            c[0] = 255;
        });
    }
    rgnSetBoundsUnionRect(updateRegion, mToolRect);
    // The shadow reaches three pixels past the dab's right and bottom edges, so the dab's
    // rectangle alone would not report all that changed.
    rgnSetBoundsUnionRect(updateRegion, shadow);
}

} // namespace Pictorion
