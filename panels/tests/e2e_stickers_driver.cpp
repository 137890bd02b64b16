// End-to-end driver of the kit's stickers and animations in the program
// itself, under its own Xvfb:
//
//   e2e_stickers_driver <bundle> <screenshot folder>
//
// 1. The stickers button opens the stickers library: its strip shows the
//    stickers' pictures, the bee's yellow, the frog's green and the
//    ladybird's red among them (stickers_panel.png).
// 2. The animations button opens the 3-D animations: the beach ball's sky
//    and the star's gold and night are in its strip (toons3d_panel.png);
//    the plain animations' category button opens the animations library:
//    the rocket's night sky and the ball's grass (animations_panel.png).
// 3. Ctrl+Q, "Quit" (nothing was drawn).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>
#include <functional>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::easel::library;
namespace fs = std::filesystem;

// The library panel's strip of cells.
const Area kStrip{212, 498, 420, 50};
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};


using Test = std::function<bool(int r, int g, int b)>;

size_t countOf(const Pixels& pixels, const Test& test) {
    size_t n = 0;
    for (uint32_t c : pixels) n += test(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)) ? 1 : 0;
    return n;
}

// Waits until every colour asked for shows in the strip (the thumbnails
// are drawn as the panel opens); false with what is missing at the deadline.
bool stripShows(Display* dpy, Program& p, const std::vector<std::pair<const char*, Test>>& colours) {
    const auto deadline = Clock::now() + kWait;
    std::string missing;
    do {
        const Pixels strip = settled(dpy, p.window, kStrip, deadline);
        missing.clear();
        for (const auto& [name, test] : colours)
            if (countOf(strip, test) < 30) missing += std::string(" ") + name;
        if (missing.empty()) return true;
    } while (Clock::now() < deadline);
    return fail("the strip lacks" + missing, p.log), false;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Program p;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);

    // 1. The stickers.
    if (!clickFor(dpy, p, kStickersX, kStickersY, "library panel: library Stickers", "the stickers button"))
        return 1;
    const Test yellow = [](int r, int g, int b) { return r > 230 && g > 180 && g < 230 && b < 90; };
    const Test green = [](int r, int g, int b) { return r < 120 && g > 170 && b < 130; };
    const Test red = [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; };
    const bool stickers = stripShows(dpy, p, {{"bee yellow", yellow}, {"frog green", green}, {"ladybird red", red}});
    saveSettledWindowPNG(dpy, p.window, (shots / "stickers_panel.png").string());
    if (!stickers) return 1;

    // 2. The animations: the panel opens on the 3-D ones, the beach ball's
    // sky and the star's gold in its strip.
    if (!clickFor(dpy, p, kToonsX, kToonsY, "library panel: library 3DAnimations", "the animations button"))
        return 1;
    const Test sky = [](int r, int g, int b) { return r > 120 && r < 180 && g > 200 && b > 240; };
    const Test gold = [](int r, int g, int b) { return r > 200 && g > 150 && g < 230 && b < 110; };
    const Test purple = [](int r, int g, int b) { return r < 110 && g < 90 && b > 100 && b > r + 30; };
    const bool toons = stripShows(dpy, p, {{"beach sky", sky}, {"star gold", gold}, {"star night", purple}});
    saveSettledWindowPNG(dpy, p.window, (shots / "toons3d_panel.png").string());
    if (!toons) return 1;
    if (!clickFor(dpy, p, kRegularToonsX, kToonsCategoryY, "library panel: library Animations",
                  "the plain animations button"))
        return 1;
    const Test night = [](int r, int g, int b) { return r < 70 && g > 40 && g < 80 && b > 100 && b < 150; };
    const bool animations = stripShows(dpy, p, {{"rocket night", night}, {"grass green", green}});
    saveSettledWindowPNG(dpy, p.window, (shots / "animations_panel.png").string());
    if (!animations) return 1;
    if (p.log.find("alert: button") != std::string::npos) return fail("a library panel showed an alert", p.log);

    if (!quitAnswering(dpy, p.window, p.child, p.log, "Quit")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_stickers_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result = runUnderXvfb("/tmp/daubery-stickers-e2e-XXXXXX",
                                    [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                                        return run(dpy, displayName, bundle, shots, home);
                                    });
    if (result == 0) std::printf("e2e: the stickers and animations libraries show the kit's movies\n");
    return result;
}
