#pragma once
// One pulled-down or popped-up menu on the screen while it is tracked: an
// overlay window of its own, drawn again whenever its highlighted item
// changes. Closing (or destroying) it takes the window away.

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Window.h"

#include <cstdint>

namespace plat {

struct MenuWindow {
    MenuRef menu = nullptr;
    MenuLayout layout;
    WindowRef window = nullptr;
    uint16_t hot = 0;
    uint16_t drawnHot = 0xFFFF;

    // Shows the menu laid out as given.
    void open(MenuRef m, MenuLayout l);
    void close();
    // Draws the menu when its highlight changed.
    void redraw();
    // The item under a global point (1-based), 0 for none (also on an
    // arrow band).
    uint16_t itemAt(Point p) const;
    // Items hidden above or below the view.
    bool hiddenAbove() const { return layout.frame.top < layout.view.top; }
    bool hiddenBelow() const { return layout.frame.bottom > layout.view.bottom; }
    // Scrolls when the point rests on an arrow band with items hidden
    // there; true when it did.
    bool scrollAt(Point p, int step);
    // Moves the menu under the view by dy (negative: up), kept inside it.
    void scrollBy(int dy);
};

} // namespace plat
