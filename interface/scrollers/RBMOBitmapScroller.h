#pragma once
// The slide strip of the slide-show builder: a grid of cells, each showing
// one slide's thumbnail, its two-digit number, the name of its picture, a
// second small bitmap and a short label, with small per-slide buttons on
// the hovered or on every slide. Slides are selected by mouse or arrow
// keys, opened by a double click, moved or copied (Shift) by dragging them
// to another slot, and dragged out onto a drop target or deleted by key.
// The strip reads the slides from the current slide show and tells its
// owner (the builder) what the child did; the owner changes the document.

#include "interface/scrollers/DragRecord.h"
#include "interface/scrollers/RBMOScroller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RSlideShowDocument;
class StringList;

class RBMOBitmapScroller : public RBMOScroller {
  public:
    // Images of the builder's archive: the dragged slide, the per-slide
    // controls, and the animation whose frames are the glows.
    static constexpr int16_t kDragImage = 5007;
    static constexpr int16_t kControlsImage = 5104;
    static constexpr int16_t kGlowAnimation = 5000;
    static constexpr int16_t kHoverGlowFrame = 3;
    static constexpr int16_t kOverlayGlowFrame = 105;
    static constexpr int16_t kButtonGlowFrame = 135;
    static constexpr uint32_t kStripSpriteFlags = 0x4C00000;
    // The cell areas, as 'MRGN' bounds: a rectangle in the cell's
    // coordinates.
    static constexpr int16_t kThumbnailRegion = 666;
    static constexpr int16_t kNumberRegion = 667;
    static constexpr int16_t kNameRegion = 668;
    static constexpr int16_t kSecondBitmapRegion = 678;
    static constexpr int16_t kControlsStrings = 8500;
    static constexpr int16_t kLabelStrings = 7000;
    // The cells' hovers: 1381 + cell, value 1 starting, 0 ending.
    static constexpr uint32_t kFirstCellHover = 1381;
    // The per-slide buttons, and what the owner hears of them.
    static constexpr uint32_t kOverlayButton = 18356;
    static constexpr uint32_t kLabelButton = 18357;
    static constexpr uint32_t kThirdButton = 18358;
    static constexpr uint32_t kSlideButton = 18359;
    static constexpr uint32_t kFirstSlideButtonMessage = 1340;
    static constexpr uint32_t kSlideButtonMessage = 1343;
    static constexpr uint32_t kSelectionMessage = 18355;
    static constexpr uint32_t kDragStarted = 1456;
    static constexpr uint32_t kDragEnded = 1457;
    static constexpr uint32_t kOpenSlide = 5598;
    // Controls modes: per-slide buttons on the hovered slide, or on all.
    static constexpr int32_t kButtonsOnHover = 18359;
    static constexpr int32_t kButtonsOnAll = 18356;
    // The drag cursor and the one after it.
    static constexpr int32_t kDragCursor = 8;
    static constexpr int32_t kDropCursor = 9;
    static constexpr int16_t kColumns = 4;
    static constexpr int16_t kRows = 3;

    RBMOBitmapScroller(CListener* owner, uint32_t itemMessage);
    // Frees the thumbnails, the slide bitmaps, the fonts and the sprites.
    ~RBMOBitmapScroller() override;

    // ---- set-up ----
    // Answers the cell count.
    int16_t SetupStrip(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                       int16_t markerImageBase, const std::vector<void*>& thumbnails,
                       int16_t alternateArrowBase);
    void SetupSlideControls(void* overlay, int16_t controlsLayoutImage, int16_t overlayImage,
                            const std::vector<void*>& slideBitmaps);
    void SetupLabels(void* bitmap, int16_t layoutImage, int16_t hoverImageBase,
                     const std::vector<std::string>& labels);
    void SetupThirdButtons(void* bitmap, int16_t layoutImage, int16_t hoverImageBase);
    // One hot spot per cell shaped by 'MRGN' (regionBase + cell).
    void SetupSlideButtons(void* bitmap, int16_t regionBase, int16_t hoverImageBase);

    // ---- changed operations ----
    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t KeyUp(wkxKeyWord) override { return 0; }
    void DrawItem(int16_t index, const dcRect& cell, memObject* clip) override;
    void UpdateControls(int16_t state) override;
    RHotSpotItem* AddCellHotSpot(HSInfo& description) override;
    int16_t Wheel(int16_t axis, int16_t delta, int32_t point) override;
    void ActivateCells() override;
    void DeactivateCells() override;
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return 0; }
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // ---- the slides ----
    // The thumbnails become (a copy of) the vector; the strip owns them.
    virtual void SetSlides(const std::vector<void*>& thumbnails);
    virtual void* GetThumbnail(int16_t n) const;
    virtual void InsertThumbnail(const std::vector<void*>& thumbnails, int16_t index);
    // Out of the strip without being freed.
    virtual void RemoveThumbnail(int16_t index);
    virtual void SwapSlides(int16_t a, int16_t b);
    // Empties the strip without freeing the thumbnails.
    virtual void ClearSlides();
    virtual void SelectSlide(int16_t index);
    virtual void DeleteSlide(int16_t index);
    virtual int16_t SetupCells(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase) {
        return Setup(layoutImage, arrowBase, cellImageBase);
    }
    void SetSlideBitmaps(const std::vector<void*>& bitmaps);
    void SetLabels(const std::vector<std::string>& labels);
    void SetItem(int16_t n, void* bitmap);
    void SetItemBitmap(int16_t n, void* bitmap);
    void SetItemText(int16_t n, const std::string& text);
    void ScrollToShow(int32_t index, bool align, int columns, int rows);
    void ShowSlideControls(int32_t mode);
    void HideSlideControls();
    void ActivateStrip();
    void DeactivateStrip();
    void MeasureControls(int16_t image);
    void SetNotifySelection(bool on) { notifySelection_ = on ? 1 : 0; }
    // After the document dropped slide `index`: the slides behind it move
    // one place forward.
    void CloseGap(int16_t index);
    // Moves (or with Shift copies) slide `from` to slot `to`.
    void MoveSlide(int32_t from, int32_t to, bool notify);

    // ---- state ----
    CListener* StripOwner() const { return owner_; }
    int32_t ControlsMode() const { return controlsMode_; }
    bool HasSlideControls() const { return slideControls_ != 0; }
    int16_t PressedSlide() const { return pressedSlide_; }
    int16_t HoveredSlot() const { return hoveredSlot_; }
    int16_t SlideDragSprite() const { return slideDrag_; }
    int16_t HighlightSprite() const { return highlight_; }
    int16_t ControlsSprite() const { return controlsSprite_; }
    bool ItemsReplaced() const { return itemsReplaced_ != 0; }
    const dcRect& LayoutRect(int n) const { return layout_[n]; }
    const dcRect& ControlsRect() const { return controlsRect_; }
    // Cell n's area of a layout rectangle; the whole cell without one.
    dcRect AreaInCell(int16_t cell, const dcRect& area) const;
    // The name shown under slide n: its picture's name without its
    // extension, or the empty-slide text.
    std::string SlideName(int16_t n);
    // The hot-spot list whose cursor shows the drag (the strip's own
    // unless set).
    void SetCursorList(RHotSpotList* list) { cursorList_ = list; }

  private:
    struct Group {
        uint32_t message = 0;
        RHotSpotItem* first = nullptr;
        dcRect rects[kMaxCells] = {};
        int16_t count = 0;
    };
    static void drawControls(vObject* sprite);
    static void drawDragged(vObject* sprite);
    static int16_t beginDrag(vObject* sprite, const plat::EventRecord* event, uint16_t, int32_t);

    RSlideShowDocument* document() const;
    void addGroup(Group& group, uint32_t message, int16_t help, int16_t layoutImage,
                  int16_t hoverImageBase, int16_t regionBase);
    void setGroupActive(const Group& group, bool on);
    RHotSpotItem* groupItem(const Group& group, int16_t cell) const;
    void retargetSlideButton();
    void enableTransitionItem(int32_t slide);
    void startSlideDrag(int16_t cell);
    void dropDragSprite(int32_t point);
    void post(uint32_t id, int16_t value);
    void postRecord(std::shared_ptr<DragRecord> record);
    void tellOwnerNow(uint32_t id);
    void drawCell(int16_t cell);
    dcRect readRegion(int16_t id) const;
    void freeSlide(size_t n);
    RHotSpotList* cursorList() const;

    std::vector<void*> thumbnails_;
    std::vector<void*> slideBitmaps_;
    std::vector<std::string> labels_;
    Group groups_[4]; // 18356, 18357, 18358, 18359
    int16_t layoutCount_ = 0;
    RHotSpotItem* slideButton_ = nullptr;
    void* overlay_ = nullptr;
    int16_t overlayImage_ = 0;
    void* labelBitmap_ = nullptr;
    void* thirdBitmap_ = nullptr;
    void* slideButtonBitmap_ = nullptr;
    std::unique_ptr<StringList> controlsStrings_;
    std::unique_ptr<StringList> labelStrings_;
    uint32_t numberFont_ = 0;
    int16_t slideControls_ = 0;
    int16_t controlsSprite_ = 0;
    int16_t highlight_ = 0;
    int16_t pressedSlide_ = -1;
    int16_t hoveredSlot_ = -1;
    int16_t slideDrag_ = 0;
    CListener* owner_ = nullptr;
    RHotSpotList* cursorList_ = nullptr;
    uint32_t labelFont_ = 0;
    uint32_t smallFont_ = 0;
    int16_t notifySelection_ = 0;
    dcRect layout_[3] = {};
    dcRect controlsRect_{};
    int32_t controlsMode_ = kButtonsOnHover;
    int16_t itemsReplaced_ = 1;
    std::string emptySlideText_;
    bool emptySlideFetched_ = false;
};

} // namespace Pictorion
