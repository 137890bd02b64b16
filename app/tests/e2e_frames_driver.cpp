// End-to-end driver of the edit frames in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_frames_driver <frames program> <golden folder> <screenshot folder>
//
// F5 makes the test hook place a sticker, an orange ball 72 x 56 at (60, 50)
// of the canvas, with its edit frame (e2e_frames_app.cpp).
// 1. The frame shows: the dashed outline and the four handles.
// 2. The body is dragged 40 right and 30 down; the ball follows; Ctrl+Z.
// 3. The bottom-right handle is dragged 40 out and 30 down: the rubber band
//    shows while the button is held, then the ball grows to 112 x 86;
//    Ctrl+Z. With Shift the wide frame keeps its proportions:
//    30 down is 38 across; Ctrl+Z.
// 4. Right moves it 1 pixel, Super+Right (the control key) 10; Ctrl+Z each.
// 5. F5 again edits an animation without its movie: the play, step and
//    flip buttons under its frame and the path buttons over it show; its
//    body is dragged and they follow; Ctrl+Z.
// The frame as placed, the rubber band and the proportional resize are
// compared exactly with golden images of the area around the sticker
// (frames-*.png in the golden folder; with DAUBERY_WRITE_GOLDEN set a
// missing one is written). Screenshots are written into the folder for a
// person to look at; every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kOrange = 0xFF8C1A, kHandle = 0x1E6EDC;
// The sticker on the canvas, and its centre.
constexpr int kLeft = 60, kTop = 50, kWidth = 72, kHeight = 56;

using Run = CanvasSession;

// A drag through the canvas points in small steps.
// The area around the sticker and its frame, in window coordinates.
Area aroundSticker(const Run& r) {
    return {r.canvas.left + kLeft - 20, r.canvas.top + kTop - 20, 180, 140};
}

// That area of the canvas picture matches the golden image.
bool matchesGolden(const Run& r, const Pixels& canvas, const fs::path& goldens,
                   const std::string& name) {
    return r.matchesGolden(canvas, aroundSticker(r), goldens, name);
}

// The handle centred on a canvas point shows its blue rim 4 pixels up and
// left of it.
bool handleAt(const Run& r, const Pixels& p, int cx, int cy) {
    return r.at(p, cx - 4, cy - 4) == kHandle;
}

size_t countOf(const Pixels& p, uint32_t colour) {
    size_t n = 0;
    for (uint32_t c : p) n += c == colour ? 1 : 0;
    return n;
}

void keyWith(Display* dpy, const char* key, const char* modifier) {
    tap(dpy, keycodeNamed(dpy, key), modifier ? keycodeNamed(dpy, modifier) : 0);
}

int frames(Display* dpy, const std::string& displayName, const std::string& exe,
           const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe, home, shots, "frames")) return 1;
    if (r.canvas.width < 260 || r.canvas.height < 200) return fail("the canvas is too small");

    // 1. The sticker with its frame.
    const size_t from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(r.program.out, "frame ", r.log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find("frame ready") == std::string::npos)
        return fail("F5 did not place the sticker: " + line, r.log);
    const Pixels placed = r.settledCanvas();
    r.save(placed, "placed");
    const int cx = kLeft + kWidth / 2, cy = kTop + kHeight / 2;
    if (r.at(placed, cx, cy) != kOrange) return fail("the sticker is not shown", r.log);
    for (auto [hx, hy] : {std::pair{kLeft, kTop}, {kLeft + kWidth, kTop}, {kLeft, kTop + kHeight},
                          {kLeft + kWidth, kTop + kHeight}})
        if (!handleAt(r, placed, hx, hy))
            return fail("no handle at " + std::to_string(hx) + "," + std::to_string(hy), r.log);
    // The top edge between the handles: black dashes of 4 on white.
    size_t black = 0;
    for (int x = kLeft + 8; x < kLeft + kWidth - 8; ++x) black += r.at(placed, x, kTop) == 0;
    if (black < 16 || black > 40) return fail("no dashed outline: " + std::to_string(black), r.log);
    if (!matchesGolden(r, placed, goldens, "placed")) return 1;

    // 2. The body dragged.
    r.dragBy(cx, cy, 40, 30);
    const Pixels moved = r.settledCanvas();
    r.save(moved, "moved");
    if (r.at(moved, cx + 40, cy + 30) != kOrange || r.at(moved, kLeft + 20, kTop + 10) == kOrange ||
        !handleAt(r, moved, kLeft + kWidth + 40, kTop + kHeight + 30))
        return fail("the body drag did not move the sticker", r.log);
    if (!r.undoesTo(placed, "move")) return 1;

    // 3. The bottom-right corner, then with Shift. While the button is held
    // the rubber band shows the new rectangle in a grey and black dash, the
    // sticker still at its size.
    r.to(kLeft + kWidth, kTop + kHeight);
    button(dpy, true);
    for (int i = 1; i <= 8; ++i) r.to(kLeft + kWidth + 40 * i / 8, kTop + kHeight + 30 * i / 8);
    const Pixels band = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    button(dpy, false);
    r.save(band, "rubber_band");
    size_t grey = 0, dark = 0;
    for (int y = kTop + 8; y < kTop + kHeight + 22; ++y) {
        const uint32_t c = r.at(band, kLeft + kWidth + 39, y);
        grey += c == 0x808080;
        dark += c == 0;
    }
    if (grey < 20 || dark < 20 || r.at(band, 150, 115) == kOrange)
        return fail("no rubber band while the corner was dragged: " + std::to_string(grey) +
                        " grey and " + std::to_string(dark) + " black",
                    r.log);
    if (!matchesGolden(r, band, goldens, "rubber-band")) return 1;
    const Pixels grown = r.settledCanvas();
    r.save(grown, "resized");
    if (!handleAt(r, grown, kLeft + kWidth + 40, kTop + kHeight + 30) ||
        r.at(grown, 150, 115) != kOrange || countOf(grown, kOrange) < countOf(placed, kOrange) * 2)
        return fail("the corner drag did not resize the sticker", r.log);
    if (!r.undoesTo(placed, "resize")) return 1;

    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    XTestFakeKeyEvent(dpy, shift, True, 0);
    XSync(dpy, False);
    r.dragBy(kLeft + kWidth, kTop + kHeight, 20, 30);
    XTestFakeKeyEvent(dpy, shift, False, 0);
    XSync(dpy, False);
    const Pixels kept = r.settledCanvas();
    r.save(kept, "resized_shift");
    // 72 x 56 wide: 30 down gives 72 x 30 / 56 = 38 across.
    if (!handleAt(r, kept, kLeft + kWidth + 38, kTop + kHeight + 30))
        return fail("Shift did not keep the sticker's proportions", r.log);
    if (!matchesGolden(r, kept, goldens, "resized-shift")) return 1;
    if (!r.undoesTo(placed, "proportional resize")) return 1;

    // 4. The arrows.
    keyWith(dpy, "Right", nullptr);
    const Pixels nudged = r.settledCanvas();
    if (!handleAt(r, nudged, kLeft + 1, kTop) || handleAt(r, nudged, kLeft, kTop))
        return fail("Right did not move the sticker by 1", r.log);
    if (!r.undoesTo(placed, "nudge")) return 1;
    keyWith(dpy, "Right", "Super_L");
    const Pixels far = r.settledCanvas();
    r.save(far, "nudged_control");
    if (!handleAt(r, far, kLeft + 10, kTop))
        return fail("Super+Right did not move the sticker by 10", r.log);
    if (!r.undoesTo(placed, "control nudge")) return 1;

    // 5. An animation without its movie yet, edited in its turn: the play,
    // step and flip buttons under its frame (150 x 90 at 240, 120: the row
    // starts at its middle, 315), the path buttons over it inside its top.
    const size_t beforeAnimation = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string ready = readLine(r.program.out, "animation ", r.log,
                                       Clock::now() + std::chrono::seconds(10), beforeAnimation);
    if (ready.find("animation frame ready") == std::string::npos)
        return fail("F5 did not place the animation: " + ready, r.log);
    const Pixels animation = r.settledCanvas();
    r.save(animation, "animation");
    constexpr uint32_t kInk = 0x2B2250, kRecordDot = 0xFF4F79;
    auto inkIn = [&](const Pixels& p, int left, int top, int right, int bottom, uint32_t c) {
        size_t n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += r.at(p, x, y) == c;
        return n;
    };
    // The play triangle's middle, and ink on each of the five buttons.
    if (r.at(animation, 345, 227) != kInk)
        return fail("no play button under the animation's frame", r.log);
    for (int left : {254, 278, 308, 332, 356})
        if (inkIn(animation, left, 215, left + 24, 239, kInk) < 40)
            return fail("a button is missing under the animation at " + std::to_string(left),
                        r.log);
    if (inkIn(animation, 288, 122, 312, 146, kRecordDot) < 10 ||
        inkIn(animation, 318, 122, 342, 146, kInk) < 40)
        return fail("no path buttons over the animation's frame", r.log);
    // Its body dragged takes the buttons along; Ctrl+Z brings it back.
    r.dragBy(315, 180, 20, 10);
    const Pixels carried = r.settledCanvas();
    r.save(carried, "animation_moved");
    if (r.at(carried, 365, 237) != kInk || r.at(carried, 345, 227) == kInk)
        return fail("the animation's buttons did not follow its frame", r.log);
    if (!r.undoesTo(animation, "animation move")) return 1;

    // Every step was undone, so the picture has no changes: Ctrl+Q asks
    // only whether to quit.
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Quit"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the sticker's frame moved, resized (in proportion with Shift) and nudged "
                "it, an animation's frame showed its buttons and moved them along, and Ctrl+Z "
                "took each step back\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "frames", "<frames program> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return frames(dpy, displayName, args[0], args[1], args[2], home);
        });
}
