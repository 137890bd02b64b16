#include "platform/display/Display.h"
#include "platform/display/CursorPresenter.h"
#include "platform/display/StageScreen.h"
#include "platform/toolbox/WindowServer.h"

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
std::unique_ptr<Display>& installed() {
    static std::unique_ptr<Display> d;
    return d;
}
Window* theStageWindow = nullptr;
} // namespace

void installDisplay(std::unique_ptr<Display> d) {
    if (installed()) {
        RunLoop::main().removeSource(installed().get());
        // The window server's presenter and the cursor's repaint point at the
        // display that goes: they present nothing until a display is given
        // to them again.
        windowServer().setPresenter(nullptr);
        repaintCursorOn(nullptr, nullptr);
    }
    installed() = std::move(d);
    if (installed()) RunLoop::main().addSource(installed().get());
}

Display* display() {
    return installed().get();
}

void presentWindowServer(WindowServer& server, Display* display, int width, int height) {
    server.setScreenSize(width, height);
    if (!display) {
        server.setPresenter(nullptr);
        repaintCursorOn(nullptr, nullptr);
        return;
    }
    // The cursor is drawn onto the presented copy where the display cannot show it.
    server.setPresenter(
        [display, &server](const Surface& screen) { presentScreen(*display, server, screen); });
    repaintCursorOn(display, &server);
}

void setStageWindow(Window* window) {
    theStageWindow = window;
}

Window* stageWindow() {
    return theStageWindow;
}

std::unique_ptr<Display> makeDefaultDisplay() {
    const char* headless = std::getenv("DAUBERY_HEADLESS");
    const bool server = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (server && !(headless && *headless && std::strcmp(headless, "0") != 0))
        if (auto sdl = makeSDLDisplay()) return sdl;
    return makeHeadlessDisplay();
}

} // namespace plat
