#pragma once
// Menus of the toolbox: menus with their items (text, mark, key equivalent,
// modifiers, enabled state, command identifier), read from 'MENU' and
// 'MBAR' resources or made by code; the menu bar of inserted menus and the
// hierarchical list of submenus; the application menu the system supplies
// (Preferences and Quit); tracking a press in the bar. The window server's
// compositor draws the bar strip at the top of the screen, and the pulled-
// down menu is an overlay window while it is tracked. Item texts are UTF-8
// and are taken literally: no character in them has a meaning of its own.
// Main thread only.

#include "platform/gfx/Geometry.h"
#include "platform/toolbox/Events.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

class GraphicsPort;

constexpr uint32_t kMenuResourceType = 0x4D454E55;    // 'MENU'
constexpr uint32_t kMenuBarResourceType = 0x4D424152; // 'MBAR'

constexpr uint8_t kNoMark = 0;
constexpr uint8_t kCheckMark = 18;

// Menu attributes.
constexpr uint32_t kMenuAttrAutoDisable = 4;

// Item modifiers: which modifier keys the key equivalent asks for besides
// command (the classic encoding).
enum : uint8_t {
    kMenuShiftModifier = 1,
    kMenuOptionModifier = 2,
    kMenuControlModifier = 4,
    kMenuNoCommandModifier = 8,
};

// Command identifiers of the application menu.
constexpr uint32_t kHICommandPreferences = 0x70726566; // 'pref'
constexpr uint32_t kHICommandQuit = 0x71756974;        // 'quit'

// A picture an item shows in place of its text: 8-bit red, green, blue and
// alpha, alpha premultiplied and last, `rowBytes` a row.
struct MenuIcon {
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    std::vector<uint8_t> pixels;
};

// Draws the picture over the port's pixels with its top-left corner there
// (within the port's visible part and clip); a malformed picture draws
// nothing.
void drawMenuIcon(GraphicsPort& port, const MenuIcon& icon, int left, int top);

struct MenuItem {
    std::string text; // UTF-8
    uint8_t keyEquivalent = 0;
    uint8_t mark = kNoMark;
    uint8_t modifiers = 0;
    bool enabled = true;
    uint32_t commandID = 0;
    bool bold = false; // drawn in the emphasized font
    std::shared_ptr<const MenuIcon> icon{}; // drawn after the text, when there is one
    int16_t height = 0;                     // 0: the theme's item height
};

class Menu {
  public:
    Menu(int16_t id, std::string title) : id_(id), title_(std::move(title)) {}

    int16_t id() const { return id_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string utf8) { title_ = std::move(utf8); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    uint32_t attributes() const { return attributes_; }
    void changeAttributes(uint32_t set, uint32_t clear) {
        attributes_ = (attributes_ | set) & ~clear;
    }

    // Items are numbered from 1; out-of-range numbers read as nothing and
    // change nothing.
    uint16_t count() const { return uint16_t(items_.size()); }
    MenuItem* item(uint16_t number);
    const MenuItem* item(uint16_t number) const;
    // Inserts after item `after` (0: at the top; beyond the end: at the end).
    void insertItem(MenuItem item, uint16_t after);
    void appendItem(MenuItem item) { insertItem(std::move(item), 0xFFFF); }
    void deleteItem(uint16_t number);
    // The first item with this command identifier, or 0.
    uint16_t itemWithCommandID(uint32_t commandID) const;
    // Whether the title shows enabled: the menu is enabled and, when it
    // disables itself automatically, one of its items is.
    bool titleEnabled() const;

  private:
    int16_t id_;
    std::string title_;
    bool enabled_ = true;
    uint32_t attributes_ = 0;
    std::vector<MenuItem> items_;
};
using MenuRef = Menu*;

// ---- resources ----
// 'MENU': id (16 bits), flags (16 bits, bit 0 the menu enabled), title (a
// byte count and UTF-8 bytes), item count (16 bits), then per item its text
// (a byte count and UTF-8 bytes), key equivalent, mark, modifiers and flags
// (bit 0 the item enabled, bit 1 a command identifier follows) bytes, then
// the 32-bit command identifier when flagged; numbers big-endian. 'MBAR': a count and
// that many menu ids (16 bits each). Malformed data reads as nothing.
std::unique_ptr<Menu> parseMenuResource(std::span<const uint8_t> data);
std::vector<uint8_t> encodeMenuResource(const Menu& menu);
std::optional<std::vector<int16_t>> parseMenuBarResource(std::span<const uint8_t> data);
std::vector<uint8_t> encodeMenuBarResource(const std::vector<int16_t>& ids);

// The menu of a 'MENU' resource, made anew and owned by the menu bar's
// store; null when missing or malformed. A menu already made for that id is
// answered again.
MenuRef getMenu(int16_t id);
// A new empty menu owned by the store.
MenuRef newMenu(int16_t id, std::string titleUTF8);
// Takes the menu out of the bar and the hierarchical list and frees it.
void disposeMenu(MenuRef menu);

// ---- the menu bar ----
constexpr int16_t kInsertHierarchicalMenu = -1;

class MenuBar {
  public:
    MenuBar();
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Inserts before the menu with id `beforeID` (0 or not there: at the
    // end; kInsertHierarchicalMenu: into the hierarchical list). A menu
    // already inserted stays where it is.
    void insertMenu(MenuRef menu, int16_t beforeID);
    void deleteMenu(int16_t id);
    // Inserted menus in bar order, then submenus; null for none.
    MenuRef menuWithID(int16_t id) const;
    const std::vector<MenuRef>& menus() const { return bar_; }
    bool isHierarchical(MenuRef menu) const;
    // Disables every item with this command identifier, in the bar, the
    // submenus and the application menu.
    void disableCommand(uint32_t commandID);
    // Enables or disables every item with this command identifier.
    void enableCommand(uint32_t commandID, bool enabled);
    // The first item with this command identifier: the application menu's,
    // then the bar's, then the submenus'; its menu and 1-based number when
    // asked. Null when none has it.
    MenuItem* findCommand(uint32_t commandID, MenuRef* menu = nullptr, uint16_t* number = nullptr);

    // The application menu the system supplies: "Preferences…" ('pref')
    // and "Quit Daubery" ('quit'), shown first in the bar under the
    // program's name.
    MenuRef applicationMenu() { return application_.get(); }

    // The highlighted title (0: none); drawing the bar shows it.
    int16_t hilitedMenu() const { return hilited_; }
    void hilite(int16_t id);
    // Marks the bar strip to be drawn again.
    void draw();

    // Title boxes in screen coordinates: the application menu first, then
    // each inserted menu.
    struct Title {
        MenuRef menu;
        int left = 0;
        int right = 0;
    };
    std::vector<Title> titles() const;
    // Draws the titles onto the screen port over the bar strip.
    void drawTitles(GraphicsPort& screen, const Rect& strip) const;

    // Owns menus made by getMenu and newMenu.
    MenuRef adopt(std::unique_ptr<Menu> menu);
    MenuRef stored(int16_t id) const;
    void dispose(MenuRef menu);

  private:
    std::vector<MenuRef> bar_;
    std::vector<MenuRef> hierarchical_;
    std::vector<std::unique_ptr<Menu>> store_;
    std::unique_ptr<Menu> application_;
    int16_t hilited_ = 0;
};

// The process's menu bar; made on first use, its drawer installed in the
// window server.
MenuBar& menuBar();
// A fresh, empty menu bar (tests).
void resetMenuBar();

// Id of the application menu in menu results.
constexpr int16_t kApplicationMenuID = -32768;

// Packs a choice: the menu id in the high and the item number in the low
// half; 0 when nothing was chosen.
constexpr int32_t menuResult(int16_t id, uint16_t item) {
    return item ? int32_t(uint32_t(uint16_t(id)) << 16 | item) : 0;
}

// Tracks a press in the bar: the title under the pointer is highlighted and
// its menu pulled down as an overlay window below it; a release over an
// enabled item chooses it. Released on its title the menu stays down, and
// the next press, held and released over an item, chooses; a press
// elsewhere, on that title again, or Escape closes it. Submenus open
// beside their item. Answers the menu result; the chosen title stays
// highlighted until hiliteMenu(0).
int32_t menuSelect(Point start);
// The quit item of the application menu is answered here: it posts the
// quit event and the result is 0.

// Posts the quit event, as the application menu's quit item does.
void postQuitEvent();

// The pulled-down menu, its items and their boxes (screen coordinates).
// `view` is the part on the screen: the frame itself, or for a menu taller
// than the screen the screen's height, the menu scrolling under it.
struct MenuLayout {
    Rect frame;
    std::vector<Rect> items;
    Rect view;
};
// Height of the arrow band at a scrolling menu's top or bottom edge.
inline constexpr int kMenuScrollBand = 16;
MenuLayout layoutMenu(const Menu& menu, int left, int top);
// Draws a pulled-down menu onto a port at its local (0, 0), item `hot`
// (1-based; 0 none) highlighted.
void drawMenu(const Menu& menu, GraphicsPort& port, uint16_t hot);

// ---- popup menus ----
// A menu popped up with item `item` (1-based; 0 or past the end: the first)
// at (left, top), at least `minWidth` wide, moved as little as needed to lie
// on the screen below the menu bar.
MenuLayout layoutPopUpMenu(const Menu& menu, int left, int top, uint16_t item, int minWidth = 0);
// Pops the menu up there as an overlay window and tracks it. Opened with
// the button held, a release over an enabled item chooses it. Opened with
// the button up, it stays open and follows the pointer until the next
// press: a press on the menu chooses the item under the release, a press
// elsewhere or Escape closes it without a choice (the press is used up).
// Answers the menu result, 0 when nothing was chosen.
// A menu taller than the screen shows what fits and scrolls by `scrollStep`
// pixels (0: the theme's item height) while the pointer rests on an arrow
// band.
int32_t popUpMenuSelect(MenuRef menu, int top, int left, uint16_t item, int minWidth = 0,
                        int scrollStep = 0);

void hiliteMenu(int16_t id);
// The compositor draws the titles of the menu bar, when there is one.
void drawMenuBarTitles(GraphicsPort& screen, const Rect& strip);
void drawMenuBar();

} // namespace plat
