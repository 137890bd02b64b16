// End-to-end driver of the stamp tools and the text tool in the program itself,
// under its own Xvfb, with "Loginless" set and the window at the size of
// the screen it shows (scale 1):
//
//   e2e_stamps_driver <stamps program> <golden folder> <screenshot folder>
//
// The stamps a child picks from the stamp panel by the mouse, and the
// roller, the spray can, the letter trail, the bricks and the logs from the
// brushes panel (F6 seeding the random source after each), the text tool
// from the text button (e2e_stamps_app.cpp).
// 1. The stamps button shows the stamp panel; its first stamp, 8000 (the
//    sun of the installed library), is picked. At each of the three sizes,
//    pressed on the panel, the sun's preview follows the XTest pointer over
//    the canvas; a
//    click prints it there, the size asked for, and it stays when the
//    pointer moves on; the print at 32 shows the headless golden image of
//    the same click exactly (StampScene_test.cpp). Ctrl+Z takes each print
//    back.
// 2. A drag with the first roller leaves a trail of prints along it, the
//    first its pink flower; Ctrl+Z takes the trail back.
// 3. A slow drag with the spray can of stars drops pictures along it that
//    land in the canvas and stay; Ctrl+Z takes them back.
// 4. A drag with the letter trail writes letters along it; Ctrl+Z takes
//    them back.
// 5. Drags with the bricks and the logs build a row of tiles each, one
//    tile high; Ctrl+Z takes each row back.
// 6. The text button opens the text panel; a click on the canvas places a
//    new text there and "Hi" typed shows in it.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The text button on the tool strip.
constexpr int kTextButtonX = 74, kTextButtonY = 222;

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    fs::path goldens, shots;
};

// The box of the pixels of an area that are not white, in window
// coordinates; width 0 when there are none.
Area inkBox(const Pixels& p, const Area& a) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (p[size_t(y) * size_t(a.width) + size_t(x)] != kWhite) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {a.left, a.top, 0, 0};
    return {a.left + left, a.top + top, right - left + 1, bottom - top + 1};
}

// The sun fills nearly all of its square.
bool sunOfSize(const Area& box, int x, int y, int size) {
    const int cx = box.left + box.width / 2, cy = box.top + box.height / 2;
    return box.width >= size * 85 / 100 && box.width <= size + 1 && box.height >= size * 85 / 100 &&
           box.height <= size + 1 && std::abs(cx - x) <= 3 && std::abs(cy - y) <= 3;
}

// Waits until the area round (x, y) shows the sun of the size centred
// there; the last box seen.
Area awaitSun(Run& r, int x, int y, int size) {
    // Within the canvas: the easel round it is not white.
    const int left = std::max(x - 80, r.canvas.left), top = std::max(y - 80, r.canvas.top);
    const Area around{left, top, std::min(x + 80, r.canvas.left + r.canvas.width) - left,
                      std::min(y + 80, r.canvas.top + r.canvas.height) - top};
    Area box{};
    waitUntil(
        [&] {
            box = inkBox(shotOf(r.dpy, r.window, around), around);
            return sunOfSize(box, x, y, size);
        },
        Clock::now() + std::chrono::seconds(10));
    return box;
}

// The runs of columns of a band of the canvas that hold ink: one run a
// print or a letter, as long as they do not touch.
std::vector<std::pair<int, int>> inkedRuns(const Pixels& p, const Area& canvas, int top, int height) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < canvas.width; ++x) {
        bool ink = false;
        for (int y = top - canvas.top; y < top - canvas.top + height && !ink; ++y)
            ink = p[size_t(y) * size_t(canvas.width) + size_t(x)] != kWhite;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// The pixels of the canvas that are not white and lie outside the band.
size_t countOutside(const Pixels& p, const Area& canvas, int top, int height) {
    size_t n = 0;
    for (int y = 0; y < canvas.height; ++y) {
        const int wy = canvas.top + y;
        if (wy >= top && wy < top + height) continue;
        for (int x = 0; x < canvas.width; ++x)
            n += p[size_t(y) * size_t(canvas.width) + size_t(x)] != kWhite;
    }
    return n;
}

bool hasColourNear(const Pixels& p, uint32_t rgb, int tolerance) {
    for (uint32_t c : p) {
        const int dr = int(c >> 16 & 0xFF) - int(rgb >> 16 & 0xFF);
        const int dg = int(c >> 8 & 0xFF) - int(rgb >> 8 & 0xFF);
        const int db = int(c & 0xFF) - int(rgb & 0xFF);
        if (std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance)
            return true;
    }
    return false;
}

std::string boxText(const Area& a) {
    return std::to_string(a.width) + " x " + std::to_string(a.height) + " at " +
           std::to_string(a.left) + ", " + std::to_string(a.top);
}

// A click at a window point, and the program says the line.
bool clickSays(Run& r, int x, int y, const std::string& line) {
    awaitIdle(r.dpy, r.window, Clock::now() + std::chrono::seconds(10));
    drainOutput(r.program.out, r.log);
    const size_t from = r.log.size();
    moveTo(r.dpy, r.window, x, y);
    click(r.dpy);
    if (readLine(r.program.out, line, r.log, Clock::now() + std::chrono::seconds(20), from).empty())
        return fail("the click did not make the program say " + line, r.log), false;
    return true;
}

// The tray's stamps button.
constexpr int kStampsX = 30, kStampsY = 366;

// The stamp panel's size button n (1-3) pressed, then the stamp printed at
// (x, y) in `size` pixels.
bool stampAt(Run& r, int n, int size, int x, int y, int restX, int restY) {
    if (!clickSays(r, kSizeX[n - 1], kSizeY, "stamp panel: size " + std::to_string(n)))
        return false;
    const std::string name = "stamps_" + std::to_string(size);
    // The preview under the pointer, before any print.
    moveTo(r.dpy, r.window, x - 30, y - 20);
    moveTo(r.dpy, r.window, x, y);
    // The sun shown round (x, y), its screenshot saved.
    const auto shown = [&](const std::string& shot, const std::string& otherwise) {
        const Area box = awaitSun(r, x, y, size);
        savePixels(shotOf(r.dpy, r.window, r.canvas), r.canvas, r.shots / (name + shot));
        if (sunOfSize(box, x, y, size)) return true;
        return fail("the " + std::to_string(size) + otherwise + boxText(box), r.log), false;
    };
    if (!shown("_preview.png", " preview did not follow the pointer: ")) return false;
    // The print stays where it was clicked.
    click(r.dpy);
    moveTo(r.dpy, r.window, restX, restY);
    return shown("_printed.png", " stamp was not printed at the click: ");
}

int stamps(Display* dpy, const std::string& displayName, const std::string& exe,
           const fs::path& goldens, const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.goldens = goldens;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    const int top = r.canvas.top + 110;
    const int restX = r.canvas.left + r.canvas.width - 40, restY = r.canvas.top + r.canvas.height - 40;
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    const Pixels blank = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    if (whiteCount(blank) != blank.size()) return fail("the new picture's canvas is not white", r.log);

    // 1. The stamp panel's first stamp at the three sizes side by side.
    if (!clickSays(r, kStampsX, kStampsY, "stamp panel: library Stamps (")) return 1;
    if (!clickSays(r, kFirstCellX, kCellY, "stamp panel: stamp 0")) return 1;
    if (!stampAt(r, 1, 32, r.canvas.left + 60, top, restX, restY)) return 1;
    // The headless click was at (132, 74) of a 64 x 48 canvas from (100, 50).
    const Area golden{r.canvas.left + 60 - 32, top - 24, 64, 48};
    settled(dpy, r.window, golden, Clock::now() + std::chrono::seconds(10));
    if (!showsGolden(dpy, r.window, golden, goldens / "stamp-sun-32.png",
                     shots / "stamps_32_golden.png", r.log))
        return 1;
    if (!stampAt(r, 2, 64, r.canvas.left + 160, top, restX, restY) ||
        !stampAt(r, 3, 128, r.canvas.left + 300, top, restX, restY))
        return 1;
    // Ctrl+Z three times gives the white canvas back (with the roller,
    // whose cursor shows only while the button is held): the brushes
    // panel, its rollers and spray cans.
    ToolStrip strip{dpy, r.window, &r.program, &r.log};
    if (!strip.open(kBrushesX, kBrushesY, "RealBrush")) return 1;
    if (!clickHandsOver(dpy, r.window, r.program, r.log, kRollersModeX, kModeY, "SimpleBitmap") ||
        !seeded(dpy, r.program, r.log))
        return 1;
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    for (int i = 0; i < 3; ++i)
        chord(dpy, "z");
    if (!awaitPicture(dpy, r.window, r.canvas, blank, Clock::now() + std::chrono::seconds(20))) {
        savePixels(shotOf(dpy, r.window, r.canvas), r.canvas, shots / "stamps_undone.png");
        return fail("Ctrl+Z did not take the prints back", r.log);
    }

    const auto undone = [&](const std::string& what) {
        return undoesToWhite(dpy, r.window, r.canvas, r.canvas.left + r.canvas.width + 40, restY,
                             r.log, what, shots / ("stamps_" + what + "_undone.png"));
    };
    // A drag across the canvas at height y, in steps of `step` pixels.
    const auto across = [&](int y, int from, int to, int step) {
        std::vector<std::pair<int, int>> points;
        for (int x = r.canvas.left + from; x <= r.canvas.left + to; x += step)
            points.push_back({x, y});
        drag(dpy, r.window, points);
        moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
        return settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    };

    // 2. The roller's trail: prints along the drag, the first its pink
    // flower.
    // It prints on a beat: the pointer stays at each place until a print
    // shows there.
    const int rollY = r.canvas.top + 300;
    std::vector<std::pair<int, int>> rollPoints;
    for (int x = 60; x <= 500; x += 80)
        rollPoints.push_back({r.canvas.left + x, rollY});
    if (!dragMarking(dpy, r.window, rollPoints, 12, Clock::now() + std::chrono::seconds(10)))
        return fail("the roller printed nothing where the pointer stayed", r.log);
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    const Pixels rolled = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(rolled, r.canvas, shots / "stamps_roller.png");
    const auto prints = inkedRuns(rolled, r.canvas, rollY - 20, 40);
    if (prints.size() < 4 || prints.back().second - prints.front().first < 300)
        return fail("the roller left " + std::to_string(prints.size()) + " prints", r.log);
    const Area firstPrint{r.canvas.left + prints.front().first, rollY - 20,
                          prints.front().second - prints.front().first + 1, 40};
    if (!hasColourNear(shotOf(dpy, r.window, firstPrint), 0xFF4F79, 12))
        return fail("the roller's first print is not its pink flower", r.log);
    if (countOutside(rolled, r.canvas, rollY - 22, 44) != 0)
        return fail("the roller printed away from the pointer", r.log);
    if (!undone("roller")) return 1;

    // 3. The spray: its kind, its fourth can (stars) chosen; a slow drag
    // drops pictures that land and stay.
    if (!clickHandsOver(dpy, r.window, r.program, r.log, kSecondKindX, kSecondKindY, "SprayGun"))
        return 1;
    const Pixels cans = settled(dpy, r.window, kStripArea, Clock::now() + std::chrono::seconds(10));
    moveTo(dpy, r.window, kFirstCellX + 3 * kCellPitch, kCellY);
    click(dpy);
    if (!awaitChange(dpy, r.window, kStripArea, cans, Clock::now() + std::chrono::seconds(20)))
        return fail("the spray strip did not mark its fourth can", r.log);
    if (!seeded(dpy, r.program, r.log)) return 1;
    const int sprayY = r.canvas.top + 200;
    // The spray drops a picture on a beat: the pointer stays at each place
    // until the program says one dropped there.
    const auto dropped = [&] {
        const size_t from = r.log.size();
        return !readLine(r.program.out, "spray: a picture dropped", r.log,
                         Clock::now() + std::chrono::seconds(10), from)
                    .empty();
    };
    moveTo(dpy, r.window, r.canvas.left + 250, sprayY);
    drainOutput(r.program.out, r.log);
    button(dpy, true);
    bool everywhere = dropped();
    for (int x = 265; x <= 400 && everywhere; x += 15) {
        moveTo(dpy, r.window, r.canvas.left + x, sprayY);
        drainOutput(r.program.out, r.log);
        everywhere = dropped();
    }
    button(dpy, false);
    if (!everywhere) return fail("the spray dropped nothing where the pointer stayed", r.log);
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    // The last pictures land a little after the release.
    if (!awaitNoneLeft(r.program, r.log, "in flight", Clock::now() + std::chrono::seconds(20)))
        return fail("the sprayed pictures did not land", r.log);
    const Pixels sprayed = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(sprayed, r.canvas, shots / "stamps_spray.png");
    const Area sprayBox = inkBox(sprayed, r.canvas);
    if (sprayBox.width < 100 || sprayBox.left < r.canvas.left + 220 ||
        sprayBox.left + sprayBox.width > r.canvas.left + 430 || sprayBox.top < sprayY - 30 ||
        sprayBox.top + sprayBox.height > sprayY + 30)
        return fail("the spray's pictures are not along its drag: " + boxText(sprayBox), r.log);
    if (!hasColourNear(sprayed, 0xFFD23F, 16) && !hasColourNear(sprayed, 0xFFB000, 16))
        return fail("the spray's pictures are not its stars", r.log);
    if (settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10)) != sprayed)
        return fail("the sprayed pictures did not stay in the canvas", r.log);
    if (!undone("spray")) return 1;

    // 4. The letter trail writes letters along the drag: the brushes' mode,
    // its wacky brushes.
    if (!clickHandsOver(dpy, r.window, r.program, r.log, kBrushesModeX, kModeY, "RealBrush") ||
        !clickHandsOver(dpy, r.window, r.program, r.log, kSecondKindX, kSecondKindY, "Madona"))
        return 1;
    strip.page = 0;
    strip.brushSize = 2;
    if (!strip.wackyBrush(19, "ABC", 2)) return 1;
    const int letterY = r.canvas.top + 360;
    const Pixels written = across(letterY, 40, 560, 10);
    savePixels(written, r.canvas, shots / "stamps_letters.png");
    const auto letters = inkedRuns(written, r.canvas, letterY, 40);
    if (letters.size() < 7 || letters.back().second - letters.front().first < 400)
        return fail("the letter trail wrote " + std::to_string(letters.size()) + " letters", r.log);
    if (!undone("letters")) return 1;

    // 5. A row of bricks and a row of logs, each one tile high.
    // (A tile is 24 pixels high; a log's bark leaves a white edge.)
    for (const auto& [name, item, tool] :
         {std::tuple<std::string, int, std::string>{"bricks", 12, "Bricks"}, {"logs", 13, "Log"}}) {
        if (!strip.wackyBrush(item, tool, 1)) return 1;
        const Pixels built = across(r.canvas.top + 250, 100, 500, 12);
        savePixels(built, r.canvas, shots / ("stamps_" + name + ".png"));
        const Area row = inkBox(built, r.canvas);
        if (row.width < 380 || row.height < 18 || row.height > 24 || row.top > r.canvas.top + 250 ||
            row.top + row.height <= r.canvas.top + 250)
            return fail("the " + name + " did not build one row: " + boxText(row), r.log);
        if (!undone(name)) return 1;
    }

    // 6. The text button's panel: a click on the canvas places a text
    // there, and typing writes in it.
    const int tx = r.canvas.left + 150, ty = r.canvas.top + 200;
    size_t from = r.log.size();
    moveTo(dpy, r.window, kTextButtonX, kTextButtonY);
    click(dpy);
    if (readLine(r.program.out, "text panel: open", r.log, Clock::now() + std::chrono::seconds(10),
                 from)
            .empty())
        return fail("the text button opened no text panel", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, tx, ty);
    click(dpy);
    const std::string line = readLine(r.program.out, "text panel: new text at ", r.log,
                                      Clock::now() + std::chrono::seconds(10), from);
    // (A new text runs as wide as the canvas lets it: the click lies in it.)
    int placedX = 0, placedY = 0, placedWidth = 0;
    if (std::sscanf(line.c_str() + line.find("at "), "at %d %d, %d", &placedX, &placedY,
                    &placedWidth) != 3 ||
        tx < r.canvas.left + placedX || tx > r.canvas.left + placedX + placedWidth ||
        std::abs(r.canvas.top + placedY - ty) > 40)
        return fail("a click with the text tool placed no text there: \"" + line + "\"", r.log);
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    tap(dpy, XKeysymToKeycode(dpy, XK_H), XKeysymToKeycode(dpy, XK_Shift_L));
    tap(dpy, XKeysymToKeycode(dpy, XK_i));
    const Area writing{r.canvas.left + placedX, r.canvas.top + placedY, 120, 60};
    const bool typed = waitUntil(
        [&] {
            const Pixels p = shotOf(dpy, r.window, writing);
            return std::count_if(p.begin(), p.end(), [](uint32_t c) {
                       const int red = int(c >> 16 & 0xFF), green = int(c >> 8 & 0xFF), blue = int(c & 0xFF);
                       return std::max({red, green, blue}) - std::min({red, green, blue}) > 60;
                   }) > 40;
        },
        Clock::now() + std::chrono::seconds(10));
    savePixels(settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10)), r.canvas,
               shots / "stamps_text.png");
    if (!typed) return fail("\"Hi\" typed into the new text does not show", r.log);

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the stamp's preview followed the pointer and clicks printed it at 32, 64 "
                "and 128; Ctrl+Z took them back; the text button's panel wrote \"Hi\"; the roller left "
                "%zu prints, the spray its pictures along the drag and the letter trail %zu "
                "letters, each taken back by Ctrl+Z\n",
                prints.size(), letters.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "stamps", "<stamps program> <golden folder> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return stamps(dpy, displayName, args[0], args[1], args[2], home);
        });
}
