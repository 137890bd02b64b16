// End-to-end driver of the fill tools in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_fill_driver <fill program> <screenshot folder>
//
// F5 makes the test hook hand the easel its next tool (e2e_fill_app.cpp).
// 1. The pencil draws a closed loop by an XTest drag.
// 2. A click inside with the solid fill pours the drawing colour up to the
//    loop and no further; Ctrl+Z gives the bare loop back. The same click
//    with Ctrl (the command key) held takes more of the pencil's soft grey
//    edge; Ctrl+Z again.
// 3. The pattern fill's press shows its stripes inside the loop; a drag of
//    16 pixels with the button held moves them by half their period, so
//    pink and blue change places; Ctrl+Z takes the fill back.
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
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kBlack = 0x000000;
// The stripes tile's pink and blue, 16 pixels apart along a row.
constexpr uint32_t kPink = 0xFF5D8F, kBlue = 0x4CC9F0;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    fs::path shots;

    // A point of the canvas, from its top-left.
    void to(int cx, int cy) const { moveTo(dpy, window, canvas.left + cx, canvas.top + cy); }
    void rest() const { moveTo(dpy, window, restX, restY); }
    Pixels settledCanvas() const {
        rest();
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    uint32_t at(const Pixels& p, int cx, int cy) const {
        return p[size_t(cy) * size_t(canvas.width) + size_t(cx)];
    }
    void save(const Pixels& p, const std::string& name) const {
        savePixels(p, canvas, shots / ("fill_" + name + ".png"));
    }
};

bool nextTool(Run& r, const std::string& name) {
    return e2e::easel::nextTool(r.dpy, r.program, r.log, name);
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
    if (!awaitPicture(r.dpy, r.window, r.canvas, want, Clock::now() + std::chrono::seconds(5))) {
        r.save(shotOf(r.dpy, r.window, r.canvas), name + "_undone");
        return fail("Ctrl+Z did not take the " + name + " back", r.log), false;
    }
    return true;
}

// The loop: a rounded quadrilateral around (140, 110) of the canvas.
const std::vector<std::pair<int, int>> kLoop = {{90, 70},   {140, 62},  {190, 70}, {198, 110},
                                                {190, 150}, {140, 158}, {90, 150}, {82, 110},
                                                {90, 70}};

void clickInside(const Run& r, bool command) {
    const KeyCode ctrl = keycodeNamed(r.dpy, "Control_L");
    if (command) {
        XTestFakeKeyEvent(r.dpy, ctrl, True, 0);
        XSync(r.dpy, False);
    }
    r.to(140, 110);
    click(r.dpy);
    if (command) {
        XTestFakeKeyEvent(r.dpy, ctrl, False, 0);
        XSync(r.dpy, False);
    }
}

int fill(Display* dpy, const std::string& displayName, const std::string& exe,
         const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    if (r.canvas.width < 220 || r.canvas.height < 180) return fail("the canvas is too small");

    // 1. The pencil's closed loop.
    if (!nextTool(r, "pencil")) return 1;
    r.to(kLoop.front().first, kLoop.front().second);
    button(dpy, true);
    for (size_t i = 1; i < kLoop.size(); ++i)
        r.to(kLoop[i].first, kLoop[i].second);
    button(dpy, false);
    const Pixels loop = r.settledCanvas();
    r.save(loop, "loop");
    if (r.at(loop, 140, 110) != kWhite || whiteCount(loop) == loop.size())
        return fail("the pencil did not draw the loop", r.log);

    // 2. The solid fill, plain and with the command key.
    if (!nextTool(r, "solid-fill")) return 1;
    clickInside(r, false);
    const Pixels plain = r.settledCanvas();
    r.save(plain, "solid");
    if (r.at(plain, 140, 110) != kBlack || r.at(plain, 100, 110) != kBlack)
        return fail("the solid fill did not pour inside the loop", r.log);
    if (r.at(plain, 20, 20) != kWhite || r.at(plain, 140, 175) != kWhite ||
        r.at(plain, 215, 110) != kWhite)
        return fail("the solid fill ran past the loop", r.log);
    if (countOf(plain, kBlack) < 100 * 80) return fail("the solid fill filled too little", r.log);
    if (!undoesTo(r, loop, "solid fill")) return 1;

    clickInside(r, true);
    const Pixels wide = r.settledCanvas();
    r.save(wide, "solid_command");
    const size_t plainGreys = plain.size() - countOf(plain, kBlack) - whiteCount(plain);
    const size_t wideGreys = wide.size() - countOf(wide, kBlack) - whiteCount(wide);
    if (r.at(wide, 20, 20) != kWhite || wideGreys >= plainGreys)
        return fail("the command key did not widen the tolerance: " + std::to_string(wideGreys) +
                        " grey pixels against " + std::to_string(plainGreys),
                    r.log);
    if (!undoesTo(r, loop, "wide fill")) return 1;

    // 3. The pattern fill follows a drag.
    if (!nextTool(r, "pattern-fill")) return 1;
    r.to(140, 110);
    button(dpy, true);
    const Pixels pressed = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    r.save(pressed, "pattern");
    if (countOf(pressed, kPink) < 1000 || countOf(pressed, kBlue) < 1000) {
        button(dpy, false);
        return fail("the pattern fill showed no stripes", r.log);
    }
    r.to(156, 110);
    const Pixels dragged = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    button(dpy, false);
    r.save(dragged, "pattern_dragged");
    size_t moved = 0, stripes = 0;
    for (int y = 90; y < 130; ++y)
        for (int x = 110; x < 170; ++x) {
            const uint32_t before = r.at(pressed, x, y), after = r.at(dragged, x, y);
            if (before != kPink && before != kBlue) continue;
            ++stripes;
            moved += after == (before == kPink ? kBlue : kPink) ? 1 : 0;
        }
    if (stripes < 300 || moved * 10 < stripes * 9)
        return fail("the pattern did not follow the drag: " + std::to_string(moved) + " of " +
                        std::to_string(stripes) + " pixels moved",
                    r.log);
    if (!undoesTo(r, loop, "pattern fill")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the solid fill poured up to the pencil loop, wider with the command key; "
                "the pattern followed the drag; Ctrl+Z took each fill back\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_fill_driver <fill program> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-fill-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return fill(dpy, displayName, argv[1], argv[2], home);
                        });
}
