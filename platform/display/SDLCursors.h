#pragma once
// The SDL form of the display's own cursor: the standard shapes as SDL's
// system cursors and pictures as SDL colour cursors (straight alpha, the hot
// spot kept inside the picture).

#include "platform/toolbox/Cursors.h"

#include <memory>

namespace plat {

// None when SDL's video is not running.
std::unique_ptr<CursorBackend> makeSDLCursorBackend();
// Makes one and gives it to the cursor service, which keeps using it until
// another is set; false when it cannot be made.
bool installSDLCursors();
// Gives the cursor service back its headless backend and frees the SDL
// cursors; before SDL's video stops.
void uninstallSDLCursors();

} // namespace plat
