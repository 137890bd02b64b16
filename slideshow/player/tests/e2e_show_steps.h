#pragma once
// What the slide-show end-to-end drivers share beyond the easel's steps.

#include "paintzone/tests/e2e/e2e_easel_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e::show {

// The easel's slide-show button.
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;

// The easel's slide-show button pressed: the builder's line about what it
// opened ("builder: open with N slides"), empty when it did not open.
inline std::string openBuilder(Display* dpy, Window window, e2e::Child& child, std::string& log) {
    using namespace e2e::easel;
    const size_t from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    const std::string line =
        readLine(child.out, "builder: open with ", log, Clock::now() + std::chrono::seconds(30), from);
    moveTo(dpy, window, 620, 540);
    return line;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The picture file of page entry `n` of a show's text.
inline std::string pagePicture(const std::string& project, int n) {
    const std::string key = "Page" + std::to_string(n) + "=";
    const size_t at = project.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return project.substr(start, project.find_first_of(",\r", start) - start);
}

// Shift+Control with the key (Shift+Ctrl+A adds the picture to the show).
inline void shiftChord(Display* dpy, const char* key) {
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    XTestFakeKeyEvent(dpy, shift, True, 0);
    e2e::easel::chord(dpy, key);
    XTestFakeKeyEvent(dpy, shift, False, 0);
    XSync(dpy, False);
}

// The child paints a stroke across the canvas at `height` (a share of it)
// and adds the picture to the show (Shift+Ctrl+A); the program's line
// about the added slide, empty (reported) when the stroke or the slide did
// not come.
inline std::string addStrokeToShow(Display* dpy, Window window, const e2e::easel::Area& canvas,
                                   e2e::Child& child, std::string& log, double height) {
    using namespace e2e::easel;
    const auto wait = std::chrono::seconds(20);
    const Pixels before = settled(dpy, window, canvas, Clock::now() + wait);
    const int y = canvas.y(height);
    drag(dpy, window, {{canvas.x(0.2), y}, {canvas.x(0.5), y + 30}, {canvas.x(0.8), y}});
    moveTo(dpy, window, 20, 40);
    if (!awaitChange(dpy, window, canvas, before, Clock::now() + wait))
        return fail("the stroke did not show", log), std::string();
    const size_t from = log.size();
    shiftChord(dpy, "a");
    const std::string added = readLine(child.out, "slide show: ", log, Clock::now() + wait, from);
    if (added.empty()) fail("Shift+Ctrl+A did not add the picture", log);
    return added;
}

// `count` strokes, each a picture added to the show, `spacing` of the
// canvas apart from the top, then the easel's slide-show button: false
// (reported) when the builder does not open with them; the pointer rests
// beside the strip.
inline bool strokesIntoBuilder(Display* dpy, Window window, const e2e::easel::Area& canvas,
                               e2e::Child& child, std::string& log, int count, double spacing) {
    using namespace e2e::easel;
    constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
    for (int picture = 1; picture <= count; ++picture)
        if (addStrokeToShow(dpy, window, canvas, child, log, spacing * picture).empty()) return false;
    const size_t from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    const std::string opened = "builder: open with " + std::to_string(count) + " slides";
    if (readLine(child.out, opened, log, Clock::now() + std::chrono::seconds(20), from).empty())
        return fail("the easel's slide-show button did not open the builder", log), false;
    moveTo(dpy, window, 620, 540);
    return true;
}

} // namespace e2e::show
