#pragma once
// Pictorion::RWackyEffectBrush: a real-media brush that paints a picture
// effect only where the child brushes. At the press it keeps a copy of the
// picture under its tool rectangle (the canvas area it was bound to) and an
// empty mask of marks; while the stroke runs every pixel a dab covers is
// marked once and shown in its inverse colours; at the release one pass
// over the rectangle finishes the marked pixels from the copy. The marks
// live in the mask, never in the picture's alpha, so a translucent pixel
// is never taken for a mark and a stroke that cannot be finished leaves
// valid pixels.
//
// RPixelFXBrush finishes a marked pixel with its effect of the copy's
// pixel; with the option key down at the press it does the opposite: the
// effect lands everywhere in the rectangle except under the stroke, where
// the picture comes back as it was.

#include "painting/brushes/RWackyBrush.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RWackyEffectBrush : public RWackyBrush {
  public:
    // The alpha of every pixel the final pass writes.
    static constexpr uint8_t kFinalAlpha = 255;

    RWackyEffectBrush(uint32_t toolId, int16_t iconId);
    // Disposes of the source copy.
    ~RWackyEffectBrush() override;

    // The source copy and the empty mask, then the real-media press with
    // its first dab.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // FinishStroke at the stroke's last point, then the real-media release.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    int16_t GetIconResourceID() override { return mEffectIconId; }
    void OpenContentFile() override {}
    // Marks the pixel and shows it inverted; a pixel marked already in
    // this stroke is left as it is.
    void BlendPixel(const uint8_t* pad, uint8_t* canvas, const uint8_t* texture, uint8_t* work,
                    int16_t pass) override;
    // Notes where the dab's canvas row lies, so that BlendPixel knows its
    // pixel's place.
    uint8_t* CanvasRowStart(const BrushPixels& canvas, dcPoint point) override;

    // ---- its own operations ----

    // Every pixel of the rectangle through FinishPixel, rows from the top,
    // left to right; only the marked ones when the unmarked are left alone.
    virtual void FinishPass();
    // The final pass at the release; nothing without the source copy (the
    // marks then keep their inverse colours).
    virtual void FinishStroke(int32_t point, memObject* updateRegion);
    // A marked pixel becomes the inverse of the source's, opaque.
    virtual void FinishPixel();
    virtual void StartSourceRows();
    virtual void StartDestinationRows();
    // Whether FinishPixel changes unmarked pixels too.
    virtual bool FinishesUnmarked() const { return false; }

    // ---- what the tests read ----
    bool IsMarked(int x, int y) const;
    bool HasSourceCopy() const { return mSourcePort != 0; }
    const dcRect& EffectRect() const { return mEffectRect; }

  protected:
    // The canvas place of a pixel of the dab's current row.
    dcPoint CanvasPointOf(const uint8_t* canvas) const;
    // Marks the place; false when it was marked already or lies outside
    // the rectangle.
    bool TakeMark(dcPoint p);
    // The port the brush paints into.
    uint16_t DrawingPort() const;
    void DisposeSource();
    uint8_t* SourceAt(int j, int i) const {
        return mSourceRow + ptrdiff_t(i) * mSourceRowBytes + ptrdiff_t(j) * 4;
    }

    uint8_t mFinalAlpha = kFinalAlpha;
    int16_t mEffectIconId;
    uint8_t* mSourceRow = nullptr;
    uint8_t* mDestRow = nullptr;
    uint8_t* mSourcePixel = nullptr;
    uint8_t* mDestPixel = nullptr;
    const uint8_t* mMarkPixel = nullptr;
    ptrdiff_t mSourceRowBytes = 0;
    ptrdiff_t mDestRowBytes = 0;
    dcRect mEffectRect{};
    int16_t mRow = 0, mColumn = 0;
    uint16_t mWidth = 0, mHeight = 0;
    int32_t mReleasePoint = 0;
    // One byte a pixel of the rectangle, rows from the top: 1 where the
    // stroke has been.
    std::vector<uint8_t> mMarks;
    // The copy of the rectangle taken at the press (0: none).
    uint16_t mSourcePort = 0;
    // The dab's current canvas row: its first pixel's place, and the
    // canvas port's logical bounds.
    dcPoint mRowPoint{};
    dcRect mCanvasPortBounds{};

  private:
    const BrushPixels* mSourceLock = nullptr;
    const BrushPixels* mDestLock = nullptr;
};

class RPixelFXBrush : public RWackyEffectBrush {
  public:
    RPixelFXBrush(uint32_t toolId, int16_t iconId) : RWackyEffectBrush(toolId, iconId) {}

    // Without the option key a marked pixel becomes the effect of the
    // source's; with it a marked pixel gets the source's own colour back and
    // every other pixel the effect. Opaque in both.
    void FinishPixel() override;
    bool FinishesUnmarked() const override { return mInvertTexture != 0; }
    // The effect on mRed, mGreen and mBlue, which hold the source pixel's
    // channels (mSourcePixel at mRow, mColumn); nothing here.
    virtual void EffectPixel() {}

  protected:
    // The value of the source pixel's emboss neighbour: two rows down and
    // two columns right, the steps shrinking at the rectangle's last rows
    // and columns.
    int NeighbourValue() const;

    uint8_t mRed = 0, mGreen = 0, mBlue = 0;
};

} // namespace Pictorion
