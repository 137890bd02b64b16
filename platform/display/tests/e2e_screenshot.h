#pragma once
// Screenshots of a window for end-to-end drivers (which link the display
// module for the PNG writer): saved as PNG beside the test for a person to
// look at, and single pixels to check.

#include "platform/display/png_frame.h"
#include "platform/display/tests/e2e_support.h"

#include <string>
#include <vector>

namespace e2e {

// Pixels as windowRGB reads them (0xRRGGBB, rows packed), as PNG.
inline bool saveRGBPNG(const std::vector<uint32_t>& rgb, int width, int height,
                       const std::string& path) {
    std::vector<uint8_t> pixels;
    for (uint32_t p : rgb)
        pixels.insert(pixels.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return !pixels.empty() &&
           plat::writeFramePNG(path, pixels.data(), width, height, size_t(width) * 4);
}

// The window's picture, as PNG.
inline bool saveWindowPNG(Display* dpy, Window window, const std::string& path) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return false;
    return saveRGBPNG(windowRGB(dpy, window, 0, 0, a.width, a.height), a.width, a.height, path);
}

// The window's picture once the program has drawn what it was asked and
// the window has stopped changing, as PNG.
inline bool saveSettledWindowPNG(Display* dpy, Window window, const std::string& path) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return false;
    return saveRGBPNG(
        settledArea(dpy, window, 0, 0, a.width, a.height, Clock::now() + kInputTimeout), a.width,
        a.height, path);
}

// The step shot:PATH:TEXT of a driver: the window saved as PNG at PATH
// once the program has drawn all it was asked to. 1 when saved, -1 after
// saying why not.
inline int saveShotStep(Display* dpy, Window window, const std::string& path,
                        const std::string& output) {
    if (saveSettledWindowPNG(dpy, window, path)) return 1;
    return fail("no screenshot " + path, output), -1;
}

// The colour at (x, y) of the window, 0xRRGGBB; all ones when it cannot be read.
inline unsigned windowColourAt(Display* dpy, Window window, int x, int y) {
    const std::vector<uint32_t> p = windowRGB(dpy, window, x, y, 1, 1);
    return p.empty() ? 0xFFFFFFFFu : p[0];
}

} // namespace e2e
