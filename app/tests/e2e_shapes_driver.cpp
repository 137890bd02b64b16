// End-to-end driver of the shape and cut tools in the program itself,
// under its own Xvfb, with "Loginless" set and the window at the size of
// the screen it shows (scale 1):
//
//   e2e_shapes_driver <shapes program> <golden folder> <screenshot folder>
//
// F5 makes the test hook hand the easel its next tool (e2e_shapes_app.cpp).
// 1. With the pencil, each shape is dragged or clicked by XTest at the
//    points the headless tests use, moved by a whole-pixel offset: the
//    window then shows the headless golden image's pixels; Ctrl+Z gives the
//    white canvas back. Shift held makes a 30-degree line the 45-degree one
//    and a box the square of its larger extent.
// 2. With the dab tool as inner tool, each shape leaves its red dabs, and
//    Ctrl+Z takes them back.
// 3. The cuts reach the hook's owner with their regions' bounds, and the
//    canvas shows no outline afterwards.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The headless tests' canvas starts at (100, 50); their goldens are 64 x 48.
constexpr int kGoldenLeft = 100, kGoldenTop = 50, kGoldenWidth = 64, kGoldenHeight = 48;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    int originX = 0, originY = 0; // where the golden's canvas origin lies
    fs::path shots;

    // A headless canvas point in the window.
    int x(int headless) const { return originX + headless - kGoldenLeft; }
    int y(int headless) const { return originY + headless - kGoldenTop; }
    void to(int hx, int hy) const { moveTo(dpy, window, x(hx), y(hy)); }
    void rest() const { moveTo(dpy, window, restX, restY); }
    void press(int hx, int hy) const {
        to(hx, hy);
        button(dpy, true);
    }
    void release(int hx, int hy) const {
        to(hx, hy);
        button(dpy, false);
    }
    // A press, moves and the release at the last point.
    void drag(const std::vector<std::pair<int, int>>& points) const {
        press(points.front().first, points.front().second);
        for (size_t i = 1; i < points.size(); ++i)
            to(points[i].first, points[i].second);
        button(dpy, false);
    }
    void clicks(const std::vector<std::pair<int, int>>& points) const {
        for (auto [px, py] : points) {
            to(px, py);
            click(dpy);
        }
    }
    Area golden() const { return {originX, originY, kGoldenWidth, kGoldenHeight}; }
    Pixels settledCanvas() const {
        rest();
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
};

bool nextTool(Run& r, const std::string& name) {
    return e2e::easel::nextTool(r.dpy, r.program, r.log, name);
}

bool undoesToWhite(Run& r, const std::string& name) {
    return e2e::easel::undoesToWhite(r.dpy, r.window, r.canvas, r.restX, r.restY, r.log, name,
                                     r.shots / ("shapes_" + name + "_undone.png"));
}

using Gesture = std::function<void(const Run&)>;

// The gestures of the headless golden tests, at their points.
const std::vector<std::pair<int, int>> kDrag = {{108, 56}, {130, 70}, {154, 90}};
const std::vector<std::pair<int, int>> kStar = {{132, 52}, {145, 94}, {110, 67},
                                                {155, 67}, {119, 94}, {133, 53}};
void dragShape(const Run& r) {
    r.drag(kDrag);
}
void clickStar(const Run& r) {
    r.clicks(kStar);
}
void bendCurve(const Run& r) {
    r.drag({{106, 88}, {130, 88}, {158, 88}});
    r.press(132, 56);
    r.to(132, 54);
    button(r.dpy, false);
}

// The shape drawn with the pencil shows the golden's pixels.
bool matchesGolden(Run& r, const std::string& name, const Gesture& gesture,
                   const fs::path& goldens) {
    if (!nextTool(r, name)) return false;
    gesture(r);
    r.settledCanvas();
    const Pixels shown = shotOf(r.dpy, r.window, r.golden());
    savePixels(shown, r.golden(), r.shots / ("shapes_" + name + ".png"));
    const Pixels want = goldenImage(goldens / ("shape-" + name + ".png"));
    if (want.empty()) return fail("no golden image for " + name), false;
    if (shown != want)
        return fail("the " + name +
                        " differs from its golden image: " + difference(want, shown, r.golden()),
                    r.log),
               false;
    return undoesToWhite(r, name);
}

// With shift the drag equals the plain drag to the constrained end.
bool shiftConstrains(Run& r, const std::string& name, std::pair<int, int> end,
                     std::pair<int, int> constrained) {
    const KeyCode shift = keycodeNamed(r.dpy, "Shift_L");
    XTestFakeKeyEvent(r.dpy, shift, True, 0);
    XSync(r.dpy, False);
    r.drag({{110, 60}, end});
    XTestFakeKeyEvent(r.dpy, shift, False, 0);
    XSync(r.dpy, False);
    const Pixels held = r.settledCanvas();
    savePixels(held, r.canvas, r.shots / ("shapes_" + name + "_shift.png"));
    if (!undoesToWhite(r, name)) return false;
    r.drag({{110, 60}, constrained});
    const Pixels plain = r.settledCanvas();
    if (held != plain)
        return fail("Shift did not constrain the " + name + ": " +
                        difference(plain, held, r.canvas),
                    r.log),
               false;
    return undoesToWhite(r, name);
}

size_t countOf(const Pixels& p, uint32_t colour) {
    size_t n = 0;
    for (uint32_t c : p)
        n += c == colour ? 1 : 0;
    return n;
}

bool dabs(Run& r, const std::string& name, const Gesture& gesture) {
    if (!nextTool(r, name)) return false;
    gesture(r);
    const Pixels now = r.settledCanvas();
    savePixels(now, r.canvas, r.shots / ("shapes_" + name + ".png"));
    if (countOf(now, 0xE62828) < 100) return fail("the " + name + " left no dabs", r.log), false;
    return undoesToWhite(r, name);
}

// The cut's message, and the canvas white as at the press.
bool cuts(Run& r, const std::string& name, const Gesture& gesture, const std::string& message) {
    if (!nextTool(r, name)) return false;
    const size_t from = r.log.size();
    gesture(r);
    const std::string line =
        readLine(r.program.out, "cut ", r.log, Clock::now() + std::chrono::seconds(10), from);
    if (line.rfind(message, 0) == std::string::npos && line.find(message) == std::string::npos)
        return fail("the " + name + " sent \"" + line + "\", not \"" + message + "\"", r.log),
               false;
    const Pixels now = r.settledCanvas();
    savePixels(now, r.canvas, r.shots / ("shapes_" + name + ".png"));
    if (whiteCount(now) != now.size())
        return fail("the " + name + " left its outline on the canvas", r.log), false;
    return true;
}

std::string boundsText(const Run& r, int left, int top, int right, int bottom) {
    return std::to_string(r.x(left)) + " " + std::to_string(r.y(top)) + " " +
           std::to_string(r.x(right)) + " " + std::to_string(r.y(bottom));
}

int shapes(Display* dpy, const std::string& displayName, const std::string& exe,
           const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    r.originX = r.canvas.left + 120;
    r.originY = r.canvas.top + 100;
    const Pixels blank = r.settledCanvas();
    if (whiteCount(blank) != blank.size())
        return fail("the new picture's canvas is not white", r.log);

    // 1. The pencil's shapes against the headless goldens, with shift.
    if (!matchesGolden(r, "line", dragShape, goldens)) return 1;
    // 40 by 23 is 30 degrees: the 45-degree line of 23.
    if (!shiftConstrains(r, "line", {150, 83}, {133, 83})) return 1;
    if (!matchesGolden(r, "box", dragShape, goldens)) return 1;
    if (!shiftConstrains(r, "box", {140, 70}, {140, 90})) return 1;
    for (const char* name : {"filled-box", "ring", "filled-circle"})
        if (!matchesGolden(r, name, dragShape, goldens)) return 1;
    if (!matchesGolden(r, "filled-star", clickStar, goldens)) return 1;
    if (!matchesGolden(r, "curve", bendCurve, goldens)) return 1;

    // 2. The dab tool inside the same shapes.
    if (!dabs(r, "dab-line", dragShape) || !dabs(r, "dab-box", dragShape) ||
        !dabs(r, "dab-ring", dragShape) || !dabs(r, "dab-polygon", clickStar) ||
        !dabs(r, "dab-curve", bendCurve))
        return 1;

    // 3. The cuts.
    if (!cuts(
            r, "cut-free",
            [](const Run& run) {
                run.drag({{110, 56}, {150, 60}, {140, 90}, {112, 84}});
            },
            "cut 32111"))
        return 1;
    if (!cuts(
            r, "cut-box",
            [](const Run& run) {
                run.drag({{110, 56}, {130, 70}, {150, 80}});
            },
            "cut 32111 " + boundsText(r, 110, 56, 151, 81)))
        return 1;
    if (!cuts(
            r, "cut-polygon",
            [](const Run& run) {
                run.clicks({{110, 56}, {150, 60}, {140, 90}, {111, 57}});
            },
            "cut 32111"))
        return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: every shape matched its golden image and went with Ctrl+Z; shift "
                "constrained the line and the box; the cuts reached their owner cleanly\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "shapes", "<shapes program> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return shapes(dpy, displayName, args[0], args[1], args[2], home);
        });
}
