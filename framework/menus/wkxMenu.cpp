// The menu bar: loading, item operations by menu command, the application
// menu's adoption and turning menu results into commands.

#include "framework/menus/wkxMenu.h"

#include "framework/events/wkxXcept.h"
#include "framework/menus/wkxPopup.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Resources.h"

#include <algorithm>
#include <cstring>

// The one list that the menu operations work on, whichever wkxMenu object they are called through.
// It owns its popups and is null until load creates it, so users test it first.
wkxMenuList* wkxMenuBarMenus = nullptr;

wkxMenuList::~wkxMenuList() {
    while (!popups.empty()) {
        delete popups.back();
        popups.pop_back();
    }
}

// Records are shared, so this runs when the last holder lets go. A popup's record leaves the bar
// alone. For the others the menus leave the system bar first, because their IDs are read from
// popups that the list's destructor then deletes.
wkxMenuRecord::~wkxMenuRecord() {
    if (isPopup || !wkxMenuBarMenus) return;
    for (wkxPopup* p : wkxMenuBarMenus->popups)
        plat::menuBar().deleteMenu(p->menuID());
    delete wkxMenuBarMenus;
    wkxMenuBarMenus = nullptr;
    plat::drawMenuBar();
}

namespace {

uint16_t high(uint32_t command) {
    return uint16_t(command >> 16);
}
// A low word other than 0 makes a command by number: 0x00000140 names item number 320, while
// 0x00010000 names the menu at position 1.
bool byNumber(uint32_t command) {
    return (command & 0xFFFF) != 0;
}

// The list element a by-position command names: m + 1, so 0xFFFF is the
// first menu.
wkxPopup* menuAtPosition(uint32_t command) {
    if (!wkxMenuBarMenus) return nullptr;
    // The cast back to 16 bits makes 0xFFFF + 1 wrap to 0; without it the sum would be 65536 and
    // miss the first menu.
    const size_t element = uint16_t(high(command) + 1);
    return element < wkxMenuBarMenus->popups.size() ? wkxMenuBarMenus->popups[element] : nullptr;
}

// Where a popup joins a list for a by-position command: element m + 1, the
// end for 0xFFFF.
size_t insertionIndex(uint32_t command, size_t size) {
    if (high(command) == 0xFFFF) return size;
    // With three menus, position 0 gives index 1, and position 5 gives 6, which is held to 3, the
    // end.
    return std::min<size_t>(size_t(high(command)) + 1, size);
}

} // namespace

// ---- construction ----

wkxMenu::wkxMenu(uint16_t mbarID) : record_(std::make_shared<wkxMenuRecord>()) {
    std::optional<std::vector<uint8_t>> data =
        plat::getResource(plat::kMenuBarResourceType, int16_t(mbarID));
    load(data ? &*data : nullptr);
}

wkxMenu::wkxMenu(const char* mbarName) : record_(std::make_shared<wkxMenuRecord>()) {
    std::optional<std::vector<uint8_t>> data;
    // A name is read up to 255 characters. A null name leaves data empty, and load then throws.
    if (mbarName)
        data = plat::getNamedResource(plat::kMenuBarResourceType,
                                      std::string_view(mbarName, strnlen(mbarName, 255)));
    load(data ? &*data : nullptr);
}

// Shares the popup's record instead of making one, so the record lives until both have released
// it.
wkxMenu::wkxMenu(const wkxPopup& popup) : record_(popup.record()) {}

// The isPopup mark keeps this record's destructor from taking down the menu bar.
wkxMenu::wkxMenu(PopupTag) : record_(std::make_shared<wkxMenuRecord>()) {
    record_->flags = 1;
    record_->isPopup = 1;
}

wkxMenu::~wkxMenu() = default;

// Any failure leaves no menu list: the record's release deletes it when
// the exception leaves the constructor.
void wkxMenu::load(const std::vector<uint8_t>* mbar) {
    std::optional<std::vector<int16_t>> ids;
    if (mbar) ids = plat::parseMenuBarResource(*mbar);
    // A missing resource and one that cannot be parsed end in the same exception, before the
    // shared list is touched.
    if (!ids) throw wkxXcept(-1);
    // An existing list is kept and the new menus are added behind its popups, while firstMenuID is
    // replaced by the first ID of this resource.
    if (!wkxMenuBarMenus) wkxMenuBarMenus = new wkxMenuList;
    wkxMenuBarMenus->firstMenuID = ids->empty() ? 0 : (*ids)[0];
    plat::MenuBar& bar = plat::menuBar();
    for (size_t i = 0; i < ids->size(); ++i) {
        plat::MenuRef menu = plat::getMenu((*ids)[i]);
        if (!menu) throw wkxXcept(4);
        // The popup is built from the full menu before items are deleted below, and the list owns
        // it from here on, so a later exception does not leak it.
        wkxMenuBarMenus->popups.push_back(new wkxPopup(menu));
        if (i > 0) menu->changeAttributes(plat::kMenuAttrAutoDisable, 0);
        bar.insertMenu(menu, 0);
        if (i == 1) {
            // The system menu of the second menu loses its last two items;
            // the popup's item list keeps them.
            for (int k = 0; k < 2 && menu->count() > 0; ++k)
                menu->deleteItem(menu->count());
        }
    }
    // A resource with no menu IDs passes the loop without error and is rejected here, before
    // anything is drawn.
    if (wkxMenuBarMenus->popups.empty()) throw wkxXcept(4);
    bar.draw();
}

bool wkxMenu::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxMenuClass, record);
}

// ---- finding ----

wkxPopup* wkxMenu::find(uint32_t command, wkxMenuItem** item, wkxPopup** popup) const {
    // A command by number asks each popup in turn until one finds the item, and the holder is the
    // popup reported with it. A command by position yields a menu and a null item, which is how
    // callers tell a whole menu from an item.
    wkxMenuItem* foundItem = nullptr;
    wkxPopup* holder = nullptr;
    if (wkxMenuBarMenus) {
        if (byNumber(command)) {
            for (wkxPopup* p : wkxMenuBarMenus->popups)
                if (p->findItem(command, &foundItem, &holder)) break;
            // Without an item the holder must be null as well, since callers take a non-null
            // result as a hit.
            if (!foundItem) holder = nullptr;
        } else {
            holder = menuAtPosition(command);
        }
    }
    // Both results are written on every path, even on a miss, which is why callers may pass
    // uninitialised pointers.
    if (item) *item = foundItem;
    if (popup) *popup = holder;
    return holder;
}

// ---- item operations ----

void wkxMenu::checkItem(uint32_t command, uint16_t mark, bool redraw) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder)) return;
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->mark = uint8_t(mark);
    if (redraw) plat::drawMenuBar();
}

void wkxMenu::enableItem(uint32_t command, bool enable, bool redraw) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder)) return;
    // No item means the command named a menu by position, so the whole menu is switched.
    if (!item) {
        if (holder->menuRef()) holder->menuRef()->setEnabled(enable);
    } else if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) {
        s->enabled = enable;
    }
    if (redraw) plat::drawMenuBar();
}

int16_t wkxMenu::menuCount() const {
    // The first list element is not counted: four popups give 3. Without a list the answer is -1,
    // the same as for an empty one.
    return wkxMenuBarMenus ? int16_t(wkxMenuBarMenus->popups.size()) - 1 : -1;
}

tString wkxMenu::itemTitle(uint32_t command) const {
    wkxMenuItem* item;
    // A command that names a whole menu gives an empty title, like one that matches nothing.
    find(command, &item, nullptr);
    return item ? item->caption : tString();
}

void wkxMenu::addMenu(uint32_t command, const char* title, uint16_t) {
    if (!wkxMenuBarMenus) return;
    std::vector<wkxPopup*>& list = wkxMenuBarMenus->popups;
    // The ID is built from the first ID, the list size and the position: 128 with three menus and
    // position 1 gives 132. For position 0xFFFF the 16-bit cast wraps, so it counts as -1 and
    // gives 130.
    const int16_t id = int16_t(wkxMenuBarMenus->firstMenuID + int(list.size()) + high(command));
    plat::MenuRef menu = plat::newMenu(id, title ? title : "");
    list.insert(list.begin() + ptrdiff_t(insertionIndex(command, list.size())), new wkxPopup(menu));
    plat::drawMenuBar();
}

// The list takes ownership of the popup, so the caller must not delete it afterwards.
void wkxMenu::insertMenu(uint32_t command, uint32_t, wkxPopup* popup) {
    if (!wkxMenuBarMenus || !popup) return;
    std::vector<wkxPopup*>& list = wkxMenuBarMenus->popups;
    const size_t at = insertionIndex(command, list.size());
    // The ID of the menu now at the insertion point tells the system bar where to insert, so it is
    // read before the list changes. 0 stands for the end of the bar.
    const int16_t before = at < list.size() ? list[at]->menuID() : 0;
    plat::menuBar().insertMenu(popup->menuRef(), before);
    list.insert(list.begin() + ptrdiff_t(at), popup);
    plat::drawMenuBar();
}

bool wkxMenu::isChecked(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    find(command, &item, &holder);
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    // Only the check mark counts; an item carrying another mark answers false.
    return s && s->mark == kwkxCheckMark;
}

bool wkxMenu::isSeparator(uint32_t command) const {
    wkxMenuItem* item;
    find(command, &item, nullptr);
    return item && std::strcmp(item->caption.c_str(), "-") == 0;
}

// The item's own state, wherever it stands in its menu; a menu itself
// answers true.
bool wkxMenu::isEnabled(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder)) return false;
    if (!item) return true;
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    return s ? s->enabled : true;
}

bool wkxMenu::hasSubmenu(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    find(command, &item, &holder);
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    // The mark field also carries a submenu's ID, so a value above the first menu ID is taken as a
    // submenu. With a first ID of 128, mark 130 answers true and mark 18 false.
    return s && wkxMenuBarMenus && s->mark > uint16_t(wkxMenuBarMenus->firstMenuID);
}

bool wkxMenu::exists(uint32_t command) const {
    return find(command, nullptr, nullptr) != nullptr;
}

void wkxMenu::removeItem(uint32_t command) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder)) return;
    if (item) {
        // System items are numbered from 1 and list positions from 0, so position 2 is system item
        // 3. This comes before the erase, which destroys the item that position is read from.
        if (holder->menuRef()) holder->menuRef()->deleteItem(uint16_t(item->position + 1));
        wkxMenuItemList& items = holder->items();
        items.erase(items.begin() + item->position);
    } else {
        std::vector<wkxPopup*>& list = wkxMenuBarMenus->popups;
        // The holder came from this same list, so the search finds it. It is deleted last because
        // its menu ID is still needed for the system bar.
        list.erase(std::find(list.begin(), list.end(), holder));
        plat::menuBar().deleteMenu(holder->menuID());
        delete holder;
    }
    plat::drawMenuBar();
}

void wkxMenu::setItemText(uint32_t command, const char* text, bool redraw) {
    wkxMenuItem* item;
    wkxPopup* holder;
    // A command for a whole menu has no item and changes nothing; menu titles are not set here.
    if (!text || !find(command, &item, &holder) || !item) return;
    item->caption = tString(text, std::strlen(text));
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->text = text;
    if (redraw) plat::drawMenuBar();
}

void wkxMenu::setItemTextCF(uint32_t command, const tString& text, bool redraw) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder) || !item) return;
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->text = text.c_str();
    if (redraw) plat::drawMenuBar();
}

// The toolbox item takes the key equivalent and the item its shortcut, so
// that the key chooses the item: Command with the menu modifiers (1 Shift,
// 2 Option, 4 Control).
void wkxMenu::setItemKey(uint32_t command, uint8_t key, uint16_t modifiers) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder)) return;
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) {
        s->keyEquivalent = key;
        s->modifiers = uint8_t(modifiers);
    }
    if (!item) return;
    // The old shortcut is cleared first, so key 0 simply leaves the item without one.
    item->shortcut.clear();
    if (key == 0) return;
    // Lower-case letters are stored as capitals: 's' is 115 - 97 + 65 = 83, 'S'. Other keys are
    // kept as given.
    item->shortcut.keyCode = key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key;
    // Command is assumed and removed last if the no-command bit is set. Modifiers 3, for example,
    // give Command, Shift and Option.
    uint8_t mods = kwkxModCommand;
    if (modifiers & plat::kMenuShiftModifier) mods |= kwkxModShift;
    if (modifiers & plat::kMenuOptionModifier) mods |= kwkxModOption;
    if (modifiers & plat::kMenuControlModifier) mods |= kwkxModControl;
    if (modifiers & plat::kMenuNoCommandModifier) mods &= uint8_t(~kwkxModCommand);
    item->shortcut.modifiers = mods;
}

uint32_t wkxMenu::itemCommandID(uint32_t command) const {
    wkxMenuItem* item;
    find(command, &item, nullptr);
    return item ? item->commandID : 0;
}

void wkxMenu::setItemCommandID(uint32_t command, uint32_t commandID) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!find(command, &item, &holder) || !item) return;
    // Sets the 32-bit commandID in the item and the system menu; the 16-bit command that
    // itemCommand returns is a separate field and stays.
    item->commandID = commandID;
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->commandID = commandID;
}

// menuPosition is the list element itself, without the offset of 1 used by commands by position: 0
// is the first menu here. Positions out of range give 0.
uint16_t wkxMenu::itemCommand(uint16_t menuPosition, uint16_t itemPosition) const {
    if (!wkxMenuBarMenus || menuPosition >= wkxMenuBarMenus->popups.size()) return 0;
    const wkxMenuItemList& items = wkxMenuBarMenus->popups[menuPosition]->items();
    return itemPosition < items.size() ? items[itemPosition]->command : 0;
}

int16_t wkxMenu::lastItemIndex(uint32_t command) const {
    // Clearing the low word makes any command count as one by position. A menu with five items
    // gives 4, an empty menu -1 and an absent menu 0.
    const wkxPopup* p = menuAtPosition(command & 0xFFFF0000u);
    return p ? int16_t(p->items().size()) - 1 : 0;
}

// Moves an item between the first-level menus (list elements), in the item
// lists and the system menus alike. An item whose anchor is missing goes
// to the end rather than being lost.
void wkxMenu::moveItem(uint16_t fromPosition, uint16_t number, uint16_t toPosition,
                       uint16_t afterNumber) {
    if (!wkxMenuBarMenus) return;
    std::vector<wkxPopup*>& list = wkxMenuBarMenus->popups;
    if (fromPosition >= list.size() || toPosition >= list.size()) return;
    wkxPopup* from = list[fromPosition];
    wkxPopup* to = list[toPosition];
    wkxMenuItem* found = from->itemFor(wkxCommandByNumber(number));
    if (!found) return;
    const int16_t oldPosition = found->position;
    // The item is moved out before its empty slot is erased, so it survives the erase. Its
    // position was copied above because it is needed for both the list and the system menu.
    std::unique_ptr<wkxMenuItem> item = std::move(from->items()[size_t(oldPosition)]);
    from->items().erase(from->items().begin() + oldPosition);
    if (from->menuRef()) from->menuRef()->deleteItem(uint16_t(oldPosition + 1));

    // 0xFFFF as the anchor means the front of the target menu. Otherwise the item goes right
    // behind the anchor: position 3 gives index 4.
    size_t at = 0;
    if (afterNumber != 0xFFFF) {
        const wkxMenuItem* anchor = to->itemFor(wkxCommandByNumber(afterNumber));
        at = anchor ? size_t(anchor->position) + 1 : to->items().size();
    }
    // Holds the index to the list's end in case the anchor's stored position lies beyond it, as
    // when source and target are the same menu and the list has just become shorter.
    at = std::min(at, to->items().size());
    item->position = int16_t(at);
    if (to->menuRef()) {
        plat::MenuItem s;
        s.text = item->caption.c_str();
        s.commandID = item->commandID;
        // The system menu inserts behind the item with this number, 0 being the front. With at = 2
        // the new item becomes system item 3, which matches list index 2.
        to->menuRef()->insertItem(std::move(s), uint16_t(at));
    }
    to->items().insert(to->items().begin() + ptrdiff_t(at), std::move(item));
}

void wkxMenu::adoptApplicationMenu() {
    if (!wkxMenuBarMenus || wkxMenuBarMenus->popups.empty()) return;
    plat::MenuRef app = plat::menuBar().applicationMenu();
    // Item numbers start at 1, so 0 means that the application menu has no Quit item, and nothing
    // is adopted.
    const uint16_t quit = app->itemWithCommandID(plat::kHICommandQuit);
    if (quit == 0) return;
    wkxPopup* first = wkxMenuBarMenus->popups[0];
    // The number of items in the first menu before any are added; the offsets further down are
    // based on it.
    const int n = lastItemIndex(wkxCommandByPosition(kwkxFirstMenu)) + 1;
    // Copies the items in front of Quit: with Quit as item 8, items 1 to 7 are added.
    for (uint16_t j = 1; j < quit; ++j) {
        const plat::MenuItem* s = app->item(j);
        auto item = std::make_unique<wkxMenuItem>();
        item->caption = tString(s->text.data(), s->text.size());
        // The low 16 bits of the command ID serve as the item's number, which lets moveItem find
        // the Preferences item below by the same cut.
        item->command = uint16_t(s->commandID);
        item->commandID = s->commandID;
        item->position = int16_t(j + n);
        first->items().push_back(std::move(item));
    }
    // Deleted only after the copy was made. This can shift Quit's number, but quit is no longer
    // used from here on.
    if (const uint16_t pref = app->itemWithCommandID(plat::kHICommandPreferences))
        app->deleteItem(pref);
    // Puts the Preferences item behind item number 320 within the first menu, or at its end if
    // there is no such item.
    moveItem(0, uint16_t(plat::kHICommandPreferences & 0xFFFF), 0, 320);

    plat::MenuRef menu = first->menuRef();
    if (!menu) return;
    if (plat::MenuItem* s = menu->item(uint16_t(n - 2))) s->commandID = plat::kHICommandPreferences;
    // Separators go into the item list too, so that item numbers of the
    // system menu and positions in the list stay the same.
    for (const int after : {n - 3, n - 1, 12}) {
        // Offsets that fall outside a short menu are skipped, so such a menu gets fewer lines.
        if (after < 0 || after > menu->count()) continue;
        plat::MenuItem line;
        line.text = "-";
        menu->insertItem(line, uint16_t(after));
        auto item = wkxParseMenuItem("-", int16_t(after));
        wkxMenuItemList& items = first->items();
        items.insert(items.begin() + std::min<ptrdiff_t>(after, ptrdiff_t(items.size())),
                     std::move(item));
    }
    plat::drawMenuBar();
}

// ---- whole menus ----

std::unique_ptr<wkxPopup> wkxMenu::removeMenuAt(uint32_t command) {
    if (!wkxMenuBarMenus) return nullptr;
    std::vector<wkxPopup*>& list = wkxMenuBarMenus->popups;
    // The high word counts from 1 here: 1 names the first list element, and 0 gives null.
    const int element = int(high(command)) - 1;
    if (element < 0 || size_t(element) >= list.size()) return nullptr;
    wkxPopup* popup = list[size_t(element)];
    list.erase(list.begin() + element);
    plat::menuBar().deleteMenu(popup->menuID());
    plat::drawMenuBar();
    // The caller owns the returned copy. The popup from the list is deleted, so pointers to it
    // obtained earlier, for instance through find, are no longer valid.
    auto copy = std::make_unique<wkxPopup>(*popup);
    delete popup;
    return copy;
}

wkxPopup* wkxMenu::commandForMenuResult(int32_t menuResult, uint16_t* command) const {
    uint16_t result = 0xFFFF;
    wkxPopup* found = nullptr;
    // The high word is the menu ID and the low word the item, counted from 1. For 0x00810003 the
    // menu is 129 and the item index 2.
    const int16_t id = int16_t(uint32_t(menuResult) >> 16);
    if (menuResult != 0 && id != 0 && wkxMenuBarMenus) {
        for (wkxPopup* p : wkxMenuBarMenus->popups)
            if ((found = p->findByMenuID(id))) break;
        // A low word of 0 wraps to the largest size_t; the condition below rejects it. When no
        // item matches, the command stays 0xFFFF, though the menu found by its ID is still
        // returned.
        const size_t index = size_t(menuResult & 0xFFFF) - 1;
        if (found && (menuResult & 0xFFFF) != 0 && index < found->items().size())
            result = found->items()[index]->command;
    }
    if (command) *command = result;
    return found;
}
