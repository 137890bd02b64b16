#pragma once
// The base of the scrollers whose cells the subclasses fill themselves
// (the picture-button scroller, the slide strip, the text scroller). Beside
// the scroller base it keeps a selected item of its own, switches the
// cells' hot spots and the arrows on and off separately, lets a hover over
// an arrow scroll while something is dragged, and keeps the bounds, the
// stage flags of its item sprites and the type of the drop targets for its
// subclasses.

#include "interface/scrollers/RScroller.h"

#include <cstdint>

namespace Pictorion {

class RBMOScroller : public RScroller {
  public:
    // The arrows' hover starting (value 1) or ending (value 0).
    static constexpr uint32_t kBackArrowHover = 18353;
    static constexpr uint32_t kForwardArrowHover = 18354;
    // Small cursors, stage flags 0xC08000.
    static constexpr uint32_t kStageFlags = 0xC08000;
    // The scroller sprite's and the arrows' stage flags.
    static constexpr uint32_t kSpriteFlags = 0x800000;

    RBMOScroller(CListener* owner, uint32_t itemMessage);
    // Deletes the drag sprite, then the base.
    ~RBMOScroller() override;

    // ---- changed operations ----
    void ListenToMessage(RMessage& message, int value) override;
    void ScrollToItem(int16_t index) override;
    int16_t GetItemCount() const override { return RScroller::GetItemCount(); }
    void Redraw() override;
    void CreateArrows() override;
    void Scroll(bool forward) override;
    void UpdateControls(int16_t state) override;

    // ---- added operations ----
    // Takes effect at the next UpdateControls (7).
    virtual void SetCellsOff(bool off) { cellsOff_ = off ? 1 : 0; }
    virtual bool AreCellsOff() const { return cellsOff_ != 0; }
    virtual int16_t GetCellCount() const { return CellCount(); }
    virtual int32_t GetSelectedItem() const { return selectedItem_; }
    virtual int16_t GetScrollStep() const { return ScrollStep(); }
    virtual void SetItemMessage(uint32_t id) { SetItemMessageId(id); }
    virtual void ActivateCells();
    virtual void DeactivateCells();
    virtual void UpdateArrows();
    virtual void ResetArrows();
    virtual void SetDropTargetType(int32_t code) { dropTargetType_ = code; }
    virtual int32_t GetDropTargetType() const { return dropTargetType_; }
    virtual void SetBounds(const dcRect& r) { SetBoundsRect(r); }
    virtual dcRect GetBounds() const { return Bounds(); }
    virtual void SetItemSpriteFlags(int32_t flags) { itemSpriteFlags_ = flags; }
    virtual int32_t GetItemSpriteFlags() const { return itemSpriteFlags_; }
    virtual void SetDragHoverScrolling(bool on) { dragHoverScrolling_ = on ? 1 : 0; }
    virtual void SetSelectedItem(int32_t index) { selectedItem_ = index; }
    virtual void SetCellsAcceptDoubleClick(bool on);
    virtual void SetKeyboard(bool on) { keyboard_ = on ? 1 : 0; }

    // Setup with the scroller sprite's flags 0x800000.
    int16_t Setup(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase);
    // A line at the top: 0 for an index of 0 or less, else the index but
    // never past the last full page; the arrows follow when shown.
    void SetTopIndex(int16_t index);

    bool ArrowsShown() const { return arrowsShown_ != 0; }
    bool CellsActive() const { return cellsActive_ != 0; }
    bool DragHoverScrolling() const { return dragHoverScrolling_ != 0; }
    bool KeyboardOn() const { return keyboard_ != 0; }
    int16_t ForwardIdleBitmap() const { return forwardIdle_; }
    int16_t BackIdleBitmap() const { return backIdle_; }
    int16_t HighlightImageBase() const { return markerImageBase_; }
    int16_t DragSpriteId() const { return dragSprite_; }

  protected:
    // The inactive arrows' state-0 images come from here (0: none).
    void SetAlternateArrowBase(int16_t base) { alternateBase_ = base; }
    // The arrows with the flags, the hover messages and the idle bitmaps.
    void CreateArrowsWithFlags(uint32_t spriteFlags);
    void SetHighlightImageBase(int16_t base) { markerImageBase_ = base; }
    void SetArrowsShown(bool on) { arrowsShown_ = on ? 1 : 0; }
    int16_t& DragSprite() { return dragSprite_; }

  private:
    int16_t forwardIdle_ = 0;
    int16_t backIdle_ = 0;
    int16_t alternateBase_ = 0;
    int32_t dragHoverScrolling_ = 0;
    int16_t arrowsShown_ = 0;
    int16_t cellsActive_ = 0;
    int32_t selectedItem_ = -1;
    int16_t cellsOff_ = 0;
    int16_t markerImageBase_ = 0;
    int16_t dragSprite_ = 0;
    int32_t dropTargetType_ = 0;
    int32_t itemSpriteFlags_ = 0;
    int32_t keyboard_ = 0;
};

} // namespace Pictorion
