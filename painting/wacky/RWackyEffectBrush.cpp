/*
 * Shows a stroke as inverse colours while it runs and settles the touched pixels at the release.
 * The press builds the mask and the copy, then hands on to the base class, whose dabs come back
 * through CanvasRowStart and BlendPixel. Those two turn a pixel pointer into a canvas place and
 * take its mark. The release runs FinishPass, which reads colours from the copy and writes them to
 * the canvas. Mask, copy and row pointers all count from the top-left of mEffectRect, so that
 * rectangle must not change between press and release.
 */
#include "painting/wacky/RWackyEffectBrush.h"

#include "painting/brushes/BrushPixels.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

// Right and bottom edges are exclusive. Rectangles that don't overlap give an empty one, so the
// width stays 0; edges 50 and 40 would otherwise make -10, which is 65526 as uint16_t.
dcRect intersection(const dcRect& a, const dcRect& b) {
    dcRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

bool holds(const dcRect& outer, const dcRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

RWackyEffectBrush::RWackyEffectBrush(uint32_t toolId, int16_t iconId)
    : RWackyBrush(toolId, iconId), mEffectIconId(iconId) {}

RWackyEffectBrush::~RWackyEffectBrush() {
    DisposeSource();
}

// Asked afresh at the press and at the release; with mPort 0 the answer follows whatever port is
// current at that moment.
uint16_t RWackyEffectBrush::DrawingPort() const {
    return mPort ? mPort : dcGetPort();
}

void RWackyEffectBrush::DisposeSource() {
    if (mSourcePort) {
        dcUnlockPort(mSourcePort);
        dcDisposePort(mSourcePort);
    }
    // Zeroing the id lets the press, the release and the destructor all call this without
    // disposing of a port twice.
    mSourcePort = 0;
}

// The rectangle is the canvas area the brush was bound to, inside the port
// it paints into; the copy holds it as it is before the first dab.
int32_t RWackyEffectBrush::MouseDown(int32_t point, memObject* updateRegion,
                                     const tToolParams* params) {
    // A press that continues a stroke keeps the stroke's copy and marks.
    if (InStroke()) return RWackyBrush::MouseDown(point, updateRegion, params);
    // A copy left by an earlier stroke that was never finished goes first, since its id is about
    // to be overwritten.
    DisposeSource();
    mEffectRect = {};
    const uint16_t port = DrawingPort();
    {
        BrushPixels canvas(port);
        // A port that won't open or isn't 32 bits deep leaves the rectangle empty: no mask, no
        // copy, and TakeMark then refuses every pixel.
        if (canvas.IsOpen() && canvas.Depth() == 32)
            mEffectRect = intersection(mCanvasBounds, canvas.Bounds());
    }
    mWidth = uint16_t(mEffectRect.right - mEffectRect.left);
    mHeight = uint16_t(mEffectRect.bottom - mEffectRect.top);
    mMarks.assign(size_t(mWidth) * mHeight, 0);
    if (mWidth > 0 && mHeight > 0) {
        mSourcePort = NewOffscreenPortForRect(mEffectRect, 32, nullptr, 0);
        // The same rectangle on both sides keeps the copy in canvas coordinates, so FinishStroke
        // can check and address both ports with mEffectRect.
        if (mSourcePort) dcCopyBits(mSourcePort, port, mEffectRect, mEffectRect, 0);
    }
    return RWackyBrush::MouseDown(point, updateRegion, params);
}

int16_t RWackyEffectBrush::MouseUp(int32_t point, memObject* updateRegion) {
    if (InStroke()) FinishStroke(mLastPoint, updateRegion);
    return RWackyBrush::MouseUp(point, updateRegion);
}

uint8_t* RWackyEffectBrush::CanvasRowStart(const BrushPixels& canvas, dcPoint point) {
    // Must describe the pixel mCanvasRow points at, because CanvasPointOf measures from one to
    // find the other.
    mRowPoint = point;
    mCanvasPortBounds = canvas.Bounds();
    return RWackyBrush::CanvasRowStart(canvas, point);
}

dcPoint RWackyEffectBrush::CanvasPointOf(const uint8_t* canvas) const {
    // Four bytes a pixel: with the row starting at x 100, a pointer 48 bytes along is x 112. Only
    // pointers into the current row give a right answer.
    return {int16_t(mRowPoint.x + (canvas - mCanvasRow) / 4), mRowPoint.y};
}

bool RWackyEffectBrush::TakeMark(dcPoint p) {
    if (p.x < mEffectRect.left || p.x >= mEffectRect.right || p.y < mEffectRect.top ||
        p.y >= mEffectRect.bottom)
        return false;
    // With left 10, top 20 and width 100, the point (15, 22) is byte 2 * 100 + 5 = 205.
    uint8_t& mark = mMarks[size_t(p.y - mEffectRect.top) * mWidth + size_t(p.x - mEffectRect.left)];
    // Overlapping dabs would otherwise invert a pixel twice and bring it back: 200, 55, 200.
    if (mark) return false;
    mark = 1;
    return true;
}

bool RWackyEffectBrush::IsMarked(int x, int y) const {
    if (x < mEffectRect.left || x >= mEffectRect.right || y < mEffectRect.top ||
        y >= mEffectRect.bottom)
        return false;
    return mMarks[size_t(y - mEffectRect.top) * mWidth + size_t(x - mEffectRect.left)] != 0;
}

// The stroke shows the inverse of each channel below the pixel's alpha (255
// - c for an opaque pixel), which keeps a premultiplied pixel valid; alpha
// stays.
void RWackyEffectBrush::BlendPixel(const uint8_t*, uint8_t* canvas, const uint8_t*, uint8_t*,
                                   int16_t) {
    if (!TakeMark(CanvasPointOf(canvas))) return;
    const int a = canvas[0];
    // With alpha 128, channel 100 shows as 28; channel 200 stops at 0, where the cast alone would
    // wrap -72 to 184.
    for (int c = 1; c <= 3; ++c)
        canvas[c] = uint8_t(std::max(0, a - canvas[c]));
}

void RWackyEffectBrush::FinishStroke(int32_t point, memObject* updateRegion) {
    mReleasePoint = point;
    if (!mSourcePort) return;
    bool ran = false;
    {
        BrushPixels source(mSourcePort);
        BrushPixels dest(DrawingPort());
        // The pass steps four bytes a pixel with no bounds checks of its own, so depth and
        // rectangle are settled here for both ports.
        if (source.IsOpen() && dest.IsOpen() && source.Depth() == 32 && dest.Depth() == 32 &&
            holds(dest.Bounds(), mEffectRect) && holds(source.Bounds(), mEffectRect)) {
            // These point at locals of this block, so they are cleared before it ends; the two
            // Start methods do nothing without them.
            mSourceLock = &source;
            mDestLock = &dest;
            StartSourceRows();
            StartDestinationRows();
            FinishPass();
            mSourceLock = mDestLock = nullptr;
            ran = true;
        }
    }
    if (ran) rgnSetBoundsUnionRect(updateRegion, mEffectRect);
    DisposeSource();
}

void RWackyEffectBrush::StartSourceRows() {
    if (!mSourceLock) return;
    mSourceRowBytes = mSourceLock->RowBytes();
    mSourceRow = mSourceLock->At(mEffectRect.left, mEffectRect.top);
}

void RWackyEffectBrush::StartDestinationRows() {
    if (!mDestLock) return;
    mDestRowBytes = mDestLock->RowBytes();
    mDestRow = mDestLock->At(mEffectRect.left, mEffectRect.top);
}

// When the unmarked pixels are left alone the pass skips to the marks of
// each row.
void RWackyEffectBrush::FinishPass() {
    const bool every = FinishesUnmarked();
    const int w = mWidth;
    for (mRow = 0; mRow < int16_t(mHeight); ++mRow) {
        const uint8_t* marks = mMarks.data() + size_t(mRow) * size_t(w);
        uint8_t* sourceRow = mSourceRow + ptrdiff_t(mRow) * mSourceRowBytes;
        uint8_t* destRow = mDestRow + ptrdiff_t(mRow) * mDestRowBytes;
        if (every) {
            for (mColumn = 0; mColumn < int16_t(w); ++mColumn) {
                mSourcePixel = sourceRow + ptrdiff_t(mColumn) * 4;
                mDestPixel = destRow + ptrdiff_t(mColumn) * 4;
                mMarkPixel = marks + mColumn;
                FinishPixel();
            }
            continue;
        }
        const uint8_t* mark = marks;
        const uint8_t* end = marks + w;
        while (mark < end) {
            // Finds only bytes equal to 1, the value TakeMark writes. For marks 0 0 1 1 0 it stops
            // at columns 2 and 3, then returns null and the row is done.
            mark = static_cast<const uint8_t*>(std::memchr(mark, 1, size_t(end - mark)));
            if (!mark) break;
            mColumn = int16_t(mark - marks);
            mSourcePixel = sourceRow + ptrdiff_t(mColumn) * 4;
            mDestPixel = destRow + ptrdiff_t(mColumn) * 4;
            mMarkPixel = mark;
            FinishPixel();
            ++mark;
        }
    }
}

void RWackyEffectBrush::FinishPixel() {
    if (!*mMarkPixel) return;
    mDestPixel[0] = mFinalAlpha;
    // Read from the copy because the canvas already holds the shown inverse. The result is taken
    // from 255, not from alpha: channel 100 under alpha 128 showed 28 and ends as 155.
    for (int c = 1; c <= 3; ++c)
        mDestPixel[c] = uint8_t(255 - mSourcePixel[c]);
}

void RPixelFXBrush::FinishPixel() {
    const bool marked = *mMarkPixel != 0;
    if (!marked && !mInvertTexture) return;
    mRed = mSourcePixel[1];
    mGreen = mSourcePixel[2];
    mBlue = mSourcePixel[3];
    // The option key withholds the effect where the child painted.
    if (marked != (mInvertTexture != 0)) EffectPixel();
    // Written even when EffectPixel was skipped, since that is what replaces the stroke's inverse
    // with the copy's colour.
    mDestPixel[0] = mFinalAlpha;
    mDestPixel[1] = mRed;
    mDestPixel[2] = mGreen;
    mDestPixel[3] = mBlue;
}

} // namespace Pictorion
