// End-to-end driver of the import panel window and the thumbnail grid:
// starts its own Xvfb and the program, and by mouse and keyboard opens the
// "Calm" folder in the panel's outline, shows it (no songs of its own: OK
// disabled), shows the "Night" playlist inside it, clicks a song (OK
// enabled), sorts the songs by their column, double-clicks a song (the run
// ends with 1 and that song), then presses Cancel in the second run (the
// song stays). In the grid window it clicks a cell, moves with the arrows,
// scrolls with End, Home and the wheel and drags across cells. It waits
// for the program's line after each step, checks that the window's picture
// changed where it should, and saves a picture of each step beside the
// driver (panel_*.png).
//
//   e2e_panel_driver <program> <folder for the pictures>

#include "frameworks/albumport/tests/e2e_steps.h"

#include <cstdlib>
#include <sstream>

namespace {

using namespace e2e;
constexpr auto kTimeout = std::chrono::seconds(90);
constexpr const char* kTitle = "Daubery panel e2e";

// Presses on the places the program names by its "at NAME X Y" lines.
class Driver : public StepDriver {
  public:
    Driver(Display* dpy, Window window, Child& program, std::string& output, std::string folder)
        : StepDriver(dpy, window, program, output, std::move(folder), "panel_", kTimeout) {
        // The runs' lines from the start: the first may come before the window.
        from_ = 0;
    }

    // The last place the program named so far, waiting for its line.
    bool place(const std::string& name, Place& p) {
        const std::string key = "at " + name + " ";
        for (;;) {
            const size_t at = output_.rfind(key);
            const size_t end = at == std::string::npos ? at : output_.find('\n', at);
            if (end != std::string::npos) {
                std::istringstream words(output_.substr(at + key.size(), end - at - key.size()));
                if (words >> p.x >> p.y) return true;
            }
            if (!readMore()) return fail("no place for " + name, output_), false;
        }
    }
    bool clickOn(const std::string& name) {
        Place p;
        if (!place(name, p)) return false;
        clickAt(p);
        return true;
    }
    bool doubleClickOn(const std::string& name) {
        Place p;
        if (!place(name, p)) return false;
        doubleClickAt(p);
        return true;
    }
    bool drag(const std::string& from, const std::string& to) {
        Place a, b;
        if (!place(from, a) || !place(to, b)) return false;
        awaitDoubleClickTimePassed();
        dragTo(a, b);
        return true;
    }
    bool wheelDownOn(const std::string& name) {
        Place p;
        if (!place(name, p)) return false;
        wheelDown(p);
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_panel_driver <program> <folder for the pictures>");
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

    Driver d(dpy, window, program, output, argv[2]);
    // The panel window's browsers lie at 50..250 and 250..550 across,
    // 70..330 down; its buttons below them.
    if (!d.expect("first run", "start run 1")) return 1;
    if (!d.expect("shown", "panel folder=")) return 1;
    const auto start = d.look("start");

    if (!d.clickOn("triangle-Calm") || !d.expect("open", "at folder-Night")) return 1;
    if (!d.clickOn("folder-Calm") || !d.expect("empty folder", "panel folder=Calm file=none ok=0"))
        return 1;
    const auto empty = d.look("ok_disabled");
    if (!d.changed(start, empty, 50, 70, 500, 290)) return fail("the panel did not change", output);

    if (!d.clickOn("folder-Night") || !d.expect("playlist", "panel folder=Night file=Moon ok=1"))
        return 1;
    if (!d.clickOn("file-Star") || !d.expect("song", "panel folder=Night file=Star ok=1")) return 1;
    const auto chosen = d.look("ok_enabled");
    if (!d.changed(empty, chosen, 50, 330, 500, 40)) return fail("OK was not drawn enabled", output);

    if (!d.clickOn("name-header") || !d.expect("sort", "sort=1 order=1 folders=")) return 1;
    if (!d.expect("sorted", "files=Moon,Star,")) return 1;
    if (!d.clickOn("name-header") || !d.expect("reverse", "sort=1 order=2 folders=")) return 1;
    if (!d.expect("reversed", "files=Star,Moon,")) return 1;
    const auto reversed = d.look("reversed");
    if (!d.changed(chosen, reversed, 250, 70, 300, 260)) return fail("the order was not drawn", output);

    if (!d.doubleClickOn("file-Moon") || !d.expect("double click", "run 1 result 1 url Moon")) return 1;

    if (!d.expect("second run", "start run 2")) return 1;
    if (!d.expect("shown again", "panel folder=")) return 1;
    d.look("second_run");
    if (!d.clickOn("cancel") || !d.expect("cancel", "run 2 result 0 url Moon")) return 1;

    if (!d.expect("grid", "start grid")) return 1;
    if (!d.expect("grid shown", "grid current 0 top 0")) return 1;
    const auto grid = d.look("grid");
    if (!d.clickOn("cell-2") || !d.expect("click", "grid current 2 top 0")) return 1;
    d.key(XK_Right);
    if (!d.expect("right", "grid current 3 top 0")) return 1;
    d.key(XK_Down);
    if (!d.expect("down", "grid current 9 top 0")) return 1;
    const auto moved = d.look("grid_arrows");
    if (!d.changed(grid, moved, 30, 50, 380, 310)) return fail("the selection was not drawn", output);
    d.key(XK_End);
    if (!d.expect("end", "grid current 9 top 720")) return 1;
    const auto end = d.look("grid_end");
    if (!d.changed(moved, end, 30, 50, 380, 310)) return fail("the grid did not scroll", output);
    d.key(XK_Home);
    if (!d.expect("home", "grid current 9 top 0")) return 1;
    if (!d.wheelDownOn("cell-14") || !d.expect("wheel", "grid current 9 top 10")) return 1;
    d.look("grid_wheel");
    if (!d.drag("cell-1", "cell-14") || !d.expect("drag", "grid current 1 top 0")) return 1;
    d.look("grid_drag");

    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    std::printf("e2e: opened, chose, sorted, confirmed, cancelled, and moved the grid\n");
    return 0;
}
