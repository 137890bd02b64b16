// End-to-end driver of the documents named at launch and the Open Recent
// menu, under its own Xvfb, in a new home with the log-in dialog on:
//
//   e2e_recent_driver <bundle> <screenshot folder>
//
// 1. The program starts without documents; Ann logs in by keyboard, Ctrl+S
//    saves her new picture through the save dialog (Return takes the name
//    it proposes) and the program is closed. The saved file
//    becomes ~/Documents/story.dbx.
// 2. `daubery ~/Documents/story.dbx` shows the log-in (recent_login.png);
//    Ben, a new user, logs in by keyboard and the easel opens story.dbx
//    (recent_opened.png). File > Open Recent, pulled down by mouse, lists
//    it (recent_menu.png); choosing it by mouse opens it again. The
//    program is closed by its close box.
// 3. `daubery --print ~/Documents/story.dbx`: after Ben's log-in the easel
//    prints a page naming the picture through the print dialog
//    (recent_print.png) and its save dialog (recent_print_save.png) to
//    ~/Documents/story.pdf, which pdftotext reads back.
// 4. A new start, Ben logs in again: his list still holds story.dbx, and
//    choosing it by mouse reopens it.
// 5. The file is deleted; choosing it shows the alert that it cannot be
//    found (recent_missing.png), and the entry is gone from the menu.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/print/Spawner.h"

#include "app/tests/e2e_menubar.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Reads until `text` appears in the log at or after `from`.
bool awaitAfter(int fd, const std::string& text, std::string& log, size_t from,
                Clock::time_point deadline) {
    while (log.find(text, from) == std::string::npos) {
        std::string more;
        if (!readUntil(fd, "\n", more, deadline)) return false;
        log += more;
    }
    return true;
}

// The centre of the bar's third title (File); -1 when the bar shows fewer.
int fileTitleX(Display* dpy, Window window) {
    const std::vector<std::pair<int, int>> spans = titleSpans(dpy, window, 800);
    return spans.size() > 2 ? (spans[2].first + spans[2].second) / 2 : -1;
}

// Logs in as `name` by keyboard from the log-in dialog, and waits for the
// paint zone's menus.
bool logIn(Display* dpy, Window window, Child& program, const std::string& name, std::string& log,
           Clock::time_point deadline) {
    if (!readUntil(program.out, "content: RDlgLogin opened", log, deadline))
        return fail("the log-in dialog did not open", log), false;
    if (!focusWindow(dpy, window, deadline)) return false;
    moveTo(dpy, window, 700, 560);
    typeLetters(dpy, name);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!readUntil(program.out, "menus: set 128\n", log, deadline))
        return fail("the log-in did not reach the paint zone", log), false;
    return awaitSettled(dpy, window, deadline);
}

// File > Open Recent pulled down by mouse, the pointer on its first entry
// (the shot taken there), and released to choose it.
bool chooseFirstRecent(Display* dpy, Window window, Child& program, std::string& log,
                       const fs::path& shot, Clock::time_point deadline) {
    moveTo(dpy, window, 400, 300);
    if (!revealBar(dpy, window, deadline))
        return fail("Control alone does not reveal the menu bar", log), false;
    const int fileX = fileTitleX(dpy, window);
    if (fileX < 0) return fail("the bar shows no File title", log), false;
    const size_t from = log.size();
    moveTo(dpy, window, fileX, kBarRow);
    button(dpy, true);
    // Open Recent is File's third item.
    moveTo(dpy, window, fileX + 20, kFirstItemY + 2 * kItemHeight);
    const std::string opened = "menus: menu 138 open at ";
    if (!awaitAfter(program.out, opened, log, from, Clock::now() + std::chrono::seconds(20))) {
        button(dpy, false);
        return fail("Open Recent does not open its menu", log), false;
    }
    const std::string line = readLine(program.out, opened, log, deadline, from);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(line.c_str() + opened.size(), "%d,%d to %d,%d", &left, &top, &right,
                    &bottom) != 4) {
        button(dpy, false);
        return fail("the Open Recent menu's place is not in the log", log), false;
    }
    // Along the row into the submenu, then onto its first entry.
    moveTo(dpy, window, left + 10, top + 1 + kItemHeight / 2);
    moveTo(dpy, window, left + 30, top + 1 + kItemHeight / 2);
    saveSettledWindowPNG(dpy, window, shot.string());
    button(dpy, false);
    return true;
}

int makeStory(Display* dpy, const std::string& displayName, const fs::path& bundle,
              const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window || !logIn(dpy, window, program, "Ann", log, deadline)) return 1;
    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "s"), keycodeNamed(dpy, "Control_L"));
    // A new picture is named in the save dialog: Return takes its proposal.
    if (readLine(program.out, "easel: save dialog for ", log, deadline, from).empty())
        return fail("Ctrl+S showed no save dialog", log);
    awaitSettled(dpy, window, deadline);
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved = readLine(program.out, "Pictorion[info] easel: saved ", log, deadline, from);
    if (saved.empty()) return fail("Ctrl+S saved no picture", log);
    const fs::path file = saved.substr(std::string("Pictorion[info] easel: saved ").size());
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    fs::create_directories(home / "Documents");
    std::error_code error;
    fs::copy_file(file, home / "Documents/story.dbx", error);
    if (error) return fail("the saved picture cannot be copied from " + file.string(), log);
    return 0;
}

int openAtLaunch(Display* dpy, const std::string& displayName, const fs::path& bundle,
                 const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    const std::string story = (home / "Documents/story.dbx").string();
    Child program;
    std::string log;
    const Window window =
        startProgram(dpy, displayName, bundle, home, program, log, deadline, {story});
    if (!window) return 1;
    if (!readUntil(program.out, "content: RDlgLogin opened", log, deadline))
        return fail("the log-in dialog did not open", log);
    saveSettledWindowPNG(dpy, window, (shots / "recent_login.png").string());
    if (log.find("easel: opened") != std::string::npos)
        return fail("the document opened before the log-in", log);
    if (!logIn(dpy, window, program, "Ben", log, deadline)) return 1;
    if (!readUntil(program.out, "easel: opened " + story, log, deadline))
        return fail("the document named at launch did not open after the log-in", log);
    if (!readUntil(program.out, "open recent: \"story.dbx\"", log, deadline))
        return fail("Open Recent does not list story.dbx", log);
    saveSettledWindowPNG(dpy, window, (shots / "recent_opened.png").string());

    const size_t from = log.size();
    if (!chooseFirstRecent(dpy, window, program, log, shots / "recent_menu.png", deadline))
        return 1;
    if (!awaitAfter(program.out, "easel: opened " + story, log, from, deadline))
        return fail("choosing story.dbx in Open Recent did not open it", log);
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    return 0;
}

// `daubery --print story.dbx`: after Ben's log-in the easel prints the
// picture through the print dialog (recent_print.png), to "Save as PDF"
// where no printer is, and the save dialog (recent_print_save.png) takes
// the proposed name by Return. pdftotext reads the document's name back as
// the PDF's title.
int printAtLaunch(Display* dpy, const std::string& displayName, const fs::path& bundle,
                  const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(50);
    const std::string story = (home / "Documents/story.dbx").string();
    Child program;
    std::string log;
    const Window window =
        startProgram(dpy, displayName, bundle, home, program, log, deadline, {"--print", story});
    if (!window || !logIn(dpy, window, program, "Ben", log, deadline)) return 1;
    if (!readUntil(program.out, "easel: opened " + story, log, deadline))
        return fail("the document to print did not open after the log-in", log);
    if (!readUntil(program.out, "print: the print dialog is shown", log, deadline))
        return fail("the print dialog did not show", log);
    saveSettledWindowPNG(dpy, window, (shots / "recent_print.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!readUntil(program.out, "print: where the PDF goes, asked", log, deadline))
        return fail("Return in the print dialog showed no save dialog", log);
    saveSettledWindowPNG(dpy, window, (shots / "recent_print_save.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!readUntil(program.out, "easel: printed story (0)", log, deadline))
        return fail("the easel did not print story", log);
    const fs::path pdf = home / "Documents/story.pdf";
    if (!fs::is_regular_file(pdf)) return fail("no PDF at " + pdf.string(), log);
    const plat::SpawnResult text =
        plat::systemSpawner().run({"pdftotext", "-htmlmeta", pdf.string(), "-"});
    if (text.status != plat::kStatusOK || text.exitCode != 0)
        return fail("pdftotext cannot read the PDF", log);
    if (text.output.find("<title>story</title>") == std::string::npos)
        return fail("the PDF does not name the document: " + text.output, log);
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    return 0;
}

int reopenAfterRestart(Display* dpy, const std::string& displayName, const fs::path& bundle,
                       const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(50);
    const std::string story = (home / "Documents/story.dbx").string();
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window || !logIn(dpy, window, program, "Ben", log, deadline)) return 1;
    if (!readUntil(program.out, "open recent: \"story.dbx\"", log, deadline))
        return fail("after a restart Ben's Open Recent does not list story.dbx", log);
    size_t from = log.size();
    if (!chooseFirstRecent(dpy, window, program, log, shots / "recent_again.png", deadline))
        return 1;
    if (!awaitAfter(program.out, "easel: opened " + story, log, from, deadline))
        return fail("after a restart choosing story.dbx did not open it", log);

    fs::remove(story);
    from = log.size();
    if (!chooseFirstRecent(dpy, window, program, log, shots / "recent_chosen_gone.png", deadline))
        return 1;
    if (!awaitAfter(program.out, "alert: \"story.dbx\" can't be found.", log, from, deadline))
        return fail("choosing a deleted document did not say it cannot be found", log);
    saveSettledWindowPNG(dpy, window, (shots / "recent_missing.png").string());
    if (!awaitAfter(program.out, "open recent: empty", log, from, deadline))
        return fail("the deleted document stays in Open Recent", log);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    std::printf("%s", log.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_recent_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    return runUnderXvfb(
        "/tmp/daubery-recent-e2e-XXXXXX",
        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
            if (!hasXTest(dpy)) return fail("the X server has no XTest");
            if (makeStory(dpy, displayName, bundle, home) != 0) return 1;
            if (openAtLaunch(dpy, displayName, bundle, shots, home) != 0) return 1;
            if (printAtLaunch(dpy, displayName, bundle, shots, home) != 0) return 1;
            return reopenAfterRestart(dpy, displayName, bundle, shots, home);
        },
        true);
}
