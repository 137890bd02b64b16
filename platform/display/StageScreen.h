#pragma once
// The screen shown over the stage: where the stage window's content is not
// covered by another window or the menu bar, the presented screen is clear
// (alpha 0), so that the stage the display draws beneath shows there, and
// everything else (menus, alerts, dialogs) shows over it.

#include "platform/gfx/Region.h"

namespace plat {

class Display;
class Surface;
class Window;
class WindowServer;

// The stage window's visible content in screen coordinates: its content
// within the screen, less every visible window in front of it and the menu
// bar while shown. Empty without such a window.
Region stageClearArea(const WindowServer& server, const Window* stage);

// Presents the server's screen (or `screen`, the server's composed picture)
// on the display: clear over the stage window while the display shows a
// stage, with the cursor drawn where the display cannot show it.
void presentScreen(Display& display, const WindowServer& server, const Surface& screen);

} // namespace plat
