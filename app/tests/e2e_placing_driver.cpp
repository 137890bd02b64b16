// End-to-end driver of placing and the canvas clipboard in the program
// itself, under its own Xvfb, with "Loginless" set and the window at the
// size of the screen it shows (scale 1):
//
//   e2e_placing_driver <placing program> <golden folder> <screenshot folder>
//
// F5 steps the test hook (e2e_placing_app.cpp):
// 1. A bitmap clip on the clip list, Ctrl+V: it floats at the canvas's
//    centre with its red hatching; it is dragged 100 left and 60 up, and a
//    press beside the canvas stamps it there, the hatching gone.
// 2. A movable bitmap (an orange ball) placed: its frame's bottom-right
//    handle is dragged 40 out and 30 down, and a click on the canvas
//    outside the frame commits it: its pixels join the canvas and the
//    frame goes. One Ctrl+Z takes them away again.
// 3. Another ball placed and cancelled with the "." key: the canvas stays
//    as it was.
// 4. A sticker on the page (a star of the test's Flash layer), copied with
//    Ctrl+C and pasted with Ctrl+V three times: the copies land at the
//    canvas's centre, then 20 and 40 pixels right and down, each compared
//    exactly with a golden image of the area around them
//    (placing-sticker-*.png in the golden folder).
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kGreen = 0x2EA043, kYellow = 0xFFD700, kOrange = 0xFF8C1A, kHandle = 0x1E6EDC;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kClipW = 60, kClipH = 40;
constexpr int kBallLeft = 60, kBallTop = 50, kBallW = 72, kBallH = 56;
constexpr uint32_t kStarYellow = 0xFFD23F;
constexpr int kStickerW = 64, kStickerH = 60, kPasteStep = 20;

using Run = CanvasSession;

bool step(Run& r, const std::string& expect) {
    const size_t from = r.log.size();
    tap(r.dpy, keycodeNamed(r.dpy, "F5"));
    const std::string line =
        readLine(r.program.out, expect, r.log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find(expect) == std::string::npos)
        return fail("F5 did not give \"" + expect + "\": " + line, r.log), false;
    return true;
}

// Pixels of the clip's rectangle with its centre at (cx, cy) that are
// neither its green nor its yellow: the hatching.
size_t hatched(const Run& r, const Pixels& p, int cx, int cy) {
    size_t n = 0;
    for (int y = cy - kClipH / 2; y < cy + kClipH / 2; ++y)
        for (int x = cx - kClipW / 2; x < cx + kClipW / 2; ++x) {
            const uint32_t c = r.at(p, x, y);
            n += c != kGreen && c != kYellow ? 1 : 0;
        }
    return n;
}

// Pixels of the colour in the w x h box centred on (cx, cy).
size_t countIn(const Run& r, const Pixels& p, int cx, int cy, int w, int h, uint32_t colour) {
    size_t n = 0;
    for (int y = cy - h / 2; y < cy + h / 2; ++y)
        for (int x = cx - w / 2; x < cx + w / 2; ++x)
            n += r.at(p, x, y) == colour ? 1 : 0;
    return n;
}

// The sticker copied and pasted three times, each paste a step further.
bool pastesStickers(Run& r, const fs::path& goldens) {
    if (!step(r, "sticker ready")) return false;
    chord(r.dpy, "c");
    if (readLine(r.program.out, "menus: command 203", r.log, Clock::now() + std::chrono::seconds(20))
            .find("203") == std::string::npos)
        return fail("Ctrl+C did not reach the Edit menu", r.log), false;
    // The copies' top-left corners centre the sticker on the canvas first.
    const int left = r.canvas.width / 2 - kStickerW / 2, top = r.canvas.height / 2 - kStickerH / 2;
    const Area around{r.canvas.left + left - 12, r.canvas.top + top - 12,
                      kStickerW + 2 * kPasteStep + 24, kStickerH + 2 * kPasteStep + 24};
    for (int k = 0; k < 3; ++k) {
        const size_t from = r.log.size();
        chord(r.dpy, "v");
        readLine(r.program.out, "menus: command 204", r.log, Clock::now() + std::chrono::seconds(20),
                 from);
        const Pixels shown = r.settledCanvas();
        const std::string name = "sticker-" + std::to_string(k + 1);
        r.save(shown, name);
        const int cx = left + k * kPasteStep + kStickerW / 2,
                  cy = top + k * kPasteStep + kStickerH / 2;
        if (r.at(shown, cx, cy) != kStarYellow)
            return fail("paste " + std::to_string(k + 1) + " is not centred on (" +
                            std::to_string(cx) + ", " + std::to_string(cy) + ")",
                        r.log),
                   false;
        if (!r.matchesGolden(shown, around, goldens, name)) return false;
    }
    return true;
}

int placing(Display* dpy, const std::string& displayName, const std::string& exe,
            const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe, home, shots, "placing")) return 1;
    if (r.canvas.width < 360 || r.canvas.height < 260) return fail("the canvas is too small");
    const Pixels blank = r.settledCanvas();

    // 1. The bitmap clip pasted, floating hatched at the centre.
    if (!step(r, "clip ready")) return 1;
    chord(dpy, "v");
    readLine(r.program.out, "menus: command 204", r.log, Clock::now() + std::chrono::seconds(20));
    const int cx = r.canvas.width / 2, cy = r.canvas.height / 2;
    r.rest();
    const Pixels floating = r.settledCanvas();
    r.save(floating, "floating");
    // Its yellow middle at the centre, crossed by the hatching.
    if (countIn(r, floating, cx, cy, 20, 16, kYellow) < 160)
        return fail("Ctrl+V did not float the clip at the canvas's centre", r.log);
    const size_t hatching = hatched(r, floating, cx, cy);
    if (hatching < 40)
        return fail("the floating clip shows no hatching: " + std::to_string(hatching), r.log);
    // Dragged by its middle, it follows; a press beside the canvas stamps
    // it where it lies.
    r.dragBy(cx + 10, cy + 5, -100, -60);
    moveTo(dpy, r.window, r.restX, r.canvas.top + 40);
    click(dpy);
    const Pixels stamped = r.settledCanvas();
    r.save(stamped, "stamped");
    const int sx = cx - 100, sy = cy - 60;
    if (r.at(stamped, sx, sy) != kYellow || r.at(stamped, sx - 25, sy - 15) != kGreen ||
        r.at(stamped, cx, cy) != kWhite)
        return fail("the clip was not stamped where it was dropped", r.log);
    if (const size_t left = hatched(r, stamped, sx, sy); left != 0)
        return fail("the stamped clip keeps hatching: " + std::to_string(left), r.log);

    // 2. A ball placed, its corner dragged, committed by a click outside.
    if (!step(r, "placing ready")) return 1;
    const Pixels framed = r.settledCanvas();
    r.save(framed, "ball_placed");
    const int bx = kBallLeft + kBallW / 2, by = kBallTop + kBallH / 2;
    if (r.at(framed, bx, by) != kOrange) return fail("the placed ball is not shown", r.log);
    r.dragBy(kBallLeft + kBallW, kBallTop + kBallH, 40, 30);
    const Pixels grown = r.settledCanvas();
    r.save(grown, "ball_resized");
    if (r.at(grown, kBallLeft + kBallW + 30, kBallTop + kBallH + 10) != kOrange &&
        r.at(grown, bx + 20, by + 15) != kOrange)
        return fail("the corner drag did not resize the ball", r.log);
    r.to(r.canvas.width - 60, r.canvas.height - 40);
    click(dpy);
    const Pixels committed = r.settledCanvas();
    r.save(committed, "ball_committed");
    size_t handles = 0;
    for (uint32_t c : committed)
        handles += c == kHandle ? 1 : 0;
    if (r.at(committed, bx + 20, by + 15) != kOrange || handles != 0)
        return fail("the click outside did not commit the ball (" + std::to_string(handles) +
                        " handle pixels)",
                    r.log);
    if (!r.undoesTo(stamped, "committed ball")) return 1;

    // 3. Another ball cancelled with the "." key.
    if (!step(r, "placing ready")) return 1;
    const Pixels again = r.settledCanvas();
    if (r.at(again, bx, by) != kOrange) return fail("the second ball is not shown", r.log);
    tap(dpy, keycodeNamed(dpy, "period"));
    r.rest();
    if (!awaitPicture(dpy, r.window, r.canvas, stamped, Clock::now() + std::chrono::seconds(20))) {
        r.save(shotOf(dpy, r.window, r.canvas), "ball_cancelled");
        return fail("\".\" did not cancel the second ball", r.log);
    }
    r.save(stamped, "ball_cancelled");
    (void)blank;

    // 4. Three pastes of a sticker.
    if (!pastesStickers(r, goldens)) return 1;

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf(
        "e2e: a pasted clip floated hatched, was dragged and stamped; a placed ball was "
        "resized, committed and undone, another cancelled with \".\"; three pastes of a sticker "
        "landed 20 pixels apart\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail(
            "usage: e2e_placing_driver <placing program> <golden folder> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-placing-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return placing(dpy, displayName, argv[1], argv[2], argv[3], home);
                        });
}
