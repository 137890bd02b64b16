// End-to-end driver of the paint screen in the program itself, under its
// own Xvfb, with "Loginless" set (no log-in dialog) and the window at the
// size of the screen it shows (scale 1):
//
//   e2e_easel_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The program starts on the easel: the canvas is white. A drag with the
//    pencil draws a line (easel_stroke.png).
// 2. A click on the tray's eraser button, and a drag across the line rubs
//    part of it out (easel_erased.png).
// 3. Ctrl+Z brings the line back: the canvas equals the screenshot taken
//    after the stroke, pixel for pixel (easel_undone.png).
// 4. Ctrl+S saves the picture through the save dialog (Return takes the
//    name it proposes); Ctrl+Q asks whether to stop and Quit ends
//    the program with status 0.
// 5. The program started again with the saved file named on its command
//    line shows the picture: the canvas equals the stroke's screenshot
//    again (easel_reopened.png), and Ctrl+Q quits. The file's background
//    record, taken out with the archive tool and decoded headless, equals
//    it too.
// 6. Before that last Ctrl+Q, a click on the texture button opens the
//    texture picker and a click on its third texture chooses it: the
//    picker goes and the button shows the new texture's picture
//    (easel_texture_button.png).
// 7. Then "Small Kids Mode", chosen by mouse in the grown-ups' menu, puts
//    the small colour picker's strip of pots below the canvas
//    (easel_small_kids.png); chosen again it takes the strip away and the
//    floor looks as it did (easel_small_kids_off.png).
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// A started program on the easel: its window, its canvas and a resting
// place for the pointer beside it.
struct Easel {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    int restX = 0, restY = 0;
};

// Starts the executable and waits for the easel with its white canvas;
// false after a failure (reported).
// With a picture file, the easel shows it instead.
bool openEasel(Display* dpy, const std::string& displayName, const std::string& exe,
               const fs::path& home, const fs::path& shots, Easel& e,
               const std::string& picture = {}) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    std::vector<std::string> command{exe};
    if (!picture.empty()) command.push_back(picture);
    if (!spawn(e.program, command, programEnvironment(displayName, home), STDERR_FILENO))
        return fail("cannot start " + exe), false;
    if (!readUntil(e.program.out, "start-up: the start\n", e.log, deadline))
        return fail("the program did not start", e.log), false;
    e.window = waitForWindow(dpy, "Daubery", deadline);
    if (!e.window) return fail("no window was shown", e.log), false;
    if (!readCanvas(e.program, e.log, e.canvas, deadline))
        return fail("the easel did not open", e.log), false;
    // Out of the way of the canvas, where no button glows.
    e.restX = e.canvas.left + e.canvas.width + 40;
    e.restY = e.canvas.top + e.canvas.height - 10;
    moveTo(dpy, e.window, e.restX, e.restY);
    if (!picture.empty()) {
        if (readLine(e.program.out, "easel: opened ", e.log, deadline).empty())
            return fail("the easel did not open " + picture, e.log), false;
        return true;
    }
    const Pixels blank = settled(dpy, e.window, e.canvas, deadline);
    if (whiteCount(blank) != blank.size()) {
        savePixels(blank, e.canvas, shots / "easel_start.png");
        return fail("the new picture's canvas is not white", e.log), false;
    }
    return true;
}

// A drag through the points given as fractions of the canvas, then the
// settled canvas, saved under the name.
Pixels drawAcross(Display* dpy, Easel& e, const std::vector<std::pair<double, double>>& at,
                  const fs::path& file) {
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : at)
        points.push_back({e.canvas.x(x), e.canvas.y(y)});
    drag(dpy, e.window, points);
    moveTo(dpy, e.window, e.restX, e.restY);
    const Pixels now = settled(dpy, e.window, e.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(now, e.canvas, file);
    return now;
}

// The middle of the tray's eraser button (44 x 44 at (52, 56)).
constexpr int kEraserButtonX = 74, kEraserButtonY = 78;
// The texture button (56 x 56 at (734, 124)), and the middle of the
// texture picker's third cell (56 x 56 cells from (150, 420), 64 apart).
const Area kTextureButton{734, 124, 56, 56};
constexpr int kThirdTextureX = 150 + 2 * 64 + 28, kThirdTextureY = 448;

const std::vector<std::pair<double, double>> kLine = {
    {0.2, 0.5}, {0.3, 0.45}, {0.45, 0.55}, {0.6, 0.45}, {0.8, 0.5}};
const std::vector<std::pair<double, double>> kAcross = {
    {0.45, 0.2}, {0.45, 0.4}, {0.47, 0.6}, {0.47, 0.8}};

// Ctrl+Z, and the canvas equals the picture; false after a failure.
bool undoesTo(Display* dpy, Easel& e, const Pixels& want, const fs::path& file) {
    chord(dpy, "z");
    const bool same =
        awaitPicture(dpy, e.window, e.canvas, want, Clock::now() + std::chrono::seconds(20));
    const Pixels now = shotOf(dpy, e.window, e.canvas);
    savePixels(now, e.canvas, file);
    if (!same)
        fail("after Ctrl+Z the canvas differs from the line: " + difference(want, now, e.canvas),
             e.log);
    return same;
}

// The saved picture's background record ("tBMP" 1), taken out with the
// archive tool and decoded headless at the canvas's size; empty when it
// cannot be.
Pixels savedBackground(const std::string& tool, const std::string& picture, const fs::path& home,
                       const Area& a) {
    const fs::path record = home / "background.bmp";
    Child extract;
    if (!spawn(extract, {tool, "extract", picture, "tBMP", "1", record.string()}, {},
               STDERR_FILENO))
        return {};
    const int status = waitForExit(extract, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(record, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < bmHeaderSize) return {};
    memInit();
    bmInstallPortDrawing();
    const uint16_t port = NewOffscreenPort(int16_t(a.width), int16_t(a.height), 32, nullptr, 0);
    const bmHeader h = bmReadHeader(bytes.data());
    DecodeImageRecordToPort(bytes.data(), uint32_t(bytes.size()), port,
                            {0, 0, int16_t(a.width), int16_t(a.height)},
                            {0, 0, int16_t(h.width), int16_t(h.height)});
    Pixels out;
    const plat::Surface* pixels = dcPortAt(port)->pixMap();
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            out.push_back(pixels->pixel(x, y) & 0xFFFFFF);
    return out;
}

// A texture chosen in the texture picker shows on the texture button;
// false after a failure.
bool choosesTexture(Display* dpy, Easel& e, const fs::path& shots) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    const Pixels before = settled(dpy, e.window, kTextureButton, deadline);
    moveTo(dpy, e.window, kTextureButton.x(0.5), kTextureButton.y(0.5));
    click(dpy);
    // The picker is shown.
    awaitSettled(dpy, e.window, deadline);
    moveTo(dpy, e.window, kThirdTextureX, kThirdTextureY);
    click(dpy);
    moveTo(dpy, e.window, e.restX, e.restY);
    const Pixels after = settled(dpy, e.window, kTextureButton, deadline);
    savePixels(after, kTextureButton, shots / "easel_texture_button.png");
    if (after == before) return fail("the texture button still shows the first texture", e.log);
    return true;
}

// The small colour picker's strip (410 x 44 at (190, 500)); the grown-ups'
// menu's title and its "Small Kids Mode" item.
const Area kSmallPickerStrip{190, 500, 410, 44};
constexpr int kGrownUpsX = 110, kSmallKidsItemX = 140, kSmallKidsItemY = 133;

// "Small Kids Mode" chosen in the grown-ups' menu: Control shows the bar
// (when a choice has not left it shown: Control alone shows and hides it
// in turn), a press on the title pulls the menu down and a release on the
// item chooses it.
bool chooseSmallKidsMode(Display* dpy, Easel& e) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    if (!revealBar(dpy, e.window, deadline))
        return fail("Control alone does not reveal the menu bar", e.log), false;
    if (!pullDown(dpy, e.window, e.program, e.log, kGrownUpsX, kSmallKidsItemX, kSmallKidsItemY,
                  deadline))
        return fail("a press on Grown-ups does not pull its menu down", e.log), false;
    button(dpy, false);
    moveTo(dpy, e.window, e.restX, e.restY);
    return awaitSettled(dpy, e.window, deadline);
}

// Small-kids mode on shows the small picker's strip, and off takes it
// away again; false after a failure.
bool switchesSmallKidsMode(Display* dpy, Easel& e, const fs::path& shots) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    const Pixels floor = settled(dpy, e.window, kSmallPickerStrip, deadline);
    if (!chooseSmallKidsMode(dpy, e)) return false;
    const Pixels strip = settled(dpy, e.window, kSmallPickerStrip, deadline);
    saveWindowPNG(dpy, e.window, (shots / "easel_small_kids.png").string());
    if (strip == floor) return fail("small-kids mode shows no small colour picker", e.log);
    if (!chooseSmallKidsMode(dpy, e)) return false;
    const bool back = awaitPicture(dpy, e.window, kSmallPickerStrip, floor, deadline);
    saveWindowPNG(dpy, e.window, (shots / "easel_small_kids_off.png").string());
    if (!back) return fail("the small colour picker stays after small-kids mode", e.log);
    return true;
}

// Ctrl+Q on the saved picture asks whether to stop; Quit ends the program
// with status 0. False after a failure.
bool quits(Display* dpy, Easel& e) {
    return quitAnswering(dpy, e.window, e.program, e.log, "Quit");
}

int paints(Display* dpy, const std::string& displayName, const fs::path& bundle,
           const fs::path& shots, const std::string& tool, const fs::path& home) {
    if (!writeLoginless(home)) return fail("cannot write the preferences");
    Easel e;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots, e))
        return 1;
    const Pixels stroke = drawAcross(dpy, e, kLine, shots / "easel_stroke.png");
    if (whiteCount(stroke) + 500 > stroke.size()) return fail("the pencil drew no line", e.log);

    // The eraser button, chosen once it has shown its pressed look and
    // sent its message: then it wears its chosen look.
    const Area button{kEraserButtonX - 22, kEraserButtonY - 22, 44, 44};
    moveTo(dpy, e.window, kEraserButtonX, kEraserButtonY);
    const Pixels unchosen = settled(dpy, e.window, button, Clock::now() + std::chrono::seconds(20));
    click(dpy);
    const Pixels chosen = settled(dpy, e.window, button, Clock::now() + std::chrono::seconds(20));
    savePixels(chosen, button, shots / "easel_eraser_button.png");
    if (chosen == unchosen) return fail("the eraser button does not look chosen", e.log);
    const Pixels erased = drawAcross(dpy, e, kAcross, shots / "easel_erased.png");
    if (whiteCount(erased) <= whiteCount(stroke))
        return fail("the eraser rubbed nothing out", e.log);
    if (whiteCount(erased) == erased.size()) return fail("the eraser took the whole line", e.log);

    if (!undoesTo(dpy, e, stroke, shots / "easel_undone.png")) return 1;

    chord(dpy, "s");
    // A new picture is named in the save dialog: Return takes its proposal.
    if (readLine(e.program.out, "easel: save dialog for ", e.log,
                 Clock::now() + std::chrono::seconds(10))
            .empty())
        return fail("Ctrl+S showed no save dialog", e.log);
    awaitSettled(dpy, e.window, Clock::now() + std::chrono::seconds(20));
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved =
        readLine(e.program.out, "easel: saved ", e.log, Clock::now() + std::chrono::seconds(10));
    if (saved.empty()) return fail("Ctrl+S did not save the picture", e.log);
    const std::string path = saved.substr(saved.find("saved ") + 6);
    if (!fs::exists(path)) return fail("the saved picture " + path + " is not there", e.log);
    if (!quits(dpy, e)) return 1;

    Easel again;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                   again, path))
        return 1;
    const bool shown = awaitPicture(dpy, again.window, again.canvas, stroke,
                                    Clock::now() + std::chrono::seconds(10));
    const Pixels reopened = shotOf(dpy, again.window, again.canvas);
    savePixels(reopened, again.canvas, shots / "easel_reopened.png");
    if (!shown)
        return fail("the reopened picture differs from the line: " +
                        difference(stroke, reopened, again.canvas),
                    again.log);
    if (!choosesTexture(dpy, again, shots)) return 1;
    if (!switchesSmallKidsMode(dpy, again, shots)) return 1;
    if (!quits(dpy, again)) return 1;

    const Pixels background = savedBackground(tool, path, home, again.canvas);
    if (background.empty()) return fail("the saved picture's background cannot be read");
    if (background != stroke)
        return fail("the saved background differs from the line: " +
                    difference(stroke, background, again.canvas));
    std::printf("e2e: painted, rubbed part out with the eraser, undid it, saved, quit, "
                "opened the picture again, chose a texture and went into small-kids mode and "
                "out\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: e2e_easel_driver <bundle> <screenshot folder> <archive tool>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-easel-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return paints(dpy, displayName, argv[1], argv[2], argv[3], home);
                        });
}
