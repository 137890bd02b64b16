// End-to-end driver of the easel's colour picker and library panels in the
// program itself, under its own Xvfb:
//
//   e2e_panels_driver <bundle> <screenshot folder>
//
// 1. The pointer over the colour swatch opens the colour picker
//    (panels_picker.png); a click on its red pot chooses red, and the
//    pointer leaving the card closes it.
// 2. A drag across the canvas paints a red line (panels_red.png); around
//    the canvas the window is as it was before the stroke.
// 3. Ctrl+Q on the changed picture, "Don't Save": status 0.
// 4. A copy of the bundle whose stickers library file is gone, its folder
//    kept: the stickers button shows the missing-piece alert with OK only
//    (panels_no_stickers.png); after OK the program goes on, and the pencil
//    button chosen again paints; Ctrl+Q, "Don't Save": status 0.
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cmath>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// Places on the paint screen (the easel's and the colour picker's
// content): the swatch, the picker's red pot (#E63946), the stickers
// button, and a resting place outside the picker's card.
constexpr int kSwatchX = 762, kSwatchY = 84;
constexpr int kRedPotX = 141, kRedPotY = 285;
constexpr uint32_t kRed = 0xE63946;
constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kPencilX = 30, kPencilY = 78;
constexpr int kRestX = 20, kRestY = 40;
// The band around the canvas that a stroke must leave alone.
constexpr int kBand = 10;

bool near(uint32_t c, uint32_t want, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

size_t countNear(const Pixels& p, uint32_t want) {
    size_t n = 0;
    for (uint32_t c : p)
        n += near(c, want, 24) ? 1 : 0;
    return n;
}

// Waits until the pixel of the window is (or, with `is` false, is no
// longer) near the colour.
bool awaitColour(Display* dpy, Window window, int x, int y, uint32_t colour, bool is,
                 Clock::time_point deadline) {
    return waitUntil([&] { return near(windowColourAt(dpy, window, x, y), colour, 24) == is; },
                     deadline);
}

// The band around the canvas, as four areas.
std::vector<Area> bandAround(const Area& c) {
    return {{c.left - kBand, c.top - kBand, c.width + 2 * kBand, kBand},
            {c.left - kBand, c.top + c.height, c.width + 2 * kBand, kBand},
            {c.left - kBand, c.top, kBand, c.height},
            {c.left + c.width, c.top, kBand, c.height}};
}

std::vector<Pixels> shotsOf(Display* dpy, Window window, const std::vector<Area>& areas) {
    std::vector<Pixels> out;
    for (const Area& a : areas)
        out.push_back(shotOf(dpy, window, a));
    return out;
}

// A drag across the canvas slow enough for the program's idle passes.
void strokeAcross(Display* dpy, Window window, const Area& canvas) {
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i <= 12; ++i)
        points.push_back({canvas.x(0.2 + 0.05 * i), canvas.y(0.45 + 0.1 * std::sin(i * 0.8))});
    drag(dpy, window, points);
    moveTo(dpy, window, kRestX, kRestY);
}

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

// The program on its easel, the pointer at rest and the canvas white.
bool start(Display* dpy, const std::string& displayName, const fs::path& bundle,
           const fs::path& home, Program& p) {
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas))
        return false;
    moveTo(dpy, p.window, kRestX, kRestY);
    const Pixels blank = settled(dpy, p.window, p.canvas, Clock::now() + std::chrono::seconds(10));
    if (whiteCount(blank) != blank.size()) return fail("the canvas is not white", p.log), false;
    return true;
}

int picksRedAndPaints(Display* dpy, const std::string& displayName, const fs::path& bundle,
                      const fs::path& shots, const fs::path& home) {
    Program p;
    if (!start(dpy, displayName, bundle, home, p)) return 1;
    const auto deadline = Clock::now() + std::chrono::seconds(10);

    moveTo(dpy, p.window, kSwatchX, kSwatchY);
    const bool opened = awaitColour(dpy, p.window, kRedPotX, kRedPotY, kRed, true, deadline);
    saveWindowPNG(dpy, p.window, (shots / "panels_picker.png").string());
    if (!opened) return fail("the pointer over the swatch did not open the colour picker", p.log);
    moveTo(dpy, p.window, kRedPotX, kRedPotY);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (!awaitColour(dpy, p.window, kRedPotX, kRedPotY, kRed, false, deadline))
        return fail("the colour picker did not close when the pointer left it", p.log);

    const std::vector<Area> band = bandAround(p.canvas);
    settled(dpy, p.window, p.canvas, deadline);
    const std::vector<Pixels> before = shotsOf(dpy, p.window, band);
    strokeAcross(dpy, p.window, p.canvas);
    const Pixels stroke = settled(dpy, p.window, p.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(stroke, p.canvas, shots / "panels_red.png");
    if (countNear(stroke, kRed) < 300)
        return fail("the stroke is not red: " + std::to_string(countNear(stroke, kRed)) +
                        " red pixels",
                    p.log);
    const std::vector<Pixels> after = shotsOf(dpy, p.window, band);
    for (size_t i = 0; i < band.size(); ++i)
        if (before[i] != after[i])
            return fail("the stroke changed the window outside the canvas: " +
                            difference(before[i], after[i], band[i]),
                        p.log);
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

int goesOnWithoutStickers(Display* dpy, const std::string& displayName, const fs::path& bundle,
                          const fs::path& shots, const fs::path& home) {
    const fs::path copy = home / "NoStickers" / "Daubery.app";
    std::error_code error;
    fs::create_directories(copy.parent_path());
    fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             error);
    if (error) fs::copy(bundle, copy, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the bundle: " + error.message());
    const fs::path library = copy / "Contents/Resources/Library/Stickers";
    if (!fs::remove(library / "Stickers.dlb", error))
        return fail("the bundle has no stickers library to take away");
    if (!fs::is_directory(library)) return fail("the stickers folder went too");

    Program p;
    if (!start(dpy, displayName, copy, home, p)) return 1;
    const size_t from = p.log.size();
    moveTo(dpy, p.window, kStickersX, kStickersY);
    click(dpy);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(p.child, p.log, "OK", x, y, labels, deadline, from))
        return fail("the stickers button showed no alert with OK (buttons: " + labels + ")",
                    p.log);
    if (p.log.find("missing some of its pictures", from) == std::string::npos)
        return fail("the alert does not say that pictures are missing", p.log);
    saveSettledWindowPNG(dpy, p.window, (shots / "panels_no_stickers.png").string());
    moveTo(dpy, p.window, x, y);
    click(dpy);
    // What the click did is done once the program has taken it (or its
    // window went).
    awaitIdle(dpy, p.window, Clock::now() + kInputTimeout);
    drainOutput(p.child.out, p.log);
    if (p.log.find("alert: button 2", from) != std::string::npos)
        return fail("the alert offered more than OK: " + labels, p.log);
    if (waitpid(p.child.pid, nullptr, WNOHANG) != 0)
        return fail("the program ended after the alert", p.log);

    // The pencil, chosen again, still paints.
    moveTo(dpy, p.window, kPencilX, kPencilY);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    strokeAcross(dpy, p.window, p.canvas);
    const Pixels stroke = settled(dpy, p.window, p.canvas, Clock::now() + std::chrono::seconds(10));
    if (whiteCount(stroke) + 300 > stroke.size())
        return fail("the pencil did not paint after the alert", p.log);
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_panels_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    int result = runUnderXvfb("/tmp/daubery-panels-e2e-XXXXXX",
                              [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                                  return picksRedAndPaints(dpy, displayName, bundle, shots, home);
                              });
    if (result != 0) return result;
    result = runUnderXvfb("/tmp/daubery-panels-e2e-XXXXXX",
                          [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                              return goesOnWithoutStickers(dpy, displayName, bundle, shots, home);
                          });
    if (result == 0)
        std::printf("e2e: picked red and painted with it; without the stickers library the "
                    "stickers button said so and painting went on\n");
    return result;
}
