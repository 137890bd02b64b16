/*
 * Registers the capture windows' classes, places and selects windows, and runs the movie frame
 * window modally to get a chosen frame. Registration belongs first, since the modal run makes its
 * window from a class name.
 */
#include "media/capture/CaptureWindows.h"
#include "media/capture/RMovieFrameWindowController.h"
#include "media/capture/RVideoRecordingWindowController.h"

#include "framework/files/filePath.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace Pictorion {

void RegisterCaptureWindows() {
    RVideoRecordingWindowController::registerByName();
    RMovieFrameWindowController::registerByName();
}

bool OpenCentred(wkxWindow& window, int width, int height) {
    const plat::Surface& screen = plat::windowServer().screen();
    // On a 1024 by 768 screen, a 640 by 480 window lands at 192, 144. One too large for the screen
    // starts at 0, 24, which keeps its top below the menu bar.
    const int left = std::max(0, (screen.width() - width) / 2);
    const int top = std::max(24, (screen.height() - height) / 2);
    try {
        window.createWindow({int16_t(left), int16_t(top), int16_t(left + width), int16_t(top + height)}, nullptr,
                            kwkxInFront);
    } catch (...) {
        return false;
    }
    return true;
}

void SelectFrontWindow() {
    if (!wkxWindowList) return;
    for (wkxEventWindow* w : *wkxWindowList)
        if (auto* window = dynamic_cast<wkxWindow*>(w); window && window->isVisible()) {
            window->select();
            return;
        }
}

bool RunMovieFrameWindowFor(int32_t* frameId, fileSpec* library) {
    RCocoaWindowHandle window(RMovieFrameWindowController::kClassName);
    if (!window.controller()) return false;
    // Only a modal result of 1 counts as a choice; frameId and library stay untouched on every
    // false return.
    if (window.RunModal() != 1) return false;
    const plat::ValueRef options = window.OutputOptions();
    const plat::ValueRef chosen = options ? options->get(kIsSelectedFrameKey) : nullptr;
    const plat::ValueRef id = options ? options->get(kSelectedFrameIdKey) : nullptr;
    const plat::ValueRef url = options ? options->get(kFrameLibraryUrlKey) : nullptr;
    if (!chosen || !chosen->asBoolean().value_or(false) || !id || !url) return false;
    const std::string path = url->asUTF8().value_or("");
    if (path.empty()) return false;
    // An id that doesn't read as an integer becomes 0.
    if (frameId) *frameId = int32_t(id->asInteger().value_or(0));
    if (library) *library = fileSpec(path.c_str(), fileEncodingPOSIX);
    return true;
}

} // namespace Pictorion
