// End-to-end driver of the whole-canvas erasers in the program itself,
// under its own Xvfb, with "Loginless" set:
//
//   e2e_erasers_driver <bundle> <screenshot folder>
//
// Everything is done by XTest mouse and keyboard. Pencil lines cover the
// canvas from edge to edge; then, from the eraser button's strip on the
// floor below the canvas:
// 1. The firecracker: a click on the canvas bursts rings out of it (a
//    frame with rings, erasers_firecracker_rings.png) until the canvas is
//    white; keys typed meanwhile do nothing; Ctrl+Z brings the picture
//    back exactly.
// 2. "Wipe Right" (on the strip's second page): a while into it the left of
//    the canvas is white and its right still the picture
//    (erasers_wipe_midway.png); then all white; Ctrl+Z.
// 3. "Vanish" (third page): white at once; Ctrl+Z.
// 4. The bubble button's water cleaner washes the canvas white
//    (erasers_water.png); Ctrl+Z.
// 5. Ctrl+Q and "Don't Save" end the program with status 0.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's eraser button (44 x 44 at 52, 56) and the bubble button (56 x
// 56 at 734, 260).
constexpr int kEraserX = 74, kEraserY = 78;
constexpr int kBubbleX = 762, kBubbleY = 288;
// The eraser panel's whole-picture button (40 x 40 at 205, 552).
constexpr int kWholePictureX = 225, kWholePictureY = 572;
// The whole-picture strip's items: Wipe Right, Vanish, the firecracker.
constexpr int kWipeRightItem = 12, kVanishItem = 13, kFirecrackerItem = 14;

size_t inkIn(const Pixels& p, const Area& canvas, int fromX, int toX) {
    size_t n = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = fromX; x < toX; ++x)
            n += p[size_t(y) * size_t(canvas.width) + size_t(x)] != kWhite;
    return n;
}

struct Run : CanvasSession {
    bool white(const std::string& what) {
        const Pixels all(size_t(canvas.width) * size_t(canvas.height), kWhite);
        if (awaitPicture(dpy, window, canvas, all, Clock::now() + std::chrono::seconds(30)))
            return true;
        save(shotOf(dpy, window, canvas), what + "_not_white");
        drainOutput(program.out, log);
        return fail("the " + what + " did not leave the canvas white", log), false;
    }
    // A click on the canvas's middle begins the chosen eraser.
    void pressCanvas() const {
        to(canvas.width / 2, canvas.height / 2);
        click(dpy);
    }
};

int erasers(Display* dpy, const std::string& displayName, const fs::path& bundle,
            const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    Run r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "erasers"))
        return 1;
    r.rest();

    // Lines across the whole canvas with the pencil chosen at open.
    for (int y = 20; y < r.canvas.height; y += 40) {
        r.to(2, y);
        button(dpy, true);
        for (int x = 40; x < r.canvas.width; x += 40)
            r.to(x, y + (x / 40 % 2 ? 15 : -15));
        r.to(r.canvas.width - 2, y);
        button(dpy, false);
    }
    const Pixels picture = r.settledCanvas();
    r.save(picture, "picture");
    const int quarter = r.canvas.width / 4;
    if (inkIn(picture, r.canvas, 0, quarter) < 200 ||
        inkIn(picture, r.canvas, 3 * quarter, r.canvas.width) < 200)
        return fail("the pencil lines do not reach across the canvas", r.log);

    // 1. The firecracker.
    // The round eraser, the panel's first tool, is handed over at once; the
    // whole-picture button shows the strip of the erasers, the first
    // chosen.
    if (!r.clickFor(kEraserX, kEraserY, "Circle")) return 1;
    const Pixels floor = shotOf(dpy, r.window, kStripArea);
    if (!r.clickFor(kWholePictureX, kWholePictureY, "ClockFace")) return 1;
    if (!r.changes(kStripArea, floor, "the whole-picture button showed no strip")) return 1;
    r.rest();
    settled(dpy, r.window, kStripArea, Clock::now() + std::chrono::seconds(20));
    saveWindowPNG(dpy, r.window, (shots / "erasers_strip.png").string());
    ToolStrip strip = r.strip();
    if (!strip.choose(kFirecrackerItem, "Firecracker")) return 1;
    r.rest();
    const size_t ink = inkIn(picture, r.canvas, 0, r.canvas.width);
    r.pressCanvas();
    // Rings: far more of the canvas dark than the lines alone.
    const bool rings = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) { return inkIn(p, r.canvas, 0, r.canvas.width) > ink + 3000; },
        Clock::now() + std::chrono::seconds(20));
    r.save(shotOf(dpy, r.window, r.canvas), "firecracker_rings");
    if (!rings) return fail("the firecracker showed no rings", r.log);
    typeLetters(dpy, "abc");
    tap(dpy, keycodeNamed(dpy, "Delete"));
    if (!r.white("firecracker")) return 1;
    r.rest();
    const Pixels afterKeys = r.settledCanvas();
    if (inkIn(afterKeys, r.canvas, 0, r.canvas.width) != 0)
        return fail("the keys typed during the firecracker changed the canvas", r.log);
    if (!r.undoesTo(picture, "firecracker")) return 1;

    // 2. Wipe Right.
    if (!strip.choose(kWipeRightItem, "WipeRight")) return 1;
    r.rest();
    // The transition holds the program until it ends: a click that waits
    // for the program to take it would see only the end.
    r.to(r.canvas.width / 2, r.canvas.height / 2);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
    const bool midway = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) {
            return inkIn(p, r.canvas, 0, quarter) == 0 &&
                   inkIn(p, r.canvas, 3 * quarter, r.canvas.width) > 200;
        },
        Clock::now() + std::chrono::seconds(20));
    r.save(shotOf(dpy, r.window, r.canvas), "wipe_midway");
    if (!midway) drainOutput(r.program.out, r.log);
    if (!midway) return fail("Wipe Right was never white on the left and the picture on the right", r.log);
    if (!r.white("Wipe Right")) return 1;
    if (!r.undoesTo(picture, "Wipe Right")) return 1;

    // 3. Vanish.
    if (!strip.choose(kVanishItem, "Vanish")) return 1;
    r.rest();
    r.pressCanvas();
    if (!r.white("Vanish")) return 1;
    if (!r.undoesTo(picture, "Vanish")) return 1;

    // 4. The bubble button's water cleaner.
    moveTo(dpy, r.window, kBubbleX, kBubbleY);
    click(dpy);
    if (!r.white("water cleaner")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "erasers_water.png").string());
    if (!r.undoesTo(picture, "water cleaner")) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the firecracker's rings, Wipe Right's sweep, Vanish and the water cleaner "
                "each left the canvas white, keys typed meanwhile did nothing, and Ctrl+Z "
                "brought the picture back each time\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "erasers", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return erasers(dpy, displayName, args[0], args[1], home);
                      });
}
