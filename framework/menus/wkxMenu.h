#pragma once
// The framework's menu bar: an 'MBAR' resource with its menus loaded into
// one process-wide list of popups and installed in the toolbox menu bar.
// Item operations take a 32-bit menu command: by number (the item's command
// number in the high half, a non-zero low half) the first item with that
// number through every menu, depth first; by position (a menu index m in
// the high half, 0 in the low half) the menu at list element m + 1, 0xFFFF
// naming the first menu. Main thread only.

#include "framework/core/wkxObject.h"
#include "framework/cursors/wkxCursorServices.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/menus/wkxMenuItem.h"
#include "framework/text/tString.h"

#include "platform/toolbox/Events.h"
#include "platform/toolbox/System.h"

#include <cstdint>
#include <memory>
#include <vector>

class wkxPopup;
class wkxWindow;

// The popups of a menu bar or of a popup's submenus, owned and deleted last
// first.
class wkxMenuList {
  public:
    wkxMenuList() = default;
    ~wkxMenuList();
    wkxMenuList(const wkxMenuList&) = delete;
    wkxMenuList& operator=(const wkxMenuList&) = delete;

    std::vector<wkxPopup*> popups;
    int16_t firstMenuID = 0; // of the 'MBAR' resource
};

// The process's menu list; none before a menu bar is loaded.
extern wkxMenuList* wkxMenuBarMenus;

// The mark of a checked item.
constexpr uint8_t kwkxCheckMark = 18;
// A command that names the first menu by position.
constexpr uint16_t kwkxFirstMenu = 0xFFFF;

constexpr uint32_t wkxCommandByNumber(uint16_t number) {
    return uint32_t(number) << 16 | 1;
}
constexpr uint32_t wkxCommandByPosition(uint16_t menuIndex) {
    return uint32_t(menuIndex) << 16;
}

// Shared by a menu object and its copies: a use count and whether it is a
// popup's record. The last release of a menu bar's record deletes the menu
// list.
struct wkxMenuRecord {
    int16_t flags = 0;
    int16_t isPopup = 0;
    ~wkxMenuRecord();
};

class wkxMenu : public wkxObject {
  public:
    // The menu bar of an 'MBAR' resource by id or by name. Throws wkxXcept
    // -1 for a missing resource, 4 when no menu list results.
    explicit wkxMenu(uint16_t mbarID);
    explicit wkxMenu(const char* mbarName);
    // Shares a popup's record.
    explicit wkxMenu(const wkxPopup& popup);
    ~wkxMenu() override;
    wkxMenu(const wkxMenu&) = delete;
    wkxMenu& operator=(const wkxMenu&) = delete;

    bool isKindOf(const wkxClassRecord& record) const override;
    virtual void checkItem(uint32_t command, uint16_t mark, bool redraw);
    virtual void enableItem(uint32_t command, bool enable, bool redraw);
    virtual int16_t menuCount() const;
    virtual tString itemTitle(uint32_t command) const;
    // The menu bar adds a menu (number unused); a popup adds an item.
    virtual void addMenu(uint32_t command, const char* title, uint16_t number = 0);
    // The menu bar inserts the popup's menu into the bar and takes the
    // popup into its list, which deletes it; a popup takes it as a submenu.
    virtual void insertMenu(uint32_t command, uint32_t ignored, wkxPopup* popup);
    virtual bool isChecked(uint32_t command) const;
    virtual bool isSeparator(uint32_t command) const;
    virtual bool isEnabled(uint32_t command) const;
    virtual bool hasSubmenu(uint32_t command) const;
    virtual bool exists(uint32_t command) const;
    virtual void removeItem(uint32_t command);
    // The text is the caption (UTF-8) and the item's text, taken literally.
    virtual void setItemText(uint32_t command, const char* text, bool redraw);
    // The item's text only; the caption stays.
    virtual void setItemTextCF(uint32_t command, const tString& text, bool redraw);
    // The key equivalent of the toolbox item and the item's shortcut: the
    // key with Command and the menu modifiers (1 Shift, 2 Option, 4 Control).
    virtual void setItemKey(uint32_t command, uint8_t key, uint16_t modifiers);
    virtual void adoptApplicationMenu();
    virtual uint16_t itemCommand(uint16_t menuPosition, uint16_t itemPosition) const;
    virtual void moveItem(uint16_t fromPosition, uint16_t number, uint16_t toPosition,
                          uint16_t afterNumber);
    virtual int16_t lastItemIndex(uint32_t command) const;

    // The item's command identifier ('pref'), 0 for none; setting it sets
    // the toolbox item's too.
    uint32_t itemCommandID(uint32_t command) const;
    void setItemCommandID(uint32_t command, uint32_t commandID);

    // The target of a command: the item and the popup holding it, or the
    // menu itself for a by-position command (no item). Null when none.
    wkxPopup* find(uint32_t command, wkxMenuItem** item, wkxPopup** popup) const;
    // Takes the menu at list element (high half) - 1 out of the list and the
    // bar; a copy of its popup, or null.
    std::unique_ptr<wkxPopup> removeMenuAt(uint32_t command);
    // The command number of a menu result (0xFFFF: none); the popup found.
    wkxPopup* commandForMenuResult(int32_t menuResult, uint16_t* command) const;

    const std::shared_ptr<wkxMenuRecord>& record() const { return record_; }

  protected:
    // For popups: a fresh popup record.
    struct PopupTag {};
    explicit wkxMenu(PopupTag);

  private:
    void load(const std::vector<uint8_t>* mbar);
    std::shared_ptr<wkxMenuRecord> record_;
};

// A press in the menu bar: the first window of the window list with a menu
// tracks it and receives the chosen command. Before the menus open, every
// command identifier of the menus is sent its update-status event; an item
// chosen that has a command identifier is first sent its process event, and
// only when that is not handled does the window receive the item's command.
// The window, or null.
wkxWindow* wkxMenuBarPress(const plat::EventRecord& event);

// The attribute of a command event that comes from a menu.
constexpr uint32_t kwkxCommandFromMenu = 1;

// Sends the application target a command event ('cmds') for the command
// identifier: kind 1 carries the command out, kind 2 brings the state of
// its menu items up to date. The handler's answer, -9874 when none took it.
plat::OSStatus wkxSendCommandEvent(uint32_t kind, uint32_t commandID,
                                   uint32_t attributes = kwkxCommandFromMenu);
// The update-status event of each command identifier the menus hold (the
// application menu, the bar, the submenus), once each.
void wkxUpdateCommandStatus();

// Menu-bar visibility.
void wkxHideMenuBar();
void wkxShowMenuBar();
void wkxSetDockAutoHide(bool on);
bool wkxDockAutoHide();
int16_t wkxMenuBarHeight();
void wkxDrawMenuBar();
bool wkxIsMenuBarVisible();

// The loop's services, one object for both layers the loop calls: the menu
// bar's (a press in the bar is tracked by wkxMenuBarPress, the bar is shown
// again, a command's items are disabled while a modal window is up) over
// the cursor layer's.
class wkxMenuLoopServices : public wkxCursorServices {
  public:
    void menuBarPress(const plat::EventRecord& event) override;
    void showMenuBar() override;
    void disableMenuCommand(uint32_t commandID) override;
};

// Installs the program's one loop-services object (wkxSetLoopServices).
void wkxInstallLoopServices();

// The menu services windows use (shortcut keys, enabled state, title
// flashing), installed with wkxSetMenuServices by wkxInstallMenuServices.
void wkxInstallMenuServices();
