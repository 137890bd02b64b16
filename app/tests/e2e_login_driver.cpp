// End-to-end driver of the log-in, under its own Xvfb, in a new home
// whose preferences leave the log-in dialog on:
//
//   e2e_login_driver <bundle> <screenshot folder>
//
// 1. The program starts into the log-in dialog (login_open.png), its name
//    field holding the default name, all of it selected.
// 2. A click at the end of the name field leaves the caret after the
//    default name; Ctrl+A selects it all again, and a child types her name
//    by keyboard, which takes the place of the selected default name:
//    "Miaé", the "é" through a keycode mapped for the test. Shift+Left
//    selects the "é" (login_accent.png: only it is marked in the field's
//    blue), Backspace takes it away (login_typed.png), and she presses the
//    log-in button by mouse.
// 3. The dialog goes and her folders exist under the users folder.
// 4. The program is closed by its close box and ends with status 0.
// 5. A second start lists her and holds her name, the last to log in
//    (login_again.png); the quit button pressed by mouse ends the program
//    with status 0.
// 6. A third start: the administrator name typed by keyboard with Return
//    shows the administrator's buttons (login_admin.png); a new name typed
//    and the add button pressed by mouse make that user's folders and list
//    her (login_added.png); she is selected in the list by mouse, the
//    delete button pressed, and the question's delete button clicked where
//    the program's log says it stands (login_delete.png): her folder goes
//    and the list shows one name fewer (login_deleted.png); back to the
//    log-in buttons, and quit.

#include "app/tests/e2e_program.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The log-in button's centre on the stage: the dialog is centred on the
// 800 x 600 stage as it is drawn, the button 200 x 64 at (440, 262).
constexpr int kLogInX = 540, kLogInY = 294;
// Inside the name field (from (440, 196)), right of the default name.
constexpr int kNameEndX = 620, kNameY = 218;
// The name field's rectangle, and the selection colour of fields.
constexpr int kFieldX = 440, kFieldY = 196, kFieldW = 200, kFieldH = 44;
constexpr uint32_t kFieldHighlight = 0x2DA6F5;
// The quit button's centre: 200 x 48 at (440, 404).
constexpr int kQuitX = 540, kQuitY = 428;
// The administrator's add button, 96 x 48 at (440, 262), and the back
// button, 200 x 44 at (440, 324).
constexpr int kAddX = 488, kAddY = 286;
constexpr int kBackX = 540, kBackY = 346;
// The administrator's delete button, 96 x 48 at (544, 262).
constexpr int kDeleteX = 592, kDeleteY = 286;
// The list's cells: 208 x 34 from (168, 188), 38 apart; with two users the
// sixth is always empty.
constexpr int kCellX = 168, kCellY = 188, kCellW = 208, kCellH = 34, kCellStep = 38;
constexpr int kEmptyCell = 5;

// The columns of the name field that show the selection's blue: first and
// last, (-1, -1) when none.
std::pair<int, int> highlightedColumns(Display* dpy, Window window) {
    const std::vector<uint32_t> p = windowRGB(dpy, window, kFieldX, kFieldY, kFieldW, kFieldH);
    std::pair<int, int> cols{-1, -1};
    for (size_t i = 0; i < p.size(); ++i) {
        if ((p[i] & 0xFFFFFF) != kFieldHighlight) continue;
        const int x = int(i % size_t(kFieldW));
        if (cols.first < 0 || x < cols.first) cols.first = x;
        cols.second = std::max(cols.second, x);
    }
    return cols;
}

std::vector<uint32_t> cellPixels(Display* dpy, Window window, int cell) {
    return windowRGB(dpy, window, kCellX, kCellY + cell * kCellStep, kCellW, kCellH);
}

// The colour at the right end of a cell, where no name reaches: the
// selection's colour on a marked line.
uint32_t cellBackground(Display* dpy, Window window, int cell) {
    return windowRGB(dpy, window, kCellX + kCellW - 24, kCellY + cell * kCellStep + kCellH / 2, 1,
                     1)[0];
}

// Whether the list's cell shows nothing, as the empty cell at its end.
bool cellIsEmpty(Display* dpy, Window window, int cell) {
    return cellPixels(dpy, window, cell) == cellPixels(dpy, window, kEmptyCell);
}

bool awaitFolder(const fs::path& folder, Clock::time_point deadline) {
    return waitUntil([&] { return fs::is_directory(folder); }, deadline);
}

// Starts the program and waits for its log-in dialog, then takes the
// screenshot `shot`; the window, or 0 after a failure (reported).
Window startIntoDialog(Display* dpy, const std::string& displayName, const fs::path& bundle,
                       const fs::path& home, const fs::path& shot, Child& program, std::string& log,
                       Clock::time_point deadline) {
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window) return 0;
    if (!readUntil(program.out, "content: RDlgLogin opened", log, deadline))
        return fail("the log-in dialog did not open", log), Window(0);
    fs::create_directories(shot.parent_path());
    if (!saveSettledWindowPNG(dpy, window, shot.string()))
        return fail("no screenshot of the dialog", log), Window(0);
    return window;
}

// Quits by the quit button and waits for the end with status 0.
int quitByButton(Display* dpy, Window window, Child& program, const std::string& log,
                 Clock::time_point deadline) {
    moveTo(dpy, window, kQuitX, kQuitY);
    click(dpy);
    const int status = waitForExit(program, deadline);
    if (status == -1) return fail("the quit button did not end the program", log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0 after quit", log);
    return 0;
}

int startAgainAndQuit(Display* dpy, const std::string& displayName, const fs::path& bundle,
                      const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    Child program;
    std::string log;
    const Window window = startIntoDialog(dpy, displayName, bundle, home, shots / "login_again.png",
                                          program, log, deadline);
    if (!window) return 1;
    return quitByButton(dpy, window, program, log, deadline);
}

// In the administrator's buttons with Leo and Mia listed: Leo, the first
// line, selected by mouse and deleted, the question answered by its delete
// button where the log says it stands.
int deleteUserByMouse(Display* dpy, Window window, Child& program, const fs::path& shots,
                      const fs::path& home, std::string& log, Clock::time_point deadline) {
    if (cellIsEmpty(dpy, window, 0) || cellIsEmpty(dpy, window, 1))
        return fail("the list does not show both users", log);
    // A press on an empty line selects nothing, so the delete button stays
    // off, and a press there must not reach the log-in button hidden in the
    // same place.
    moveTo(dpy, window, kCellX + kCellW / 2, kCellY + 4 * kCellStep + kCellH / 2);
    click(dpy);
    drainOutput(program.out, log);
    const size_t pressed = log.size();
    moveTo(dpy, window, kDeleteX, kDeleteY);
    click(dpy);
    // All the press did is logged once the program has taken it.
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    drainOutput(program.out, log);
    if (log.find("menus: set 128", pressed) != std::string::npos)
        return fail("a press on the disabled delete button logged in", log);
    const uint32_t unmarked[2] = {cellBackground(dpy, window, 0), cellBackground(dpy, window, 1)};
    moveTo(dpy, window, kCellX + kCellW / 2, kCellY + kCellH / 2);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "login_selected.png").string());
    if (cellBackground(dpy, window, 0) == unmarked[0] ||
        cellBackground(dpy, window, 1) != unmarked[1])
        return fail("the chosen line is not the one marked in the list", log);
    moveTo(dpy, window, kDeleteX, kDeleteY);
    click(dpy);

    const size_t from = log.size();
    if (!readUntil(program.out, "alert: Delete Leo?", log, deadline))
        return fail("the delete button did not ask to delete Leo", log);
    const std::string line = readLine(program.out, "alert: button 1 ", log, deadline, from);
    int x = 0, y = 0;
    if (line.find(" at ") == std::string::npos ||
        std::sscanf(line.c_str() + line.find(" at "), " at %d,%d", &x, &y) != 2)
        return fail("the question has no first button", log);
    saveSettledWindowPNG(dpy, window, (shots / "login_delete.png").string());
    const fs::path folder = home / "Documents/Daubery/Artists/Leo";
    if (!fs::is_directory(folder)) return fail("the question deleted before it was answered", log);
    moveTo(dpy, window, x, y);
    click(dpy);

    if (!waitUntil([&] { return !fs::exists(folder); }, deadline))
        return fail("the answer did not delete Leo's folder", log);
    if (!fs::is_directory(home / "Documents/Daubery/Artists/Mia"))
        return fail("deleting Leo took Mia's folder too", log);
    // The list redrawn: Mia moves up to the first line, the second empty.
    const bool redrawn = waitUntil([&] { return cellIsEmpty(dpy, window, 1); }, deadline);
    saveSettledWindowPNG(dpy, window, (shots / "login_deleted.png").string());
    if (!redrawn) return fail("the list still shows two names after the delete", log);
    if (cellIsEmpty(dpy, window, 0)) return fail("the list lost Mia as well", log);
    return 0;
}

int addUserAsAdministrator(Display* dpy, const std::string& displayName, const fs::path& bundle,
                           const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    Child program;
    std::string log;
    const Window window = startIntoDialog(dpy, displayName, bundle, home, shots / "login_third.png",
                                          program, log, deadline);
    if (!window) return 1;
    moveTo(dpy, window, 700, 550);
    typeLetters(dpy, "PlumTreeFox");
    tap(dpy, keycodeNamed(dpy, "Return"));
    saveSettledWindowPNG(dpy, window, (shots / "login_admin.png").string());
    typeLetters(dpy, "Leo");
    moveTo(dpy, window, kAddX, kAddY);
    click(dpy);
    const fs::path folder = home / "Documents/Daubery/Artists/Leo";
    if (!awaitFolder(folder, deadline))
        return fail("the add button made no folder at " + folder.string(), log);
    if (fs::exists(home / "Documents/Daubery/Artists/PlumTreeFox"))
        return fail("the administrator name was made a user", log);
    saveSettledWindowPNG(dpy, window, (shots / "login_added.png").string());
    if (deleteUserByMouse(dpy, window, program, shots, home, log, deadline) != 0) return 1;
    moveTo(dpy, window, kBackX, kBackY);
    click(dpy);
    return quitByButton(dpy, window, program, log, deadline);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    Child program;
    std::string log;
    if (!mapCharacters(dpy, {"Mia\xC3\xA9"})) return fail("no spare keycode for \"\xC3\xA9\"");
    const Window window = startIntoDialog(dpy, displayName, bundle, home, shots / "login_open.png",
                                          program, log, deadline);
    if (!window) return 1;

    moveTo(dpy, window, kNameEndX, kNameY);
    click(dpy);
    tap(dpy, keycodeNamed(dpy, "a"), keycodeNamed(dpy, "Control_L"));
    moveTo(dpy, window, kLogInX - 150, kLogInY - 100);
    if (!typeText(dpy, "Mia\xC3\xA9")) return fail("\"Mia\xC3\xA9\" cannot be typed", log);
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    if (highlightedColumns(dpy, window).first >= 0)
        return fail("the typed name is still marked as selected", log);
    tap(dpy, keycodeNamed(dpy, "Left"), keycodeNamed(dpy, "Shift_L"));
    std::pair<int, int> accent{-1, -1};
    waitUntil([&] { return (accent = highlightedColumns(dpy, window)).first >= 0; }, deadline);
    saveSettledWindowPNG(dpy, window, (shots / "login_accent.png").string());
    // One letter marked: narrower than the name's first three letters.
    if (accent.first < 0) return fail("Shift+Left selected nothing in the name", log);
    if (accent.second - accent.first > 24 || accent.first < 30)
        return fail("the selection is not the last letter: columns " +
                        std::to_string(accent.first) + " to " + std::to_string(accent.second),
                    log);
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    saveSettledWindowPNG(dpy, window, (shots / "login_typed.png").string());
    moveTo(dpy, window, kLogInX, kLogInY);
    click(dpy);

    const fs::path folder = home / "Documents/Daubery/Artists/Mia";
    if (!awaitFolder(folder, deadline)) {
        std::string found;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            found += entry.path().string() + "\n";
        return fail("no folder was made for the new user at " + folder.string(), found + log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "login_done.png").string());
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    std::printf("%s", log.c_str());
    if (startAgainAndQuit(dpy, displayName, bundle, shots, home) != 0) return 1;
    return addUserAsAdministrator(dpy, displayName, bundle, shots, home);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_login_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    return runUnderXvfb(
        "/tmp/daubery-login-e2e-XXXXXX",
        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
            if (!hasXTest(dpy)) return fail("the X server has no XTest");
            return run(dpy, displayName, bundle, shots, home);
        },
        true);
}
