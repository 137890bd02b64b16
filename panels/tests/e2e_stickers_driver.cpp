// End-to-end driver of stickers and animations in the program itself, under
// its own Xvfb:
//
//   e2e_stickers_driver <bundle> <screenshot folder>
//
// 1. The stickers button shows the ladybird and the robot; the ladybird
//    dragged onto the canvas lands there and plays: two pictures of its
//    place taken one after the other differ (stickers_ladybird_*.png).
// 2. The animations button; the bouncing ball double-clicked lands at the
//    canvas's corner and bounces (stickers_ball_*.png).
// 3. Ctrl+Z takes the ball off the picture again.
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's buttons and the first cell of the library strip.
constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kToonsX = 74, kToonsY = 126;
constexpr int kCell1X = 239, kCell1Y = 522;
constexpr int kRestX = 20, kRestY = 40;
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

bool clickFor(Display* dpy, Program& p, int x, int y, const std::string& line,
              const std::string& what) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, x, y);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (readLine(p.child.out, line, p.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", p.log), false;
    return true;
}

// The part of the canvas's picture in the area (fractions of the canvas).
Area part(const Area& canvas, double left, double top, double right, double bottom) {
    Area a = canvas;
    a.left = canvas.x(left);
    a.top = canvas.y(top);
    a.width = canvas.x(right) - a.left;
    a.height = canvas.y(bottom) - a.top;
    return a;
}

size_t differing(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

// The area changes from `before`, then goes on changing: it plays.
bool plays(Display* dpy, Program& p, const Area& where, const Pixels& before,
           const fs::path& shots, const std::string& name) {
    if (!awaitChange(dpy, p.window, where, before, Clock::now() + kWait))
        return fail(name + " did not show on the canvas", p.log), false;
    const Pixels first = shotOf(dpy, p.window, where);
    if (whiteCount(first) == first.size()) return fail(name + " is blank", p.log), false;
    savePixels(first, where, shots / ("stickers_" + name + "_1.png"));
    Pixels second;
    if (!waitUntil(
            [&] {
                second = shotOf(dpy, p.window, where);
                return differing(first, second) > 200;
            },
            Clock::now() + kWait))
        return fail(name + " does not move", p.log), false;
    savePixels(second, where, shots / ("stickers_" + name + "_2.png"));
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Program p;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);

    // 1. The ladybird dragged onto the picture plays there.
    if (!clickFor(dpy, p, kStickersX, kStickersY, "library panel: library Stickers",
                  "the stickers button"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "stickers_panel.png").string());
    const Area ladybird = part(p.canvas, 0.45, 0.35, 0.85, 0.9);
    const Pixels empty = settled(dpy, p.window, ladybird, Clock::now() + kWait);
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        std::vector<std::pair<int, int>> points;
        const int toX = p.canvas.x(0.5), toY = p.canvas.y(0.4);
        for (int i = 0; i <= 8; ++i)
            points.push_back({kCell1X + (toX - kCell1X) * i / 8, kCell1Y + (toY - kCell1Y) * i / 8});
        drag(dpy, p.window, points);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the ladybird was not placed", p.log);
    }
    if (!plays(dpy, p, ladybird, empty, shots, "ladybird")) return 1;

    // 2. The ball double-clicked lands at the canvas's corner and bounces.
    if (!clickFor(dpy, p, kToonsX, kToonsY, "library panel: library Animations",
                  "the animations button"))
        return 1;
    const Area ball = part(p.canvas, 0.0, 0.0, 0.42, 0.5);
    const Pixels white = settled(dpy, p.window, ball, Clock::now() + kWait);
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kCell1X, kCell1Y);
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(dpy, 1, True, 0);
            XTestFakeButtonEvent(dpy, 1, False, 0);
        }
        XSync(dpy, False);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the double-clicked ball was not placed", p.log);
    }
    if (!plays(dpy, p, ball, white, shots, "ball")) return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "stickers_both.png").string());

    // 3. Ctrl+Z takes the ball off again.
    chord(dpy, "z");
    if (!waitUntil([&] { return whiteCount(shotOf(dpy, p.window, ball)) * 10 > size_t(ball.width) * size_t(ball.height) * 9; },
                   Clock::now() + kWait))
        return fail("Ctrl+Z did not take the ball away", p.log);
    savePixels(shotOf(dpy, p.window, ball), ball, shots / "stickers_ball_undone.png");
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_stickers_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-stickers-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: a sticker dragged and an animation double-clicked onto the picture play "
                    "there, and Ctrl+Z takes the animation away\n");
    return result;
}
