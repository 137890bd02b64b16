#pragma once
// Bringing the cursor to the presented screen where the display does not
// show it itself (the headless display, pictures SDL cannot make): the
// screen goes to the display with the cursor drawn on a copy, and is
// presented again whenever what is drawn changes.

#include "platform/display/Display.h"
#include "platform/gfx/Surface.h"

namespace plat {

class WindowServer;

// Presents the screen with the cursor service's drawing on it.
void presentWithCursor(Display& display, const Surface& screen);
// Presents the server's screen again whenever the cursor's drawing changes;
// a null display or server stops it.
void repaintCursorOn(Display* display, WindowServer* server);

} // namespace plat
