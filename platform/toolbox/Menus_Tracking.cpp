// Pulled-down menus: their layout and drawing, and tracking a press in the
// bar, held or, released on its title, left down until the next press.
// Each open menu is an overlay window of its own; a submenu opens beside
// its item while that item is highlighted.

#include "platform/core/Log.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/MenuWindow.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace plat {

namespace {

bool isSeparator(const MenuItem& item) {
    return item.text == "-";
}

// The key equivalent as shown at an item's right end (command is Ctrl).
std::string shortcutText(const MenuItem& item) {
    if (item.keyEquivalent <= 0x20 || item.keyEquivalent >= 0x7F) return {};
    std::string s;
    if (item.modifiers & kMenuControlModifier) s += "Super+";
    if (item.modifiers & kMenuOptionModifier) s += "Alt+";
    if (item.modifiers & kMenuShiftModifier) s += "Shift+";
    if (!(item.modifiers & kMenuNoCommandModifier)) s += "Ctrl+";
    s += char(item.keyEquivalent);
    return s;
}

// The submenu an item opens: its mark names a menu of the hierarchical list.
MenuRef submenuOf(const MenuItem& item) {
    if (item.mark == kNoMark || item.mark == kCheckMark) return nullptr;
    MenuBar& bar = menuBar();
    MenuRef m = bar.menuWithID(item.mark);
    return m && bar.isHierarchical(m) ? m : nullptr;
}

int textFont(const MenuItem& item) {
    return item.bold ? theme::kMenuBoldFont : theme::kMenuFont;
}

// The gap between an item's text and its picture.
constexpr int kIconGap = 4;

int itemContentWidth(const MenuItem& item) {
    int width = themeTextWidth(item.text, textFont(item));
    if (item.icon) width += (width ? kIconGap : 0) + item.icon->width;
    return width;
}

} // namespace

// Premultiplied red, green, blue, alpha over the port's pixels (setPixel
// keeps to the port, its visible part and its clip).
void drawMenuIcon(GraphicsPort& port, const MenuIcon& icon, int left, int top) {
    if (icon.width <= 0 || icon.height <= 0 || icon.rowBytes < size_t(icon.width) * 4 ||
        icon.pixels.size() < icon.rowBytes * size_t(icon.height))
        return;
    const Rect shown = port.portRect();
    for (int y = std::max(0, shown.top - top); y < icon.height && top + y < shown.bottom; ++y) {
        const uint8_t* row = icon.pixels.data() + size_t(y) * icon.rowBytes;
        for (int x = 0; x < icon.width; ++x) {
            const uint8_t a = row[x * 4 + 3];
            if (a == 0) continue;
            // result = source + destination × (1 − source alpha), per channel
            const RGB under = port.getPixel(left + x, top + y);
            const auto over = [&](uint8_t source, uint8_t dest) {
                return uint8_t(std::min(255, source + (dest * (255 - a) + 127) / 255));
            };
            port.setPixel(left + x, top + y,
                          RGB{over(row[x * 4], under.r), over(row[x * 4 + 1], under.g),
                              over(row[x * 4 + 2], under.b)});
        }
    }
}

MenuLayout layoutMenu(const Menu& menu, int left, int top) {
    MenuLayout out;
    int width = theme::kMenuMinWidth;
    for (uint16_t i = 1; i <= menu.count(); ++i) {
        const MenuItem& item = *menu.item(i);
        const int shortcut = themeTextWidth(shortcutText(item), theme::kMenuFont);
        width = std::max(width, theme::kMenuItemPadding + itemContentWidth(item) +
                                    (shortcut ? shortcut + 24 : 0) + theme::kMenuTitlePadding);
    }
    int y = top + 1;
    for (uint16_t i = 1; i <= menu.count(); ++i) {
        const MenuItem& item = *menu.item(i);
        const int h = isSeparator(item) ? theme::kMenuSeparatorHeight
                      : item.height > 0 ? item.height
                                        : theme::kMenuItemHeight;
        out.items.push_back({left + 1, y, left + 1 + width, y + h});
        y += h;
    }
    out.frame = {left, top, left + width + 2, y + 1};
    out.view = out.frame;
    return out;
}

void drawMenu(const Menu& menu, GraphicsPort& port, uint16_t hot) {
    const MenuLayout layout = layoutMenu(menu, 0, 0);
    port.setForeColor(theme::kMenuBackground);
    port.paintRect(layout.frame, TransferMode::SrcCopy);
    port.setForeColor(theme::kMenuBarLine);
    port.frameRect(layout.frame);
    for (uint16_t i = 1; i <= menu.count(); ++i) {
        const MenuItem& item = *menu.item(i);
        const Rect box = layout.items[i - 1];
        if (isSeparator(item)) {
            port.setForeColor(theme::kMenuSeparator);
            const int y = box.top + box.height() / 2;
            port.paintRect({box.left + 4, y, box.right - 4, y + 1}, TransferMode::SrcCopy);
            continue;
        }
        const bool enabled = item.enabled && menu.isEnabled();
        if (i == hot && enabled) {
            port.setForeColor(theme::kMenuHilite);
            port.paintRect(box, TransferMode::SrcCopy);
        }
        const RGB ink = enabled ? theme::kMenuText : theme::kMenuTextDisabled;
        if (item.mark == kCheckMark) {
            // A check: two strokes in the mark column.
            port.setForeColor(ink);
            const int x = box.left + 6, y = box.top + box.height() / 2;
            for (int d = 0; d < 3; ++d)
                port.paintRect({x + d, y + d - 1, x + d + 2, y + d + 1}, TransferMode::SrcCopy);
            for (int d = 0; d < 6; ++d)
                port.paintRect({x + 3 + d, y + 1 - d, x + 5 + d, y + 3 - d}, TransferMode::SrcCopy);
        }
        Rect text = box;
        text.left += theme::kMenuItemPadding;
        text.right -= theme::kMenuTitlePadding;
        drawThemeLine(port, text, item.text, ink, textFont(item));
        if (item.icon) {
            const int textWidth = themeTextWidth(item.text, textFont(item));
            drawMenuIcon(port, *item.icon, text.left + textWidth + (textWidth ? kIconGap : 0),
                     box.top + (box.height() - item.icon->height) / 2);
        }
        if (submenuOf(item)) {
            // A small triangle pointing right: the submenu opens there.
            port.setForeColor(ink);
            const int x = text.right - 4, y = box.top + box.height() / 2;
            for (int i = 0; i < 4; ++i)
                port.paintRect({x - 4 + i, y - 3 + i, x - 3 + i, y + 4 - i}, TransferMode::SrcCopy);
        } else {
            drawThemeLine(port, text, shortcutText(item), ink, theme::kMenuFont,
                          ThemeTextAlign::Right);
        }
    }
}

namespace {

class MenuTracker {
  public:
    ~MenuTracker() { closeFrom(0); }

    // The menu pulled down from the bar, null when none is.
    MenuRef pulledDown() const { return open_.empty() ? nullptr : open_[0].menu; }

    // The menu of the bar's title under the point, null off the titles.
    static MenuRef titleAt(Point p) {
        if (!inBar(p)) return nullptr;
        for (const MenuBar::Title& t : menuBar().titles())
            if (p.h >= t.left && p.h < t.right) return t.menu;
        return nullptr;
    }

    // Whether the point is on a title or in an open menu.
    bool covers(Point p) const {
        if (titleAt(p)) return true;
        for (const MenuWindow& m : open_)
            if (m.layout.frame.contains(p.h, p.v)) return true;
        return false;
    }

    void follow(Point p) {
        if (inBar(p)) {
            const int bar = windowServer().menuBarHeight();
            for (const MenuBar::Title& t : menuBar().titles()) {
                if (p.h < t.left || p.h >= t.right) continue;
                if (open_.empty() || open_[0].menu != t.menu) {
                    closeFrom(0);
                    menuBar().hilite(t.menu->id());
                    if (t.menu->titleEnabled()) openMenu(t.menu, t.left, bar);
                }
                break;
            }
            for (MenuWindow& m : open_)
                m.hot = 0;
            redraw();
            return;
        }
        // The deepest open menu under the pointer takes it.
        for (size_t level = open_.size(); level-- > 0;) {
            MenuWindow& m = open_[level];
            if (!m.layout.frame.contains(p.h, p.v)) continue;
            m.hot = m.itemAt(p);
            closeFrom(level + 1);
            const MenuItem* item = m.menu->item(m.hot);
            if (item && item->enabled) {
                if (MenuRef sub = submenuOf(*item)) {
                    const Rect box = m.layout.items[m.hot - 1];
                    openMenu(sub, m.layout.frame.right - 2, box.top - 1);
                }
            }
            redraw();
            return;
        }
        // Outside every menu: only the path to an open submenu stays lit.
        if (!open_.empty()) open_.back().hot = 0;
        redraw();
    }

    // The chosen item of the deepest menu with a highlighted item.
    int32_t result() const {
        for (size_t level = open_.size(); level-- > 0;) {
            const MenuWindow& m = open_[level];
            if (!m.hot) continue;
            const MenuItem* item = m.menu->item(m.hot);
            if (!item || !item->enabled || !m.menu->isEnabled() || isSeparator(*item) ||
                submenuOf(*item))
                return 0;
            return menuResult(m.menu->id(), m.hot);
        }
        return 0;
    }

  private:
    static bool inBar(Point p) {
        WindowServer& ws = windowServer();
        return ws.isMenuBarVisible() && p.v >= 0 && p.v < ws.menuBarHeight();
    }

    void openMenu(MenuRef menu, int left, int top) {
        MenuWindow m;
        m.open(menu, layoutMenu(*menu, left, top));
        const Rect& f = m.layout.frame;
        logf(LogLevel::Debug, "menus: menu %d open at %d,%d to %d,%d", int(menu->id()), f.left,
             f.top, f.right, f.bottom);
        open_.push_back(m);
    }

    void closeFrom(size_t level) {
        while (open_.size() > level) {
            open_.back().close();
            open_.pop_back();
        }
    }

    void redraw() {
        for (MenuWindow& m : open_)
            m.redraw();
    }

    std::vector<MenuWindow> open_;
};

} // namespace

void MenuWindow::open(MenuRef m, MenuLayout l) {
    menu = m;
    layout = std::move(l);
    WindowSpec spec;
    spec.windowClass = WindowClass::Overlay;
    spec.procID = kWindowPlainDialogProc;
    const Rect f = layout.view;
    spec.content = {f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
    WindowServer& ws = windowServer();
    window = ws.createWindow(spec);
    if (window) ws.show(window);
}

void MenuWindow::close() {
    WindowServer& ws = windowServer();
    if (window && ws.isWindow(window)) ws.disposeWindow(window);
    window = nullptr;
}

// The plain frame draws the outline, the port holds the inside.
void MenuWindow::redraw() {
    if (!window || drawnHot == hot) return;
    drawnHot = hot;
    GraphicsPort& port = window->port();
    // The menu's own (0, 0) is its frame's corner, which may lie above the
    // view when it scrolled.
    port.setOrigin(1, 1 + layout.view.top - layout.frame.top);
    drawMenu(*menu, port, hot);
    port.setOrigin(0, 0);
    const int width = layout.view.width() - 2, height = layout.view.height() - 2;
    const auto band = [&](int top, bool up) {
        port.setForeColor(theme::kMenuBackground);
        port.paintRect({0, top, width, top + kMenuScrollBand}, TransferMode::SrcCopy);
        // A small triangle pointing the way the menu scrolls.
        port.setForeColor(theme::kMenuText);
        const int x = width / 2, y = top + kMenuScrollBand / 2;
        for (int i = 0; i < 5; ++i) {
            const int row = up ? y - 2 + i : y + 2 - i;
            port.paintRect({x - i, row, x + i + 1, row + 1}, TransferMode::SrcCopy);
        }
    };
    if (hiddenAbove()) band(0, true);
    if (hiddenBelow()) band(height - kMenuScrollBand, false);
    windowServer().flushPort(window);
}

uint16_t MenuWindow::itemAt(Point p) const {
    if (!layout.view.contains(p.h, p.v)) return 0;
    if (hiddenAbove() && p.v < layout.view.top + 1 + kMenuScrollBand) return 0;
    if (hiddenBelow() && p.v >= layout.view.bottom - 1 - kMenuScrollBand) return 0;
    for (size_t i = 0; i < layout.items.size(); ++i)
        if (layout.items[i].contains(p.h, p.v)) return uint16_t(i + 1);
    return 0;
}

void MenuWindow::scrollBy(int dy) {
    // The frame never leaves a gap inside the view.
    dy = std::max(dy, layout.view.bottom - layout.frame.bottom);
    dy = std::min(dy, layout.view.top - layout.frame.top);
    if (dy == 0) return;
    layout.frame = layout.frame.offset(0, dy);
    for (Rect& r : layout.items)
        r = r.offset(0, dy);
    drawnHot = 0xFFFF;
}

bool MenuWindow::scrollAt(Point p, int step) {
    if (!layout.view.contains(p.h, p.v) || step <= 0) return false;
    const Rect before = layout.frame;
    if (hiddenAbove() && p.v < layout.view.top + 1 + kMenuScrollBand) scrollBy(step);
    else if (hiddenBelow() && p.v >= layout.view.bottom - 1 - kMenuScrollBand) scrollBy(-step);
    return !(layout.frame == before);
}

int32_t menuSelect(Point start) {
    MenuTracker tracker;
    const auto follow = [&](Point p) { tracker.follow(p); };
    follow(start);
    Point release = trackMouseWhileDown(follow);
    // Released on its title, the menu stays down: the pointer is followed
    // with the button up and the next press chooses as a held one does. A
    // press outside the menus or on the same title again, or Escape, closes
    // it and is used up.
    bool waited = false;
    while (tracker.result() == 0 && tracker.pulledDown() &&
           MenuTracker::titleAt(release) == tracker.pulledDown()) {
        Point press;
        waited = true;
        // (Moves over another title have pulled its menu down by now.)
        if (!waitForPress(follow, press) || !tracker.covers(press) ||
            MenuTracker::titleAt(press) == tracker.pulledDown()) {
            if (events().isButtonDown()) trackMouseWhileDown([](Point) {});
            dropUsedMenuInput();
            hiliteMenu(0);
            return 0;
        }
        follow(press);
        release = trackMouseWhileDown(follow);
    }
    if (waited) dropUsedMenuInput();
    const int32_t result = tracker.result();
    if (result == 0) {
        hiliteMenu(0);
        return 0;
    }
    MenuBar& bar = menuBar();
    MenuRef chosen = bar.menuWithID(int16_t(result >> 16));
    const MenuItem* item = chosen ? chosen->item(uint16_t(result)) : nullptr;
    if (chosen == bar.applicationMenu() && item && item->commandID == kHICommandQuit) {
        hiliteMenu(0);
        postQuitEvent();
        return 0;
    }
    return result;
}

void postQuitEvent() {
    AppleEvent quit;
    quit.eventClass = kCoreEventClass;
    quit.eventID = kAEQuitApplication;
    events().postAppleEvent(std::move(quit));
}

} // namespace plat
