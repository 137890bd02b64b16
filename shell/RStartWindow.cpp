/*
 * Puts up a window that carries the menu bar and serves as the stage window, and passes idle and
 * draw calls to the stage once it has a state. The menu bar is held at file level and goes away
 * with the window.
 */
#include "shell/RStartWindow.h"

#include "framework/menus/wkxMenu.h"
#include "platform/display/Display.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <memory>

namespace Pictorion {

namespace {
std::unique_ptr<wkxMenu> gMenuBar;
}

RStartWindow::RStartWindow(const char* title, const dcRect& bounds) : wkxDisplayWindow(title) {
    plat::WindowServer& server = plat::windowServer();
    server.move(windowRef(), bounds.left, bounds.top);
    server.resize(windowRef(), bounds.right - bounds.left, bounds.bottom - bounds.top);
    if (!gMenuBar) gMenuBar = std::make_unique<wkxMenu>(uint16_t(kMainMenuBar));
    setMenuBar(gMenuBar.get());
    plat::setStageWindow(windowRef());
}

RStartWindow::~RStartWindow() {
    // Another window may have become the stage since, and its registration must survive.
    if (plat::stageWindow() == windowRef()) plat::setStageWindow(nullptr);
    // Detached before the reset below frees the menu, so the window is not left pointing at a
    // deleted object.
    setMenuBar(nullptr);
    gMenuBar.reset();
}

void RStartWindow::idle() {
    wkxDisplayWindow::idle();
    if (vdGetState()) vdScreenUpdate(true);
}

void RStartWindow::drawContent(const dcRect&) {
    if (vdGetState()) vdScreenBlitVisible();
}

void RStartWindow::doCommand(uint16_t command) {
    // The command is only recorded; nothing is carried out here.
    mLastCommand = command;
}

} // namespace Pictorion
