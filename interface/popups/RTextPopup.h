#pragma once
// A popup drawn in the program's own style on the stage: a white list of
// its texts with a black frame, one row per item, opened over the popup's
// place with the current item on it. A list taller than the stage shows
// arrow rows where items are hidden, and scrolls while the pointer rests on
// them. The same items can also be shown as a popup menu of the toolbox
// (ShowMenu).
//
// Opened while the button is held, the release chooses the item under the
// pointer; opened by a click, the list stays open until the next press,
// which chooses the item under it, or, outside the list, closes it without
// a choice.

#include "framework/graphics/rects.h"
#include "interface/popups/RPopup.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>

namespace plat {
class Menu;
}

namespace Pictorion {

class RTextPopup : public RPopup {
  public:
    // The stage object of the open list: its place among the objects, and
    // how often it looks at the pointer.
    static constexpr uint32_t kListSpriteFlags = 0x31;
    static constexpr uint32_t kListStepMillis = 100;
    static constexpr int16_t kFontSize = 12;
    // The application hears this before a popup menu shows.
    static constexpr uint32_t kMenuShowing = 5580;
    static constexpr int16_t kMenuId = 1999;

    explicit RTextPopup(CListener* owner);
    ~RTextPopup() override;

    void SetChosenItem(int16_t index) override;
    void Close() override;
    void Open() override;
    // -1 (nothing chosen) is taken too; the check mark of the menu moves.
    int16_t SetCurrentItem(int16_t index) override;
    int16_t PopupMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                           int32_t tripleClick) override;
    int16_t PopupMouseMoved(int16_t part, int32_t point) override;
    int16_t PopupMouseUp(int16_t button, int32_t point) override;
    // The keys of the open list: the up and down arrows (page up and down,
    // home and end) move the highlight, Return (and Enter) or space chooses the
    // highlighted item, Escape closes without a choice. Every key is taken.
    int16_t PopupKeyDown(wkxKeyWord key) override;

    // The items as a popup menu at the popup's place on the screen; a
    // choice other than the current item becomes the current item and is
    // told through Close. Item fonts are not shown.
    virtual void ShowMenu(bool itemFonts);
    // A 12-point font of the named font's family; the item height follows.
    virtual void SetFont(uint32_t font);
    // Follows the pointer (every step of the open list).
    virtual void TrackPointer();
    // The widest text in the popup's font, + 5.
    virtual int16_t MeasureWidth();
    virtual void BuildList();
    virtual void DisposeList();
    virtual uint16_t MakeListPort(int16_t width, int16_t height);
    virtual void DrawItems();
    // The row under the point, -1 above the list or past its last row; the
    // row is scrolled into view.
    virtual int16_t ItemAtPoint(int32_t point);
    // The list with `firstRow` at the top of the rectangle.
    virtual void PlaceList(const dcRect& rect, int16_t firstRow);
    // Scrolls until the row shows, not under an arrow.
    virtual void ScrollTo(int16_t row);
    // The list with the item on the popup's rectangle.
    virtual void PlaceAtItem(int16_t item);
    // One step when the pointer rests on an arrow row; true when it
    // scrolled.
    virtual bool ScrollIfAtEdge();
    virtual void StepScroll(bool up);

    // Stores the rectangle and places the list on it.
    void SetBounds(const dcRect& r);
    int16_t ItemHeight() const { return itemHeight_; }
    uint32_t Font() const { return font_; }
    // The list's rectangle on the stage (it may reach past the stage) and
    // the rows that show.
    const dcRect& ListRect() const { return list_; }
    int16_t FirstShownRow() const;
    int16_t LastShownRow() const;
    bool RowsHiddenAbove() const { return FirstShownRow() > 0; }
    bool RowsHiddenBelow() const { return LastShownRow() < ItemCount() - 1; }
    vObject* ListSprite() const { return sprite_.sprite; }
    plat::Menu* SystemMenu() const { return menu_; }
    bool WaitsForPress() const { return sticky_; }

  protected:
    void InitHook() override;

  private:
    // The open list's sprite, stepped and drawn by the popup.
    struct ListOwner : RStageSpriteOwner {
        RTextPopup* popup = nullptr;
        vObject* sprite = nullptr;
        void StepSprite(vObject* sprite, memObject* dirty) override;
        void DrawSprite(vObject* sprite) override;
    };

    // The row under the point, -1 above or below the list.
    int16_t rowAt(int32_t point) const;
    dcRect rowRect(int16_t row) const;
    dcRect shownRect() const;
    bool inList(int32_t point) const;
    void invalidate();
    void drawList();
    void disposePorts();
    void checkMenuItem();

    uint32_t font_ = 0;
    int16_t ascent_ = 0, itemHeight_ = 15;
    ListOwner sprite_;
    uint16_t listPort_ = 0, upPort_ = 0, downPort_ = 0;
    dcRect list_{};
    dcRect drawn_{};
    uint32_t lastStep_ = 0;
    plat::Menu* menu_ = nullptr;
    // Opened with the button up, or released where it opened: waits for a
    // press. Moved onto another row since it opened.
    bool sticky_ = false;
    bool wandered_ = false;
    int16_t opened_ = -1;
};

} // namespace Pictorion
