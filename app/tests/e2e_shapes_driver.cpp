// End-to-end driver of the shape and cut tools in the program itself,
// under its own Xvfb, with "Loginless" set and the window at the size of
// the screen it shows (scale 1):
//
//   e2e_shapes_driver <shapes program> <golden folder> <screenshot folder>
//
// The tools come from their panels, by the mouse (e2e_shapes_app.cpp).
// 1. With the round pencil, each shape of the pencil panel is dragged or
//    clicked by XTest at the points the headless tests use, moved by a
//    whole-pixel offset: the window then shows the headless golden image's
//    pixels; Ctrl+Z gives the white canvas back. Shift held makes a
//    30-degree line the 45-degree one and a box the square of its larger
//    extent.
// 2. With the marker chosen before them, the shapes draw with the marker,
//    and Ctrl+Z takes each back.
// 3. The scissors panel's free-hand, square and polygon cuts each make a
//    selection (the square's of its drag's bounds), and the canvas shows
//    no outline afterwards.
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

// The pencil panel's buttons: the outlined shapes over the strip's row,
// the filled ones left of the page plate, no shape right of it; the tray's
// scissors button.
constexpr int kRowY = 522;
constexpr int kLineX = 412, kCurveX = 455, kBoxX = 498, kRingX = 541, kPolygonX = 584;
constexpr int kFilledBoxX = 215, kFilledCircleX = 246, kFilledPolygonX = 277, kFilledY = 571;
constexpr int kNoShapeX = 548, kNoShapeY = 570;
constexpr int kCutX = 30, kCutY = 222;

// A panel's button at the window point hands the tool of the name over.
bool choose(Run& r, int x, int y, const std::string& name) {
    return clickHandsOver(r.dpy, r.window, r.program, r.log, x, y, name);
}

// A shape of the pencil panel: its button, the tool it hands over and the
// pencil's size (the headless goldens' own).
struct ShapeButton {
    const char* name;
    int x, y;
    const char* tool;
    int size;
};
const ShapeButton kShapes[] = {
    {"line", kLineX, kRowY, "ModifierLine", 2},
    {"box", kBoxX, kRowY, "ModifierOSquare", 2},
    {"filled-box", kFilledBoxX, kFilledY, "ModifierFSquare", 2},
    {"ring", kRingX, kRowY, "ModifierOCircle", 2},
    {"filled-circle", kFilledCircleX, kFilledY, "ModifierFCircle", 2},
    {"filled-star", kFilledPolygonX, kFilledY, "ModifierFPoly", 1},
    {"curve", kCurveX, kRowY, "ModifierCurve", 1},
    {"polygon", kPolygonX, kRowY, "ModifierOPoly", 1},
};

// The pencil's size button, and the panel says the size.
bool pencilSize(Run& r, int size) {
    awaitIdle(r.dpy, r.window, Clock::now() + std::chrono::seconds(10));
    drainOutput(r.program.out, r.log);
    const size_t from = r.log.size();
    moveTo(r.dpy, r.window, kSizeX[size - 1], kSizeY);
    click(r.dpy);
    const std::string line = "panel: size " + std::to_string(size);
    if (readLine(r.program.out, line, r.log, Clock::now() + std::chrono::seconds(10), from).empty())
        return fail("the program did not say " + line, r.log), false;
    return true;
}

// The shape of the name chosen, at its size.
bool chooseShape(Run& r, const std::string& name, int& size) {
    for (const ShapeButton& b : kShapes) {
        if (name != b.name) continue;
        if (b.size != size && !pencilSize(r, b.size)) return false;
        size = b.size;
        return choose(r, b.x, b.y, b.tool);
    }
    return fail("no shape " + name, r.log), false;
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
                   const fs::path& goldens, int& size) {
    if (!chooseShape(r, name, size)) return false;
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

// The shape drawn with the marker inks the canvas.
bool marks(Run& r, const std::string& name, const Gesture& gesture, int& size) {
    if (!chooseShape(r, name, size)) return false;
    gesture(r);
    const Pixels now = r.settledCanvas();
    savePixels(now, r.canvas, r.shots / ("shapes_marker_" + name + ".png"));
    if (now.size() - whiteCount(now) < 100)
        return fail("the marker's " + name + " left no ink", r.log), false;
    return undoesToWhite(r, name);
}

// A cut tool of the scissors panel's strip: its cut makes a selection, the
// program saying `said` of it, and the canvas shows no black outline.
bool cuts(Run& r, int cell, const std::string& tool, const Gesture& gesture,
          const std::string& said) {
    if (!choose(r, kFirstCellX + kCellPitch * cell, kCellY, tool)) return false;
    awaitIdle(r.dpy, r.window, Clock::now() + std::chrono::seconds(10));
    drainOutput(r.program.out, r.log);
    const size_t from = r.log.size();
    gesture(r);
    const std::string line = readLine(r.program.out, "panel: selection ", r.log,
                                      Clock::now() + std::chrono::seconds(10), from);
    if (line.find(said) == std::string::npos)
        return fail("the " + tool + " said \"" + line + "\", not \"" + said + "\"", r.log), false;
    const Pixels now = r.settledCanvas();
    savePixels(now, r.canvas, r.shots / ("shapes_" + tool + ".png"));
    if (countOf(now, 0x000000) != 0)
        return fail("the " + tool + " left its outline on the canvas", r.log), false;
    return true;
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

    // 1. The pencil's shapes against the headless goldens, with shift; the
    //    round pencil at the middle size is a new child's.
    int size = 2;
    if (!matchesGolden(r, "line", dragShape, goldens, size)) return 1;
    // 40 by 23 is 30 degrees: the 45-degree line of 23.
    if (!shiftConstrains(r, "line", {150, 83}, {133, 83})) return 1;
    if (!matchesGolden(r, "box", dragShape, goldens, size)) return 1;
    if (!shiftConstrains(r, "box", {140, 70}, {140, 90})) return 1;
    for (const char* name : {"filled-box", "ring", "filled-circle"})
        if (!matchesGolden(r, name, dragShape, goldens, size)) return 1;
    if (!matchesGolden(r, "filled-star", clickStar, goldens, size)) return 1;
    if (!matchesGolden(r, "curve", bendCurve, goldens, size)) return 1;

    // 2. The marker, chosen with no shape, inside the same shapes.
    if (!choose(r, kNoShapeX, kNoShapeY, "Circle")) return 1;
    if (!choose(r, kFirstCellX + 3 * kCellPitch, kRowY, "Marker")) return 1;
    if (!marks(r, "line", dragShape, size) || !marks(r, "box", dragShape, size) ||
        !marks(r, "ring", dragShape, size) || !marks(r, "polygon", clickStar, size) ||
        !marks(r, "curve", bendCurve, size))
        return 1;

    // 3. The cuts of the scissors panel, which opens on the free-hand cut.
    if (!choose(r, kCutX, kCutY, "ModifierCutFree")) return 1;
    const auto selection = [&](int left, int top, int right, int bottom) {
        return std::to_string(r.x(left)) + "," + std::to_string(r.y(top)) + " " +
               std::to_string(right - left) + "x" + std::to_string(bottom - top);
    };
    if (!cuts(
            r, 0, "ModifierCutFree",
            [](const Run& run) {
                run.drag({{110, 56}, {150, 60}, {140, 90}, {112, 84}});
            },
            "panel: selection "))
        return 1;
    if (!cuts(
            r, 3, "ModifierCutSquare",
            [](const Run& run) {
                run.drag({{110, 56}, {130, 70}, {150, 80}});
            },
            "panel: selection " + selection(110, 56, 151, 81)))
        return 1;
    if (!cuts(
            r, 1, "ModifierCutPoly",
            [](const Run& run) {
                run.clicks({{110, 56}, {150, 60}, {140, 90}, {111, 57}});
            },
            "panel: selection "))
        return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: every shape matched its golden image and went with Ctrl+Z; shift "
                "constrained the line and the box; the marker drew the shapes; the cuts made "
                "their selections and left no outline\n");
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
