// Popup menus: a menu opened at a point of the screen with a chosen item
// under it, tracked with the button held or, opened by a click, left open
// until the next press.

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/MenuWindow.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace plat {

namespace {

// The enabled item of the menu a release at `hot` chooses, else 0.
int32_t chosen(const MenuWindow& m) {
    const MenuItem* item = m.menu->item(m.hot);
    if (!item || !item->enabled || !m.menu->isEnabled() || item->text == "-") return 0;
    return menuResult(m.menu->id(), m.hot);
}

} // namespace

MenuLayout layoutPopUpMenu(const Menu& menu, int left, int top, uint16_t item, int minWidth) {
    MenuLayout l = layoutMenu(menu, 0, 0);
    const int extra = minWidth - l.frame.width();
    if (extra > 0) {
        l.frame.right += extra;
        for (Rect& r : l.items)
            r.right += extra;
    }
    const uint16_t at = item >= 1 && item <= l.items.size() ? item : 1;
    int dx = left;
    int dy = l.items.empty() ? top : top - l.items[at - 1].top;
    // On the screen, below the menu bar when it shows.
    const WindowServer& ws = windowServer();
    const int width = ws.screen().width(), height = ws.screen().height();
    const int barBottom = ws.isMenuBarVisible() ? ws.menuBarHeight() : 0;
    dx = std::min(dx, width - l.frame.right);
    dx = std::max(dx, -l.frame.left);
    const bool tall = l.frame.height() > height - barBottom;
    if (!tall) {
        dy = std::min(dy, height - l.frame.bottom);
        dy = std::max(dy, barBottom - l.frame.top);
    } else {
        // Taller than the screen: the view is the screen below the bar, and
        // the menu under it keeps the item at the point where it can.
        dy = std::min(dy, barBottom - l.frame.top);
        dy = std::max(dy, height - l.frame.bottom);
    }
    l.frame = l.frame.offset(dx, dy);
    for (Rect& r : l.items)
        r = r.offset(dx, dy);
    l.view = tall ? Rect{l.frame.left, barBottom, l.frame.right, height} : l.frame;
    return l;
}

int32_t popUpMenuSelect(MenuRef menu, int top, int left, uint16_t item, int minWidth,
                        int scrollStep) {
    if (!menu || menu->count() == 0) return 0;
    MenuWindow m;
    m.open(menu, layoutPopUpMenu(*menu, left, top, item, minWidth));
    const int step = scrollStep > 0 ? scrollStep : theme::kMenuItemHeight;
    auto follow = [&](Point p) {
        m.scrollAt(p, step);
        m.hot = m.itemAt(p);
        m.redraw();
    };
    follow(events().mouseLocation());
    bool onMenu = true;
    if (!events().isButtonDown()) {
        Point at;
        onMenu = waitForPress(follow, at, kTrackRepeatMillis) && m.layout.view.contains(at.h, at.v);
    }
    int32_t result = 0;
    if (onMenu) {
        trackMouseWhileDown(follow);
        result = chosen(m);
    } else if (events().isButtonDown()) {
        trackMouseWhileDown([](Point) {});
    }
    m.close();
    windowManager().flushScreen();
    dropUsedMenuInput();
    return result;
}

} // namespace plat
