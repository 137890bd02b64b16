// End-to-end driver of the fun pens in the program itself, under its own
// Xvfb, with "Loginless" set and the window at the size of the screen it
// shows (scale 1):
//
//   e2e_pens_driver <pens program> <golden folder> <screenshot folder>
//
// The marching ants come from the scissors' panel, whose free-hand cut
// draws them while the button is held: one black pixel row along a
// straight line, gone when it is let go. The pens a child picks from the
// brushes panel's wacky-brushes strip by the mouse, at the size its
// buttons give, and F6 seeds the random source for each
// (e2e_pens_app.cpp). Each pen is dragged by XTest over the canvas, some
// with a modifier held: the window then shows its ink (the garland held
// with Shift spokes of the drawing colour only), and Ctrl+Z gives the
// white canvas back. Last, a click with the tree,
// seeded as the headless test seeds it, at that test's point moved by a
// whole-pixel offset, shows that test's golden image exactly
// (PenScene_test.cpp). Screenshots are written into the
// folder for a person to look at; every child it starts is ended before it
// returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    fs::path goldens, shots;

    // A point of the canvas, from its top-left corner.
    void to(int cx, int cy) const { moveTo(dpy, window, canvas.left + cx, canvas.top + cy); }
    void rest() const { moveTo(dpy, window, restX, restY); }
    Pixels settledCanvas() const {
        rest();
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    uint32_t at(const Pixels& p, int cx, int cy) const {
        return p[size_t(cy) * size_t(canvas.width) + size_t(cx)];
    }
};

// A drag through the points; a timed pen, which paints on its beat, is
// held at each point until it has painted there, and at the last until
// `minInk` pixels are inked. False when it did not paint so.
bool drag(const Run& r, const std::vector<std::pair<int, int>>& points, bool timed,
          size_t minInk) {
    if (!timed) {
        dragThrough(r.dpy, r.window, r.canvas, points);
        return true;
    }
    return dragPainting(r.dpy, r.window, r.canvas, points, Clock::now() + std::chrono::seconds(10),
                        [&](const Pixels& p) { return p.size() - whiteCount(p) >= minInk; });
}

// The tray's scissors button.
constexpr int kCutX = 30, kCutY = 222;

// The free-hand cut of the scissors' panel, held along the line: its
// marching ants are one black pixel row from x 102 to 258 (where two
// steps' round ends meet a pixel may be a shade short of black) while the
// button is held, and the canvas is white again once it is let go (a line
// cuts nothing).
bool antsWhileHeld(Run& r, const std::vector<std::pair<int, int>>& line) {
    if (!clickHandsOver(r.dpy, r.window, r.program, r.log, kCutX, kCutY, "ModifierCutFree"))
        return false;
    const auto oneRow = [&](const Pixels& p) {
        for (int x = 102; x < 259; ++x)
            if ((r.at(p, x, 120) & 0xE0E0E0) != 0 || r.at(p, x, 119) != kWhite ||
                r.at(p, x, 121) != kWhite)
                return false;
        return true;
    };
    r.to(line.front().first, line.front().second);
    button(r.dpy, true);
    for (const auto& [x, y] : line)
        r.to(x, y);
    Pixels held;
    const bool drawn = awaitArea(r.dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width,
                                 r.canvas.height, oneRow, Clock::now() + std::chrono::seconds(10),
                                 &held);
    savePixels(held, r.canvas, r.shots / "pens_ants.png");
    button(r.dpy, false);
    if (!drawn) return fail("the ants' line is not one black pixel row while held", r.log), false;
    Pixels after;
    if (!awaitArea(r.dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
                   [](const Pixels& p) { return whiteCount(p) == p.size(); },
                   Clock::now() + std::chrono::seconds(10), &after))
        return fail("the ants stayed on the canvas after the release", r.log), false;
    return true;
}

bool undoesToWhite(Run& r, const std::string& name) {
    return e2e::easel::undoesToWhite(r.dpy, r.window, r.canvas, r.restX, r.restY, r.log, name,
                                     r.shots / ("pens_" + name + "_undone.png"));
}

// Every inked pixel a blend of white and one colour: its distances from
// white are in the same proportions as the deepest pixel's.
bool oneColour(const Pixels& p) {
    int best = 0;
    int br = 0, bg = 0, bb = 0;
    for (uint32_t c : p) {
        const int r = 255 - int((c >> 16) & 255), g = 255 - int((c >> 8) & 255),
                  b = 255 - int(c & 255);
        if (r + g + b > best) best = r + g + b, br = r, bg = g, bb = b;
    }
    for (uint32_t c : p) {
        const int r = 255 - int((c >> 16) & 255), g = 255 - int((c >> 8) & 255),
                  b = 255 - int(c & 255);
        const int s = r + g + b;
        if (s < 60) continue; // faint edges carry too little colour to tell
        if (std::abs(r * best - br * s) > 8 * best || std::abs(g * best - bg * s) > 8 * best ||
            std::abs(b * best - bb * s) > 8 * best)
            return false;
    }
    return best > 0;
}

struct PenCase {
    const char* name;
    std::vector<std::pair<int, int>> points;
    bool timed; // paints on its beat while held
    const char* key; // held during the drag, or null
    size_t minInk;
    int item; // in the wacky brushes' strip (its tool id less 20)
    const char* tool; // the name the panel hands it over by
    int size;
};

// The pen of a case current: the strip's at its size.
bool choosePen(ToolStrip& strip, const PenCase& c) {
    return strip.wackyBrush(c.item, c.tool, c.size);
}

int pens(Display* dpy, const std::string& displayName, const std::string& exe,
         const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.goldens = goldens;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    const Pixels blank = r.settledCanvas();
    if (whiteCount(blank) != blank.size())
        return fail("the new picture's canvas is not white", r.log);

    const std::vector<std::pair<int, int>> line = {
        {100, 120}, {140, 120}, {180, 120}, {220, 120}, {260, 120}};
    const std::vector<std::pair<int, int>> wave = {
        {100, 150}, {140, 120}, {180, 160}, {220, 130}, {260, 150}};
    const std::vector<std::pair<int, int>> still = {{180, 150}, {180, 150}, {180, 150}};
    const PenCase cases[] = {
        {"mirror", wave, false, nullptr, 200, 22, "8WayMirror", 1},
        {"looping-line", wave, false, nullptr, 100, 10, "LoopingLine", 2},
        {"scratchy", wave, false, "Shift_L", 100, 9, "ScratchyPen", 1},
        {"spiral", still, true, nullptr, 200, 2, "Spiral", 1},
        {"tree", wave, true, "Control_L", 100, 24, "Tree", 1},
        {"splat", wave, true, nullptr, 500, 23, "Splat", 2},
        {"garland", wave, true, "Shift_L", 100, 7, "Garland", 1},
        {"leaky-pen", still, true, nullptr, 100, 8, "LeakyPen", 2},
        {"pyramid", {{180, 150}, {200, 120}, {230, 110}}, false, nullptr, 400, 0, "Madona", 1},
        {"dot-to-dot", wave, true, nullptr, 20, 18, "DotToDot", 1},
    };
    if (!antsWhileHeld(r, line)) return 1;
    // The brushes panel, not open yet.
    ToolStrip strip{dpy, r.window, &r.program, &r.log};
    for (const PenCase& c : cases) {
        if (!choosePen(strip, c)) return 1;
        const KeyCode key = c.key ? keycodeNamed(dpy, c.key) : 0;
        if (key) pressKey(dpy, key, true);
        const bool painted = drag(r, c.points, c.timed, c.minInk);
        if (key) pressKey(dpy, key, false);
        if (!painted) return fail(std::string("the ") + c.name + " did not paint where it was held", r.log);
        const Pixels shown = r.settledCanvas();
        savePixels(shown, r.canvas, shots / ("pens_" + std::string(c.name) + ".png"));
        const size_t ink = shown.size() - whiteCount(shown);
        if (ink < c.minInk)
            return fail(std::string("the ") + c.name + " left " + std::to_string(ink) +
                            " inked pixels",
                        r.log);
        if (std::string(c.name) == "garland" && !oneColour(shown))
            return fail("the garland held with Shift painted more than the drawing colour", r.log);
        if (!undoesToWhite(r, c.name)) return 1;
    }

    // The seeded tree against the headless golden, whose 64 x 48 canvas
    // starts at (100, 50) and lies at (120, 100) of the window's canvas.
    if (!choosePen(strip, {"tree-click", {}, false, nullptr, 0, 24, "Tree", 1})) return 1;
    r.to(120 + 132 - 100, 100 + 95 - 50);
    click(dpy);
    r.settledCanvas();
    const Area golden{r.canvas.left + 120, r.canvas.top + 100, 64, 48};
    if (!showsGolden(dpy, r.window, golden, r.goldens / "pen-tree-click.png",
                     shots / "pens_tree_click.png", r.log))
        return 1;
    if (!undoesToWhite(r, "tree-click")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: every pen painted on the canvas and went with Ctrl+Z; the ants drew one "
                "black pixel row; the garland with Shift kept to the drawing colour; the seeded "
                "tree matched its headless golden\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "pens", "<pens program> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return pens(dpy, displayName, args[0], args[1], args[2], home);
        });
}
