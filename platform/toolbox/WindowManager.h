#pragma once
// What the event layer needs to know of windows: hit testing, the order of
// windows from the front, and the menu bar. The in-process window manager
// implements it; until one is installed there are no windows.

#include "platform/toolbox/Events.h"

#include <cstdint>

namespace plat {

class Window; // a toolbox window, defined by the window manager
using WindowRef = Window*;
class CarbonEvent;
class EventTarget;

// Window parts answered by hit testing.
enum : int16_t {
    kInDesk = 0,
    kInMenuBar = 1,
    kInSysWindow = 2,
    kInContent = 3,
    kInDrag = 4,
    kInGrow = 5,
    kInGoAway = 6,
    kInZoomIn = 7,
    kInZoomOut = 8,
    kInCollapseBox = 11,
    kInProxyIcon = 12,
    kInToolbarButton = 13,
    kInStructure = 15,
};

class WindowManager {
  public:
    virtual ~WindowManager() = default;
    // The window and part under a global point (no window: desk or menu bar).
    virtual int16_t findWindow(Point where, WindowRef* window) const;
    virtual WindowRef frontWindow() const { return nullptr; }
    virtual WindowRef nextWindow(WindowRef) const { return nullptr; }
    // The window an update or activate record names in its message.
    virtual WindowRef windowForMessage(uint32_t) const { return nullptr; }
    // Windows that the pointer sees through (the image cursor's window).
    virtual bool isSeeThrough(WindowRef) const { return false; }
    virtual int16_t menuBarHeight() const { return 20; }
    virtual bool isMenuBarVisible() const { return menuBarVisible_; }
    virtual void showMenuBar() { menuBarVisible_ = true; }
    virtual void hideMenuBar() { menuBarVisible_ = false; }
    // Update brackets for a window that nobody draws.
    virtual void beginUpdate(WindowRef) {}
    virtual void endUpdate(WindowRef) {}
    // A window waiting to be drawn: the message of its update record.
    virtual bool pendingUpdate(uint32_t* /*message*/) const { return false; }
    // The target an input event object goes to first (the window under the
    // pointer); none: the application target.
    virtual EventTarget* eventTargetFor(const CarbonEvent&) const { return nullptr; }
    // Brings the screen up to date with what was drawn (before each wait).
    virtual void flushScreen() {}

  private:
    bool menuBarVisible_ = true;
};

// The installed window manager (a manager without windows by default).
WindowManager& windowManager();
// Installs a manager (none: back to the default); the caller keeps it alive.
void setWindowManager(WindowManager* manager);

// The presentation mode of the system's own interface (menu bar, dock).
void setSystemUIMode(uint32_t mode, uint32_t options);
void getSystemUIMode(uint32_t* mode, uint32_t* options);

} // namespace plat
