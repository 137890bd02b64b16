// End-to-end driver of the program ending when the system tells it to,
// under its own Xvfb, each start in a home of its own:
//
//   e2e_signals_driver <bundle> <screenshot folder>
//
// 1. At the log-in window, SIGTERM, SIGINT and the window manager's close
//    box each end the program with status 0, asking nothing.
// 2. On the paint screen (log-in-less), a line painted on the new picture
//    and SIGTERM: the program keeps the picture under its untitled name in
//    the child's pictures folder without a question, a second SIGTERM sent
//    while it saves changes nothing, and it ends with status 0.
// 3. Started with that picture, the canvas shows the line
//    (signals_reopened.png); a second line and SIGINT save it in place.
// 4. Started with it again, both lines are there; a third line and the
//    close box save it in place too, and the next start shows all three.
// 5. A fourth line, and Ctrl+Q's question left unanswered
//    (signals_question.png): SIGTERM saves the picture in place and ends
//    the program with status 0 all the same.
// 6. SIGTERM on the unchanged picture ends the program without saving.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using namespace e2e;
using namespace e2e::easel;

// Where the pointer rests between strokes: the floor, left of the page
// number.
constexpr int kRestX = 240, kRestY = 590;
using Line = std::vector<std::pair<double, double>>;
const Line kFirstLine = {{0.15, 0.4}, {0.3, 0.3}, {0.5, 0.5}, {0.7, 0.3}, {0.85, 0.4}};
const Line kSecondLine = {{0.2, 0.75}, {0.4, 0.85}, {0.6, 0.7}, {0.8, 0.85}};
const Line kThirdLine = {{0.3, 0.15}, {0.35, 0.6}, {0.4, 0.9}};
const Line kFourthLine = {{0.7, 0.15}, {0.65, 0.6}, {0.6, 0.9}};

struct Run {
    Display* dpy = nullptr;
    std::string displayName;
    fs::path bundle, shots;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
};

// How the program is told to end: a signal, or the close box (signal 0).
struct Ending {
    const char* what;
    int signal;
};

void tellToEnd(Run& r, const Ending& ending) {
    if (ending.signal)
        kill(r.program.pid, ending.signal);
    else
        requestClose(r.dpy, r.window);
}

// The program's end with status 0, its log read to its last line; false
// after saying why.
bool endsWithStatusZero(Run& r, const std::string& what, bool asked = false) {
    const int status = waitForExit(r.program, Clock::now() + std::chrono::seconds(30));
    readUntil(r.program.out, "shutdown: the program's fonts\n", r.log,
              Clock::now() + std::chrono::seconds(20));
    if (status == -1) return fail(what + " did not end the program", r.log), false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(what + " did not end the program with status 0", r.log), false;
    if (!asked && r.log.find("alert: button ") != std::string::npos)
        return fail(what + " asked a question", r.log), false;
    return true;
}

// Starts the program in `home` (with the documents) up to its window.
bool start(Run& r, const fs::path& home, const std::vector<std::string>& documents = {}) {
    r.program.stop();
    r.log.clear();
    r.window = startProgram(r.dpy, r.displayName, r.bundle, home, r.program, r.log,
                            Clock::now() + std::chrono::seconds(40), documents);
    return r.window != 0;
}

// Starts the program log-in-less in `home`, up to the paint zone's menus.
bool startOnTheEasel(Run& r, const fs::path& home, const std::vector<std::string>& documents) {
    if (!start(r, home, documents)) return false;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    if (!readCanvas(r.program, r.log, r.canvas, deadline))
        return fail("the easel did not open", r.log), false;
    if (!readUntil(r.program.out, "menus: set 128\n", r.log, deadline))
        return fail("the easel's menus did not come", r.log), false;
    moveTo(r.dpy, r.window, kRestX, kRestY);
    return true;
}

// The line dragged across the canvas until the canvas shows a change (a
// drag the program was not yet taking is dragged again); the canvas once
// settled, empty when it never changed.
Pixels paint(Run& r, const Line& line) {
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : line)
        points.push_back({r.canvas.x(x), r.canvas.y(y)});
    const Pixels before =
        settled(r.dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        drag(r.dpy, r.window, points);
        moveTo(r.dpy, r.window, kRestX, kRestY);
        const auto look = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < look)
            if (shotOf(r.dpy, r.window, r.canvas) != before)
                return settled(r.dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    }
    fail("the line painted nothing", r.log);
    return {};
}

// The path the easel logs after "easel: saved " from `from` on; empty when
// none comes.
std::string savedPath(Run& r, size_t from) {
    const std::string line = readLine(r.program.out, "easel: saved ", r.log,
                                      Clock::now() + std::chrono::seconds(20), from);
    const size_t at = line.find("easel: saved ");
    return at == std::string::npos ? std::string() : line.substr(at + 13);
}

// 1. Each ending at the log-in window.
int atTheLoginWindow(Run& r, const fs::path& home) {
    const Ending endings[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"the close box", 0}};
    for (const Ending& ending : endings) {
        const fs::path own =
            home / (std::string("login-") + (ending.signal ? ending.what : "close"));
        fs::create_directories(own);
        if (!start(r, own)) return 1;
        if (!readUntil(r.program.out, "content: RDlgLogin opened", r.log,
                       Clock::now() + std::chrono::seconds(40)))
            return fail("the log-in dialog did not open", r.log);
        tellToEnd(r, ending);
        if (!endsWithStatusZero(r, std::string(ending.what) + " at the log-in window")) return 1;
        std::printf("e2e: %s at the log-in window ended the program\n", ending.what);
    }
    return 0;
}

// 2.–5. Each ending with a changed picture, the picture reopened after it.
int onTheEasel(Run& r, const fs::path& home) {
    const fs::path own = home / "easel";
    if (!writeLoginlessPreferences(own)) return fail("cannot write the preferences");

    // 2. The new picture, kept by SIGTERM; a second SIGTERM while it saves.
    if (!startOnTheEasel(r, own, {})) return 1;
    Pixels want = paint(r, kFirstLine);
    if (want.empty()) return 1;
    size_t from = r.log.size();
    kill(r.program.pid, SIGTERM);
    if (readLine(r.program.out, "application: quit without questions", r.log,
                 Clock::now() + std::chrono::seconds(20), from)
            .empty())
        return fail("SIGTERM did not quit without questions", r.log);
    kill(r.program.pid, SIGTERM);
    const std::string picture = savedPath(r, from);
    if (picture.empty()) return fail("SIGTERM did not save the new picture", r.log);
    if (!endsWithStatusZero(r, "SIGTERM on the new picture")) return 1;
    if (fs::path(picture).parent_path().filename() != "Pictures" ||
        picture.compare(0, own.string().size(), own.string()) != 0)
        return fail("the new picture was kept outside the child's pictures folder: " + picture);
    if (!fs::exists(picture)) return fail("no file at " + picture);
    std::printf("e2e: SIGTERM kept the new picture as %s\n", picture.c_str());

    // 3. and 4. Reopened, changed again and ended: saved in place.
    const struct {
        Ending ending;
        const Line* line;
        const char* shot;
    } steps[] = {{{"SIGINT", SIGINT}, &kSecondLine, "signals_reopened.png"},
                 {{"the close box", 0}, &kThirdLine, "signals_reopened_again.png"}};
    for (const auto& step : steps) {
        if (!startOnTheEasel(r, own, {picture})) return 1;
        if (!awaitPicture(r.dpy, r.window, r.canvas, want, Clock::now() + std::chrono::seconds(20)))
            return fail("the reopened picture is not the one kept: " +
                            difference(shotOf(r.dpy, r.window, r.canvas), want, r.canvas),
                        r.log);
        saveWindowPNG(r.dpy, r.window, (r.shots / step.shot).string());
        want = paint(r, *step.line);
        if (want.empty()) return 1;
        from = r.log.size();
        tellToEnd(r, step.ending);
        const std::string again = savedPath(r, from);
        if (again != picture)
            return fail(std::string(step.ending.what) + " saved \"" + again + "\", not in place",
                        r.log);
        if (!endsWithStatusZero(r, std::string(step.ending.what) + " on the changed picture"))
            return 1;
        std::printf("e2e: %s saved the changed picture in place\n", step.ending.what);
    }

    // 5. A question left open (Ctrl+Q on a changed picture, nobody there):
    //    SIGTERM keeps the picture in place and ends the program anyway.
    if (!startOnTheEasel(r, own, {picture})) return 1;
    if (!awaitPicture(r.dpy, r.window, r.canvas, want, Clock::now() + std::chrono::seconds(20)))
        return fail("the picture kept by the close box is not the one painted", r.log);
    want = paint(r, kFourthLine);
    if (want.empty()) return 1;
    from = r.log.size();
    chord(r.dpy, "q");
    if (readLine(r.program.out, "alert: button ", r.log, Clock::now() + std::chrono::seconds(20),
                 from)
            .empty())
        return fail("Ctrl+Q asked nothing about the changed picture", r.log);
    saveWindowPNG(r.dpy, r.window, (r.shots / "signals_question.png").string());
    kill(r.program.pid, SIGTERM);
    if (savedPath(r, from) != picture)
        return fail("SIGTERM under the question did not save the picture in place", r.log);
    if (!endsWithStatusZero(r, "SIGTERM under the question", true)) return 1;
    std::printf("e2e: SIGTERM under the quit question saved the picture in place\n");

    // 6. Unchanged: SIGTERM ends the program and saves nothing.
    if (!startOnTheEasel(r, own, {picture})) return 1;
    if (!awaitPicture(r.dpy, r.window, r.canvas, want, Clock::now() + std::chrono::seconds(20)))
        return fail("the picture kept under the question is not the one painted", r.log);
    from = r.log.size();
    kill(r.program.pid, SIGTERM);
    if (!endsWithStatusZero(r, "SIGTERM on the unchanged picture")) return 1;
    if (r.log.find("easel: saved ", from) != std::string::npos)
        return fail("SIGTERM saved the unchanged picture", r.log);
    std::printf("e2e: SIGTERM ended the program on the unchanged picture without saving\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "signals", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            Run r;
            r.dpy = dpy;
            r.displayName = displayName;
            r.bundle = args[0];
            r.shots = args[1];
            fs::create_directories(r.shots);
            if (atTheLoginWindow(r, home) != 0) return 1;
            return onTheEasel(r, home);
        },
        true);
}
