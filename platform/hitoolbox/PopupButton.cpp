/*
 * Implements a button that shows one item of a menu and lets the user pick another. The class
 * procedures in kProcs are handed over at registration, and the menu of each control is kept in a
 * map beside the controls, entered at initialization and erased at disposal. Drawing looks up the
 * item numbered by the control's value. A hit pops the menu up, stores the picked item as the
 * value, redraws and then sends the command.
 */
#include "platform/hitoolbox/PopupButton.h"

#include "platform/hitoolbox/ControlClass.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"

#include <algorithm>
#include <map>

namespace plat {

namespace {

// Holds references only: erasing an entry does not dispose of the menu.
std::map<HIControlRef, MenuRef>& menus() {
    static std::map<HIControlRef, MenuRef> all;
    return all;
}

constexpr int kArrowRoom = 20; // the arrow's part at the right end

void draw(HIControlRef c) {
    GraphicsPort& port = c->window()->port();
    const RGB fore = port.foreColor();
    const Region clip = port.clip();
    const Rect& b = c->bounds();
    port.setClipRect(b);
    port.setForeColor(theme::kButtonFace);
    port.paintRect(b, TransferMode::SrcCopy);
    port.setForeColor(theme::kButtonEdge);
    port.frameRect(b);
    // The arrow: a small triangle pointing down in its own part.
    const Rect arrow{b.right - kArrowRoom, b.top + 1, b.right - 1, b.bottom - 1};
    port.setForeColor(theme::kScrollArrow);
    port.paintRect(arrow, TransferMode::SrcCopy);
    port.setForeColor(c->isEnabled() ? theme::kButtonEdge : theme::kControlTextDisabled);
    const int cx = arrow.left + arrow.width() / 2, cy = arrow.top + arrow.height() / 2 - 2;
    // Four rows, each one pixel shorter at both ends, so 7, 5, 3 and 1 pixels wide.
    for (int i = 0; i < 4; ++i)
        port.paintRect({cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, TransferMode::SrcCopy);
    // The chosen item's text, else the title; a picture without text is
    // drawn in its place, its top and bottom edges kept clear.
    std::string text = c->title();
    // The title stays when there is no menu or the value picks no item. An item that is found
    // replaces it, even with empty text.
    if (MenuRef menu = popupButtonMenu(c))
        if (const MenuItem* item = menu->item(uint16_t(c->value()))) {
            text = item->text;
            if (text.empty() && item->icon) {
                const Rect r = popupImageRect(b.width(), b.height(), item->icon->width,
                                              item->icon->height);
                port.setClipRect({b.left, b.top + 3, arrow.left, b.bottom - 4});
                // A copy, so that narrowing it to the room left does not change the menu's own
                // icon.
                MenuIcon shown = *item->icon;
                shown.width = std::min(shown.width, r.width());
                drawMenuIcon(port, shown, b.left + r.left, b.top + r.top);
                port.setClipRect(b);
            }
        }
    const ControlFontStyle& style = c->fontStyle();
    const int font = (style.flags & ControlFontStyle::kFont) ? style.font : theme::kControlFont;
    RGB ink = (style.flags & ControlFontStyle::kForeColor) ? style.foreColor : theme::kControlText;
    // Comes last so that a disabled control is grey even when its style sets a colour.
    if (!c->isEnabled()) ink = theme::kControlTextDisabled;
    drawThemeLine(port, {b.left + 6, b.top, arrow.left - 2, b.bottom}, text, ink, font);
    port.setClip(clip);
    port.setForeColor(fore);
}

void choose(HIControlRef c, uint32_t modifiers) {
    MenuRef menu = popupButtonMenu(c);
    if (!menu || menu->count() == 0) return;
    const Rect& content = c->window()->contentBounds();
    const Rect& b = c->bounds();
    // The control's bounds are local to the window while the menu is placed globally, so the
    // content's origin is added.
    const int32_t result = popUpMenuSelect(menu, content.top + b.top, content.left + b.left,
                                           uint16_t(c->value()), b.width());
    // The item is in the low 16 bits: 0x00810003 gives item 3. Zero means nothing was chosen.
    const uint16_t item = uint16_t(result & 0xFFFF);
    // The control can be gone once the menu closes, so it is checked before it is touched again.
    if (item == 0 || !isCustomControl(c)) return;
    // Set before the command is sent, so that a handler reads the new item. Picking the current
    // item again sends the command too.
    setCustomControlValue(c, item);
    drawCustomControl(c);
    sendControlCommand(c, modifiers);
}

OSStatus data(HIControlRef c, bool set, uint32_t tag, void* buffer, int32_t& size) {
    if (tag == kControlTitleTag) return kNoErr;
    // The buffer holds the MenuRef itself. A missing or too small buffer ends in
    // kControlDataNotFound, like an unknown tag.
    if (tag == kControlPopupButtonMenuHandleTag && buffer && size >= int32_t(sizeof(MenuRef))) {
        if (set) {
            menus()[c] = *static_cast<MenuRef*>(buffer);
        } else {
            *static_cast<MenuRef*>(buffer) = menus()[c];
            size = int32_t(sizeof(MenuRef));
        }
        return kNoErr;
    }
    if (tag == kControlFontStyleTag && buffer && size >= int32_t(sizeof(ControlFontStyle))) {
        if (set)
            setControlFontStyle(c, *static_cast<const ControlFontStyle*>(buffer));
        else
            *static_cast<ControlFontStyle*>(buffer) = c->fontStyle();
        return kNoErr;
    }
    return kControlDataNotFound;
}

constexpr ControlClassProcs kProcs{
    .features = kControlSupportsDataAccess,
    .initialize =
        [](HIControlRef c) {
            menus()[c] = nullptr;
            // Items count from 1, and 0 stands for no choice.
            setCustomControlMinimum(c, 1);
        },
    .dispose = [](HIControlRef c) { menus().erase(c); },
    .draw = draw,
    .hitTest = [](HIControlRef c, Point where) -> int16_t {
        return c->bounds().contains(where.h, where.v) ? kControlMenuPart : 0;
    },
    .hit = choose,
    .setData = [](HIControlRef c, uint32_t tag, void* buffer, int32_t& size) {
        return data(c, true, tag, buffer, size);
    },
    .getData = [](HIControlRef c, uint32_t tag, void* buffer, int32_t& size) {
        return data(c, false, tag, buffer, size);
    },
};

} // namespace

// The result is relative to the control's own corner. A 100 by 16 image in a 120 by 20 control
// gets min(120 - 32, 100) = 88 of width and a top of 2, so {9, 2, 97, 18}. An image taller than
// the control gets a negative top, and draw clips the overhang.
Rect popupImageRect(int width, int height, int imageWidth, int imageHeight) {
    const int top = (height - imageHeight) / 2;
    const int w = std::min(width - (height + 12), imageWidth);
    return {9, top, 9 + w, top + imageHeight};
}

bool registerPopupButtonClass() { return registerControlClass(kPopupButtonClassID, kProcs); }

// Uses find, not the index operator, so asking about a control of another class adds no entry.
// None is returned both for such a control and for a button without a menu.
MenuRef popupButtonMenu(HIControlRef control) {
    auto it = menus().find(control);
    return it == menus().end() ? nullptr : it->second;
}

} // namespace plat
