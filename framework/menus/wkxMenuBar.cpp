// The menu bar's press handling, the menu services windows call, and the
// operations over the menu bar's visibility.

#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxToolbox.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/windows/wkxMenuServices.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowManager.h"

#include <algorithm>

namespace {

bool inWindowList(const wkxEventWindow* w) {
    return wkxWindowList &&
           std::find(wkxWindowList->begin(), wkxWindowList->end(), w) != wkxWindowList->end();
}

// Shortcuts are matched in the menu list, first menu first, each depth
// first. Enabled state is the item's own, at any position.
class MenuServices final : public wkxMenuServices {
  public:
    uint32_t commandForKey(wkxMenu*, const plat::EventRecord& event) override {
        if (!wkxMenuBarMenus) return 0;
        wkxKeyInfo key;
        wkxDecodeKey(&key, event);
        for (wkxPopup* p : wkxMenuBarMenus->popups) {
            wkxMenuItem* item = nullptr;
            wkxPopup* holder = nullptr;
            if (!p->findItemByKey(key, &item, &holder)) continue;
            plat::hiliteMenu(0);
            return item->command;
        }
        return 0;
    }
    bool isCommandEnabled(wkxMenu* menu, uint32_t command) override {
        return menu && menu->isEnabled(wkxCommandByNumber(uint16_t(command)));
    }
    void flashTitle(wkxPopup* popup) override {
        if (!popup) return;
        plat::hiliteMenu(popup->menuID());
        plat::windowManager().flushScreen();
        plat::hiliteMenu(0);
    }
};

} // namespace

void wkxInstallMenuServices() {
    static MenuServices services;
    wkxSetMenuServices(&services);
}

wkxWindow* wkxMenuBarPress(const plat::EventRecord& event) {
    if (!wkxWindowList) return nullptr;
    wkxWindow* window = nullptr;
    for (wkxEventWindow* w : *wkxWindowList) {
        if (!w->isKindOf(wkxWindowClass)) continue;
        auto* fw = static_cast<wkxWindow*>(w);
        if (fw->menuBar()) {
            window = fw;
            break;
        }
    }
    if (!window) return nullptr;
    window->menuWillTrack();
    const int32_t result = plat::menuSelect(event.where);
    uint16_t command = 0xFFFF;
    if (wkxMenu* menu = window->menuBar()) menu->commandForMenuResult(result, &command);
    plat::hiliteMenu(0);
    wkxWindow* receiver = nullptr;
    if (!(command & 0x8000)) {
        window->menuCommand(command);
        receiver = window;
    }
    // The command may have closed the window.
    if (inWindowList(window)) window->menuDidTrack();
    return receiver;
}

void wkxMenuLoopServices::menuBarPress(const plat::EventRecord& event) {
    wkxMenuBarPress(event);
}

void wkxMenuLoopServices::showMenuBar() {
    wkxShowMenuBar();
}

void wkxMenuLoopServices::disableMenuCommand(uint32_t commandID) {
    plat::menuBar().disableCommand(commandID);
}

void wkxInstallLoopServices() {
    static wkxMenuLoopServices services;
    wkxSetLoopServices(&services);
}

// ---- visibility ----

void wkxHideMenuBar() {
    plat::WindowManager& wm = plat::windowManager();
    if (!wm.isMenuBarVisible()) return;
    wm.hideMenuBar();
    if (wm.isMenuBarVisible()) wm.hideMenuBar();
    wkxApplyAllHiddenMode();
}

void wkxShowMenuBar() {
    plat::WindowManager& wm = plat::windowManager();
    if (wm.isMenuBarVisible()) return;
    const bool direct = wkxSystemVersion() <= 0x102F || wkxSystemUIModeOff();
    if (direct) {
        wm.showMenuBar();
        if (!wm.isMenuBarVisible()) wm.showMenuBar();
    } else {
        // The stored mode shows the system's interface; the bar itself is
        // the window server's, so it is shown here as well.
        wkxApplySuppressedMode();
        if (!wm.isMenuBarVisible()) wm.showMenuBar();
    }
    if (wkxIsDockAutoHide() && direct) wkxApplyDockAutoHide(true);
}

void wkxSetDockAutoHide(bool on) {
    wkxApplyDockAutoHide(on);
}

bool wkxDockAutoHide() {
    return wkxIsDockAutoHide();
}

int16_t wkxMenuBarHeight() {
    return plat::windowManager().menuBarHeight();
}

void wkxDrawMenuBar() {
    plat::drawMenuBar();
}

bool wkxIsMenuBarVisible() {
    return plat::windowManager().isMenuBarVisible();
}
