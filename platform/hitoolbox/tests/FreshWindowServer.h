#pragma once
// A fresh window server for each case. What the toolbox keeps for a window
// (its custom controls, default and cancel buttons, keyboard focus, a list
// browser's state) goes only when the window is disposed of; replacing the
// server drops its windows without that, and a window of a later case made
// at the same address would find the earlier one's controls. The windows
// left are disposed of first, while the event manager they were made under
// is still there: call this before resetEvents().

#include "platform/toolbox/WindowServer.h"

namespace plat::testing {

inline void disposeEveryWindow() {
    WindowServer& server = windowServer();
    while (!server.windows().empty())
        server.disposeWindow(server.windows().front());
}

inline void freshWindowServer(int screenWidth = 640, int screenHeight = 480) {
    disposeEveryWindow();
    resetWindowServer(screenWidth, screenHeight);
}

} // namespace plat::testing
