#pragma once
// The base of every scrolling list drawn on the stage: a fixed set of
// cells laid out by the parts of one stage image (the layout image), a
// longer list of items of which one page shows, two arrow buttons that step
// through the items, an optional selection marker and one hot spot per
// cell. It hears its own cells and arrows, posts what the child picked to
// its owner, broadcasts when it has scrolled, and takes the arrow keys and
// the wheel as an input object of the main window. What an item looks like
// is the subclass's: DrawItem draws one into its cell.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "interface/scrollers/ScrollerSteps.h"
#include "vdriver/vObject.h"

#include <cstdint>
#include <memory>

class memObject;

namespace Pictorion {

class RButton;
class RHotSpotItem;
class RHotSpotList;

class RScroller : public CListener, public RSender, public RInputObject {
  public:
    static constexpr uint32_t kSenderId = fourCC("sclr");
    // What the owner hears: an item picked (unless the owner names its
    // own message), the arrows scrolled; what listeners hear: the list
    // scrolled (data the scroller, value the top or the page number).
    static constexpr uint32_t kItemPicked = fourCC("scht");
    static constexpr uint32_t kArrowScrolled = fourCC("sbht");
    static constexpr uint32_t kScrolled = fourCC("scdn");
    // What its own hot spots send.
    static constexpr uint32_t kBackArrow = 18350;
    static constexpr uint32_t kForwardArrow = 18351;
    static constexpr uint32_t kCellPressed = 18352; // value: the cell
    static constexpr uint32_t kDoubleClickBit = 0x80000000u;
    // UpdateControls: the controls follow the page, or are stopped.
    static constexpr int16_t kControlsOn = 7;
    static constexpr int16_t kControlsOff = 8;
    static constexpr int kMaxCells = 48;
    // The arrow keys it takes.
    static constexpr uint8_t kKeyUp = 38;
    static constexpr uint8_t kKeyDown = 40;
    // The arrow buttons' images from the arrow base: back 0-2, forward 3-5
    // (normal, pressed, hover).
    static constexpr int16_t kForwardArrowImages = 3;
    // The hot-spot kinds of the arrows (press and hold, repeating) and the
    // cells (bare hot spots).
    static constexpr int16_t kArrowKind = 3;
    static constexpr int16_t kCellKind = 5;

    // Item message 0 means kItemPicked. Nothing is on the stage until Setup.
    RScroller(CListener* owner, uint32_t itemMessage, int32_t smallCursors, uint32_t stageFlags);
    // Deletes the arrows, the marker, the scroller sprite and the hot-spot
    // list, in this order.
    ~RScroller() override;

    // ---- the virtual operations ----
    void ListenToMessage(RMessage& message, int value) override;
    virtual void ScrollToItem(int16_t index);
    virtual int16_t GetTopIndex() const { return top_; }
    virtual int16_t GetItemCount() const { return itemCount_; }
    virtual void Enable();
    virtual void Disable();
    virtual void Redraw();
    virtual void Hide();
    virtual void Show();
    // pair[0] the top, pair[1] the selected index.
    virtual void GetPosition(int16_t* pair) const;
    virtual void SetPosition(const int16_t* pair);
    virtual int16_t GetSelectedIndex() const { return selected_; }
    virtual void SelectItem(int16_t index, bool notify);
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t KeyUp(wkxKeyWord key) override;
    // On the cell count's hot spots from `first` (0: the first cell's).
    virtual void SetCellHelp(int16_t autoHelp, int16_t extendedHelp, int16_t first, bool active);
    virtual void SetArrowAutoHelp(int16_t back, int16_t forward);
    virtual void SetArrowExtendedHelp(int16_t back, int16_t forward);
    // Draws item `index` into its cell; `clip` is the part to draw.
    virtual void DrawItem(int16_t index, const dcRect& cell, memObject* clip) = 0;
    virtual void InstallPrepareCallback();
    virtual void InstallDrawCallback();
    // The cell rectangles from the layout image's parts: their number.
    virtual int16_t MeasureCells(int16_t layoutImage);
    virtual void CreateArrows();
    virtual void Scroll(bool forward);
    virtual void UpdateControls(int16_t state);
    // The cells' hot spots, the last first; answers cell 0's.
    virtual RHotSpotItem* CreateCellHotSpots();
    virtual RHotSpotItem* AddCellHotSpot(HSInfo& description);
    virtual void Reset();
    virtual void ShowSelection(int16_t index);
    int16_t Wheel(int16_t axis, int16_t delta, int32_t point) override;

    // ---- set-up and settings ----
    // The hot-spot list, the callbacks, the ids, the cells, the scroller
    // sprite, the arrows and the cells' hot spots; then Enable. Answers the
    // cell count.
    int16_t Setup(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase);
    // The step becomes the page.
    void SetPageStep();
    // A step above the cell count is the page.
    void SetScrollStep(int16_t step);
    void SetWrap(bool on);
    void SetMarkerImageBase(int16_t base) { markerBase_ = base; }
    // An empty rectangle for a cell that is not there.
    dcRect GetCellRect(int16_t n) const;
    void BroadcastScrolled();

    // ---- state ----
    CListener* Owner() const { return owner_; }
    uint32_t ItemMessage() const { return itemMessage_; }
    int16_t CellCount() const { return cellCount_; }
    int16_t ScrollStep() const { return step_; }
    bool Wraps() const { return wrap_ != 0; }
    bool IsPageStep() const { return pageStep_ != 0; }
    bool IsEnabled() const { return enabled_ != 0; }
    const dcRect& Bounds() const { return bounds_; }
    uint32_t StageFlags() const { return stageFlags_; }
    int16_t LayoutImage() const { return layoutImage_; }
    int16_t ArrowImageBase() const { return arrowBase_; }
    int16_t CellImageBase() const { return cellImageBase_; }
    int16_t MarkerImageBase() const { return markerBase_; }
    int16_t SpriteId() const { return sprite_; }
    int16_t MarkerId() const { return marker_; }
    RHotSpotList* HotSpots() const { return hotSpots_.get(); }
    // 0 the forward arrow, 1 the back arrow.
    RButton* Arrow(int n) const;
    RHotSpotItem* FirstCellHotSpot() const { return firstCell_; }
    // Cell n's hot spot (they follow the first in the list), or none.
    RHotSpotItem* CellHotSpot(int16_t n) const;
    // The page as the arithmetic sees it.
    RScrollPage Page() const;

  protected:
    static constexpr int kForward = 0;
    static constexpr int kBack = 1;

    // The sprite steps and draws through these: the step cuts the image
    // list to the cells that hold an item; the draw draws the frames, then
    // each item clipped to its cell.
    static void PrepareSprite(vObject* sprite, memObject* dirty);
    static void DrawSprite(vObject* sprite);
    // The scroller a sprite of it belongs to.
    static RScroller* FromSprite(const vObject* sprite);

    // Setup with the flags of the scroller sprite.
    int16_t SetupSprite(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                        uint32_t spriteFlags);
    // The two arrow buttons from the arrow base, kind 3, with the flags
    // and, when asked, the hover messages 18353 and 18354.
    void BuildArrows(uint32_t spriteFlags, bool hoverMessages);
    // Makes the list whose owner is the scroller.
    void MakeHotSpotList();
    // The arrows show whether they can move: the normal state-0 bitmap
    // when usable, else the idle one; redrawn, their hot spots active
    // exactly when usable. With `dropPress` an arrow that cannot move first
    // drops its pressed look.
    void ShowArrowLooks(bool backUsable, bool forwardUsable, int16_t backIdle,
                        int16_t forwardIdle, bool dropPress);
    // The scroller sprite of the layout image; its area goes dirty.
    void MakeSprite(uint32_t spriteFlags);
    // Activates every cell hot spot, then deactivates those showing no item.
    void ActivateFilledCells();
    void SetAllCellsActive(bool on);
    void PostToOwner(uint32_t id, void* data, int16_t value, uint32_t tag);
    // The owner is a panel that reports itself disabled.
    bool OwnerDisabled() const;
    void SetTop(int16_t top) { top_ = top; }
    void SetSelected(int16_t index) { selected_ = index; }
    void SetItemCount(int16_t count) { itemCount_ = count; }
    void SetCellCount(int16_t count) { cellCount_ = count; }
    void SetBoundsRect(const dcRect& r) { bounds_ = r; }
    void SetImageIds(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase);
    void SetFirstCellHotSpot(RHotSpotItem* item) { firstCell_ = item; }
    void SetItemMessageId(uint32_t id) { itemMessage_ = id ? id : kItemPicked; }
    void DeleteMarker();
    // Cell hover sprites go behind the marker.
    void LinkMarker();
    // The union of the first and the last cell.
    dcRect CellBounds() const;
    int32_t SmallCursors() const { return smallCursors_; }
    voStepFn PrepareCallback() const { return prepare_; }
    voDrawFn DrawCallback() const { return draw_; }
    std::unique_ptr<RButton>& ArrowSlot(int n) { return arrows_[n]; }

  private:
    int32_t smallCursors_;
    uint32_t itemMessage_;
    CListener* owner_;
    int16_t layoutImage_ = 0;
    int16_t arrowBase_ = 0;
    int16_t cellImageBase_ = 0;
    int16_t markerBase_ = -1;
    int16_t sprite_ = 0;
    int16_t itemCount_ = 0;
    int16_t cellCount_ = -1;
    int16_t top_ = 0;
    int16_t selected_ = 0;
    int16_t marker_ = 0;
    dcRect cells_[kMaxCells] = {};
    std::unique_ptr<RHotSpotList> hotSpots_;
    std::unique_ptr<RButton> arrows_[2];
    int16_t arrowCount_ = 2;
    RHotSpotItem* firstCell_ = nullptr;
    voStepFn prepare_ = nullptr;
    voDrawFn draw_ = nullptr;
    int16_t step_ = 1;
    int16_t wrap_ = 0;
    int16_t pageStep_ = 0;
    int16_t enabled_ = 0;
    int16_t enabledBeforeHiding_ = 0;
    dcRect bounds_{};
    uint32_t stageFlags_;
};

} // namespace Pictorion
