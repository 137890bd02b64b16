// End-to-end driver of the fill tools in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_fill_driver <fill program> <golden folder> <screenshot folder>
//
// The tools come from their panels, by the mouse: the pencil panel's ring
// (with the round pencil at the middle size a new child starts with), the
// fill panel's solid fill and its pattern button, each on its first tile.
// The strokes are the headless fill tests' (FillScene_test.cpp), at their
// points moved by a whole-pixel offset, and the window's area of their
// 64 x 48 canvas must show their golden images exactly:
// 1. The pencil draws a ring by an XTest drag.
// 2. A click inside with the solid fill pours the drawing colour up to the
//    ring and no further; Ctrl+Z gives the bare ring back. The same click
//    with Ctrl (the command key) held takes more of the pencil's soft grey
//    edge; Ctrl+Z again.
// 3. The pattern fill's press shows its stripes inside the ring; a drag of
//    16 pixels with the button held moves them along; Ctrl+Z takes the fill
//    back.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kBlack = 0x000000;

// The headless tests' canvas starts at (100, 50); their goldens are 64 x 48.
// The fills lay their tiles from the canvas's top-left (less the fill's
// margin), so the golden's origin lies a whole number of the 32-pixel
// stripes tile from the window canvas's top-left: the stripes then fall on
// the same pixels as headless.
constexpr int kGoldenLeft = 100, kGoldenTop = 50, kGoldenWidth = 64, kGoldenHeight = 48;
constexpr int kOriginX = 4 * 32, kOriginY = 3 * 32;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    fs::path goldens, shots;

    // A headless canvas point in the window.
    void to(int hx, int hy) const {
        moveTo(dpy, window, canvas.left + kOriginX + hx - kGoldenLeft,
               canvas.top + kOriginY + hy - kGoldenTop);
    }
    void rest() const { moveTo(dpy, window, restX, restY); }
    Area golden() const {
        return {canvas.left + kOriginX, canvas.top + kOriginY, kGoldenWidth, kGoldenHeight};
    }
    Pixels settledGolden() const {
        return settled(dpy, window, golden(), Clock::now() + std::chrono::seconds(10));
    }
    uint32_t at(const Pixels& p, int hx, int hy) const {
        return p[size_t(hy - kGoldenTop) * size_t(kGoldenWidth) + size_t(hx - kGoldenLeft)];
    }
    // The golden's area settled and showing the headless golden image.
    bool shows(const std::string& golden, const std::string& shot) {
        settledGolden();
        return showsGolden(dpy, window, this->golden(), goldens / (golden + ".png"),
                           shots / ("fill_" + shot + ".png"), log);
    }
};

// The pencil panel's ring button, the tray's fill button and the fill
// panel's pattern button.
constexpr int kRingX = 541, kRingY = 522;
constexpr int kFillX = 30, kFillY = 318;
constexpr int kPatternX = 277, kPatternY = 570;

// A panel's button at the window point hands the tool of the name over.
bool choose(Run& r, int x, int y, const std::string& name) {
    return clickHandsOver(r.dpy, r.window, r.program, r.log, x, y, name);
}

size_t countOf(const Pixels& p, uint32_t colour) {
    size_t n = 0;
    for (uint32_t c : p)
        n += c == colour ? 1 : 0;
    return n;
}

// Ctrl+Z, and the canvas shows `want` again.
bool undoesTo(Run& r, const Pixels& want, const std::string& name) {
    chord(r.dpy, "z");
    r.rest();
    if (!awaitPicture(r.dpy, r.window, r.canvas, want, Clock::now() + std::chrono::seconds(20))) {
        savePixels(shotOf(r.dpy, r.window, r.canvas), r.canvas,
                   r.shots / ("fill_" + name + "_undone.png"));
        return fail("Ctrl+Z did not take the " + name + " back", r.log), false;
    }
    return true;
}

// The ring's drag and the click in its middle, the headless tests' points.
const std::vector<std::pair<int, int>> kRing = {{108, 56}, {130, 70}, {154, 90}};
constexpr int kInsideX = 131, kInsideY = 73, kDragX = 147;

void clickInside(const Run& r, bool command) {
    const KeyCode ctrl = keycodeNamed(r.dpy, "Control_L");
    if (command) {
        XTestFakeKeyEvent(r.dpy, ctrl, True, 0);
        XSync(r.dpy, False);
    }
    r.to(kInsideX, kInsideY);
    click(r.dpy);
    if (command) {
        XTestFakeKeyEvent(r.dpy, ctrl, False, 0);
        XSync(r.dpy, False);
    }
}

int fill(Display* dpy, const std::string& displayName, const std::string& exe,
         const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.goldens = goldens;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    if (r.canvas.width < kOriginX + kGoldenWidth || r.canvas.height < kOriginY + kGoldenHeight)
        return fail("the canvas is too small");

    // 1. The pencil's ring.
    if (!choose(r, kRingX, kRingY, "ModifierOCircle")) return 1;
    r.to(kRing[0].first, kRing[0].second);
    button(dpy, true);
    for (size_t i = 1; i < kRing.size(); ++i)
        r.to(kRing[i].first, kRing[i].second);
    button(dpy, false);
    r.rest();
    if (!r.shows("shape-ring", "ring")) return 1;
    const Pixels ring = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));

    // 2. The solid fill, plain and with the command key.
    if (!choose(r, kFillX, kFillY, "FillSolid")) return 1;
    clickInside(r, false);
    r.rest();
    if (!r.shows("fill-ring-solid", "solid")) return 1;
    const Pixels plain = r.settledGolden();
    if (r.at(plain, kInsideX, kInsideY) != kBlack || r.at(plain, 102, 52) != kWhite)
        return fail("the solid fill did not pour inside the ring only", r.log);
    if (!undoesTo(r, ring, "solid fill")) return 1;

    clickInside(r, true);
    r.rest();
    if (!r.shows("fill-ring-command", "solid_command")) return 1;
    const Pixels wide = r.settledGolden();
    if (countOf(wide, kBlack) <= countOf(plain, kBlack))
        return fail("the command key did not widen the tolerance", r.log);
    if (!undoesTo(r, ring, "wide fill")) return 1;

    // 3. The pattern fill follows a drag.
    if (!choose(r, kPatternX, kPatternY, "FillPattern")) return 1;
    r.to(kInsideX, kInsideY);
    button(dpy, true);
    if (!r.shows("fill-ring-pattern", "pattern")) return button(dpy, false), 1;
    const Pixels pressed = r.settledGolden();
    r.to(kDragX, kInsideY);
    const bool dragged = r.shows("fill-ring-pattern-dragged", "pattern_dragged");
    const Pixels moved = r.settledGolden();
    button(dpy, false);
    if (!dragged) return 1;
    if (moved == pressed) return fail("the pattern did not follow the drag", r.log);
    if (!undoesTo(r, ring, "pattern fill")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the window showed the headless goldens of the pencil's ring, the solid "
                "fill up to it (wider with the command key) and the pattern at its press and "
                "after its drag; Ctrl+Z took each fill back\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "fill", "<fill program> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return fill(dpy, displayName, args[0], args[1], args[2], home);
        });
}
