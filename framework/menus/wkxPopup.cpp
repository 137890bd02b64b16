// One menu with its items and submenus: building from a toolbox menu,
// finding items by command, key or menu id, adding items and submenus.

#include "framework/menus/wkxPopup.h"

#include "framework/events/wkxXcept.h"

#include <algorithm>
#include <cstring>

// Item marks above this value are menu ids of submenus; lower ones are plain marks. firstMenuID
// must be set before popups are built, since build compares each mark with it. Without a menu list
// the floor is 0xFF, the highest mark checkPopupItem can store, so such a mark never counts as a
// submenu.
uint16_t wkxSubmenuMarkFloor() {
    return wkxMenuBarMenus ? uint16_t(wkxMenuBarMenus->firstMenuID) : 0xFF;
}

wkxPopup::wkxPopup() : wkxMenu(PopupTag{}), data_(std::make_shared<Data>()) {}

wkxPopup::wkxPopup(plat::MenuRef menu) : wkxMenu(PopupTag{}), data_(std::make_shared<Data>()) {
    if (!menu) throw wkxXcept(2);
    std::vector<int16_t> path;
    build(menu, path);
}

// Used by build for a submenu: the path carries the ids of the menus being built above it, and the
// caller has already ruled out a null menu.
wkxPopup::wkxPopup(plat::MenuRef menu, std::vector<int16_t>& path)
    : wkxMenu(PopupTag{}), data_(std::make_shared<Data>()) {
    build(menu, path);
}

// Copies share one Data, so a change to items or submenus through one copy shows in all of them,
// and the data lives until the last copy is gone.
wkxPopup::wkxPopup(const wkxPopup& other) : wkxMenu(other), data_(other.data_) {}

wkxPopup::~wkxPopup() = default;

// Items from the menu's texts; a mark above the floor names a submenu,
// built in turn unless it is already being built further up (a menu that
// contains itself).
void wkxPopup::build(plat::MenuRef menu, std::vector<int16_t>& path) {
    data_->menu = menu;
    data_->id = menu->id();
    path.push_back(menu->id());
    for (uint16_t i = 1; i <= menu->count(); ++i) {
        // Toolbox items count from 1 and the framework's from 0, hence i - 1 for the position.
        plat::MenuItem& s = *menu->item(i);
        std::unique_ptr<wkxMenuItem> item = parseItem(s.text, int16_t(i - 1));
        item->commandID = s.commandID;
        // The toolbox must show the caption alone, so "Open\12\!keyO" becomes "Open". The number
        // and shortcut then exist only in the framework's item; building again from the same
        // toolbox menu would read command 0.
        if (s.text.empty() || s.text[0] != '-') s.text = item->caption.c_str();
        data_->items.push_back(std::move(item));
        if (s.mark <= wkxSubmenuMarkFloor()) continue;
        // Only ancestors are checked, so two items may name the same submenu, but a menu cannot
        // recurse into itself without end.
        if (std::find(path.begin(), path.end(), int16_t(s.mark)) != path.end()) continue;
        plat::MenuRef sub = plat::getMenu(s.mark);
        if (!sub) continue;
        if (!data_->submenus) data_->submenus = std::make_unique<wkxMenuList>();
        // The list owns the new popup. Its constructor has already built and inserted the deeper
        // submenus when this one goes into the bar.
        data_->submenus->popups.push_back(new wkxPopup(sub, path));
        plat::menuBar().insertMenu(sub, plat::kInsertHierarchicalMenu);
    }
    // Leaves the path as the caller had it, so that a sibling branch may use this menu too.
    path.pop_back();
}

bool wkxPopup::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxPopupClass, record);
}

// This is the index of the last item, not the number of items: 2 for three items, -1 for an empty
// popup.
int16_t wkxPopup::menuCount() const {
    return int16_t(data_->items.size()) - 1;
}

// ---- finding ----

wkxMenuItem* wkxPopup::itemFor(uint32_t command) const {
    wkxMenuItemList& items = data_->items;
    const uint16_t high = uint16_t(command >> 16);
    if (command & 0xFFFF) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->command == high) {
                items[i]->position = int16_t(i);
                return items[i].get();
            }
        return nullptr;
    }
    if (high >= items.size()) return nullptr;
    items[high]->position = int16_t(high);
    return items[high].get();
}

// Modifiers must be equal, not merely included: Command-Shift-N does not choose an item whose
// shortcut is Command-N.
wkxMenuItem* wkxPopup::itemForKey(const wkxKeyInfo& key) const {
    wkxMenuItemList& items = data_->items;
    for (size_t i = 0; i < items.size(); ++i) {
        const wkxKeyInfo& k = items[i]->shortcut;
        if (k.keyCode == key.keyCode && k.modifiers == key.modifiers) {
            items[i]->position = int16_t(i);
            return items[i].get();
        }
    }
    return nullptr;
}

namespace {

// Tries all of the popup's own items before any submenu. The outputs may be null and are written
// only on a hit, by the level that found the item. By-position commands descend too: index 5 in a
// popup of three items finds the first submenu, depth first, with at least six.
template <class Own, class Sub>
bool searchTree(const wkxPopup& popup, wkxMenuItem** item, wkxPopup** holder, Own own, Sub sub) {
    if (wkxMenuItem* found = own(popup)) {
        if (item) *item = found;
        if (holder) *holder = const_cast<wkxPopup*>(&popup);
        return true;
    }
    if (wkxMenuList* subs = popup.submenus())
        for (wkxPopup* p : subs->popups)
            if (sub(*p)) return true;
    return false;
}

} // namespace

bool wkxPopup::findItem(uint32_t command, wkxMenuItem** item, wkxPopup** popup) const {
    return searchTree(
        *this, item, popup, [&](const wkxPopup& p) { return p.itemFor(command); },
        [&](const wkxPopup& p) { return p.findItem(command, item, popup); });
}

bool wkxPopup::findItemByKey(const wkxKeyInfo& key, wkxMenuItem** item, wkxPopup** popup) const {
    return searchTree(
        *this, item, popup, [&](const wkxPopup& p) { return p.itemForKey(key); },
        [&](const wkxPopup& p) { return p.findItemByKey(key, item, popup); });
}

// A popup with no toolbox menu is never matched itself, whatever its id, but its submenus are
// still searched.
wkxPopup* wkxPopup::findByMenuID(int16_t id) const {
    if (data_->menu && data_->id == id) return const_cast<wkxPopup*>(this);
    if (wkxMenuList* subs = submenus())
        for (wkxPopup* p : subs->popups)
            if (wkxPopup* found = p->findByMenuID(id)) return found;
    return nullptr;
}

std::unique_ptr<wkxMenuItem> wkxPopup::parseItem(std::string_view text, int16_t position) const {
    return wkxParseMenuItem(text, position);
}

// The holder may be a submenu, so the item is erased from the holder's list, at the position
// findItem has just refreshed. Only the framework's item goes; the toolbox item stays, and the
// caller must remove it to keep both lists in step.
std::unique_ptr<wkxMenuItem> wkxPopup::takeItem(uint32_t command) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return nullptr;
    wkxMenuItemList& items = holder->items();
    std::unique_ptr<wkxMenuItem> taken = std::move(items[size_t(item->position)]);
    items.erase(items.begin() + item->position);
    return taken;
}

// ---- the own tree's items ----

plat::MenuItem* wkxSystemMenuItem(const wkxPopup* holder, const wkxMenuItem* item) {
    if (!holder || !item || !holder->menuRef()) return nullptr;
    return holder->menuRef()->item(uint16_t(item->position + 1));
}

tString wkxPopup::itemTitle(uint32_t command) const {
    wkxMenuItem* item;
    return findItem(command, &item, nullptr) ? item->caption : tString();
}

bool wkxPopup::isChecked(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return false;
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    return s && s->mark == kwkxCheckMark;
}

// Only a caption of exactly "-" counts; a longer text starting with "-" does not.
bool wkxPopup::isSeparator(uint32_t command) const {
    wkxMenuItem* item;
    return findItem(command, &item, nullptr) && std::strcmp(item->caption.c_str(), "-") == 0;
}

bool wkxPopup::isEnabled(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return false;
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    // An item without a toolbox counterpart counts as enabled, whereas a command that is not found
    // counts as disabled.
    return s ? s->enabled : true;
}

bool wkxPopup::hasSubmenu(uint32_t command) const {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return false;
    const plat::MenuItem* s = wkxSystemMenuItem(holder, item);
    // Judged by the mark alone, whether or not a submenu popup was built for it.
    return s && s->mark > wkxSubmenuMarkFloor();
}

void wkxPopup::checkPopupItem(uint32_t command, uint16_t mark) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return;
    // An item has a single mark, so this also overwrites one that names a submenu, and hasSubmenu
    // then answers by the new value.
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->mark = uint8_t(mark);
    plat::drawMenuBar();
}

void wkxPopup::enablePopupItem(uint32_t command, bool enable) {
    wkxMenuItem* item;
    wkxPopup* holder;
    if (!findItem(command, &item, &holder)) return;
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->enabled = enable;
    plat::drawMenuBar();
}

void wkxPopup::setPopupItemText(uint32_t command, const char* text) {
    wkxMenuItem* item;
    wkxPopup* holder;
    // The text is not parsed, so the command number and shortcut stay as they were.
    if (!text || !findItem(command, &item, &holder)) return;
    item->caption = tString(text, std::strlen(text));
    if (plat::MenuItem* s = wkxSystemMenuItem(holder, item)) s->text = text;
    plat::drawMenuBar();
}

// ---- adding ----

// The name is the item's text as it stands: no character in it splits the
// item or adds a shortcut.
void wkxPopup::addMenu(uint32_t command, const char* name, uint16_t number) {
    const uint16_t p = uint16_t(command >> 16);
    const char* text = name ? name : "";
    auto item = std::make_unique<wkxMenuItem>();
    item->caption = tString(text, std::strlen(text));
    item->command = number;
    item->position = int16_t(p);
    wkxMenuItemList& items = data_->items;
    // 0xFFFF appends, and a larger index than the list has is clamped: with three items, 1 inserts
    // before the second and 9 goes last. The same place is used in the toolbox menu, because
    // wkxSystemMenuItem pairs the lists by index.
    const size_t at = p == 0xFFFF ? items.size() : std::min<size_t>(p, items.size());
    if (data_->menu) {
        plat::MenuItem s;
        s.text = text;
        data_->menu->insertItem(std::move(s), p == 0xFFFF ? uint16_t(0xFFFF) : uint16_t(at));
    }
    items.insert(items.begin() + ptrdiff_t(at), std::move(item));
    plat::drawMenuBar();
}

// Takes ownership: the submenu list deletes the popup, so it must come from new and be in no other
// list. No item's mark is set here, so hasSubmenu does not change.
void wkxPopup::insertMenu(uint32_t command, uint32_t, wkxPopup* popup) {
    if (!popup) return;
    if (!data_->submenus) data_->submenus = std::make_unique<wkxMenuList>();
    if (popup->menuRef())
        plat::menuBar().insertMenu(popup->menuRef(), plat::kInsertHierarchicalMenu);
    std::vector<wkxPopup*>& list = data_->submenus->popups;
    const uint16_t p = uint16_t(command >> 16);
    const size_t at = p == 0xFFFF ? list.size() : std::min<size_t>(p, list.size());
    list.insert(list.begin() + ptrdiff_t(at), popup);
    plat::drawMenuBar();
}
