/*
 * Runs a popup over a menu that belongs to the font loader, and keeps the menu's check mark, the
 * current and chosen indexes and the item names in step. Setup fetches the menu and has to come
 * first, since PopUp returns at once without one. PopUp places and tracks the menu, turns the
 * result into an index, moves the mark and ends in Finish, which closes through the base class.
 * Menu items count from 1, the indexes here from 0.
 */
#include "text/fonts/RFontPopup.h"

#include "interface/hotspots/HotSpotServices.h"
#include "platform/core/Log.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"
#include "text/fonts/FontMenuLoader.h"
#include "vdriver/ShellServices.h"

#include <cmath>

namespace Pictorion {

namespace {

// Built at first use and shared by all font popups; while it is empty, PopUp falls back to
// plat::popUpMenuSelect.
RFontPopup::MenuTracker& tracker() {
    static RFontPopup::MenuTracker t;
    return t;
}

} // namespace

void RFontPopup::SetMenuTracker(MenuTracker t) {
    tracker() = std::move(t);
}

RFontPopup::RFontPopup(CListener* owner, FontMenuLoader* loader)
    : RTextPopup(owner), loader_(loader ? loader : &FontMenuLoader::SharedInstance()) {}

RFontPopup::~RFontPopup() {
    // The menu is the loader's: only the mark goes.
    mark(current_, plat::kNoMark);
    fontMenu_ = nullptr;
}

void RFontPopup::Setup(uint32_t message, const dcRect& rect) {
    fontMenu_ = loader_->GetMenu(true);
    // Name i has to belong to menu item i + 1, so the names are read after GetMenu and from the
    // same loader.
    std::vector<tString> names;
    for (const FontRecord& record : loader_->CurrentList())
        names.emplace_back(record.name.c_str(), record.name.size());
    Init(0, names);
    SetChoiceMessage(message);
    SetBounds(rect);
}

// Index 4 marks menu item 5. A negative index (no current item) and an index without a menu item
// are passed over, so callers need not check.
void RFontPopup::mark(int16_t index, uint8_t mark) {
    if (!fontMenu_ || index < 0) return;
    if (plat::MenuItem* item = fontMenu_->item(uint16_t(index + 1))) item->mark = mark;
}

int16_t RFontPopup::SetCurrentItem(int16_t index) {
    // The base call changes current_, so the old index is kept to clear its mark; a refusal
    // returns before either mark is touched.
    const int16_t before = current_;
    const int16_t refused = RTextPopup::SetCurrentItem(index);
    if (refused) return refused;
    mark(before, plat::kNoMark);
    mark(current_, plat::kCheckMark);
    return 0;
}

void RFontPopup::PopUp() {
    if (!fontMenu_ || fontMenu_->count() == 0) return;
    HotSpotNotifyApplication(kMenuShowing);
    mark(current_, plat::kCheckMark);
    const RFloatRect place =
        CanvasToScreenRect({float(rect_.left), float(rect_.top), float(rect_.right - rect_.left),
                            float(rect_.bottom - rect_.top)});
    const int top = int(std::lround(place.y)), left = int(std::lround(place.x));
    const int available = plat::windowServer().screen().height() - kWindowMargin;
    int16_t itemHeight = 0;
    // Every item gets its image here, so the menu is measured whole.
    placement_.firstItem = loader_->ItemForHeight(available, &itemHeight);
    placement_.itemHeight = itemHeight;
    placement_.minWidth = int(std::lround(place.width));
    // With current_ at 4, item 5 opens under the point; with none current (-1), item 1 does.
    const uint16_t under = uint16_t(std::max<int>(current_, 0) + 1);
    // Where each font's item opens, for the debug log.
    const plat::MenuLayout layout =
        plat::layoutPopUpMenu(*fontMenu_, left, top, under, placement_.minWidth);
    const std::vector<FontRecord> fonts = loader_->CurrentList();
    for (size_t i = 0; i < layout.items.size() && i < fonts.size(); ++i) {
        const plat::Rect& r = layout.items[i];
        plat::logf(plat::LogLevel::Info, "font popup: item %zu at %d %d %d %d: %s", i, r.left,
                   r.top, r.right, r.bottom, fonts[i].name.c_str());
    }
    plat::logf(plat::LogLevel::Info, "font popup: open, %zu fonts, view %d %d %d %d",
               fonts.size(), layout.view.left, layout.view.top, layout.view.right,
               layout.view.bottom);
    const int32_t result =
        tracker() ? tracker()(fontMenu_, top, left, under, placement_.minWidth, itemHeight)
                  : plat::popUpMenuSelect(fontMenu_, top, left, under, placement_.minWidth,
                                          itemHeight);
    // The low 16 bits hold the item number: 5 gives index 4, and 0 gives -1, nothing chosen.
    const int16_t choice = result ? int16_t((result & 0xFFFF) - 1) : int16_t(-1);
    plat::logf(plat::LogLevel::Info, "font popup: closed, choice %d", int(choice));
    // The font the loader may have dropped meanwhile is no longer there.
    const int16_t count = int16_t(fontMenu_->count());
    // Picking the current font again also leaves here, without a call to Finish.
    if (choice < 0 || choice >= count || choice == current_) return;
    // The old mark has to go while current_ still holds the old index.
    mark(current_, plat::kNoMark);
    if (count != ItemCount()) {
        // A font was dropped since set-up: the names follow the menu.
        std::vector<tString> names;
        for (const FontRecord& record : loader_->CurrentList())
            names.emplace_back(record.name.c_str(), record.name.size());
        items_ = std::move(names);
    }
    current_ = choice;
    chosen_ = choice;
    mark(current_, plat::kCheckMark);
    plat::logf(plat::LogLevel::Info, "font popup: chose %d", int(choice));
    Finish();
}

void RFontPopup::Finish() {
    if (chosen_ < 0) chosen_ = current_;
    RTextPopup::Close();
}

} // namespace Pictorion
