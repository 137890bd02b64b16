// End-to-end driver of the brushes panel and the wacky brushes' strip in
// the program itself, under its own Xvfb, with "Loginless" set:
//
//   e2e_toolpanels_driver <bundle> <screenshot folder>
//
// By XTest mouse and keyboard:
// 1. The brushes button shows the panel: its two modes beside the page
//    plate, the kind buttons left of the strip, the sizes right of it, and
//    the first brush handed over (toolpanels_brushes.png). A stroke paints.
// 2. The wacky-brushes kind, its strip paged on by the arrow, its ninth
//    brush (the leaky pen) chosen and painted with; the largest size.
// 3. Red picked from the colour picker: the chosen mode button's brush tip
//    turns red (toolpanels_red_modes.png). The rollers and spray cans'
//    mode: the roller rolls its pictures along a stroke; the spray-can
//    kind hands over the spray gun, its third spray is chosen and sprayed
//    (toolpanels_rollers.png); the brushes' mode brings the leaky pen back.
// 4. Ctrl+Q, "Don't Save", a restart on the same home: the brushes button
//    brings back the leaky pen at the largest size (toolpanels_again.png).
// 5. The wacky button's strip: each of its 25 tools chosen by its cell
//    (the arrow paging on) draws on the canvas (toolpanels_wacky.png).
// Every wait is for a condition: a log line, a screen area.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The chosen brushes button's brush tip.
constexpr int kTipX = 217, kTipY = 580;
// The colour swatch, the picker's red pot and a place away from its card.
constexpr int kSwatchX = 762, kSwatchY = 84;
constexpr int kRedPotX = 141, kRedPotY = 285;
constexpr int kAwayX = 20, kAwayY = 40;
constexpr unsigned kRed = 0xE63946;

bool near(unsigned c, unsigned want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 24) return false;
    return true;
}

// The wacky tools in their strip's order (tool ids 20 to 44).
const char* const kWackyTools[] = {
    "Madona", "Drippy", "Spiral", "Poly", "TriSpin", "WhispyCircle", "Particle", "Garland",
    "LeakyPen", "ScratchyPen", "LoopingLine", "LoopingLine2", "Bricks", "Log", "Window", "Door",
    "DoorPlain", "Roof", "DotToDot", "ABC", "Rainbow", "ColorTile", "8WayMirror", "Splat", "Tree"};

struct Run : CanvasSession {
    ToolStrip tools;

    bool start(Display* display, const std::string& displayName, const fs::path& exe,
               const fs::path& shots, const fs::path& home) {
        if (!open(display, displayName, exe.string(), home, shots, "toolpanels")) return false;
        tools = strip();
        return true;
    }
    bool openPanel(int x, int y, const std::string& first) { return tools.open(x, y, first); }
    bool choose(int n, const std::string& name) { return tools.choose(n, name); }
    // A drag on the canvas changes it; a tool that draws while it is held
    // still (`timed`) is held at each point until it has drawn there.
    bool paints(int x, int y, const std::string& what, bool timed = false) {
        const Pixels before = settledCanvas();
        if (timed) {
            const std::vector<std::pair<int, int>> points = {{x, y}, {x + 60, y + 30}, {x + 120, y}};
            if (!dragPainting(dpy, window, canvas, points, Clock::now() + std::chrono::seconds(10)))
                return fail(what + " drew nothing where it was held", log), false;
            rest();
            return true;
        }
        dragBy(x, y, 140, 50);
        rest();
        return changes(canvas, before, what + " drew nothing");
    }
    // The window's pixel comes near the colour.
    bool becomes(int x, int y, unsigned colour, const std::string& what) {
        if (waitUntil([&] { return near(windowColourAt(dpy, window, x, y), colour); },
                      Clock::now() + std::chrono::seconds(20)))
            return true;
        return fail(what, log), false;
    }
    bool says(const std::string& line) {
        const size_t from = log.size();
        const std::string got =
            readLine(program.out, line, log, Clock::now() + std::chrono::seconds(10), from);
        if (got.empty()) return fail("the program did not say " + line, log), false;
        return true;
    }
};

int firstRun(Display* dpy, const std::string& displayName, const fs::path& exe,
             const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.start(dpy, displayName, exe, shots, home)) return 1;
    if (!r.openPanel(kBrushesX, kBrushesY, "RealBrush")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_brushes.png").string());
    if (!r.paints(60, 60, "the real brush")) return 1;

    if (!r.clickFor(kSecondKindX, kSecondKindY, "Madona")) return 1;
    r.tools.page = 0;
    if (!r.choose(8, "LeakyPen")) return 1;
    if (!r.tools.size(3)) return 1;
    if (!r.paints(60, 200, "the leaky pen", true)) return 1;
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_wacky_brushes.png").string());

    // A new colour: the mode buttons' paint takes it.
    moveTo(dpy, r.window, kSwatchX, kSwatchY);
    if (!r.becomes(kRedPotX, kRedPotY, kRed, "the colour picker did not open")) return 1;
    moveTo(dpy, r.window, kRedPotX, kRedPotY);
    click(dpy);
    moveTo(dpy, r.window, kAwayX, kAwayY);
    if (!r.becomes(kTipX, kTipY, kRed, "the brushes button's tip did not turn red")) return 1;
    r.rest();
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_red_modes.png").string());

    // The rollers and spray cans.
    if (!r.clickFor(kRollersModeX, kModeY, "SimpleBitmap")) return 1;
    if (!r.paints(60, 320, "the roller", true)) return 1;
    if (!r.clickFor(kSecondKindX, kSecondKindY, "SprayGun")) return 1;
    const Pixels strip = shotOf(dpy, r.window, kStripArea);
    moveTo(dpy, r.window, kFirstCellX + 2 * kCellPitch, kCellY);
    click(dpy);
    if (!r.changes(kStripArea, strip, "the spray strip did not mark its third spray")) return 1;
    if (!r.paints(300, 320, "the spray can", true)) return 1;
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_rollers.png").string());
    if (!r.clickFor(kBrushesModeX, kModeY, "LeakyPen")) return 1;
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

int secondRun(Display* dpy, const std::string& displayName, const fs::path& exe,
              const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.start(dpy, displayName, exe, shots, home)) return 1;
    const size_t from = r.log.size();
    if (!r.openPanel(kBrushesX, kBrushesY, "LeakyPen")) return 1;
    if (r.log.find("panel: size 3", from) == std::string::npos && !r.says("panel: size 3"))
        return 1;
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_again.png").string());

    // The wacky button's strip, every tool drawing.
    if (!r.openPanel(kWackyButtonX, kWackyButtonY, "")) return 1;
    for (int n = 0; n < int(std::size(kWackyTools)); ++n) {
        if (!r.choose(n, kWackyTools[n])) return 1;
        const int row = 20 + (n % 12) * 34;
        const std::string name = kWackyTools[n];
        // The pens that draw as time goes by are held at each point.
        const bool timed = name == "DotToDot" || name == "Splat" || name == "LeakyPen" ||
                           name == "Spiral" || name == "Garland";
        if (!r.paints(40 + (n / 12) * 190, row, kWackyTools[n], timed)) return 1;
    }
    saveWindowPNG(dpy, r.window, (shots / "toolpanels_wacky.png").string());
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "toolpanels", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path exe = fs::path(args[0]) / "Contents/MacOS/daubery";
            const fs::path shots = args[1];
            fs::create_directories(shots);
            if (int status = firstRun(dpy, displayName, exe, shots, home)) return status;
            if (int status = secondRun(dpy, displayName, exe, shots, home)) return status;
            std::printf("e2e: the brushes panel painted a brush and a wacky brush, came back "
                        "after a restart with the same brush and size, and each of the wacky "
                        "strip's 25 tools drew\n");
            return 0;
        });
}
