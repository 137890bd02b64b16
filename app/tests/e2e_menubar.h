#pragma once
// The program's own menu bar as the end-to-end drivers see it: where its
// titles are drawn, its colour, the rows of a pulled-down menu, the titles
// found in a screenshot, and waiting for the bar to show or go.

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <utility>
#include <vector>

namespace e2e {

// Where the bar's titles are drawn, the bar's own colour and a column of
// the bar right of every title (the screen below it is the easel's).
constexpr int kBarRow = 9;
constexpr int kBarHeight = 20;
constexpr unsigned kBarColour = 0xFAFAFC;
constexpr int kBarEmptyX = 790;
// The rows of a pulled-down menu: the first item's centre, the height of an
// item and of a separator.
constexpr int kFirstItemY = 29;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;

// The menu bar's titles as runs of text columns in the bar strip, runs
// closer than `gap` pixels joined ("Slide Show" is one title).
inline std::vector<std::pair<int, int>> titleSpans(Display* dpy, Window window, int width) {
    const std::vector<uint32_t> strip = windowRGB(dpy, window, 0, 2, width, kBarHeight - 6);
    const int rows = kBarHeight - 6;
    std::vector<bool> ink(size_t(width), false);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = strip[size_t(y * width + x)];
            if (((p >> 16) & 0xFF) < 0x90 && ((p >> 8) & 0xFF) < 0x90 && (p & 0xFF) < 0x90)
                ink[size_t(x)] = true;
        }
    std::vector<std::pair<int, int>> spans;
    constexpr int gap = 8;
    for (int x = 0; x < width; ++x) {
        if (!ink[size_t(x)]) continue;
        if (!spans.empty() && x - spans.back().second <= gap)
            spans.back().second = x;
        else
            spans.push_back({x, x});
    }
    return spans;
}

inline bool awaitBar(Display* dpy, Window window, bool shown, Clock::time_point deadline) {
    return waitUntil(
        [&] { return (windowColourAt(dpy, window, kBarEmptyX, kBarRow) == kBarColour) == shown; },
        deadline);
}

// Shows the bar by Control alone, which shows and hides it in turn: it is
// pressed only when a choice has not left the bar shown. False when the
// bar does not show; true once it has been drawn.
inline bool revealBar(Display* dpy, Window window, Clock::time_point deadline) {
    awaitSettled(dpy, window, deadline);
    if (windowColourAt(dpy, window, kBarEmptyX, kBarRow) != kBarColour)
        tap(dpy, keycodeNamed(dpy, "Control_L"));
    if (!awaitBar(dpy, window, true, deadline)) return false;
    return awaitSettled(dpy, window, deadline);
}

// A press on the title at `titleX`, and once the log says a menu came
// down, the pointer to (x, y) with the button still held. False when no
// menu came down (the button then released).
inline bool pullDown(Display* dpy, Window window, Child& program, std::string& log, int titleX,
                     int x, int y, Clock::time_point deadline) {
    moveTo(dpy, window, titleX, kBarRow);
    const size_t pressed = log.size();
    button(dpy, true);
    if (readLine(program.out, "menus: menu ", log, deadline, pressed).empty()) {
        button(dpy, false);
        return false;
    }
    moveTo(dpy, window, x, y);
    return true;
}

// The bar shown with the pointer over the stage: Control tapped alone when
// it is hidden; false (reported) when it does not show.
inline bool revealBar(Display* dpy, Window window, const std::string& log) {
    moveTo(dpy, window, 400, 300);
    if (!revealBar(dpy, window, Clock::now() + std::chrono::seconds(20)))
        return fail("Control alone does not reveal the menu bar", log), false;
    return true;
}

// An item of a menu by mouse: Control shows the menu bar, a press on the
// `title`-th title pulls it down and the release on the row below that many
// items and separators chooses it; waits for its command (not for the
// screen, which may keep moving).
inline bool chooseFromMenuLive(Display* dpy, Window window, Child& program, std::string& log,
                               int title, int items, int separators, const std::string& command) {
    if (!revealBar(dpy, window, Clock::now() + std::chrono::seconds(20)))
        return fail("Control does not show the menu bar", log), false;
    const std::vector<std::pair<int, int>> titles = titleSpans(dpy, window, 800);
    if (titles.size() <= size_t(title)) return fail("the menu bar lacks a menu", log), false;
    const int titleX = (titles[size_t(title)].first + titles[size_t(title)].second) / 2;
    const size_t from = log.size();
    if (!pullDown(dpy, window, program, log, titleX, titleX + 30,
                  kFirstItemY + items * kItemHeight + separators * kSeparatorHeight,
                  Clock::now() + std::chrono::seconds(10)))
        return fail("the press on the title did not pull a menu down", log), false;
    button(dpy, false);
    if (readLine(program.out, "menus: command " + command, log,
                 Clock::now() + std::chrono::seconds(10), from)
            .empty())
        return fail("the menu item " + command + " did not run", log), false;
    return true;
}

// The same, then waits for what the item opens to settle.
inline bool chooseFromMenu(Display* dpy, Window window, Child& program, std::string& log,
                           int title, int items, int separators, const std::string& command) {
    return chooseFromMenuLive(dpy, window, program, log, title, items, separators, command) &&
           awaitSettled(dpy, window, Clock::now() + std::chrono::seconds(20));
}

} // namespace e2e
