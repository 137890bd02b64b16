// End-to-end driver of the stamp panel in the program itself, under its own
// Xvfb, with "Loginless" set:
//
//   e2e_stamppanel_driver <bundle> <screenshot folder>
//
// By XTest mouse:
// 1. The stamps button shows the panel: the name plate reads "Stamps" over
//    the strip of its stamps, and the stamp tool is handed over
//    (stamppanel_stamps.png).
// 2. The cat (the fifth cell) is chosen and printed at each of the three
//    sizes; each print changes the canvas (stamppanel_cats.png).
// 3. The next-library arrow shows "Zoo Animals" and its stamps
//    (stamppanel_animals.png); the previous arrow brings "Stamps" back.
// 4. A double click on the fish (the sixth cell) opens the stamp editor
//    (stamppanel_editor.png); a red spot is painted, taken back by Ctrl+Z
//    and painted again, and Done pressed: the
//    strip shows the changed fish, and a copy of "Stamps.dlb" lies in the
//    child's folders (stamppanel_edited.png).
// 5. After a restart the changed fish is picked and printed
//    (stamppanel_again.png).
// Every wait is for a condition: a log line, a screen area.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kStampsX = 30, kStampsY = 366;
constexpr int kPreviousX = 132, kNextX = 168, kArrowY = 524;
const Area kNamePlate{200, 554, 100, 36};
// The stamp editor: its grid, the palette's red, an empty place in the
// grid's lower left, and its Done button.
const Area kEditorGrid{55, 55, 395, 395};
constexpr int kRedPaintX = 528, kRedPaintY = 300;
constexpr int kSpotX = 100, kSpotY = 420;
constexpr int kDoneX = 690, kDoneY = 537;

struct Run : CanvasSession {
    // A click at a window point, then the line the program says for it.
    bool clickSays(int x, int y, const std::string& line) {
        awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(10));
        drainOutput(program.out, log);
        const size_t from = log.size();
        moveTo(dpy, window, x, y);
        click(dpy);
        if (readLine(program.out, line, log, Clock::now() + std::chrono::seconds(20), from).empty())
            return fail("the click did not make the program say " + line, log), false;
        return true;
    }
    bool doubleClickSays(int x, int y, const std::string& line) {
        awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(10));
        drainOutput(program.out, log);
        const size_t from = log.size();
        moveTo(dpy, window, x, y);
        click(dpy);
        click(dpy);
        if (readLine(program.out, line, log, Clock::now() + std::chrono::seconds(20), from).empty())
            return fail("the double click did not make the program say " + line, log), false;
        return true;
    }
    // A press on the canvas prints the stamp there.
    bool prints(int cx, int cy, const std::string& what) {
        const Pixels before = settledCanvas();
        to(cx, cy);
        click(dpy);
        rest();
        return changes(canvas, before, what + " printed nothing");
    }
};

int run(Display* dpy, const std::string& displayName, const fs::path& exe, const fs::path& shots,
        const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "stamppanel")) return 1;
    if (!r.clickSays(kStampsX, kStampsY, "stamp panel: library Stamps (12 stamps)")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_stamps.png").string());

    if (!r.clickSays(kFirstCellX + 4 * kCellPitch, kCellY, "stamp panel: stamp 4")) return 1;
    for (int size = 1; size <= 3; ++size) {
        if (!r.clickSays(kSizeX[size - 1], kSizeY, "stamp panel: size " + std::to_string(size)))
            return 1;
        if (!r.prints(60 + (size - 1) * 150, 120, "the cat at size " + std::to_string(size)))
            return 1;
    }
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_cats.png").string());

    const Pixels plate = shotOf(dpy, r.window, kNamePlate);
    if (!r.clickSays(kNextX, kArrowY, "stamp panel: library Zoo Animals (8 stamps)")) return 1;
    if (!r.changes(kNamePlate, plate, "the name plate did not change to Zoo Animals")) return 1;
    if (!r.prints(300, 300, "the first animal")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_animals.png").string());
    if (!r.clickSays(kPreviousX, kArrowY, "stamp panel: library Stamps (12 stamps)")) return 1;

    if (!r.doubleClickSays(kFirstCellX + 5 * kCellPitch, kCellY, "stamp panel: editing stamp 5"))
        return 1;
    // The grid as the editor has drawn it: what Ctrl+Z must give back.
    const Pixels editor = settled(dpy, r.window, kEditorGrid, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_editor.png").string());
    // A red spot painted in the grid's empty corner, then Done: the
    // changed fish goes into the child's own copy of the library.
    moveTo(dpy, r.window, kRedPaintX, kRedPaintY);
    click(dpy);
    moveTo(dpy, r.window, kSpotX, kSpotY);
    click(dpy);
    if (!r.changes(kEditorGrid, editor, "the editor's grid did not take the spot")) return 1;
    // Ctrl+Z takes the spot back, as the editor's own Undo does; painted
    // again, it stays.
    const Pixels spotted = settled(dpy, r.window, kEditorGrid, Clock::now() + std::chrono::seconds(10));
    tap(dpy, keycodeNamed(dpy, "z"), keycodeNamed(dpy, "Control_L"));
    if (!r.changes(kEditorGrid, spotted, "Ctrl+Z did not take the spot back")) return 1;
    if (!waitUntil([&] { return shotOf(dpy, r.window, kEditorGrid) == editor; },
                   Clock::now() + std::chrono::seconds(10)))
        return fail("after Ctrl+Z the grid is not as it was", r.log), 1;
    moveTo(dpy, r.window, kRedPaintX, kRedPaintY);
    click(dpy);
    moveTo(dpy, r.window, kSpotX, kSpotY);
    click(dpy);
    if (!r.changes(kEditorGrid, editor, "the editor's grid did not take the spot again")) return 1;
    if (!r.clickSays(kDoneX, kDoneY, "stamp panel: stamp 5 stored in Stamps.dlb")) return 1;
    awaitIdle(dpy, r.window, Clock::now() + std::chrono::seconds(10));
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_edited.png").string());
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    bool copy = false;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (e.path().filename() == "Stamps.dlb") copy = true;
    if (!copy) return fail("no copy of Stamps.dlb in the child's folders", r.log), 1;
    return 0;
}

// After a restart the changed fish comes from the child's copy and prints.
int again(Display* dpy, const std::string& displayName, const fs::path& exe, const fs::path& shots,
          const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe.string(), home, shots, "stamppanel")) return 1;
    if (!r.clickSays(kStampsX, kStampsY, "stamp panel: library Stamps (12 stamps)")) return 1;
    if (!r.clickSays(kFirstCellX + 5 * kCellPitch, kCellY, "stamp panel: stamp 5")) return 1;
    if (!r.prints(200, 150, "the changed fish")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "stamppanel_again.png").string());
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "stamppanel", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path exe = fs::path(args[0]) / "Contents/MacOS/daubery";
            const fs::path shots = args[1];
            fs::create_directories(shots);
            if (int status = run(dpy, displayName, exe, shots, home)) return status;
            if (int status = again(dpy, displayName, exe, shots, home)) return status;
            std::printf("e2e: the stamp panel printed the cat at three sizes, showed the "
                        "Zoo Animals library, and changed the fish in the stamp editor, which "
                        "printed after a restart\n");
            return 0;
        });
}
