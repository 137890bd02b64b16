#pragma once
// The scrollers whose items are bitmap records: the pictures of brushes,
// stamps, patterns and textures. RBitmapScroller draws each item centred in
// its cell; RAlphaBitmapScroller draws each as a shape tinted in the
// current paint colour on a background that contrasts with it;
// RDblClckBitmapScroller lets a double click on a cell reach the owner as
// the item message with the double-click bit.

#include "framework/graphics/dcColor.h"
#include "interface/scrollers/RScroller.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RBitmapScroller : public RScroller {
  public:
    // Added to the stage flags the constructor is given.
    static constexpr uint32_t kAddedStageFlags = 0x31;
    // The alternate sprite's stage flags.
    static constexpr uint32_t kAlternateSpriteFlags = 0x808031;
    // Keys and the wheel.
    static constexpr uint32_t kInputMask = 36;
    static constexpr uint8_t kKeyReturn = 13;
    static constexpr uint8_t kKeyLeft = 37;
    static constexpr uint8_t kKeyRight = 39;

    RBitmapScroller(CListener* owner, int32_t smallCursors, uint32_t stageFlags);
    // Deletes the alternate sprite and the bitmaps it loaded itself.
    ~RBitmapScroller() override;

    // ---- changed operations ----
    void Hide() override;
    void Show() override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t KeyUp(wkxKeyWord key) override;
    void DrawItem(int16_t index, const dcRect& cell, memObject* clip) override;
    void CreateArrows() override;
    void UpdateControls(int16_t state) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;

    // ---- added operations ----
    virtual int16_t SetupWithIds(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase,
                                 const std::vector<int16_t>& ids);
    virtual int16_t SetupWithBitmaps(int16_t layoutImage, int16_t arrowBase,
                                     int16_t cellImageBase, const std::vector<void*>& bitmaps);
    virtual int16_t SetupWithIdsAndArrows(int16_t layoutImage, int16_t arrowBase,
                                          int16_t alternateBase, int16_t cellImageBase,
                                          const std::vector<int16_t>& ids);
    virtual int16_t SetupWithBitmapsAndArrows(int16_t layoutImage, int16_t arrowBase,
                                              int16_t alternateBase, int16_t cellImageBase,
                                              const std::vector<void*>& bitmaps);
    virtual void EnableControls() { UpdateControls(kControlsOn); }
    virtual void DisableControls() { UpdateControls(kControlsOff); }
    virtual int16_t SetupCells(int16_t layoutImage, int16_t arrowBase, int16_t cellImageBase) {
        return Setup(layoutImage, arrowBase, cellImageBase);
    }

    // The items become the bitmaps (the caller keeps them); back to the
    // first page and redrawn.
    void SetItems(const std::vector<void*>& bitmaps);
    // The same with the 'tBMP' resources of the ids, which the scroller
    // holds; a missing id leaves its item empty.
    void SetItemsFromList(const std::vector<int16_t>& ids);
    // Replaces item n without redrawing: 0 for no bitmap, the bitmap item
    // n already has or an n outside the items; else 1.
    int16_t SetItemBitmap(int16_t n, void* bitmap);
    void* GetItemBitmap(int16_t n) const;

    int16_t ForwardIdleBitmap() const { return forwardIdle_; }
    int16_t BackIdleBitmap() const { return backIdle_; }
    int16_t AlternateArrowBase() const { return alternateBase_; }
    int16_t AlternateSpriteId() const { return alternateSprite_; }
    bool IsBusy() const { return busy_ != 0; }

  protected:
    // Where an item of this size sits centred in the cell.
    static dcPoint CentredIn(const dcRect& cell, const void* bitmap);

  private:
    void loadItems(const std::vector<int16_t>& ids);
    void releaseLoaded();
    void showAlternateOverlay();
    // Not taken while disabled, for a key with modifiers, without a
    // selection or without items.
    bool ignoresKeys(wkxKeyWord key) const;

    int16_t forwardIdle_ = 0;
    int16_t backIdle_ = 0;
    int16_t alternateSprite_ = 0;
    int16_t alternateBase_ = 0;
    std::vector<void*> items_;
    std::vector<void*> loaded_; // the bitmaps loaded from ids, freed with the scroller
    int16_t busy_ = 0;
};

class RAlphaBitmapScroller : public RBitmapScroller {
  public:
    static constexpr uint32_t kStageFlags = 0xC07F31;
    // Colours whose red + green + blue is above this sit on grey.
    static constexpr int kLightColourSum = 704;
    static constexpr int kInset = 4;

    RAlphaBitmapScroller(CListener* owner, int32_t smallCursors)
        : RBitmapScroller(owner, smallCursors, kStageFlags) {}
    void DrawItem(int16_t index, const dcRect& cell, memObject* clip) override;
};

class RDblClckBitmapScroller : public RBitmapScroller {
  public:
    using RBitmapScroller::RBitmapScroller;
    RHotSpotItem* AddCellHotSpot(HSInfo& description) override;
};

// The background a shape in the colour is drawn on: white, or grey for a
// light colour.
dcColor AlphaScrollerBackground(dcColor paint);

} // namespace Pictorion
