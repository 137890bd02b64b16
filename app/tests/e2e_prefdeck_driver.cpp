// End-to-end driver of the preferences window, under its own Xvfb:
//
//   e2e_prefdeck_driver <bundle> <screenshot folder>
//
// 1. Grown-ups ▸ Preferences… by mouse opens the preferences window
//    (prefdeck_general.png).
// 2. A click on the Drawing page button shows that page, a click on "Play
//    tool sounds" unticks it (prefdeck_drawing.png), and OK closes the
//    window.
// 3. The user's preferences file remembers the Drawing page.
// 4. Reopened from the menu, the window shows the Drawing page with the box
//    unticked (prefdeck_reopened.png); Escape (Cancel) closes it, and the
//    program closes.
// Every child it starts is ended before it returns.

#include "platform/core/PropertyList.h"
#include "app/tests/e2e_menubar.h"

#include <filesystem>
#include <functional>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The window's content on the stage, as its interface file places it.
constexpr int kLeft = 120, kTop = 90;
constexpr unsigned kBackground = 0xFFF8E7;
// Points in the content: a bare corner, the Drawing page button, the tool
// sounds box, OK.
constexpr int kCornerX = kLeft + 6, kCornerY = kTop + 290;
constexpr int kDrawingX = kLeft + 20 + 96 + 48, kDrawingY = kTop + 27;
constexpr int kBoxX = kLeft + 50, kBoxY = kTop + 82;
constexpr int kPreferencesItemY = 107;
constexpr int kOKX = kLeft + 458, kOKY = kTop + 299;

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window) return 1;
    if (!readUntil(program.out, "menus: set 128\n", log, deadline))
        return fail("the paint zone's menus were not installed", log);
    if (!focusWindow(dpy, window, deadline)) return 1;
    moveTo(dpy, window, 400, 300);

    const auto windowShown = [&](bool shown) {
        return waitUntil([&] { return (windowColourAt(dpy, window, kCornerX, kCornerY) == kBackground) == shown; },
                         Clock::now() + std::chrono::seconds(15));
    };
    const auto openPreferences = [&](const char* shot) {
        moveTo(dpy, window, 400, 300);
        awaitIdle(dpy, window, Clock::now() + kInputTimeout);
        if (!revealBar(dpy, window, deadline)) {
            saveWindowPNG(dpy, window, (shots / shot).string());
            return fail("Control alone does not reveal the menu bar", log);
        }
        const std::vector<std::pair<int, int>> titles = titleSpans(dpy, window, 800);
        if (titles.size() < 2) return fail("the bar shows no Grown-ups menu", log);
        const int x = (titles[1].first + titles[1].second) / 2;
        // The fourth item, after three separators (About, Copy, Tell Us).
        const int y = kPreferencesItemY;
        if (!pullDown(dpy, window, program, log, x, x + 30, y, Clock::now() + std::chrono::seconds(10)))
            return fail("a press on Grown-ups does not pull its menu down", log);
        saveSettledWindowPNG(dpy, window, (shots / "prefdeck_menu.png").string());
        button(dpy, false);
        if (!windowShown(true)) {
            saveWindowPNG(dpy, window, (shots / shot).string());
            return fail("Grown-ups ▸ Preferences… does not show the preferences window", log);
        }
        saveSettledWindowPNG(dpy, window, (shots / shot).string());
        return 0;
    };
    const auto clickAt = [&](int x, int y) {
        moveTo(dpy, window, x, y);
        click(dpy);
        awaitInputTaken(dpy, window);
    };

    if (int err = openPreferences("prefdeck_general.png")) return err;
    const auto box = [&] { return windowRGB(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20); };
    const auto before = box();
    clickAt(kDrawingX, kDrawingY);
    if (!awaitAreaChange(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, before, Clock::now() + std::chrono::seconds(10)))
        return fail("the Drawing page button shows no other page", log);
    const auto drawing = settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5));
    clickAt(kBoxX, kBoxY);
    if (!awaitAreaChange(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, drawing, Clock::now() + std::chrono::seconds(10)))
        return fail("a click on Play tool sounds does not untick it", log);
    const auto unticked = settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5));
    saveSettledWindowPNG(dpy, window, (shots / "prefdeck_drawing.png").string());
    const size_t okFrom = log.size();
    clickAt(kOKX, kOKY);
    if (!windowShown(false)) return fail("OK does not close the preferences window", log);
    // The program takes the values and saves them.
    if (readLine(program.out, "Pictorion[info] preferences: wrote", log, Clock::now() + std::chrono::seconds(10), okFrom).empty())
        return fail("the values taken by OK were not saved", log);

    // The user's preferences file remembers the Drawing page.
    const auto holds = [&] {
        bool page = false;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(home / "config", error)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".plist") continue;
            std::function<void(const plat::ValueRef&)> walk = [&](const plat::ValueRef& d) {
                if (!d || !d->asDictionary()) return;
                if (auto v = d->get("Last Preferences Active Page"); v && v->asUTF8() == "2 Drawing") page = true;
                for (const auto& [key, inner] : *d->asDictionary()) walk(inner);
            };
            walk(plat::readPropertyListFile(entry.path()).value);
        }
        return page;
    };
    if (!waitUntil(holds, Clock::now() + std::chrono::seconds(15)))
        return fail("the preferences files do not remember the Drawing page", log);

    // Reopened from the menu (Control reveals the hidden bar again), the
    // window shows the Drawing page with tool sounds off; Escape cancels.
    if (int err = openPreferences("prefdeck_reopened.png")) return err;
    if (settledArea(dpy, window, kBoxX - 10, kBoxY - 10, 200, 20, Clock::now() + std::chrono::seconds(5)) != unticked)
        return fail("reopened, the window does not show the Drawing page with tool sounds off", log);
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!windowShown(false)) return fail("Escape does not close the preferences window", log);
    if (!closeProgram(dpy, window, program, log, deadline)) return 1;
    std::printf("%s", log.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "prefdeck", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
