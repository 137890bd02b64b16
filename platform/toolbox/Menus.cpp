// The menu model, its resources and the menu bar with its store of menus.

#include "platform/toolbox/Menus.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/ResourceBytes.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace plat {

// ---- menus ----

MenuItem* Menu::item(uint16_t number) {
    // Items are numbered from 1; 0 or a number past the end gives none. The pointer leads into the
    // item vector, so inserting or deleting items makes it invalid.
    return number >= 1 && number <= items_.size() ? &items_[number - 1] : nullptr;
}

const MenuItem* Menu::item(uint16_t number) const {
    return number >= 1 && number <= items_.size() ? &items_[number - 1] : nullptr;
}

void Menu::insertItem(MenuItem item, uint16_t after) {
    // With three items, after = 1 makes the new one item 2, 0 puts it first, and 9 is cut to 3 and
    // appends it.
    const size_t at = std::min<size_t>(after, items_.size());
    items_.insert(items_.begin() + ptrdiff_t(at), std::move(item));
}

void Menu::deleteItem(uint16_t number) {
    if (number >= 1 && number <= items_.size()) items_.erase(items_.begin() + (number - 1));
}

uint16_t Menu::itemWithCommandID(uint32_t commandID) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].commandID == commandID) return uint16_t(i + 1);
    return 0;
}

bool Menu::titleEnabled() const {
    if (!enabled_) return false;
    // Without the auto-disable attribute the title follows the menu's own flag alone. With it, one
    // enabled item is enough, and a menu with no items still counts as enabled.
    if (!(attributes_ & kMenuAttrAutoDisable) || items_.empty()) return true;
    return std::any_of(items_.begin(), items_.end(), [](const MenuItem& i) { return i.enabled; });
}

// ---- resources ----

namespace {
constexpr uint8_t kItemFlagEnabled = 1;
constexpr uint8_t kItemFlagCommandID = 2; // a 32-bit command identifier follows
} // namespace

// Reads id, flags (bit 0: enabled), title and item count, then the items. The reader is checked
// after the header and after each item, and a failure gives up the whole menu, never a shortened
// one.
std::unique_ptr<Menu> parseMenuResource(std::span<const uint8_t> data) {
    ResourceReader r(data);
    const int16_t id = r.word();
    const uint16_t flags = uint16_t(r.word());
    std::string title = r.text();
    const uint16_t count = uint16_t(r.word());
    if (!r.ok()) return nullptr;
    auto menu = std::make_unique<Menu>(id, std::move(title));
    menu->setEnabled(flags & 1);
    for (uint16_t i = 0; i < count; ++i) {
        MenuItem item;
        item.text = r.text();
        item.keyEquivalent = r.byte();
        item.mark = r.byte();
        item.modifiers = r.byte();
        const uint8_t itemFlags = r.byte();
        item.enabled = itemFlags & kItemFlagEnabled;
        // The identifier is present only when its flag is set; reading it otherwise would shift
        // every item after this one.
        if (itemFlags & kItemFlagCommandID) item.commandID = uint32_t(r.longWord());
        if (!r.ok()) return nullptr;
        menu->appendItem(std::move(item));
    }
    return menu;
}

// Writes the fields in the order parseMenuResource reads them. The menu's attributes are not part
// of the format.
std::vector<uint8_t> encodeMenuResource(const Menu& menu) {
    ResourceWriter w;
    w.word(menu.id());
    w.word(menu.isEnabled() ? 1 : 0);
    w.text(menu.title());
    w.word(menu.count());
    for (uint16_t i = 1; i <= menu.count(); ++i) {
        const MenuItem& item = *menu.item(i);
        w.text(item.text);
        w.byte(item.keyEquivalent);
        w.byte(item.mark);
        w.byte(item.modifiers);
        // A command of 0 means none: the flag stays clear and no identifier follows, and the two
        // must agree. An enabled item with a command writes 3, a disabled one without writes 0.
        w.byte(uint8_t((item.enabled ? kItemFlagEnabled : 0) |
                       (item.commandID ? kItemFlagCommandID : 0)));
        if (item.commandID) w.longWord(int32_t(item.commandID));
    }
    return w.out;
}

std::optional<std::vector<int16_t>> parseMenuBarResource(std::span<const uint8_t> data) {
    ResourceReader r(data);
    const uint16_t count = uint16_t(r.word());
    // The size is checked against the count before any id is read: three ids need 2 + 3 * 2 = 8
    // bytes. Bytes beyond that are ignored.
    if (!r.ok() || data.size() < 2 + size_t(count) * 2) return std::nullopt;
    std::vector<int16_t> ids;
    for (uint16_t i = 0; i < count; ++i)
        ids.push_back(r.word());
    return ids;
}

std::vector<uint8_t> encodeMenuBarResource(const std::vector<int16_t>& ids) {
    ResourceWriter w;
    w.word(int(uint16_t(ids.size())));
    for (int16_t id : ids)
        w.word(id);
    return w.out;
}

MenuRef getMenu(int16_t id) {
    MenuBar& bar = menuBar();
    // A menu already in the store is handed out again, with any changes made to it, so the
    // resource is read only while no menu has this id. Getting a menu does not put it on the bar.
    if (MenuRef known = bar.stored(id)) return known;
    std::optional<std::vector<uint8_t>> data = getResource(kMenuResourceType, id);
    if (!data) return nullptr;
    std::unique_ptr<Menu> menu = parseMenuResource(*data);
    return menu ? bar.adopt(std::move(menu)) : nullptr;
}

MenuRef newMenu(int16_t id, std::string titleUTF8) {
    return menuBar().adopt(std::make_unique<Menu>(id, std::move(titleUTF8)));
}

void disposeMenu(MenuRef menu) {
    menuBar().dispose(menu);
}

// ---- the menu bar ----

MenuBar::MenuBar() : application_(std::make_unique<Menu>(kApplicationMenuID, "Daubery")) {
    // The application menu is owned apart from the store and is not listed among the bar's menus,
    // so the methods below add it to their searches by name.
    MenuItem prefs;
    prefs.text = "Preferences\u2026";
    prefs.keyEquivalent = ',';
    prefs.commandID = kHICommandPreferences;
    application_->appendItem(prefs);
    MenuItem quit;
    quit.text = "Quit Daubery";
    quit.keyEquivalent = 'Q';
    quit.commandID = kHICommandQuit;
    application_->appendItem(quit);
}

MenuBar::~MenuBar() = default;

void MenuBar::insertMenu(MenuRef menu, int16_t beforeID) {
    if (!menu) return;
    if (beforeID == kInsertHierarchicalMenu) {
        // Hierarchical menus are kept in a list of their own: they get no title, but searches by
        // id and command find them.
        if (!isHierarchical(menu)) hierarchical_.push_back(menu);
        return;
    }
    if (std::find(bar_.begin(), bar_.end(), menu) != bar_.end()) return;
    // When beforeID is 0 or not on the bar, the search ends at the end of the list and the menu is
    // appended. Nothing is redrawn here.
    auto before = std::find_if(bar_.begin(), bar_.end(),
                               [&](MenuRef m) { return beforeID != 0 && m->id() == beforeID; });
    bar_.insert(before, menu);
}

void MenuBar::deleteMenu(int16_t id) {
    auto gone = [&](MenuRef m) { return m->id() == id; };
    const size_t before = bar_.size();
    bar_.erase(std::remove_if(bar_.begin(), bar_.end(), gone), bar_.end());
    // The hierarchical list is tried only when the bar held no such menu. The menu itself stays in
    // the store, where getMenu finds it again.
    if (bar_.size() == before)
        hierarchical_.erase(std::remove_if(hierarchical_.begin(), hierarchical_.end(), gone),
                            hierarchical_.end());
    if (hilited_ == id) hilited_ = 0;
}

MenuRef MenuBar::menuWithID(int16_t id) const {
    if (id == kApplicationMenuID) return application_.get();
    // Only installed menus are searched; one that is merely stored is not found here.
    for (MenuRef m : bar_)
        if (m->id() == id) return m;
    for (MenuRef m : hierarchical_)
        if (m->id() == id) return m;
    return nullptr;
}

bool MenuBar::isHierarchical(MenuRef menu) const {
    return std::find(hierarchical_.begin(), hierarchical_.end(), menu) != hierarchical_.end();
}

void MenuBar::disableCommand(uint32_t commandID) {
    enableCommand(commandID, false);
}

void MenuBar::enableCommand(uint32_t commandID, bool enabled) {
    // Every item with the command changes, in all installed menus, not just the first that
    // findCommand would give.
    auto set = [&](MenuRef m) {
        for (uint16_t i = 1; i <= m->count(); ++i)
            if (m->item(i)->commandID == commandID) m->item(i)->enabled = enabled;
    };
    for (MenuRef m : bar_)
        set(m);
    for (MenuRef m : hierarchical_)
        set(m);
    set(application_.get());
    // Titles may depend on their items through the auto-disable attribute, so the bar has to be
    // drawn anew.
    draw();
}

MenuItem* MenuBar::findCommand(uint32_t commandID, MenuRef* menu, uint16_t* number) {
    // Items without a command hold 0, so a search for 0 would hit the first of them.
    if (commandID == 0) return nullptr;
    // This order decides which item wins when several share a command: application menu, bar from
    // left to right, then hierarchical menus. The outputs are written only on a match.
    std::vector<MenuRef> order{application_.get()};
    order.insert(order.end(), bar_.begin(), bar_.end());
    order.insert(order.end(), hierarchical_.begin(), hierarchical_.end());
    for (MenuRef m : order)
        if (const uint16_t i = m->itemWithCommandID(commandID)) {
            if (menu) *menu = m;
            if (number) *number = i;
            return m->item(i);
        }
    return nullptr;
}

void MenuBar::hilite(int16_t id) {
    if (hilited_ == id) return;
    hilited_ = id;
    draw();
}

void MenuBar::draw() {
    // Paints nothing itself: it reports the damage, and drawTitles does the painting.
    windowServer().damageMenuBar();
}

std::vector<MenuBar::Title> MenuBar::titles() const {
    std::vector<Title> out;
    // Title boxes adjoin without gaps from x = 4. With text widths of 50 and 30 and a padding of
    // 10 on each side, they span 4 to 74 and 74 to 124.
    int x = 4;
    auto add = [&](MenuRef m, int width) {
        out.push_back({m, x, x + width});
        x += width;
    };
    add(application_.get(),
        themeTextWidth(application_->title(), theme::kMenuFont) + 2 * theme::kMenuTitlePadding);
    for (MenuRef m : bar_)
        add(m, themeTextWidth(m->title(), theme::kMenuFont) + 2 * theme::kMenuTitlePadding);
    return out;
}

void MenuBar::drawTitles(GraphicsPort& screen, const Rect& strip) const {
    for (const Title& t : titles()) {
        // The box stops one row short, so a highlight leaves the strip's bottom row as it is.
        const Rect box{t.left, strip.top, t.right, strip.bottom - 1};
        if (t.menu->id() == hilited_) {
            screen.setForeColor(theme::kMenuHilite);
            screen.paintRect(box, TransferMode::SrcCopy);
        }
        const RGB ink = t.menu->titleEnabled() ? theme::kMenuText : theme::kMenuTextDisabled;
        drawThemeLine(screen, box, t.menu->title(), ink, theme::kMenuFont, ThemeTextAlign::Center);
    }
}

MenuRef MenuBar::adopt(std::unique_ptr<Menu> menu) {
    // The store owns the menus through pointers, so a MenuRef stays valid when the store grows.
    store_.push_back(std::move(menu));
    return store_.back().get();
}

MenuRef MenuBar::stored(int16_t id) const {
    for (const auto& m : store_)
        if (m->id() == id) return m.get();
    return nullptr;
}

void MenuBar::dispose(MenuRef menu) {
    if (!menu || menu == application_.get()) return;
    // Both lists hold plain pointers, so the menu leaves them before the store destroys it. Any
    // MenuRef the caller still has is invalid afterwards.
    bar_.erase(std::remove(bar_.begin(), bar_.end(), menu), bar_.end());
    hierarchical_.erase(std::remove(hierarchical_.begin(), hierarchical_.end(), menu),
                        hierarchical_.end());
    store_.erase(std::remove_if(store_.begin(), store_.end(),
                                [&](const std::unique_ptr<Menu>& m) { return m.get() == menu; }),
                 store_.end());
}

namespace {
std::unique_ptr<MenuBar>& theBar() {
    static std::unique_ptr<MenuBar> bar;
    return bar;
}
} // namespace

MenuBar& menuBar() {
    std::unique_ptr<MenuBar>& bar = theBar();
    if (!bar) bar = std::make_unique<MenuBar>();
    return *bar;
}

void resetMenuBar() {
    // Destroys the old bar with its stored menus, so no MenuRef from before may be used.
    theBar() = std::make_unique<MenuBar>();
}

void drawMenuBarTitles(GraphicsPort& screen, const Rect& strip) {
    // Asks for the holder, not menuBar(), so that painting the screen does not create a bar where
    // none is in use.
    if (const std::unique_ptr<MenuBar>& bar = theBar()) bar->drawTitles(screen, strip);
}

void hiliteMenu(int16_t id) {
    menuBar().hilite(id);
}

void drawMenuBar() {
    menuBar().draw();
}

} // namespace plat
