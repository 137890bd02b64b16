/*
 * Provides the fallback manager, which has no windows and reports just menu bar or desk, and the
 * pointer that setWindowManager swaps. The interface mode pair is merely stored and read back.
 */
#include "platform/toolbox/WindowManager.h"

namespace plat {

int16_t WindowManager::findWindow(Point where, WindowRef* window) const {
    if (window) *window = nullptr;
    if (isMenuBarVisible() && where.v >= 0 && where.v < menuBarHeight()) return kInMenuBar;
    return kInDesk;
}

namespace {
WindowManager& defaultManager() {
    static WindowManager manager;
    return manager;
}
WindowManager* installed = nullptr;
uint32_t uiMode = 0, uiOptions = 0;
} // namespace

WindowManager& windowManager() {
    // With nothing installed, callers get the fallback, so the result is a usable reference.
    return installed ? *installed : defaultManager();
}
void setWindowManager(WindowManager* manager) {
    installed = manager;
}

void setSystemUIMode(uint32_t mode, uint32_t options) {
    uiMode = mode;
    uiOptions = options;
}

void getSystemUIMode(uint32_t* mode, uint32_t* options) {
    if (mode) *mode = uiMode;
    if (options) *options = uiOptions;
}

} // namespace plat
