// End-to-end driver of the program's menus, under its own Xvfb:
//
//   e2e_menus_driver <bundle> <screenshot folder>
//
// 1. The program starts (the null sound device: no sound alert is shown),
//    logs in without a dialog and switches to the paint zone, whose menu
//    set 128 it installs; the menu bar stays hidden.
// 2. Control pressed alone reveals the program's own menu bar
//    (menus_bar.png); a press on a title pulls its menu down (the
//    application menu, the first menu and File: menus_app.png,
//    menus_first.png, menus_file.png), a release on the title chooses
//    nothing and leaves the menu down, and Escape closes it.
// 3. In the Edit menu (menus_edit.png) a release on a disabled item (Select
//    All) chooses nothing and a release on an enabled one (Copy) runs it.
// 4. Shift-Control-O, the key of a disabled item (Add a Picture), does
//    nothing; Control-P, the key of an enabled one (Print), runs its command,
//    whose print dialog Escape cancels.
// 5. "About Daubery", the first item of the grown-ups' menu, chosen by
//    mouse shows the about box over the stage (menus_about.png); Escape
//    closes it and the stage shows again.
// 6. Control-Q asks the application to quit, and the program ends with
//    status 0.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_menubar.h"

#include <X11/keysym.h>

#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window) return 1;
    if (!readUntil(program.out, "menus: set 128\n", log, deadline))
        return fail("the paint zone's menus were not installed", log);
    if (!focusWindow(dpy, window, deadline)) return 1;
    moveTo(dpy, window, 400, 300);
    if (!awaitBar(dpy, window, false, deadline))
        return fail("the menu bar shows although menu-bar hiding is on", log);

    // Control alone reveals the bar.
    tap(dpy, keycodeNamed(dpy, "Control_L"));
    if (!awaitBar(dpy, window, true, Clock::now() + std::chrono::seconds(10))) {
        saveWindowPNG(dpy, window, (shots / "menus_bar.png").string());
        return fail("Control alone does not reveal the menu bar", log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "menus_bar.png").string());

    // The titles: the application menu, then the program's eight.
    const std::vector<std::pair<int, int>> titles = titleSpans(dpy, window, 800);
    if (titles.size() != 9)
        return fail("the bar shows " + std::to_string(titles.size()) + " titles, not 9", log);
    // The application menu, the arranged first menu and File pulled down
    // in turn, each released on its title.
    const std::pair<int, const char*> pulled[] = {
        {0, "menus_app.png"}, {1, "menus_first.png"}, {2, "menus_file.png"}};
    for (const auto& [title, shot] : pulled) {
        const int x = (titles[size_t(title)].first + titles[size_t(title)].second) / 2;
        moveTo(dpy, window, x, kBarRow);
        const unsigned under = windowColourAt(dpy, window, x, kFirstItemY);
        const size_t pressed = log.size();
        button(dpy, true);
        const bool opened = !readLine(program.out, "menus: menu ", log,
                                      Clock::now() + std::chrono::seconds(10), pressed)
                                 .empty();
        saveSettledWindowPNG(dpy, window, (shots / shot).string());
        const bool pulledDown = opened && windowColourAt(dpy, window, x, kFirstItemY) != under;
        button(dpy, false);
        if (!pulledDown) return fail(std::string("a press does not pull down ") + shot, log);
        // Released on its title the menu stays down for a click; Escape
        // closes it.
        tap(dpy, keycodeNamed(dpy, "Escape"));
        if (!waitUntil([&] { return windowColourAt(dpy, window, x, kFirstItemY) == under; },
                       deadline))
            return fail("Escape does not close the menu", log);
    }

    // By mouse in the Edit menu (Undo, Redo, -, Cut, Copy, Paste, Select
    // All): a disabled item chooses nothing, an enabled one runs.
    const int editX = (titles[3].first + titles[3].second) / 2;
    const auto itemY = [](int items, int separators) {
        return kFirstItemY + items * kItemHeight + separators * kSeparatorHeight;
    };
    const auto chooseFromEdit = [&](int y, const char* shot) {
        if (!pullDown(dpy, window, program, log, editX, editX + 30, y,
                      Clock::now() + std::chrono::seconds(10)))
            return false;
        if (shot) saveSettledWindowPNG(dpy, window, (shots / shot).string());
        button(dpy, false);
        return true;
    };
    if (!chooseFromEdit(itemY(5, 1), "menus_edit.png") || !chooseFromEdit(itemY(3, 1), nullptr))
        return fail("a press on Edit does not pull its menu down", log);
    if (!readUntil(program.out, "menus: command 203\n", log,
                   Clock::now() + std::chrono::seconds(10)))
        return fail("a release on Copy did not copy", log);
    if (log.find("menus: command 119") != std::string::npos)
        return fail("a release on the disabled Select All ran it", log);
    moveTo(dpy, window, 400, 300);

    // A disabled item's key does nothing; an enabled one's runs.
    const KeyCode control = keycodeNamed(dpy, "Control_L");
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    const size_t before = log.size();
    XTestFakeKeyEvent(dpy, shift, True, 0);
    tap(dpy, keycodeNamed(dpy, "o"), control);
    XTestFakeKeyEvent(dpy, shift, False, 0);
    tap(dpy, keycodeNamed(dpy, "p"), control);
    if (!readUntil(program.out, "menus: command 106\n", log,
                   Clock::now() + std::chrono::seconds(10)))
        return fail("Control-P did not print through its item", log);
    // The easel's print dialog came up: Escape cancels it.
    if (!readUntil(program.out, "print: the print dialog is shown", log,
                   Clock::now() + std::chrono::seconds(10)))
        return fail("Control-P showed no print dialog", log);
    tap(dpy, keycodeNamed(dpy, "Escape"));
    // All the keys did is logged once the program has taken them.
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    drainOutput(program.out, log);
    if (log.find("menus: command 116") != std::string::npos)
        return fail("the disabled item of Shift-Control-O ran", log);
    if (log.find("menus: command", before) != log.rfind("menus: command"))
        return fail("a menu command ran that was not chosen", log);

    // The about box from its menu item, closed with Escape; the bar shown
    // again with Control when the keys hid it.
    if (!revealBar(dpy, window, deadline))
        return fail("Control alone does not reveal the menu bar again", log);
    const int grownUpsX = (titles[1].first + titles[1].second) / 2;
    // What the screen shows where the about box will stand, before it opens.
    const unsigned underAbout = windowColourAt(dpy, window, 400, 300);
    if (!pullDown(dpy, window, program, log, grownUpsX, grownUpsX + 30, itemY(0, 0),
                  Clock::now() + std::chrono::seconds(10)))
        return fail("a press on Grown-ups does not pull its menu down", log);
    button(dpy, false);
    if (!readUntil(program.out, "menus: command 124\n", log,
                   Clock::now() + std::chrono::seconds(10)))
        return fail("a release on About Daubery did not run it", log);
    const auto aboutShown = [&](bool shown, Clock::time_point until) {
        return waitUntil(
            [&] { return (windowColourAt(dpy, window, 400, 300) != underAbout) == shown; }, until);
    };
    moveTo(dpy, window, 700, 560);
    if (!aboutShown(true, Clock::now() + std::chrono::seconds(10))) {
        saveWindowPNG(dpy, window, (shots / "menus_about.png").string());
        return fail("About Daubery does not show the about box", log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "menus_about.png").string());
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!aboutShown(false, Clock::now() + std::chrono::seconds(10)))
        return fail("Escape does not close the about box", log);

    // Control-Q quits through the application (the paint screen asks
    // first).
    const size_t quitFrom = log.size();
    tap(dpy, keycodeNamed(dpy, "q"), control);
    const int status = awaitQuit(dpy, window, program, log, quitFrom, deadline);
    readUntil(program.out, "shutdown: the program's fonts\n", log,
              Clock::now() + std::chrono::seconds(2));
    if (status == -1) return fail("Control-Q did not end the program", log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0", log);
    if (log.find("application: quit requested") == std::string::npos)
        return fail("the program did not quit through the application's quit request", log);
    if (log.find("alert: Daubery cannot make sounds") != std::string::npos)
        return fail("the null sound device showed the no-sound alert", log);
    std::printf("%s", log.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "menus", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], home);
        });
}
