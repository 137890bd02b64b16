#pragma once
// Pictorion::RFill, the base of the fill tools: a press floods the clicked
// area of the canvas into an 8-bit coverage mask (soft-edged by the
// outline smoothing), the subclass draws its fill image for the pointer
// into the fill port, and Draw lays that image onto the canvas through the
// mask. Every Draw starts again from the backup of the canvas taken right
// after the flood, so dragging redraws rather than piles up. RenderFill
// is the subclass's.

#include "painting/tools/RTool.h"

#include "platform/gfx/CoverageMask.h"

#include <memory>

namespace Pictorion {

class RFill : public RTool {
  public:
    static constexpr int16_t kCursorId = 10007;
    // The rectangle a press first gives the tool, centred on the point.
    static constexpr int16_t kFillRectSide = 40;
    // Tolerances: plain, with Shift, with Command.
    static constexpr int kTolerance = 2;
    static constexpr int kShiftTolerance = 1;
    static constexpr int kCommandTolerance = 8;

    explicit RFill(uint32_t toolId);
    ~RFill() override;

    // The invalidation rectangle joins the clip area, then the base's.
    int32_t BeginUse(int32_t port, int32_t second, memObject* clipRegion) override;
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // The base's press; the tool rectangle becomes 40 x 40 on the point;
    // the bucket cursor.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // While the button is held: RenderFill and Draw for the point.
    void Step(int32_t point, memObject* updateRegion) override;
    // Frees the buffers and invalidates the canvas on the stage.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    void OpenContentFile() override {}
    // The composite: the canvas as before the fill, then the fill image
    // through the mask, inside the canvas rectangle.
    void Draw(int32_t x, int32_t y, memObject* updateRegion) override;
    // The bucket's picture with its left edge on the pointer (held inside
    // the canvas) and its middle on the pointer's row, moved back inside
    // the sprite where its rounded far edge would pass it.
    RFloatRect CursorImageRect(memObject* image, vObject* sprite) override;

    void SetFillResource(int16_t id) { mFillResource = id; }
    int16_t FillResource() const { return mFillResource; }
    // Floods the mask from the point, with the tolerance the modifier keys
    // choose, and backs up the canvas under the filled box.
    virtual void FloodFillAt(int32_t point);
    // The mask and the two ports the size of the clip bounds. False, with
    // nothing kept, when any cannot be made.
    virtual bool AllocateFillBuffers();
    virtual void FreeFillBuffers();
    // Draws the fill image for the pointer into the fill port.
    virtual void RenderFill(int32_t point) = 0;

    // What the tests read.
    const plat::CoverageMask* Mask() const { return mMask.get(); }
    const dcRect& MaskRect() const { return mMaskRect; }
    uint16_t BackupPort() const { return mBackupPort; }
    uint16_t FillPort() const { return mFillPort; }
    const dcRect& InvalidRect();

  protected:
    // The cursor picture's rectangle at the pointer, scaled by the shared
    // cursor factors, its left edge on the pointer's x and its middle on
    // the pointer's y (the pointer held inside the canvas), measured from
    // the sprite's top-left with y downward. Empty without image or sprite.
    static RFloatRect PointerImageRect(memObject* image, const vObject* sprite);
    // The same rectangle measured, as DrawCursor takes it, from the
    // sprite's bottom with y upward.
    static RFloatRect FromSpriteBottom(RFloatRect r, const vObject* sprite);

    int16_t mFillResource = 0;
    dcRect mMaskRect{};
    uint16_t mBackupPort = 0;
    uint16_t mFillPort = 0;
    std::unique_ptr<plat::CoverageMask> mMask;
    dcRect mInvalidRect{};
    // The canvas rectangle the composite is clipped to.
    dcRect mCanvasClip{};
};

} // namespace Pictorion
