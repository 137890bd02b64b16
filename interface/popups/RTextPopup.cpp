// The text popup's items, font, input and popup menu; its list on the
// stage is in RTextPopup_List.cpp.

#include "interface/popups/RTextPopup.h"

#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/keys/wkxKeyInfo.h"
#include "interface/hotspots/HotSpotServices.h"
#include "vdriver/ShellServices.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Pictorion {

namespace {

// The menu opens this far past the popup's top when it cannot open on the
// current item.
constexpr int kMenuShift = 11;

// A one-pixel port current while it lives, for measuring text.
class ScratchPort {
  public:
    // The caller's port is read before the new one is made, because members initialise in
    // declaration order. If the port cannot be made or locked, the caller's port simply stays
    // current.
    ScratchPort() : previous_(dcGetPort()), port_(dcNewMemoryPort(1, 1, 32, nullptr, 0)) {
        if (port_ && dcLockPort(port_) == 0) dcSetPort(port_);
    }
    ~ScratchPort() {
        // The earlier port becomes current again before the scratch port goes, so a disposed port
        // is not left current.
        dcSetPort(previous_);
        if (!port_) return;
        dcUnlockPort(port_);
        dcDisposePort(port_);
    }

  private:
    uint16_t previous_;
    uint16_t port_;
};

std::vector<uint16_t> unitsOf(const tString& text) {
    std::vector<uint16_t> units(text.length());
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = text.characterAt(i);
    return units;
}

} // namespace

RTextPopup::RTextPopup(CListener* owner) : RPopup(owner) {
    sprite_.popup = this;
}

RTextPopup::~RTextPopup() {
    // A virtual call in a destructor runs this class's DisposeList, not an override in a derived
    // class.
    DisposeList();
    if (font_) dcDisposeFont(font_);
    if (menu_) plat::disposeMenu(menu_);
}

void RTextPopup::InitHook() {
    const int32_t font = dcGetFont();
    SetFont(font < 0 ? 0 : uint32_t(font));
    // A second InitHook replaces the menu instead of leaking the first.
    if (menu_) plat::disposeMenu(menu_);
    menu_ = plat::newMenu(kMenuId, "");
}

// Works in two passes on a scratch port: the given font is set only to learn its family name, then
// a 12-point font of that family is made and measured. If that fails, itemHeight_ and ascent_ keep
// their earlier values.
void RTextPopup::SetFont(uint32_t font) {
    if (font_) dcDisposeFont(font_);
    font_ = 0;
    ScratchPort scratch;
    dcFontInfo info{};
    // One byte longer than what is copied, so the name stays zero-terminated even when it fills
    // the whole field.
    char family[dcFontNameMax + 1] = {};
    if (dcSetFont(font) >= 0 && dcGetFontInfo(&info) == 0)
        std::memcpy(family, info.name, dcFontNameMax);
    font_ = dcNewFont(family[0] ? family : nullptr, kFontSize, 0);
    if (font_ && dcSetFont(font_) >= 0 && dcGetFontInfo(&info) == 0) {
        // The row is three pixels taller than the line: a line height of 13 gives rows of 16.
        itemHeight_ = int16_t(info.lineHeight + 3);
        ascent_ = int16_t(info.ascent);
    }
}

int16_t RTextPopup::MeasureWidth() {
    ScratchPort scratch;
    if (font_) dcSetFont(font_);
    // Without items the result is 5; BuildList then falls back on the popup's own width if that is
    // larger.
    int widest = 0;
    for (const tString& item : items_) {
        const std::vector<uint16_t> units = unitsOf(item);
        widest = std::max<int>(widest, dcTextWidth(units.data(), uint16_t(units.size())));
    }
    return int16_t(widest + 5);
}

int16_t RTextPopup::SetCurrentItem(int16_t index) {
    // With three items, -1 to 2 are taken and return 0; anything else returns 1 and changes
    // nothing.
    if (index < -1 || index >= ItemCount()) return 1;
    current_ = index;
    checkMenuItem();
    return 0;
}

void RTextPopup::checkMenuItem() {
    if (!menu_) return;
    // Menu items count from 1 and current_ from 0, so current_ 2 marks item 3. At -1 no item
    // matches and every mark is cleared.
    for (uint16_t i = 1; i <= menu_->count(); ++i)
        menu_->item(i)->mark = i == current_ + 1 ? plat::kCheckMark : plat::kNoMark;
}

// ---- opening and closing ----

void RTextPopup::Open() {
    BuildList();
    RPopup::Open();
    // PopupMouseMoved compares against this row to tell whether the pointer has left the place
    // where the list opened.
    opened_ = current_;
    sticky_ = !HotSpotMouseButtonDown();
    wandered_ = false;
}

void RTextPopup::Close() {
    DisposeList();
    RPopup::Close();
}

void RTextPopup::SetChosenItem(int16_t index) {
    chosen_ = index;
    // With no list open only the index is kept, as there is nothing to scroll or redraw.
    if (!ListSprite()) return;
    if (index >= 0) ScrollTo(index);
    invalidate();
}

// ---- input ----

int16_t RTextPopup::PopupMouseMoved(int16_t, int32_t point) {
    if (!ListSprite()) return 1;
    const bool inside = inList(point);
    // Off the list the highlight falls back to the current item. ItemAtPoint may also scroll, so
    // moving onto an arrow row brings out hidden rows.
    const int16_t row = inside ? ItemAtPoint(point) : current_;
    // Stays set until the next Open: moving from row 2 to row 3 and back still counts as a drag,
    // and a release on row 2 then chooses it.
    if (!inside || row != opened_) wandered_ = true;
    if (row != chosen_) SetChosenItem(row);
    return 1;
}

// A release after dragging chooses; the release of a click leaves the list
// open for the press that chooses.
int16_t RTextPopup::PopupMouseUp(int16_t button, int32_t point) {
    if (sticky_) return 1;
    if (!wandered_) {
        sticky_ = true;
        return 1;
    }
    // Brings chosen_ to the release point before the base class handles the release.
    PopupMouseMoved(0, point);
    return RPopup::PopupMouseUp(button, point);
}

// A press on an arrow row scrolls; on a row it chooses that row; anywhere
// else it closes the list without a choice.
int16_t RTextPopup::PopupMouseDown(int16_t, int32_t point, int16_t, int32_t) {
    if (ListSprite() && inList(point)) {
        const int16_t row = rowAt(point);
        // An arrow covers the first shown row while rows are hidden above, so a press there must
        // not choose the item beneath it. The last row works the same way.
        const bool onUpArrow = RowsHiddenAbove() && row == FirstShownRow();
        const bool onDownArrow = RowsHiddenBelow() && row == LastShownRow();
        if (onUpArrow || onDownArrow) {
            StepScroll(onUpArrow);
            invalidate();
            return 1;
        }
        chosen_ = row;
        if (row >= 0) current_ = row;
    } else {
        chosen_ = -1;
    }
    Close();
    return 1;
}

int16_t RTextPopup::PopupKeyDown(wkxKeyWord key) {
    const int16_t count = ItemCount();
    if (!ListSprite() || count == 0) return 1;
    // Movement starts at the highlight, else at the current item, else at the first row.
    const int16_t from = chosen_ >= 0 ? chosen_ : std::max<int16_t>(current_, 0);
    // One less than the rows shown, so a page step keeps one row in common: rows 0 to 9 give a
    // step of 9. At least 1, so the key still moves in a tiny list.
    const int16_t page = int16_t(std::max(1, LastShownRow() - FirstShownRow()));
    int16_t to = from;
    switch (KeyWordCode(key)) {
    case kwkxKeyUp:
        // With nothing highlighted, the first arrow press only highlights the starting row.
        to = chosen_ < 0 ? from : int16_t(from - 1);
        break;
    case kwkxKeyDown:
        to = chosen_ < 0 ? from : int16_t(from + 1);
        break;
    case kwkxKeyPageUp:
        to = int16_t(from - page);
        break;
    case kwkxKeyPageDown:
        to = int16_t(from + page);
        break;
    case kwkxKeyHome:
        to = 0;
        break;
    case kwkxKeyEnd:
        to = int16_t(count - 1);
        break;
    case kwkxKeyReturn:
    case kwkxKeySpace:
        chosen_ = from;
        current_ = from;
        Close();
        return 1;
    case kwkxKeyEscape:
        chosen_ = -1;
        Close();
        return 1;
    default:
        return 1;
    }
    // The keys keep the list until a choice: the pointer's release no
    // longer chooses.
    sticky_ = true;
    wandered_ = true;
    // Steps past an end stop there: row 3 of 5 plus a page of 4 gives 7, held to 4. The early
    // return for an empty list keeps the upper bound from falling below 0.
    SetChosenItem(std::clamp<int16_t>(to, 0, int16_t(count - 1)));
    return 1;
}

// ---- the popup menu ----

void RTextPopup::ShowMenu(bool) {
    HotSpotNotifyApplication(kMenuShowing);
    if (!menu_) menu_ = plat::newMenu(kMenuId, "");
    // The menu is refilled from items_ each time, so it follows changes to them. Item 1 is deleted
    // repeatedly because the others move down.
    while (menu_->count())
        menu_->deleteItem(1);
    for (const tString& item : items_)
        menu_->appendItem({.text = item.c_str()});
    checkMenuItem();

    const RFloatRect place =
        CanvasToScreenRect({float(rect_.left), float(rect_.top), float(rect_.right - rect_.left),
                            float(rect_.bottom - rect_.top)});
    const int top = int(std::lround(place.y)), left = int(std::lround(place.x));
    const int width = int(std::lround(place.width));
    const int menuHeight = plat::layoutMenu(*menu_, 0, 0).frame.height();
    const bool fits = top + menuHeight <= plat::windowServer().screen().height();
    // When the menu fits, it opens on the current item, or on item 1 when current_ is -1.
    const int32_t result =
        fits ? plat::popUpMenuSelect(menu_, top, left, uint16_t(std::max<int>(current_, 0) + 1), width)
             : plat::popUpMenuSelect(menu_, top + kMenuShift, left, 1, width);
    // The low word holds the 1-based item, so 3 becomes index 2; a zero result means no choice and
    // becomes -1.
    const int16_t choice = result ? int16_t((result & 0xFFFF) - 1) : int16_t(-1);
    if (choice < 0 || choice == current_) return;
    current_ = choice;
    chosen_ = choice;
    checkMenuItem();
    Close();
}

} // namespace Pictorion
