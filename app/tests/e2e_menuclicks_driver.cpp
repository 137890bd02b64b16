// End-to-end driver of choosing from the program's menus by clicks, under
// its own Xvfb, logged in without the dialog:
//
//   e2e_menuclicks_driver <bundle> <screenshot folder>
//
// 1. Control alone reveals the menu bar. A click on the Edit title (press
//    and release there) leaves its menu down: the pointer moved onto Copy
//    lights it up (menuclicks_edit.png), and a second click chooses it.
// 2. The items with nothing behind them in a fresh build are dimmed, each
//    looked at in its menu pulled down by a click (menuclicks_<menu>.png),
//    and a click on each chooses nothing: Tell Us What You Think… (the
//    grown-ups' menu), Alphabet Text… (Edit) and every item of Help.
// 3. A click on a title, then a click outside the menu closes it without a
//    choice (Page Setup… in it is not dimmed); Copy chosen after every
//    dimmed item runs, and no dimmed item's command ran before it.
// 4. Control-Q and the question's "Quit" end the program with status 0.

#include "app/tests/e2e_menubar.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The menu bar's titles by their place: the application menu first.
enum Title { kGrownUps = 1, kFile = 2, kEdit = 3, kSlideShow = 6, kHelp = 8 };

int rowY(int items, int separators) {
    return kFirstItemY + items * kItemHeight + separators * kSeparatorHeight;
}

struct DimmedItem {
    Title title;
    const char* name;
    int items, separators; // the rows above it
    int code;              // its command, which must not run
};
// The grown-ups' menu as arranged: About, -, Copy the Pictures…, -, Tell
// Us…, -, Preferences…, -, Small Kids Mode, Someone Else….
const DimmedItem kDimmed[] = {
    {kGrownUps, "Tell Us What You Think", 2, 2, 320},
    {kEdit, "Alphabet Text", 9, 2, 224},
    {kHelp, "Daubery Guide", 0, 0, 237},
    {kHelp, "Show Me How", 1, 0, 250},
    {kHelp, "What's New", 2, 0, 244},
    {kHelp, "Make a Podcast", 3, 0, 245},
    {kHelp, "For Teachers", 4, 0, 246},
    {kHelp, "Ask Us for Help", 5, 1, 126},
};
// Copy in the Edit menu: Undo, Redo, -, Cut, then Copy.
constexpr int kCopyItems = 3, kCopySeparators = 1;
const char* const kMenuShots[] = {nullptr, "menuclicks_grownups.png", "menuclicks_file.png",
                                  "menuclicks_editmenu.png", nullptr, nullptr,
                                  "menuclicks_slideshow.png", nullptr, "menuclicks_help.png"};

struct Session {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    fs::path shots;
    std::vector<std::pair<int, int>> titles;

    int titleX(Title t) const {
        return (titles[size_t(t)].first + titles[size_t(t)].second) / 2;
    }
    void shot(const char* name) { saveWindowPNG(dpy, window, (shots / name).string()); }
};

// The strip of a menu row from the title's left edge, inside the narrowest
// menu.
std::vector<uint32_t> row(Session& s, Title t, int y) {
    return windowRGB(s.dpy, s.window, s.titles[size_t(t)].first, y - 6, 100, 12);
}

// Whether the row's text is drawn in the dimmed ink: none of it dark, some
// of it grey.
bool looksDimmed(const std::vector<uint32_t>& strip) {
    bool grey = false;
    for (uint32_t p : strip) {
        const unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (r < 0x70 && g < 0x70 && b < 0x90) return false;
        grey = grey || (r < 0xC8 && g < 0xC8 && b < 0xD0);
    }
    return grey;
}

// Waits for the row to show text, the same twice running (the menu is
// down and drawn); the row in `strip`.
bool awaitRowText(Session& s, Title t, int y, std::vector<uint32_t>& strip) {
    std::vector<uint32_t> last;
    return waitUntil(
        [&] {
            strip = row(s, t, y);
            const bool text = std::any_of(strip.begin(), strip.end(), [](uint32_t p) {
                return (p >> 16 & 0xFF) < 0xC8 && (p >> 8 & 0xFF) < 0xC8;
            });
            const bool same = text && strip == last;
            last = strip;
            return same;
        },
        Clock::now() + std::chrono::seconds(20), std::chrono::milliseconds(60));
}

// A click on the title: its menu is pulled down (the log says so).
bool clickTitle(Session& s, Title t) {
    if (!revealBar(s.dpy, s.window, s.log)) return false;
    const size_t from = s.log.size();
    moveTo(s.dpy, s.window, s.titleX(t), kBarRow);
    click(s.dpy);
    if (readLine(s.program.out, "menus: menu ", s.log, Clock::now() + std::chrono::seconds(20), from)
            .empty())
        return fail("a click on a title pulls no menu down", s.log), false;
    return true;
}

// The pointer moved onto the row lights it up: the menu is still down and
// follows the pointer with the button up.
bool hoverLights(Session& s, Title t, int y) {
    const std::vector<uint32_t> unlit = row(s, t, y);
    moveTo(s.dpy, s.window, s.titleX(t) + 30, y);
    return waitUntil([&] { return row(s, t, y) != unlit; }, Clock::now() + std::chrono::seconds(20));
}

// Copy chosen by a click on its title and a click on it; its command runs.
bool chooseCopy(Session& s, const char* shot) {
    if (!clickTitle(s, kEdit)) return false;
    const int y = rowY(kCopyItems, kCopySeparators);
    if (!hoverLights(s, kEdit, y)) {
        if (shot) s.shot(shot);
        return fail("after a click on its title the Edit menu does not follow the pointer",
                    s.log),
               false;
    }
    if (shot) s.shot(shot);
    const size_t from = s.log.size();
    click(s.dpy);
    if (readLine(s.program.out, "menus: command 203", s.log,
                 Clock::now() + std::chrono::seconds(20), from)
            .empty())
        return fail("a second click on Copy did not choose it", s.log), false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Session s;
    s.dpy = dpy;
    s.shots = shots;
    fs::create_directories(shots);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    s.window = startProgram(dpy, displayName, bundle, home, s.program, s.log, deadline);
    if (!s.window) return 1;
    if (!readUntil(s.program.out, "menus: set 128\n", s.log, deadline))
        return fail("the paint zone's menus were not installed", s.log);
    XSetInputFocus(dpy, s.window, RevertToParent, CurrentTime);
    if (!revealBar(s.dpy, s.window, s.log)) return 1;
    s.titles = titleSpans(dpy, s.window, 800);
    if (s.titles.size() != 9)
        return fail("the bar shows " + std::to_string(s.titles.size()) + " titles, not 9", s.log);

    // 1. A click on a title, a second click on an item.
    const size_t start = s.log.size();
    if (!chooseCopy(s, "menuclicks_edit.png")) return 1;

    // 2. The dimmed items: looked at, clicked, nothing chosen.
    Title shown = Title(0);
    for (const DimmedItem& item : kDimmed) {
        if (!clickTitle(s, item.title)) return 1;
        const int y = rowY(item.items, item.separators);
        moveTo(dpy, s.window, s.titleX(item.title) + 30, y);
        std::vector<uint32_t> strip;
        if (!awaitRowText(s, item.title, y, strip)) {
            s.shot("menuclicks_notdown.png");
            return fail(std::string("no menu is down to show ") + item.name, s.log);
        }
        if (item.title != shown && kMenuShots[item.title]) s.shot(kMenuShots[item.title]);
        shown = item.title;
        if (!looksDimmed(strip)) {
            s.shot("menuclicks_notdimmed.png");
            return fail(std::string(item.name) + " is not dimmed", s.log);
        }
        click(dpy);
    }
    // 3. A click outside a menu pulled down by a click closes it. Page
    // Setup… in it has its dialog.
    if (!clickTitle(s, kFile)) return 1;
    {
        // Read with the pointer on the title: the row is not lit.
        const int y = rowY(12, 3);
        std::vector<uint32_t> strip;
        if (!awaitRowText(s, kFile, y, strip)) return fail("no File menu is down", s.log);
        if (looksDimmed(strip)) {
            s.shot("menuclicks_pagesetup_dimmed.png");
            return fail("Page Setup is dimmed", s.log);
        }
    }
    moveTo(dpy, s.window, 400, 400);
    click(dpy);
    // Copy again: whatever the clicks before chose has run by now.
    if (!chooseCopy(s, nullptr)) return 1;
    for (const DimmedItem& item : kDimmed)
        if (item.code &&
            s.log.find("menus: command " + std::to_string(item.code) + "\n", start) !=
                std::string::npos)
            return fail(std::string("a click on the dimmed ") + item.name + " chose it", s.log);
    const size_t copies = [&] {
        size_t n = 0;
        for (size_t at = s.log.find("menus: command ", start); at != std::string::npos;
             at = s.log.find("menus: command ", at + 1))
            ++n;
        return n;
    }();
    if (copies != 2) return fail("a command ran that no click chose", s.log);
    if (s.log.find("alert: ", start) != std::string::npos)
        return fail("a dimmed item showed an alert", s.log);

    // 4. Control-Q quits through the question.
    const size_t quitFrom = s.log.size();
    tap(dpy, keycodeNamed(dpy, "q"), keycodeNamed(dpy, "Control_L"));
    const int status = awaitQuit(dpy, s.window, s.program, s.log, quitFrom, deadline);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("Control-Q did not end the program with status 0", s.log);
    std::printf("e2e: menus chosen by clicks; the dimmed items chose nothing\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "menuclicks", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            if (!hasXTest(dpy)) return 1;
            return run(dpy, displayName, args[0], args[1], home);
        });
}
