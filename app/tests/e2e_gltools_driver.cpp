// End-to-end driver of the OpenGL tools in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_gltools_driver <program> <screenshot folder>
//
// The tools come from the brushes panel's wacky-brushes strip, picked by
// the mouse at their sizes and seeded by F6 (e2e_gltools_app.cpp), and the
// gradient fill from the fill panel's gradient button.
// Each tool is driven by XTest on the canvas and paints through the real
// OpenGL context: the triangles show their red, blue and yellow corners,
// the fountain's particles land after the release and stay, the gradient
// puts its centre colour under the held pointer and follows it, the door
// its pale yellow top; Ctrl+Z gives the white canvas back after each.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's fill button, and the fill panel's gradient button.
constexpr int kFillX = 30, kFillY = 318, kGradientX = 245, kFillModeY = 570;
// The sunny radial's centre colour (the first of the program's gradients).
constexpr int kSunR = 0xFF, kSunG = 0xF6, kSunB = 0xA5;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    fs::path shots;

    void to(int cx, int cy) const { moveTo(dpy, window, canvas.left + cx, canvas.top + cy); }
    void rest() const { moveTo(dpy, window, restX, restY); }
    Pixels settledCanvas() const {
        rest();
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    Pixels now() const { return shotOf(dpy, window, canvas); }
    uint32_t at(const Pixels& p, int cx, int cy) const {
        return p[size_t(cy) * size_t(canvas.width) + size_t(cx)];
    }
    void save(const Pixels& p, const std::string& name) const {
        savePixels(p, canvas, shots / ("gltools_" + name + ".png"));
    }
};

// A drag through the points; a timed tool, which paints on its beat, is
// held at each point until it has painted there, and at the last until
// `minInk` pixels are inked. False when it did not paint so.
bool drag(const Run& r, const std::vector<std::pair<int, int>>& points, bool timed,
          size_t minInk = 0) {
    if (!timed) {
        dragThrough(r.dpy, r.window, r.canvas, points);
        return true;
    }
    return dragPainting(r.dpy, r.window, r.canvas, points, Clock::now() + std::chrono::seconds(10),
                        [&](const Pixels& p) { return p.size() - whiteCount(p) >= minInk; });
}

// The polygon lays a corner at the pointer's first step a second after
// the last corner: the pointer steps by a pixel to and fro at each point
// after the first until the program says it laid one there. False when it
// did not.
bool dragCorners(Run& r, const std::vector<std::pair<int, int>>& points) {
    r.to(points.front().first, points.front().second);
    button(r.dpy, true);
    bool laid = true;
    for (size_t i = 1; i < points.size() && laid; ++i) {
        r.to(points[i].first, points[i].second);
        drainOutput(r.program.out, r.log);
        const size_t mark = r.log.size();
        int step = 0;
        laid = waitUntil(
            [&] {
                r.to(points[i].first + (++step & 1), points[i].second);
                return !readLine(r.program.out, "polygon: corner ", r.log,
                                 Clock::now() + std::chrono::milliseconds(50), mark)
                            .empty();
            },
            Clock::now() + std::chrono::seconds(10), std::chrono::milliseconds(0));
    }
    button(r.dpy, false);
    return laid;
}

bool near(uint32_t c, int r, int g, int b, int tolerance) {
    return std::abs(int((c >> 16) & 255) - r) <= tolerance &&
           std::abs(int((c >> 8) & 255) - g) <= tolerance && std::abs(int(c & 255) - b) <= tolerance;
}

// Whether a pixel within `radius` of (cx, cy) has the colour: the cursor's
// picture covers the pointer's own.
bool colourAround(const Run& r, const Pixels& p, int cx, int cy, int radius, int red, int green,
                  int blue, int tolerance) {
    for (int y = std::max(0, cy - radius); y <= std::min(r.canvas.height - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(r.canvas.width - 1, cx + radius); ++x)
            if (near(r.at(p, x, y), red, green, blue, tolerance)) return true;
    return false;
}

// Pixels whose strongest channel leads the other two by `lead`: red,
// green or blue dominant.
size_t dominated(const Pixels& p, int channel, int lead) {
    size_t n = 0;
    for (uint32_t c : p) {
        const int v[3] = {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
        bool wins = true;
        for (int k = 0; k < 3; ++k)
            if (k != channel && v[channel] - v[k] < lead) wins = false;
        n += wins;
    }
    return n;
}

// The rainbow dragged through the points, with a screenshot while the
// button is still held at the last (the arch and the cursor over it), then
// the release.
void dragRainbowHeld(Run& r, const std::vector<std::pair<int, int>>& points) {
    r.to(points.front().first, points.front().second);
    button(r.dpy, true);
    for (size_t i = 1; i < points.size(); ++i)
        r.to(points[i].first, points[i].second);
    r.save(settled(r.dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10)),
           "rainbow_held");
    button(r.dpy, false);
}

bool undoes(Run& r, const std::string& name) {
    return undoesToWhite(r.dpy, r.window, r.canvas, r.restX, r.restY, r.log, name,
                         r.shots / ("gltools_" + name + "_undone.png"));
}

// The tools a child picks from the brushes panel's wacky brushes: their
// item in the strip (tool id less 20), the name they are handed over by,
// and their size.
struct Pick {
    const char* name;
    int item;
    const char* tool;
    int size;
};
const Pick kPicks[] = {{"trispin", 4, "TriSpin", 3},     {"whispy-circle", 5, "WhispyCircle", 3},
                       {"fountain", 6, "Particle", 3},   {"colour-tile", 21, "ColorTile", 1},
                       {"rainbow", 20, "Rainbow", 1},    {"roof", 17, "Roof", 1},
                       {"window", 14, "Window", 1},      {"door", 15, "Door", 1},
                       {"plank-door", 16, "DoorPlain", 1}, {"polygon", 3, "Poly", 1}};

bool useTool(Run& r, ToolStrip& strip, const std::string& name) {
    for (const Pick& p : kPicks)
        if (name == p.name) return strip.wackyBrush(p.item, p.tool, p.size);
    return fail("no tool " + name, r.log), false;
}

struct DragCase {
    const char* name;
    std::vector<std::pair<int, int>> points;
    bool timed; // paints on its beat while held
    size_t minInk;
};

int gltools(Display* dpy, const std::string& displayName, const std::string& exe,
            const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    const Pixels blank = r.settledCanvas();
    if (whiteCount(blank) != blank.size())
        return fail("the new picture's canvas is not white", r.log);
    const int cw = r.canvas.width, ch = r.canvas.height;
    ToolStrip strip{dpy, r.window, &r.program, &r.log};

    // The gradient: pressed in the middle of the white canvas, its centre
    // colour under the pointer, then under the pointer where it is held.
    // The fill panel's gradient button: its first gradient is the sunny
    // radial.
    if (!strip.open(kFillX, kFillY, "FillSolid")) return 1;
    if (!clickHandsOver(dpy, r.window, r.program, r.log, kGradientX, kFillModeY, "FillGradient"))
        return 1;
    const int ax = cw / 2, ay = ch / 2, bx = cw / 4, by = ch / 3;
    const auto sunAround = [&](const Pixels& p, int x, int y) {
        return colourAround(r, p, x, y, 20, kSunR, kSunG, kSunB, 10);
    };
    const auto canvasShows = [&](const std::function<bool(const Pixels&)>& test, Pixels& seen) {
        return awaitArea(dpy, r.window, r.canvas.left, r.canvas.top, cw, ch, test,
                         Clock::now() + std::chrono::seconds(10), &seen);
    };
    r.to(ax, ay);
    button(dpy, true);
    Pixels first;
    const bool pressed = canvasShows([&](const Pixels& p) { return sunAround(p, ax, ay); }, first);
    r.save(first, "gradient_pressed");
    if (!pressed) {
        button(dpy, false);
        return fail("the radial gradient's centre colour is not under the pointer", r.log);
    }
    for (int i = 1; i <= 8; ++i)
        r.to(ax + (bx - ax) * i / 8, ay + (by - ay) * i / 8);
    Pixels moved;
    canvasShows([&](const Pixels& p) { return sunAround(p, bx, by) && !sunAround(p, ax, ay); },
                moved);
    r.save(moved, "gradient_followed");
    button(dpy, false);
    if (!colourAround(r, moved, bx, by, 20, kSunR, kSunG, kSunB, 10))
        return fail("the gradient did not follow the held pointer", r.log);
    if (colourAround(r, moved, ax, ay, 20, kSunR, kSunG, kSunB, 10))
        return fail("the gradient's centre stayed where it was pressed", r.log);
    if (whiteCount(moved) > moved.size() / 100)
        return fail("the gradient left white on the canvas", r.log);
    if (!undoes(r, "gradient")) return 1;

    // The spinning triangles and the rings: a wave across the canvas.
    const std::vector<std::pair<int, int>> wave = {
        {100, 150}, {140, 120}, {180, 160}, {220, 130}, {260, 150}};
    for (const DragCase& c : {DragCase{"trispin", wave, true, 1500},
                              DragCase{"whispy-circle", wave, true, 300}}) {
        if (!useTool(r, strip, c.name)) return 1;
        if (!drag(r, c.points, c.timed, c.minInk))
            return fail(std::string("the ") + c.name + " did not paint where it was held", r.log);
        const Pixels shown = r.settledCanvas();
        r.save(shown, c.name);
        if (shown.size() - whiteCount(shown) < c.minInk) {
            drainOutput(r.program.out, r.log);
            return fail(std::string("the ") + c.name + " left too little ink", r.log);
        }
        if (std::string(c.name) == "trispin" &&
            (dominated(shown, 0, 20) < 50 || dominated(shown, 2, 20) < 50))
            return fail("the triangles show no red and blue corners", r.log);
        if (!undoes(r, c.name)) return 1;
    }

    // The fountain: a still press, then the particles land after the
    // release and the canvas keeps the dots.
    if (!useTool(r, strip, "fountain")) return 1;
    const size_t thrown = r.log.size();
    if (!drag(r, {{cw / 2, ch / 2}, {cw / 2, ch / 2}}, true))
        return fail("the fountain threw nothing where it was held", r.log);
    if (readLine(r.program.out, "fountain: the last particle landed", r.log,
                 Clock::now() + std::chrono::seconds(20), thrown)
            .empty())
        return fail("the fountain's particles did not land", r.log);
    const Pixels landed = r.settledCanvas();
    r.save(landed, "fountain");
    const size_t dots = landed.size() - whiteCount(landed);
    if (dots < 10) return fail("the fountain left " + std::to_string(dots) + " dots", r.log);
    if (r.settledCanvas() != landed)
        return fail("the fountain's dots did not stay as they landed", r.log);
    if (!undoes(r, "fountain")) return 1;


    // The drag tools: a rectangle from upper left to lower right.
    const std::vector<std::pair<int, int>> box = {{120, 80}, {200, 140}, {300, 220}};
    for (const DragCase& c : {DragCase{"colour-tile", box, false, 10000},
                              DragCase{"rainbow", box, false, 5000},
                              DragCase{"roof", box, false, 10000},
                              DragCase{"window", box, false, 10000},
                              DragCase{"door", box, false, 10000},
                              DragCase{"plank-door", box, false, 10000},
                              DragCase{"polygon", {{120, 80}, {300, 90}, {300, 220}}, false, 5000}}) {
        if (!useTool(r, strip, c.name)) return 1;
        if (std::string(c.name) == "rainbow") {
            dragRainbowHeld(r, c.points);
        } else if (std::string(c.name) == "polygon") {
            if (!dragCorners(r, c.points)) return fail("the polygon laid no corner", r.log);
        } else {
            drag(r, c.points, c.timed);
        }
        const Pixels shown = r.settledCanvas();
        r.save(shown, c.name);
        const size_t ink = shown.size() - whiteCount(shown);
        if (ink < c.minInk)
            return fail(std::string("the ") + c.name + " left " + std::to_string(ink) +
                            " inked pixels",
                        r.log);
        if (std::string(c.name) == "door" && !near(r.at(shown, 210, 82), 255, 255, 207, 6))
            return fail("the door's top is not pale yellow", r.log);
        if (std::string(c.name) == "rainbow" && dominated(shown, 2, 40) < 100)
            return fail("the rainbow shows no blue band", r.log);
        if (!undoes(r, c.name)) return 1;
    }

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: every OpenGL tool painted on the canvas and went with Ctrl+Z; the "
                "fountain's dots stayed; the gradient followed the held pointer\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "gltools", "<program> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return gltools(dpy, displayName, args[0], args[1], home);
        });
}
