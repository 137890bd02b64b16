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

// The tray's buttons, the stickers strip's first cell and the cut panel's
// move-mode button beside the page plate.
constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kCutX = 30, kCutY = 222;
constexpr int kCell1X = 239, kCell1Y = 522;
constexpr int kMoveModeX = 271, kMoveModeY = 572;
// Its cut and paste buttons on the board, right of the strip.
constexpr int kCutButtonX = 648, kPasteButtonX = 678, kClipButtonsY = 522;
constexpr int kRestX = 20, kRestY = 40;
const Area kPanelArea{118, 500, 564, 96};
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

bool says(Program& p, const std::string& line, size_t from, const std::string& what) {
    if (readLine(p.child.out, line, p.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", p.log), false;
    return true;
}

bool clickFor(Display* dpy, Program& p, int x, int y, const std::string& line,
              const std::string& what) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, x, y);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    return says(p, line, from, what);
}

bool chordFor(Display* dpy, Program& p, const char* key, const std::string& line,
              const std::string& what) {
    const size_t from = p.log.size();
    chord(dpy, key);
    return says(p, line, from, what);
}

size_t inked(const Pixels& px) {
    size_t n = 0;
    for (uint32_t c : px) n += (c & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// Waits until the area holds a picture (many pixels not white) or is
// white again (almost none).
bool becomes(Display* dpy, Program& p, const Area& a, bool picture, const std::string& what) {
    const size_t all = size_t(a.width) * size_t(a.height);
    if (waitUntil(
            [&] {
                const size_t n = inked(shotOf(dpy, p.window, a));
                return picture ? n * 20 > all : n * 200 < all;
            },
            Clock::now() + kWait))
        return true;
    const Pixels got = shotOf(dpy, p.window, a);
    std::fprintf(stderr, "e2e: area %d,%d %dx%d has %zu of %zu inked\n", a.left, a.top, a.width,
                 a.height, inked(got), all);
    return fail(what, p.log), false;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Program p;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);

    // 1. The bee dragged onto the picture's top left.
    if (!clickFor(dpy, p, kStickersX, kStickersY, "library panel: library Stickers",
                  "the stickers button"))
        return 1;
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        std::vector<std::pair<int, int>> points;
        const int toX = p.canvas.x(0.15), toY = p.canvas.y(0.22);
        for (int i = 0; i <= 8; ++i)
            points.push_back({kCell1X + (toX - kCell1X) * i / 8, kCell1Y + (toY - kCell1Y) * i / 8});
        drag(dpy, p.window, points);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (!says(p, "library panel: item 1 placed (0) at ", from, "the bee")) return 1;
    }
    // The inside of the bee's rectangle (its frame's outline and handles
    // lie on and around the edge), and as much of the canvas's middle.
    int r[4] = {};
    const size_t line = p.log.find("placed (0) at ");
    if (std::sscanf(p.log.c_str() + line + 14, "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4)
        return fail("the placement says no rectangle", p.log);
    const int w = r[2] - r[0], h = r[3] - r[1];
    const Area topLeft{r[0] + w / 5, r[1] + h / 5, w * 3 / 5, h * 3 / 5};
    const Area middle{p.canvas.x(0.5) - w * 3 / 10, p.canvas.y(0.5) - h * 3 / 10, w * 3 / 5, h * 3 / 5};
    if (!becomes(dpy, p, topLeft, true, "the bee did not show at the top left")) return 1;
    if (!becomes(dpy, p, middle, false, "the middle of the picture is not white")) return 1;

    // 2. The scissors, then move mode: the bee's frame.
    if (!clickFor(dpy, p, kCutX, kCutY, "ModifierCutFree", "the scissors button")) return 1;
    const Pixels cutBoard = settled(dpy, p.window, kPanelArea, Clock::now() + kWait);
    if (!clickFor(dpy, p, kMoveModeX, kMoveModeY, "panel: move mode", "the move-mode button"))
        return 1;
    if (!awaitChange(dpy, p.window, kPanelArea, cutBoard, Clock::now() + kWait))
        return fail("the move board did not show", p.log);
    saveSettledWindowPNG(dpy, p.window, (shots / "movemode_frame.png").string());

    // 3. Ctrl+C, Ctrl+V: a copy in the middle; Ctrl+Z takes it away.
    if (!chordFor(dpy, p, "c", "panel: object copied", "Ctrl+C")) return 1;
    if (!chordFor(dpy, p, "v", "panel: pasted an object", "Ctrl+V")) return 1;
    if (!becomes(dpy, p, middle, true, "no copy of the bee showed in the middle")) return 1;
    if (!becomes(dpy, p, topLeft, true, "the bee left its place")) return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "movemode_pasted.png").string());
    chord(dpy, "z");
    if (!becomes(dpy, p, middle, false, "Ctrl+Z did not take the copy away")) return 1;

    // 4. A click on the bee edits it again; the panel's cut button takes it
    // away, its paste button brings it back where it was.
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, topLeft.x(0.5), topLeft.y(0.5));
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (!clickFor(dpy, p, kCutButtonX, kClipButtonsY, "panel: object cut", "the cut button"))
        return 1;
    if (!becomes(dpy, p, topLeft, false, "the cut bee is still there")) return 1;
    if (!clickFor(dpy, p, kPasteButtonX, kClipButtonsY, "panel: pasted an object",
                  "the paste button"))
        return 1;
    if (!becomes(dpy, p, topLeft, true, "the pasted bee is not back in its place")) return 1;
    if (!becomes(dpy, p, middle, false, "the pasted bee went to the middle")) return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "movemode_cut_back.png").string());

    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_movemode_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result = runUnderXvfb("/tmp/daubery-movemode-e2e-XXXXXX",
                                    [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                                        return run(dpy, displayName, bundle, shots, home);
                                    });
    if (result == 0)
        std::printf("e2e: a placed sticker is copied, pasted in the middle, undone, cut and pasted "
                    "back in move mode\n");
    return result;
}
