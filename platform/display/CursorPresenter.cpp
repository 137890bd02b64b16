/*
 * Draws the cursor over a screen surface on its way to a display, and sets or clears the callback
 * that presents the server's screen again.
 */
#include "platform/display/CursorPresenter.h"
#include "platform/display/StageScreen.h"

#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

namespace plat {

void presentWithCursor(Display& display, const Surface& screen) {
    const Surface& shown = cursors().composite(screen, events().mouseLocation());
    display.present(shown.data(), shown.width(), shown.height(), shown.rowBytes());
}

void repaintCursorOn(Display* display, WindowServer* server) {
    if (!display || !server) {
        cursors().setRepaint(nullptr);
        return;
    }
    // The callback holds bare pointers, so it must be cleared before the display or server goes.
    cursors().setRepaint(
        [display, server] { presentScreen(*display, *server, server->screen()); });
}

} // namespace plat
