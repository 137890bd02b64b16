// End-to-end driver of the brushes in the program itself, under its own
// Xvfb, with "Loginless" set and the window at the size of the screen it
// shows (scale 1):
//
//   e2e_brushes_driver <bundle> <golden folder> <screenshot folder>
//
// Everything is done by XTest mouse and keyboard on the tray's buttons and
// the strips they show on the floor below the canvas:
// 1. The brushes button shows its strip (brush_strip.png); each of its
//    twenty brushes is clicked in turn (its arrow pages on), makes the
//    headless golden strokes' stroke (BrushScene_test.cpp) at a whole-pixel
//    offset, and Ctrl+Z takes it back: the canvas equals its screenshot
//    from before. The window's area of the golden canvas shows
//    the golden image exactly for the brushes without random draws; the
//    others leave ink, and only inside that area.
// 2. The pencil button's strip: the pencil, the chalk, the crayon and the
//    marker the same way.
// 3. The wacky button's drippy brush (its strip's second cell), held still
//    on the canvas, lets drops
//    run down; once released they print themselves below the dab in the
//    paint colour (brush_drips.png); Ctrl+Z takes the stroke and its
//    drops back.
// 4. A texture from the texture button, and the crayon shows the paper:
//    its wax builds up faster on the texture's checks than between them
//    (brush_crayon_paper.png); Ctrl+Z.
// 5. A black pencil line, a light colour from the colour picker, and the
//    marker across the line: the line stays as dark as it was, the paper
//    beside it takes the colour (brush_marker.png); Ctrl+Z twice.
// 6. Ctrl+Q and "Don't Save" end the program with status 0.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The headless strokes' canvas (240 x 120) lies at this offset in the
// window's canvas.
constexpr int kGoldenX = 180, kGoldenY = 150, kGoldenWidth = 240, kGoldenHeight = 120;
const std::vector<std::pair<int, int>> kStroke = {{30, 60},  {60, 40},  {90, 70}, {120, 50},
                                                  {150, 75}, {180, 55}, {210, 62}};

// The tray's buttons (44 x 44): the pencil at (8, 56), wacky brushes at
// (8, 248), brushes at (52, 248); the swatch (56 x 56 at 734, 56) and the
// texture button (734, 124).
constexpr int kPencilX = 30, kPencilY = 78;
constexpr int kWackyX = 30, kWackyY = 270;
constexpr int kSwatchX = 762, kSwatchY = 84;
constexpr int kTextureX = 762, kTextureY = 152;
// The strip's card (410 x 44 at 190, 500): eight cells of 40 from
// (219, 502), 45 apart, and its forward arrow (24 x 24 at 575, 510).
constexpr int kForwardX = 587, kForwardY = 522;
// The colour picker's card (620 x 380 at 90, 110) and its top-left pot,
// the lightest pink.
const Area kPickerCard{90, 110, 620, 380};
constexpr int kLightPotX = 144, kLightPotY = 162;
// Away from the picker and the canvas: the floor, left of the page number.
constexpr int kAwayX = 240, kAwayY = 590;
// The texture picker's third cell (56 x 56 cells from (150, 420), 64
// apart).
constexpr int kTextureCellX = 150 + 2 * 64 + 28, kTextureCellY = 448;

struct Tool {
    const char* name;
    bool exact; // no random draws: the golden image exactly
};
// The brushes' strip in order (tool ids 0 to 19).
const Tool kBrushes[] = {
    {"RealBrush", true},      {"Airbrush", false},      {"BristleBrush", false},
    {"ExtrusionBrush", true}, {"CustomBrush1", true},   {"CustomBrush2", true},
    {"CustomBrush3", false},  {"CustomBrush4", true},   {"CustomBrush5", true},
    {"CustomBrush6", false},  {"CustomBrush7", false},  {"CustomBrush8", true},
    {"CustomBrush9", true},   {"CustomBrush10", true},  {"CustomBrush11", false},
    {"CustomBrush12", true},  {"CustomBrush13", false}, {"CustomBrush14", true},
    {"CustomBrush15", true},  {"CustomBrush16", true},
};
const Tool kPencils[] = {
    {"Circle", true}, {"Chalk", false}, {"Crayon", false}, {"Marker", true}};

struct Run : CanvasSession {
    fs::path goldens;
    Area golden;

    // A tray button's strip, its card shown below the canvas.
    bool openStrip(int x, int y, const std::string& first, const std::string& shot) {
        const Pixels before = shotOf(dpy, window, kStripArea);
        if (!clickFor(x, y, first)) return false;
        if (!changes(kStripArea, before, "no strip was shown for " + first)) return false;
        rest();
        settled(dpy, window, kStripArea, Clock::now() + std::chrono::seconds(20));
        saveWindowPNG(dpy, window, (shots / shot).string());
        return true;
    }
    // The stroke of the golden images through the window.
    void strokeAt(int x0, int y0) const {
        to(x0 + kStroke.front().first, y0 + kStroke.front().second);
        button(dpy, true);
        for (size_t i = 1; i < kStroke.size(); ++i)
            to(x0 + kStroke[i].first, y0 + kStroke[i].second);
        button(dpy, false);
    }
    // Waits until the canvas shows `want` again.
    bool showsAgain(const Pixels& want, const std::string& what) {
        if (awaitPicture(dpy, window, canvas, want, Clock::now() + std::chrono::seconds(20)))
            return true;
        return fail("the canvas did not come back " + what + ": " +
                        difference(want, shotOf(dpy, window, canvas), canvas),
                    log),
               false;
    }
    Pixels settledPicture() const {
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    // Ctrl+Z, and the canvas shows `want` again.
    bool undoesBelow(const Pixels& want, const std::string& name) {
        chord(dpy, "z");
        rest();
        if (awaitPicture(dpy, window, canvas, want, Clock::now() + std::chrono::seconds(20)))
            return true;
        const Pixels now = shotOf(dpy, window, canvas);
        savePixels(now, canvas, shots / ("brush_" + name + "_undone.png"));
        return fail("Ctrl+Z did not take the " + name + " back: " + difference(want, now, canvas),
                    log),
               false;
    }
    // The golden stroke with the current tool, judged, and taken back.
    bool strokeOf(const Tool& tool) {
        const Pixels before = settledPicture();
        strokeAt(kGoldenX, kGoldenY);
        const Pixels canvasNow = settledCanvas();
        if (tool.exact) {
            if (!matchesGolden(canvasNow, golden, goldens, tool.name)) return false;
        } else {
            save(canvasNow, tool.name);
            size_t inside = 0, outside = 0;
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x) {
                    if (at(canvasNow, x, y) == kWhite) continue;
                    const bool in = x >= kGoldenX && x < kGoldenX + kGoldenWidth &&
                                    y >= kGoldenY && y < kGoldenY + kGoldenHeight;
                    ++(in ? inside : outside);
                }
            if (inside < 100) return fail(std::string(tool.name) + " left no ink", log), false;
            if (outside)
                return fail(std::string(tool.name) + " left ink beyond its stroke's reach", log),
                       false;
        }
        return undoesBelow(before, tool.name);
    }
    // Every tool of the strip just opened, chosen by its cell in turn; the
    // strip shows `perPage` cells, its forward arrow at x.
    bool eachOf(const Tool* tools, size_t count, size_t perPage, int forwardX) {
        for (size_t n = 0; n < count; ++n) {
            if (n > 0 && n % perPage == 0) {
                const Pixels cells = shotOf(dpy, window, kStripArea);
                moveTo(dpy, window, forwardX, kForwardY);
                click(dpy);
                if (!changes(kStripArea, cells, "the strip's arrow did not page on")) return false;
            }
            // The first is chosen when the strip opens.
            if (n > 0 &&
                !clickFor(kFirstCellX + kCellPitch * int(n % perPage), kCellY, tools[n].name))
                return false;
            if (!strokeOf(tools[n])) return false;
        }
        return true;
    }
};

int brushes(Display* dpy, const std::string& displayName, const fs::path& bundle,
            const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    Run r;
    r.goldens = goldens;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "brush"))
        return 1;
    r.golden = {r.canvas.left + kGoldenX, r.canvas.top + kGoldenY, kGoldenWidth, kGoldenHeight};
    r.rest();

    // 1. The brushes' strip.
    if (!r.openStrip(kBrushesX, kBrushesY, "RealBrush", "brush_strip.png")) return 1;
    if (!r.eachOf(kBrushes, std::size(kBrushes), kCellsPerPage, kStripForwardX)) return 1;

    // 2. The pencils' strip.
    if (!r.openStrip(kPencilX, kPencilY, "Circle", "brush_pencils.png")) return 1;
    if (!r.eachOf(kPencils, std::size(kPencils), 8, kForwardX)) return 1;

    // 3. The drippy brush: held still, it lets drops go that run down.
    const Pixels clean = r.settledPicture();
    {
        // The wacky strip opens with nothing chosen.
        const Pixels before = shotOf(dpy, r.window, kStripArea);
        moveTo(dpy, r.window, kWackyX, kWackyY);
        click(dpy);
        if (!r.changes(kStripArea, before, "no strip was shown for the wacky brushes")) return 1;
        settled(dpy, r.window, kStripArea, Clock::now() + std::chrono::seconds(20));
    }
    if (!r.clickFor(kFirstCellX + kCellPitch, kCellY, "Drippy")) return 1;
    const int pressX = 300, pressY = 150;
    const Area runway{r.canvas.left + pressX - 12, r.canvas.top + pressY + 14, 24, 60};
    const Pixels dry = shotOf(dpy, r.window, runway);
    r.to(pressX, pressY);
    button(dpy, true);
    const bool ran = r.changes(runway, dry, "no drop ran down from the held drippy brush");
    button(dpy, false);
    if (!ran) return 1;
    // The drops still running at the release print themselves when they end.
    if (!awaitNoneLeft(r.program, r.log, "running", Clock::now() + std::chrono::seconds(20)))
        return fail("the drops did not end their runs", r.log);
    const Pixels dripped = r.settledCanvas();
    r.save(dripped, "drips");
    size_t printed = 0;
    for (int y = pressY + 14; y < pressY + 74; ++y)
        for (int x = pressX - 12; x < pressX + 12; ++x) {
            const uint32_t c = r.at(dripped, x, y);
            printed += c != kWhite && ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 384;
        }
    if (printed < 10) return fail("the drops did not print themselves in the paint colour", r.log);
    if (!r.undoesBelow(clean, "drips")) return 1;

    // 4. The crayon on a paper texture, the checks (14-pixel squares from
    //    the canvas's corner): in one pass its wax builds up much faster on
    //    the squares than between them.
    // The pencil panel comes back with the pencil left in it.
    if (!r.openStrip(kPencilX, kPencilY, "Marker", "brush_pencils_again.png")) return 1;
    const Pixels button1052 = shotOf(dpy, r.window, {734, 124, 56, 56});
    const Area cells{150, 420, 448, 56};
    const Pixels closed = shotOf(dpy, r.window, cells);
    moveTo(dpy, r.window, kTextureX, kTextureY);
    click(dpy);
    if (!r.changes(cells, closed, "the texture picker did not open")) return 1;
    settled(dpy, r.window, cells, Clock::now() + std::chrono::seconds(20));
    moveTo(dpy, r.window, kTextureCellX, kTextureCellY);
    click(dpy);
    r.rest();
    if (!r.changes({734, 124, 56, 56}, button1052, "the texture button kept its picture"))
        return 1;
    if (!r.showsAgain(clean, "after the texture picker")) return 1;
    if (!r.clickFor(kFirstCellX + 2 * kCellPitch, kCellY, "Crayon")) return 1;
    r.to(150, 260);
    button(dpy, true);
    for (int x = 170; x <= 450; x += 20)
        r.to(x, 260);
    button(dpy, false);
    const Pixels paper = r.settledCanvas();
    r.save(paper, "crayon_paper");
    double dark[2] = {0, 0};
    size_t count[2] = {0, 0};
    for (int y = 253; y < 268; ++y)
        for (int x = 168; x < 432; ++x) {
            const uint32_t c = r.at(paper, x, y);
            const int parity = (x / 14 + y / 14) % 2;
            dark[parity] += 765.0 - double((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
            ++count[parity];
        }
    const double on = dark[0] / double(count[0]), off = dark[1] / double(count[1]);
    if (on + off < 100) return fail("the crayon left no wax on the paper", r.log);
    if (std::max(on, off) < 1.2 * std::min(on, off))
        return fail("the crayon on paper shows no checks (" + std::to_string(on) + " and " +
                        std::to_string(off) + ")",
                    r.log);
    if (!r.undoesBelow(clean, "crayon on paper")) return 1;

    // 5. The marker only darkens: a black pencil line, a light colour, the
    //    marker across the line.
    if (!r.clickFor(kFirstCellX, kCellY, "Circle")) return 1;
    r.to(150, 250);
    button(dpy, true);
    for (int x = 170; x <= 450; x += 20)
        r.to(x, 250);
    button(dpy, false);
    const Pixels line = r.settledPicture();
    const Pixels swatch = shotOf(dpy, r.window, kPickerCard);
    // The picker opens as the pointer comes onto the swatch.
    moveTo(dpy, r.window, kSwatchX, kSwatchY);
    if (!r.changes(kPickerCard, swatch, "the colour picker did not open")) return 1;
    settled(dpy, r.window, kPickerCard, Clock::now() + std::chrono::seconds(20));
    const Pixels picker = shotOf(dpy, r.window, kPickerCard);
    moveTo(dpy, r.window, kLightPotX, kLightPotY);
    click(dpy);
    // The picker goes when the pointer leaves it.
    moveTo(dpy, r.window, kAwayX, kAwayY);
    if (!r.changes(kPickerCard, picker, "the colour picker did not close")) return 1;
    r.rest();
    if (!r.showsAgain(line, "after the colour picker")) return 1;
    if (!r.clickFor(kFirstCellX + 3 * kCellPitch, kCellY, "Marker")) return 1;
    r.to(300, 200);
    button(dpy, true);
    for (int y = 210; y <= 300; y += 10)
        r.to(300, y);
    button(dpy, false);
    const Pixels marked = r.settledPicture();
    savePixels(marked, r.canvas, shots / "brush_marker.png");
    size_t lighter = 0, coloured = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        const auto sum = [](uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); };
        if (line[i] != kWhite && sum(marked[i]) > sum(line[i])) ++lighter;
        if (line[i] == kWhite && marked[i] != kWhite && sum(marked[i]) > 384) ++coloured;
    }
    if (lighter) return fail("the marker lightened " + std::to_string(lighter) + " pixels", r.log);
    if (coloured < 100) return fail("the marker did not lay its light colour", r.log);
    if (!r.undoesBelow(line, "marker")) return 1;
    if (!r.undoesBelow(clean, "pencil line")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: every brush of the brushes' and the pencils' strips painted its stroke "
                "(the exact ones their golden images), the drippy brush's drops printed, the "
                "marker only darkened, the crayon showed the paper, and Ctrl+Z took each back\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "brushes", "<bundle> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return brushes(dpy, displayName, args[0], args[1], args[2], home);
        });
}
