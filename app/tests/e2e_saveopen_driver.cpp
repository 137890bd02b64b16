// End-to-end driver of saving and opening a picture in the program itself,
// under its own Xvfb, in a new home with the log-in dialog on:
//
//   e2e_saveopen_driver <bundle> <screenshot folder> <archive tool> <check script>
//
// 1. Ann logs in by keyboard and paints a line with the pencil; Ctrl+S
//    brings the program's own save dialog (saveopen_dialog.png), whose
//    proposed name Return takes: the picture is written.
// 2. A second line changes the picture (saveopen_changed.png); Ctrl+Q asks
//    about the changes and "Save" writes them before the program ends
//    with status 0.
// 3. Started again, Ann logs in, File > Open (by mouse) shows the open
//    dialog (saveopen_open.png); Down and Return open the picture, and the
//    canvas equals the capture taken after the second line, pixel for
//    pixel (saveopen_reopened.png). Ctrl+Q and "Quit" end the program.
// 4. The file's whole picture ("tBMP" 2) and thumbnail ("tTHM" 1), taken
//    out with the archive tool, are read by Pillow at the canvas's size
//    and at 96 x 72.
// Every child it starts is ended before it returns.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_menubar.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;

// Where the pointer rests between strokes: the floor, left of the page
// number.
constexpr int kRestX = 240, kRestY = 590;
const std::vector<std::pair<double, double>> kLine = {
    {0.15, 0.4}, {0.3, 0.3}, {0.5, 0.5}, {0.7, 0.3}, {0.85, 0.4}};
const std::vector<std::pair<double, double>> kSecondLine = {
    {0.2, 0.75}, {0.4, 0.85}, {0.6, 0.7}, {0.8, 0.85}};

struct Session {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
};

// Starts the program and logs in as Ann by keyboard: the easel's canvas is
// known after it. False after saying why.
bool startAndLogIn(Session& s, const std::string& displayName, const fs::path& bundle,
                   const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    s.window = startProgram(s.dpy, displayName, bundle, home, s.program, s.log, deadline);
    if (!s.window) return false;
    if (!readUntil(s.program.out, "content: RDlgLogin opened", s.log, deadline))
        return fail("the log-in dialog did not open", s.log), false;
    if (!focusWindow(s.dpy, s.window, deadline)) return false;
    moveTo(s.dpy, s.window, 700, 560);
    typeLetters(s.dpy, "Ann");
    tap(s.dpy, keycodeNamed(s.dpy, "Return"));
    if (!readCanvas(s.program, s.log, s.canvas, deadline))
        return fail("the easel did not open after the log-in", s.log), false;
    if (!readUntil(s.program.out, "menus: set 128\n", s.log, deadline))
        return fail("the log-in did not reach the paint zone's menus", s.log), false;
    moveTo(s.dpy, s.window, kRestX, kRestY);
    return awaitSettled(s.dpy, s.window, deadline);
}

// A drag through the canvas's fractions; the canvas once settled (saved).
Pixels stroke(Session& s, const std::vector<std::pair<double, double>>& at, const fs::path& shot) {
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : at)
        points.push_back({s.canvas.x(x), s.canvas.y(y)});
    drag(s.dpy, s.window, points);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    const Pixels now = settled(s.dpy, s.window, s.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(now, s.canvas, shot);
    return now;
}

// Reads the log from `from` until `text`; false when it does not come.
bool awaitAfter(Session& s, const std::string& text, size_t from, int seconds = 15) {
    return !readLine(s.program.out, text, s.log, Clock::now() + std::chrono::seconds(seconds), from)
                .empty();
}

// The path the easel logs after "easel: saved " from `from` on.
std::string savedPath(Session& s, size_t from) {
    const std::string line = readLine(s.program.out, "easel: saved ", s.log,
                                      Clock::now() + std::chrono::seconds(15), from);
    const size_t at = line.find("easel: saved ");
    return at == std::string::npos ? std::string() : line.substr(at + 13);
}

// Ctrl+Q, then the button of the question with the label clicked; the
// button's place is read from the log.
bool answerQuit(Session& s, const std::string& label) {
    const size_t from = s.log.size();
    chord(s.dpy, "q");
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(s.program, s.log, label, x, y, labels,
                         Clock::now() + std::chrono::seconds(10), from))
        return fail("Ctrl+Q asked nothing with \"" + label + "\" (buttons: " + labels + ")",
                    s.log),
               false;
    moveTo(s.dpy, s.window, x, y);
    click(s.dpy);
    return true;
}

bool exitsCleanly(Session& s, const char* what) {
    const int status = waitForExit(s.program, Clock::now() + std::chrono::seconds(15));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(std::string(what) + " did not end the program with status 0", s.log), false;
    return true;
}

// File > Open pulled down by mouse and chosen (its second item).
bool chooseFileOpen(Session& s, const fs::path& shot) {
    moveTo(s.dpy, s.window, 400, 300);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    if (!revealBar(s.dpy, s.window, deadline))
        return fail("Control alone does not reveal the menu bar", s.log), false;
    const std::vector<std::pair<int, int>> spans = titleSpans(s.dpy, s.window, 800);
    if (spans.size() < 3) return fail("the bar shows no File title", s.log), false;
    const int fileX = (spans[2].first + spans[2].second) / 2;
    if (!pullDown(s.dpy, s.window, s.program, s.log, fileX, fileX + 20, kFirstItemY + kItemHeight,
                  deadline))
        return fail("a press on File does not pull its menu down", s.log), false;
    saveSettledWindowPNG(s.dpy, s.window, shot.string());
    button(s.dpy, false);
    return true;
}

// Takes the record out of the picture and has the script read it at the
// size; false after saying why.
bool recordReads(const std::string& tool, const std::string& script, const std::string& picture,
                 const char* type, const char* id, int width, int height, const fs::path& home) {
    const fs::path record = home / (std::string(type) + "-" + id + ".rec");
    Child extract;
    if (!spawn(extract, {tool, "extract", picture, type, id, record.string()}, {}, STDERR_FILENO))
        return fail("the archive tool cannot be started"), false;
    int status = waitForExit(extract, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(std::string("the archive tool cannot take out ") + type + " " + id), false;
    Child check;
    if (!spawn(check,
               {"/usr/bin/python3", script, record.string(), std::to_string(width),
                std::to_string(height)},
               {}, STDOUT_FILENO))
        return fail("the check script cannot be started"), false;
    std::string said;
    readUntil(check.out, "\n", said, Clock::now() + std::chrono::seconds(10));
    status = waitForExit(check, Clock::now() + std::chrono::seconds(10));
    std::printf("e2e: %s %s reads as %s", type, id, said.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(std::string(type) + " " + id + " is not a picture of " +
                    std::to_string(width) + "x" + std::to_string(height) + ": " + said),
               false;
    return true;
}

int saveAndOpen(Display* dpy, const std::string& displayName, const fs::path& bundle,
                const fs::path& shots, const std::string& tool, const std::string& script,
                const fs::path& home) {
    fs::create_directories(shots);
    // 1. Paint, Ctrl+S, the save dialog's proposed name taken by Return.
    Session first;
    first.dpy = dpy;
    if (!startAndLogIn(first, displayName, bundle, home)) return 1;
    const Pixels line = stroke(first, kLine, shots / "saveopen_line.png");
    if (whiteCount(line) + 300 > line.size()) return fail("the pencil drew no line", first.log);
    size_t from = first.log.size();
    chord(dpy, "s");
    if (!awaitAfter(first, "easel: save dialog for ", from))
        return fail("Ctrl+S showed no save dialog", first.log);
    saveSettledWindowPNG(dpy, first.window, (shots / "saveopen_dialog.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string path = savedPath(first, from);
    if (path.empty()) return fail("the save dialog saved no picture", first.log);
    if (!fs::exists(path)) return fail("the saved picture " + path + " is not there", first.log);
    const auto firstWrite = fs::last_write_time(path);

    // 2. A second line once the dialog has gone; Ctrl+Q's "Save" writes it
    // before the program ends.
    saveSettledWindowPNG(dpy, first.window, (shots / "saveopen_saved.png").string());
    const Pixels changed = stroke(first, kSecondLine, shots / "saveopen_changed.png");
    if (changed == line) return fail("the second line changed nothing", first.log);
    from = first.log.size();
    if (!answerQuit(first, "Save")) return 1;
    if (savedPath(first, from) != path)
        return fail("\"Save\" did not save the picture in place", first.log);
    if (!exitsCleanly(first, "\"Save\"")) return 1;
    if (fs::last_write_time(path) == firstWrite)
        return fail("the quit's save did not write the file");

    // 3. Started again: File > Open, Down and Return.
    Session second;
    second.dpy = dpy;
    if (!startAndLogIn(second, displayName, bundle, home)) return 1;
    from = second.log.size();
    if (!chooseFileOpen(second, shots / "saveopen_menu.png")) return 1;
    if (!awaitAfter(second, "easel: open dialog", from))
        return fail("File > Open showed no open dialog", second.log);
    saveSettledWindowPNG(dpy, second.window, (shots / "saveopen_open.png").string());
    tap(dpy, keycodeNamed(dpy, "Down"));
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!awaitAfter(second, "easel: opened " + path, from))
        return fail("the open dialog did not open " + path, second.log);
    moveTo(dpy, second.window, kRestX, kRestY);
    const bool same = awaitPicture(dpy, second.window, second.canvas, changed,
                                   Clock::now() + std::chrono::seconds(10));
    const Pixels reopened = shotOf(dpy, second.window, second.canvas);
    savePixels(reopened, second.canvas, shots / "saveopen_reopened.png");
    saveWindowPNG(dpy, second.window, (shots / "saveopen_reopened_window.png").string());
    if (!same)
        return fail("the opened picture differs from the one saved: " +
                        difference(changed, reopened, second.canvas),
                    second.log);
    if (!answerQuit(second, "Quit") || !exitsCleanly(second, "\"Quit\"")) return 1;

    // 4. The whole picture and the thumbnail, read by another reader.
    if (!recordReads(tool, script, path, "tBMP", "2", second.canvas.width, second.canvas.height,
                     home) ||
        !recordReads(tool, script, path, "tTHM", "1", 96, 72, home))
        return 1;
    std::printf("e2e: painted, saved through the save dialog, saved again on quitting, and "
                "opened the picture with File > Open after a restart\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "saveopen", "<bundle> <screenshot folder> <archive tool> <check script>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return saveAndOpen(dpy, displayName, args[0], args[1], args[2], args[3], home);
        }, true);
}
