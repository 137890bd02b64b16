// End-to-end driver of the panel class layer's test window: starts its own
// Xvfb and the program, and by mouse and keyboard opens an album by its
// triangle, moves the album selection with the arrow keys, sorts the song
// table by a press on its header and reverses it by a second, scrolls the
// table with the wheel, double-clicks a song and picks the third item of
// the pop-up button. It waits for the program's line after each step,
// checks that the window's picture changed where it should, saves a
// picture of each step beside the driver (albumport_*.png) and closes the
// window, expecting the program to end with status 0.
//
//   e2e_albumport_driver <program> <folder for the pictures>

#include "frameworks/albumport/tests/e2e_steps.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using namespace e2e;
constexpr auto kTimeout = std::chrono::seconds(60);
constexpr const char* kTitle = "Daubery albumport e2e";

// The program's "at NAME X Y" lines.
std::map<std::string, Place> placesIn(const std::string& output) {
    std::map<std::string, Place> places;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string at, name;
        Place p;
        if (words >> at >> name >> p.x >> p.y && at == "at") places[name] = p;
    }
    return places;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_albumport_driver <program> <folder for the pictures>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName}, output, deadline)) return 1;
    const Window window = waitForWindow(dpy, kTitle, deadline);
    if (!window) return fail("no window was shown", output);
    if (!focusWindow(dpy, window, deadline)) return 1;
    std::map<std::string, Place> at = placesIn(output);
    for (const char* name : {"summer-triangle", "summer", "name-header", "song-row",
                             "table-middle", "popup", "popup-item3"})
        if (!at.count(name)) return fail(std::string("no place for ") + name, output);

    StepDriver d(dpy, window, program, output, argv[2], "albumport_", kTimeout);
    // The outline's and the table's areas in the window (the browsers lie
    // at 20..200 and 210..500 across, 40..260 down).
    const auto start = d.look("start");

    d.clickAt(at["summer-triangle"]);
    if (!d.expect("triangle", "albums open Summer")) return 1;
    const auto opened = d.look("opened");
    if (!d.changed(start, opened, 20, 40, 180, 220)) return fail("the outline did not change", output);

    d.clickAt(at["summer"]);
    if (!d.expect("press", "albums selected Summer")) return 1;
    d.key(XK_Down);
    if (!d.expect("down", "albums selected Beach")) return 1;
    d.key(XK_Down);
    if (!d.expect("down again", "albums selected Sandcastle")) return 1;
    d.key(XK_Up);
    if (!d.expect("up", "albums selected Beach")) return 1;
    const auto moved = d.look("arrows");
    if (!d.changed(opened, moved, 20, 40, 180, 220)) return fail("the selection was not drawn", output);

    d.clickAt(at["name-header"]);
    if (!d.expect("header", "table sort 1 order 1 first Apple Tree top 0")) return 1;
    const auto sorted = d.look("sorted");
    d.clickAt(at["name-header"]);
    if (!d.expect("header again", "table sort 1 order 2 first Zebra Dance top 0")) return 1;
    const auto reversed = d.look("reversed");
    if (!d.changed(sorted, reversed, 210, 60, 290, 200)) return fail("the order was not drawn", output);

    d.wheelDown(at["table-middle"]);
    if (!d.expect("wheel", "table sort 1 order 2 first Zebra Dance top 54")) return 1;
    const auto scrolled = d.look("scrolled");
    if (!d.changed(reversed, scrolled, 210, 60, 290, 200)) return fail("the table did not scroll", output);

    // The third row in view, the sixth of the reversed list.
    d.doubleClickAt(at["song-row"]);
    if (!d.expect("double click", "songs selected Sunny Day")) return 1;
    if (!d.expect("double click", "songs double Sunny Day")) return 1;

    d.dragTo(at["popup"], at["popup-item3"]);
    if (!d.expect("popup", "popup 3")) return 1;
    const auto picked = d.look("popup");
    if (!d.changed(scrolled, picked, 20, 275, 180, 24)) return fail("the pop-up did not change", output);

    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    std::printf("e2e: opened, moved, sorted, reversed, scrolled, double-clicked and picked\n");
    return 0;
}
