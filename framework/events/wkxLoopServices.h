#pragma once
// Services of the menu bar and the cursors that the event loop calls. The
// menu and cursor layers install their own; the defaults do nothing.

#include "platform/toolbox/Events.h"

#include <cstdint>

using wkxCursorRef = const void*;

// Option value the loop passes when it swaps cursors.
constexpr uint16_t kwkxCursorSwapOptions = 0x21;

class wkxLoopServices {
  public:
    virtual ~wkxLoopServices() = default;
    // The menu bar takes a press (menu tracking).
    virtual void menuBarPress(const plat::EventRecord&) {}
    // Shows the menu bar again when it was hidden.
    virtual void showMenuBar() {}
    // Disables the menu items of a command while a modal window is up.
    virtual void disableMenuCommand(uint32_t /*commandID*/) {}
    // Whether the image-cursor manager's own cursor is on screen.
    virtual bool imageCursorShown() const { return false; }
    // The image-cursor manager shows the standard arrow.
    virtual void showStandardArrow() {}
    virtual wkxCursorRef currentCursor() const { return nullptr; }
    virtual bool arrowIsCurrent() const { return false; }
    virtual void setArrowCursor(uint16_t /*options*/) {}
    virtual void setCursor(wkxCursorRef, uint16_t /*options*/) {}
    // Back to the arrow, as at start-up.
    virtual void resetCursor() {}
};

wkxLoopServices& wkxGetLoopServices();
// Installs services (none: the defaults); the caller keeps them alive.
void wkxSetLoopServices(wkxLoopServices* services);
