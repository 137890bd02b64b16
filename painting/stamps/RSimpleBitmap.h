#pragma once
// Pictorion::RSimpleBitmap prints a bitmap its caller hands it onto the
// canvas with the pointer: at the press point on the first idle pass, then
// again every 100 ms while the button is held, through a mask of the
// bitmap's pixels that are not white. Its sizes scale the bitmap by 1, 2
// and 4.
//
// Pictorion::RStampSimpleBitmap is the stamp tool: it keeps its own 32-bit
// copy of the chosen stamp at the stamp size (32, 64 or 128 pixels square
// for a stamp of those sides, its own size otherwise), prints it in copy
// mode and plays the stamp sound. A stamp without a visible pixel prints
// nothing.

#include "painting/tools/RTool.h"

#include <cstddef>
#include <cstdint>

namespace Pictorion {

class RSimpleBitmap : public RTool {
  public:
    static constexpr uint32_t kToolId = 120;
    static constexpr uint32_t kStepMs = 100;

    explicit RSimpleBitmap(uint32_t toolId = kToolId);
    ~RSimpleBitmap() override;

    RTool* ResetSizes() override;
    // Centres the bitmap on the press point; nothing is printed yet.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // Moves the bitmap with the pointer and prints it.
    void Step(int32_t point, memObject* updateRegion) override;
    // A Step when 100 ms have passed since the last one.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;

    // Takes the bitmap (the caller keeps it) and builds its mask. A record
    // that is not a usable picture, or one whose mask cannot be built,
    // leaves the previous bitmap and mask. 0 on success.
    virtual int32_t SetBitmap(const void* record);
    // Moves the mask so that its top-left lies at (x, y) plus the offset.
    virtual void MoveMask(int16_t x, int16_t y);

    memObject* Mask() const { return mMask; }
    const void* Bitmap() const { return mBitmap; }

  protected:
    void setSizes(int16_t small, int16_t medium, int16_t large) {
        mSizes[0] = small;
        mSizes[1] = medium;
        mSizes[2] = large;
    }
    // The factor of the size: 1, 2 or 4.
    int ScaleFactor() const { return mSize == 1 ? 2 : mSize > 1 ? 4 : 1; }
    // The mask of a 32-bit port's pixels inside {0, 0, w, h} replaces the
    // old one; false (nothing changed) when none is built.
    bool takeMask(uint16_t port, int16_t w, int16_t h);
    // Draws with the port's clip cut to the mask and the clip bounds.
    template <typename DrawFn>
    void drawMasked(memObject* updateRegion, DrawFn&& draw);

    memObject* mMask = nullptr;
    uint32_t mNextStep = 0;
    const void* mBitmap = nullptr;
    int16_t mMaskOffsetX = 0;
    int16_t mMaskOffsetY = 0;
};

class RStampSimpleBitmap : public RSimpleBitmap {
  public:
    static constexpr int16_t kStampSoundId = 7320;

    RStampSimpleBitmap();
    ~RStampSimpleBitmap() override;

    RTool* ResetSizes() override;
    // The stamps come from the art libraries and the stamp sound from the
    // tool panels' content: there is no "SimpleBitmap" file to ask for.
    void OpenContentFile() override {}
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The base's settings, then the stamp sound in the start slot.
    int32_t ReadSoundSettings(uint32_t id) override;
    // Copies the stamp at its printed size; the empty flag is set when it
    // has no visible pixel or is not a usable picture.
    int32_t SetBitmap(const void* record) override;

    // The preview: the stamp floating under the pointer while no button
    // is held. None while the canvas places an object or the tool is
    // locked; it comes back after every print and after an unlock.
    int32_t BuildCursor(int16_t cursorId) override;
    void CursorRegion(vObject* sprite, memObject* region) override;
    void DrawCursor(vObject* sprite) override;
    void LockChanged(uint16_t previous) override;
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;

    const dcRect& PreviewRect() const { return mPreviewRect; }
    // The easel's canvas is told this (value 25) before each preview draw.
    static constexpr uint32_t kPreviewDrawMessage = 6619;

    bool IsEmpty() const { return mEmpty != 0; }
    // The owned copy, a plain 32-bit record.
    const void* Copy() const { return mCopy; }

  private:
    int16_t mEmpty = 1;
    dcRect mPreviewRect{};
    uint8_t* mCopy = nullptr;
};

// Whether a bitmap record can be drawn: both sides from 1 to 32767, 32-bit
// rows that fit 16-bit row bytes, and, for a plain record whose size is
// known (0: unknown), a body as long as its header says.
bool UsableBitmapRecord(const void* record, size_t size);

} // namespace Pictorion
