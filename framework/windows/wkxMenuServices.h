#pragma once
// What windows ask of the menu bar layer: the item a command-key press
// chooses, whether a command is enabled, flashing a menu title, and the head
// of the chain of windows that share one menu. The menu layer installs its
// services; the defaults choose nothing.

#include "platform/toolbox/Events.h"

#include <cstdint>

class wkxMenu;
class wkxPopup;
class wkxWindow;

class wkxMenuServices {
  public:
    virtual ~wkxMenuServices() = default;
    // The command number of the item that the key press chooses in the
    // menu bar (0: none), with the menu highlight removed again.
    virtual uint32_t commandForKey(wkxMenu*, const plat::EventRecord&) { return 0; }
    // A key that chooses an item with a command identifier, handled through
    // its command events: true when the key is taken.
    virtual bool commandKey(wkxMenu*, const plat::EventRecord&) { return false; }
    // Whether the item with this command number is enabled.
    virtual bool isCommandEnabled(wkxMenu*, uint32_t /*command*/) { return false; }
    // Highlights the title of the popup's menu and removes the highlight.
    virtual void flashTitle(wkxPopup*) {}
};

wkxMenuServices& wkxGetMenuServices();
// Installs services (none: the defaults); the caller keeps them alive.
void wkxSetMenuServices(wkxMenuServices* services);

// The newest window of the chain sharing a menu, or none.
wkxWindow* wkxMenuSharingHead(const wkxMenu* menu);
void wkxSetMenuSharingHead(const wkxMenu* menu, wkxWindow* head);
