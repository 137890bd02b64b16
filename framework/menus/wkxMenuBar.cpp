// The menu bar's press handling, the menu services windows call, and the
// operations over the menu bar's visibility.

#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxToolbox.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/menus/wkxMenu.h"
#include "framework/menus/wkxPopup.h"
#include "framework/windows/wkxMenuServices.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowManager.h"

#include <algorithm>

namespace {

bool inWindowList(const wkxEventWindow* w) {
    return wkxWindowList &&
           std::find(wkxWindowList->begin(), wkxWindowList->end(), w) != wkxWindowList->end();
}

// The chosen item's command identifier, when it has one, carried out by its
// process event: whether that was handled.
bool commandHandled(int32_t menuResult) {
    if (menuResult == 0) return false;
    const plat::MenuRef menu = plat::menuBar().menuWithID(int16_t(uint32_t(menuResult) >> 16));
    const plat::MenuItem* item = menu ? menu->item(uint16_t(menuResult & 0xFFFF)) : nullptr;
    return item && item->commandID &&
           wkxSendCommandEvent(plat::kCommandKindProcess, item->commandID) == plat::kNoErr;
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
    // An item with a command identifier chosen by its key: the framework's
    // items by their shortcut first, then the application menu's by key
    // equivalent. Its state is brought up to date; a disabled item takes
    // the key and does nothing; the application menu's quit posts the quit
    // event; any other is carried out by its process event.
    bool commandKey(wkxMenu*, const plat::EventRecord& event) override {
        bool fromApplicationMenu = false;
        const plat::MenuItem* chosen = itemForKey(event, &fromApplicationMenu);
        if (!chosen || chosen->commandID == 0) return false;
        const uint32_t id = chosen->commandID;
        wkxSendCommandEvent(plat::kCommandKindUpdateStatus, id);
        // The update may have changed the menus: look again.
        chosen = itemForKey(event, &fromApplicationMenu);
        if (!chosen || chosen->commandID != id) return false;
        if (!chosen->enabled) return true;
        if (fromApplicationMenu && id == plat::kHICommandQuit) {
            plat::postQuitEvent();
            return true;
        }
        return wkxSendCommandEvent(plat::kCommandKindProcess, id) == plat::kNoErr ||
               fromApplicationMenu;
    }
    void flashTitle(wkxPopup* popup) override {
        if (!popup) return;
        plat::hiliteMenu(popup->menuID());
        plat::windowManager().flushScreen();
        plat::hiliteMenu(0);
    }

  private:
    static const plat::MenuItem* itemForKey(const plat::EventRecord& event,
                                            bool* fromApplicationMenu) {
        *fromApplicationMenu = false;
        wkxKeyInfo key;
        wkxDecodeKey(&key, event);
        if (wkxMenuBarMenus)
            for (wkxPopup* p : wkxMenuBarMenus->popups) {
                wkxMenuItem* item = nullptr;
                wkxPopup* holder = nullptr;
                if (p->findItemByKey(key, &item, &holder)) return wkxSystemMenuItem(holder, item);
            }
        const plat::MenuRef app = plat::menuBar().applicationMenu();
        for (uint16_t i = 1; i <= app->count(); ++i)
            if (keyChooses(*app->item(i), event)) {
                *fromApplicationMenu = true;
                return app->item(i);
            }
        return nullptr;
    }
    // The key equivalent's character (either case) with Command and exactly
    // the item's other modifiers.
    static bool keyChooses(const plat::MenuItem& item, const plat::EventRecord& event) {
        auto upper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; };
        const uint8_t character = uint8_t(event.message & 0xFF);
        if (item.keyEquivalent == 0 || upper(item.keyEquivalent) != upper(character)) return false;
        const bool command = !(item.modifiers & plat::kMenuNoCommandModifier);
        return bool(event.modifiers & plat::kCmdKey) == command &&
               bool(event.modifiers & plat::kShiftKey) ==
                   bool(item.modifiers & plat::kMenuShiftModifier) &&
               bool(event.modifiers & plat::kOptionKey) ==
                   bool(item.modifiers & plat::kMenuOptionModifier) &&
               bool(event.modifiers & plat::kControlKey) ==
                   bool(item.modifiers & plat::kMenuControlModifier);
    }
};

} // namespace

plat::OSStatus wkxSendCommandEvent(uint32_t kind, uint32_t commandID, uint32_t attributes) {
    plat::CarbonEvent event(plat::kClassCommand, kind);
    event.set(plat::kParamDirectObject, plat::HICommand{attributes, commandID});
    return plat::events().applicationTarget().send(event);
}

void wkxUpdateCommandStatus() {
    plat::MenuBar& bar = plat::menuBar();
    std::vector<plat::MenuRef> menus{bar.applicationMenu()};
    menus.insert(menus.end(), bar.menus().begin(), bar.menus().end());
    if (wkxMenuBarMenus)
        for (wkxPopup* p : wkxMenuBarMenus->popups)
            if (wkxMenuList* subs = p->submenus())
                for (wkxPopup* sub : subs->popups)
                    if (sub->menuRef()) menus.push_back(sub->menuRef());
    std::vector<uint32_t> ids;
    for (plat::MenuRef m : menus)
        for (uint16_t i = 1; i <= m->count(); ++i) {
            const uint32_t id = m->item(i)->commandID;
            if (id && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    // A handler may change the menus; the identifiers were collected first.
    for (uint32_t id : ids)
        wkxSendCommandEvent(plat::kCommandKindUpdateStatus, id);
}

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
    wkxUpdateCommandStatus();
    const int32_t result = plat::menuSelect(event.where);
    uint16_t command = 0xFFFF;
    if (commandHandled(result)) {
        plat::hiliteMenu(0);
        if (inWindowList(window)) window->menuDidTrack();
        return window;
    }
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
