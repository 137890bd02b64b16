// End-to-end driver of the cut panel's move mode in the program itself,
// under its own Xvfb:
//
//   e2e_movemode_driver <bundle> <screenshot folder>
//
// 1. The stickers button; the bee dragged onto the picture's top left.
// 2. The scissors button, then its move-mode button: the move board shows
//    and the bee gets its edit frame (movemode_frame.png).
// 3. Ctrl+C, Ctrl+V: a copy of the bee lands in the middle of the picture
//    and is edited (movemode_pasted.png); Ctrl+Z takes the copy away.
// 4. A click on the bee; the panel's cut button takes it off the picture,
//    its paste button puts it back in its place (movemode_cut_back.png).
// 5. Ctrl+Q, "Don't Save".
// Every wait is for a condition: a log line, a screen area.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's buttons, the stickers strip's first cell, the cut panel's
// move-mode button beside the page plate, and its cut and paste buttons on
// the board right of the strip.
constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kCutX = 30, kCutY = 222;
constexpr int kCell1X = 239, kCell1Y = 522;
constexpr int kMoveModeX = 271, kMoveModeY = 572;
constexpr int kCutButtonX = 648, kPasteButtonX = 678, kClipButtonsY = 522;
const Area kPanelArea{118, 500, 564, 96};
constexpr auto kWait = std::chrono::seconds(20);

struct Run : CanvasSession {
    bool says(const std::string& line, size_t from, const std::string& what) {
        if (readLine(program.out, line, log, Clock::now() + kWait, from).empty())
            return fail(what + ": no \"" + line + "\" in the log", log), false;
        return true;
    }
    // A click at a window point after which the program says the line.
    bool clickSays(int x, int y, const std::string& line, const std::string& what) {
        const size_t from = log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, window, x, y);
        click(dpy);
        rest();
        return says(line, from, what);
    }
    bool chordSays(const char* key, const std::string& line, const std::string& what) {
        const size_t from = log.size();
        chord(dpy, key);
        return says(line, from, what);
    }
    // Waits until the area holds a picture (one pixel in twenty not white)
    // or is white again (fewer than one in two hundred).
    bool becomes(const Area& a, bool picture, const std::string& what) {
        const size_t all = size_t(a.width) * size_t(a.height);
        const auto inked = [&] {
            size_t n = 0;
            for (uint32_t c : shotOf(dpy, window, a)) n += (c & 0xFFFFFF) != 0xFFFFFF;
            return n;
        };
        if (waitUntil([&] { return picture ? inked() * 20 > all : inked() * 200 < all; },
                      Clock::now() + kWait))
            return true;
        std::fprintf(stderr, "e2e: area %d,%d %dx%d has %zu of %zu inked\n", a.left, a.top,
                     a.width, a.height, inked(), all);
        return fail(what, log), false;
    }
};

int run(Display* dpy, const std::string& displayName, const fs::path& exe, const fs::path& shots,
        const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "movemode")) return 1;
    r.rest();

    // 1. The bee dragged onto the picture's top left.
    if (!r.clickSays(kStickersX, kStickersY, "library panel: library Stickers",
                     "the stickers button"))
        return 1;
    {
        const size_t from = r.log.size();
        awaitDoubleClickTimePassed();
        std::vector<std::pair<int, int>> points;
        const int toX = r.canvas.x(0.15), toY = r.canvas.y(0.22);
        for (int i = 0; i <= 8; ++i)
            points.push_back({kCell1X + (toX - kCell1X) * i / 8, kCell1Y + (toY - kCell1Y) * i / 8});
        drag(dpy, r.window, points);
        r.rest();
        if (!r.says("library panel: item 1 placed (0) at ", from, "the bee")) return 1;
    }
    // The inside of the bee's rectangle (its frame's outline and handles
    // lie on and around the edge), and as much of the canvas's middle.
    int b[4] = {};
    const size_t line = r.log.find("placed (0) at ");
    if (std::sscanf(r.log.c_str() + line + 14, "%d,%d,%d,%d", &b[0], &b[1], &b[2], &b[3]) != 4)
        return fail("the placement says no rectangle", r.log);
    const int w = b[2] - b[0], h = b[3] - b[1];
    const Area bee{b[0] + w / 5, b[1] + h / 5, w * 3 / 5, h * 3 / 5};
    const Area middle{r.canvas.x(0.5) - w * 3 / 10, r.canvas.y(0.5) - h * 3 / 10, w * 3 / 5,
                      h * 3 / 5};
    if (!r.becomes(bee, true, "the bee did not show at the top left")) return 1;
    if (!r.becomes(middle, false, "the middle of the picture is not white")) return 1;

    // 2. The scissors, then move mode: the bee's frame.
    if (!r.clickSays(kCutX, kCutY, "ModifierCutFree", "the scissors button")) return 1;
    const Pixels cutBoard = settled(dpy, r.window, kPanelArea, Clock::now() + kWait);
    if (!r.clickSays(kMoveModeX, kMoveModeY, "panel: move mode", "the move-mode button")) return 1;
    if (!r.changes(kPanelArea, cutBoard, "the move board did not show")) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "movemode_frame.png").string());

    // 3. Ctrl+C, Ctrl+V: a copy in the middle; Ctrl+Z takes it away.
    if (!r.chordSays("c", "panel: object copied", "Ctrl+C")) return 1;
    if (!r.chordSays("v", "panel: pasted an object", "Ctrl+V")) return 1;
    if (!r.becomes(middle, true, "no copy of the bee showed in the middle")) return 1;
    if (!r.becomes(bee, true, "the bee left its place")) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "movemode_pasted.png").string());
    chord(dpy, "z");
    if (!r.becomes(middle, false, "Ctrl+Z did not take the copy away")) return 1;

    // 4. A click on the bee edits it again; the panel's cut button takes it
    // away, its paste button brings it back where it was.
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, bee.x(0.5), bee.y(0.5));
    click(dpy);
    r.rest();
    if (!r.clickSays(kCutButtonX, kClipButtonsY, "panel: object cut", "the cut button")) return 1;
    if (!r.becomes(bee, false, "the cut bee is still there")) return 1;
    if (!r.clickSays(kPasteButtonX, kClipButtonsY, "panel: pasted an object", "the paste button"))
        return 1;
    if (!r.becomes(bee, true, "the pasted bee is not back in its place")) return 1;
    if (!r.becomes(middle, false, "the pasted bee went to the middle")) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "movemode_cut_back.png").string());

    return quitAnswering(dpy, r.window, r.program, r.log, "Don't Save") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "movemode", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path shots = args[1];
            fs::create_directories(shots);
            if (int status = run(dpy, displayName, fs::path(args[0]) / "Contents/MacOS/daubery",
                                 shots, home))
                return status;
            std::printf("e2e: a placed sticker is copied, pasted in the middle, undone, cut and "
                        "pasted back in move mode\n");
            return 0;
        });
}
