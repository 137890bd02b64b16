#pragma once
// Pictorion::RWackyEffect: the base of the mixer's picture effects, tools
// that change the whole picture at one press. At the press an effect copies
// the picture under its tool rectangle (the canvas area it was bound to),
// runs its pass over the rectangle into its drawing port, widens the update
// region by the rectangle, tells its listeners 'kWea' and plays its start
// sound. Dragging and releasing do nothing more than for any tool; the
// tool manager's undo copy makes each press one undo step.
//
// Two kinds of pass: RThetaFX maps every destination pixel back to a
// source position around the clicked point (RGeometricEffects.h gives the
// mappings), RPixelFX recomputes every pixel from its own colour
// (RColourEffects.h). Pixels are four bytes, alpha, red, green, blue.

#include "painting/tools/RTool.h"

#include "framework/events/CBroadcaster.h"
#include "framework/graphics/dcPixels.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Pictorion {

class BrushPixels;
class RSpatialSound;

class RWackyEffect : public RTool, public CBroadcaster {
  public:
    static constexpr uint32_t kBroadcasterCode = fourCC("wack");
    // Told to the listeners after every press, whether the pass ran or not.
    static constexpr uint32_t kEffectDoneMessage = fourCC("kWea");
    // The modifier code of the option key (Alt).
    static constexpr uint16_t kOptionKey = 8;
    static constexpr const char* kConfigFile = "DBSX.cfg";
    static constexpr const char* kStartSoundKey = "startSoundID";

    RWackyEffect(uint32_t toolId, int16_t iconId);
    // Releases the start sound.
    ~RWackyEffect() override;

    // ---- RTool's operations it changes ----

    // The size choice and the option key of the press, the effect, 'kWea',
    // the start sound. RTool's own press is not called: an effect keeps no
    // stroke.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    int16_t GetIconResourceID() override { return mIconId; }
    // Effects have no content file.
    void OpenContentFile() override {}
    // The start sound from its start, when the application's sounds are on;
    // nothing for the first call after a press, which played it already.
    void StartSounds(int32_t point) override;
    void StopSounds(int32_t) override {}
    void UpdateSounds(int32_t) override {}
    // "startSoundID" of the tool name's "Snd" section of "DBSX.cfg": a
    // value other than 0 becomes the start sound. 888.
    int32_t ReadSoundSettings(uint32_t id) override;

    // ---- its own operations ----

    // Copies the picture under the tool rectangle and runs the pass; 1
    // when it ran. Nothing runs without a canvas port, without memory for
    // the copy or for an empty rectangle.
    virtual int32_t ApplyEffect(int32_t point, memObject* updateRegion, const tToolParams* params);
    // The row pointers of the pass: the source copy's top row, the
    // destination pixel at the rectangle's top-left.
    virtual void StartSourceRows();
    virtual void StartDestinationRows();
    virtual void EffectRows(int16_t* top, int16_t* bottom);
    virtual void EffectColumns(int16_t* left, int16_t* right);
    // The pass over the whole rectangle.
    virtual void EffectPass() = 0;
    virtual void MouseDownHook() {}
    // Whether the pass reads the copy of the picture (else its source is
    // the destination itself, each pixel read before it is written).
    virtual bool ReadsSourceCopy() const { return true; }

    // ---- what the panels and the tests read ----
    int16_t SizeChoice() const { return mSize; }
    int16_t OptionKey() const { return mOptionKey; }
    dcPoint ClickPoint() const { return mClickPoint; }
    const dcRect& EffectRect() const { return mEffectRect; }
    RSpatialSound* StartSound() const { return mStartSound.get(); }

  protected:
    // The source copy's pixel at column j, row i of the rectangle.
    uint8_t* SourceAt(int j, int i) const {
        return mSourceRow + ptrdiff_t(i) * mSourceRowBytes + ptrdiff_t(j) * 4;
    }
    // The destination's pixel at column j, row i of the rectangle.
    uint8_t* DestinationAt(int j, int i) const {
        return mDestRow + ptrdiff_t(i) * mDestRowBytes + ptrdiff_t(j) * 4;
    }

    int16_t mIconId;
    // The ports' pixels during a pass.
    dcPixelDescription mSourcePixels{};
    dcPixelDescription mDestPixels{};
    uint8_t* mSourceRow = nullptr;
    uint8_t* mDestRow = nullptr;
    uint8_t* mSourcePixel = nullptr;
    uint8_t* mDestPixel = nullptr;
    ptrdiff_t mSourceRowBytes = 0;
    ptrdiff_t mDestRowBytes = 0;
    dcRect mEffectRect{};
    dcPoint mClickPoint{};
    uint16_t mWidth = 0, mHeight = 0;
    // The options' size selector truncated: 1 small, 2 medium, 3 large.
    int16_t mSize = 0;
    int16_t mOptionKey = 0;
    int16_t mRow = 0, mColumn = 0;
    // The drawing colour of the press.
    dcColor mColor = 0;
    std::unique_ptr<RSpatialSound> mStartSound;

  private:
    // Set by the press once it has played the start sound.
    bool mPressPlayed = false;
    // The locked ports of the pass; both open, or the pass does not run.
    const BrushPixels* mSourceLock = nullptr;
    const BrushPixels* mDestLock = nullptr;
};

// Maps every destination pixel back to a source position: the offset
// (mX, mY) of the pixel from the clicked point goes through the effect's
// mapping; the source copy's pixel at the clicked point plus the truncated
// offset is taken, white where that lies outside the rectangle.
class RThetaFX : public RWackyEffect {
  public:
    // The fill of positions outside the picture: opaque white.
    static constexpr uint32_t kFillPixel = 0xFFFFFFFF;

    RThetaFX(uint32_t toolId, int16_t iconId) : RWackyEffect(toolId, iconId) {}

    float Radius() const { return mRadius; }

  protected:
    // The pass with the mapping, which rewrites mX and mY (and may use
    // mAngle and mDistance); it is not called at the clicked point.
    template <class Mapping>
    void ThetaPass(Mapping mapping);

    float mAngle = 0;
    float mDistance = 0;
    float mX = 0, mY = 0;
    float mRadius = 0;
    uint32_t mFillPixel = kFillPixel;
};

// Recomputes every pixel from its red, green and blue (alpha is ignored)
// and writes it back opaque.
class RPixelFX : public RWackyEffect {
  public:
    RPixelFX(uint32_t toolId, int16_t iconId) : RWackyEffect(toolId, iconId) {}
    // Each pixel comes from itself; the emboss also reads its neighbour in
    // the copy.
    bool ReadsSourceCopy() const override { return false; }

  protected:
    // The pass with the pixel function, which changes mRed, mGreen and
    // mBlue; rows from the top, left to right.
    template <class PixelFunction>
    void PixelPass(PixelFunction function);
    // The pass for a colour of the value alone: each pixel becomes the
    // table's four bytes for its value.
    void ValuePass(const uint8_t (&table)[256][4]);

    uint8_t mRed = 0, mGreen = 0, mBlue = 0;
    uint32_t mPixelWord = 0;
    int16_t mHue = 0, mSaturation = 0, mValue = 0;
};

// ---- the two passes ------------------------------------------------------------------------

namespace wacky_detail {
// The source column or row of a destination one: the clicked one plus the
// truncated offset; false when that lies outside 0..size-1 or the offset
// is no finite number.
inline bool SourceIndex(int click, float offset, int size, int* out) {
    if (!(offset > -65536.0f && offset < 65536.0f)) return false;
    const int index = click + int(offset);
    if (index < 0 || index >= size) return false;
    *out = index;
    return true;
}
} // namespace wacky_detail

template <class Mapping>
void RThetaFX::ThetaPass(Mapping mapping) {
    const int cx = mClickPoint.x - mEffectRect.left, cy = mClickPoint.y - mEffectRect.top;
    const int w = mWidth, h = mHeight;
    mRadius = float(unsigned(std::max(mWidth, mHeight)) >> 1);
    for (int i = 0; i < h; ++i) {
        auto* dest = reinterpret_cast<uint32_t*>(DestinationAt(0, i));
        const float dy = float(i - cy);
        for (int j = 0; j < w; ++j) {
            mX = float(j - cx);
            mY = dy;
            if (mX != 0.0f || mY != 0.0f) mapping();
            int sx = 0, sy = 0;
            if (wacky_detail::SourceIndex(cx, mX, w, &sx) &&
                wacky_detail::SourceIndex(cy, mY, h, &sy))
                dest[j] = *reinterpret_cast<const uint32_t*>(SourceAt(sx, sy));
            else
                dest[j] = mFillPixel;
        }
    }
}

template <class PixelFunction>
void RPixelFX::PixelPass(PixelFunction function) {
    for (mRow = 0; mRow < int16_t(mHeight); ++mRow) {
        mSourcePixel = SourceAt(0, mRow);
        mDestPixel = DestinationAt(0, mRow);
        for (mColumn = 0; mColumn < int16_t(mWidth); ++mColumn) {
            mRed = mDestPixel[1];
            mGreen = mDestPixel[2];
            mBlue = mDestPixel[3];
            function();
            mDestPixel[0] = 255;
            mDestPixel[1] = mRed;
            mDestPixel[2] = mGreen;
            mDestPixel[3] = mBlue;
            mSourcePixel += 4;
            mDestPixel += 4;
        }
    }
}

} // namespace Pictorion
