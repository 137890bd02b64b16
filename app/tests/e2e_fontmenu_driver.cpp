// End-to-end driver of the font menu in the program itself, under its own
// Xvfb, with "Loginless" set, the font menu's loader pointed at the
// stand-in font-image tool or at Glyphrun itself, made to crash on
// "DejaVu Sans Mono":
//
//   e2e_fontmenu_driver <font menu program> <tool> <screenshot folder>
//
// 1. The text button opens the text panel; a click on the canvas places a
//    text and "Hello" is typed, then selected by a double click.
// 2. The font button pops up the font menu, each name drawn in its font
//    (fontmenu_open.png); "DejaVu Sans Mono" is not in it.
// 3. The pointer rests on the menu's bottom band: the menu scrolls
//    (fontmenu_scrolled.png); Escape closes it without a choice.
// 4. Opened again, a click on "DejaVu Serif" restyles the text
//    (fontmenu_serif.png); "Fonts.Cache" marks "DejaVu Sans Mono" bad.
// 5. Started again: the menu comes from the cache, nothing is rendered
//    anew and the cache is not written again.
// Every child it starts is ended before it returns.

#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kTextButtonX = 74, kTextButtonY = 222;
constexpr int kFontButtonX = 190, kFontButtonY = 519;
constexpr int kTextX = 60, kTextY = 80;
const char* const kCrashing = "DejaVu Sans Mono";
const char* const kPicked = "DejaVu Serif";

struct Item {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The items the popup logged since `from`, by name, and its view.
bool readMenu(CanvasSession& s, size_t from, std::map<std::string, Item>& items, Item& view) {
    if (readLine(s.program.out, "font popup: open, ", s.log, Clock::now() + std::chrono::seconds(60),
                 from)
            .empty())
        return fail("the font button opened no font menu", s.log), false;
    items.clear();
    for (size_t at = s.log.find("font popup: item ", from); at != std::string::npos;
         at = s.log.find("font popup: item ", at + 1)) {
        const size_t end = s.log.find('\n', at);
        const std::string line = s.log.substr(at, end - at);
        Item item;
        size_t index = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "font popup: item %zu at %d %d %d %d: %n", &index, &item.left,
                        &item.top, &item.right, &item.bottom, &used) < 5 || used == 0)
            continue;
        items[line.substr(size_t(used))] = item;
    }
    const size_t open = s.log.find("font popup: open, ", from);
    const std::string line = s.log.substr(open, s.log.find('\n', open) - open);
    size_t count = 0;
    if (std::sscanf(line.c_str(), "font popup: open, %zu fonts, view %d %d %d %d", &count, &view.left,
                    &view.top, &view.right, &view.bottom) != 5)
        return fail("the font menu's view was not told: " + line, s.log), false;
    if (items.size() != count || count < 5)
        return fail("the font menu has " + std::to_string(items.size()) + " items", s.log), false;
    return true;
}

// The columns of the text's coloured ink on the canvas (the caret and the
// frame are black and blue): its first and last.
std::pair<int, int> inkColumns(const Pixels& p, const Area& a) {
    int first = -1, last = -1;
    for (int x = 0; x < a.width; ++x)
        for (int y = 0; y < a.height; ++y) {
            const uint32_t c = p[size_t(y) * size_t(a.width) + size_t(x)];
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (g > r + 60 && g > b + 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

// The dark pixels of an item: its name drawn.
size_t inkIn(CanvasSession& s, const Item& item) {
    const Area a{item.left, item.top, item.right - item.left, item.bottom - item.top};
    size_t n = 0;
    for (uint32_t c : shotOf(s.dpy, s.window, a))
        n += ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 200 ? 1 : 0;
    return n;
}

fs::path cacheFileIn(const fs::path& home) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(home / "cache", ec))
        if (e.path().filename() == "Fonts.Cache") return e.path();
    return {};
}

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool openFontMenu(CanvasSession& s, std::map<std::string, Item>& items, Item& view) {
    const size_t from = s.log.size();
    moveTo(s.dpy, s.window, kFontButtonX, kFontButtonY);
    click(s.dpy);
    return readMenu(s, from, items, view);
}

bool openTextPanel(CanvasSession& s) {
    const size_t from = s.log.size();
    moveTo(s.dpy, s.window, kTextButtonX, kTextButtonY);
    click(s.dpy);
    if (readLine(s.program.out, "text panel: open", s.log, Clock::now() + std::chrono::seconds(20),
                 from)
            .empty())
        return fail("the text button opened no text panel", s.log), false;
    return true;
}

int fontMenu(Display* dpy, const std::string& displayName, const std::string& exe,
             const std::string& tool, const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path toolLog = home / "tool.log";
    // Glyphrun itself, or the stand-in with its log.
    const bool realTool = fs::path(tool).filename() == "Glyphrun";
    CanvasSession s;
    if (!s.open(dpy, displayName, exe, home, shots, "fontmenu",
                {"DAUBERY_FONT_TOOL=" + tool, std::string("FONT_DOUBLE_CRASH=") + kCrashing,
                 std::string("GLYPHRUN_TEST_FAULT_ON=") + kCrashing,
                 "FONT_DOUBLE_LOG=" + toolLog.string()}))
        return 1;
    if (!focusWindow(dpy, s.window, Clock::now() + std::chrono::seconds(20))) return 1;

    // 1. A text, typed and selected.
    if (!openTextPanel(s)) return 1;
    size_t from = s.log.size();
    s.to(kTextX, kTextY);
    click(dpy);
    if (readLine(s.program.out, "text panel: new text at ", s.log,
                 Clock::now() + std::chrono::seconds(10), from)
            .empty())
        return fail("a click on the canvas placed no text", s.log);
    s.rest();
    typeLetters(dpy, "Hello");
    const Pixels typed = s.settledCanvas();
    const auto [typedLeft, typedRight] = inkColumns(typed, s.canvas);
    if (typedLeft < 0) return fail("the typed word does not show", s.log);
    awaitDoubleClickTimePassed();
    s.to((typedLeft + typedRight) / 2, kTextY + 20);
    click(dpy);
    click(dpy);
    s.rest();
    const Pixels selected = s.settledCanvas();
    if (selected == typed) return fail("the double click selected nothing to see", s.log);

    // 2. The menu, each name in its font.
    std::map<std::string, Item> items;
    Item view;
    if (!openFontMenu(s, items, view)) return 1;
    if (items.count(kCrashing)) return fail("the font the tool crashed on is in the menu", s.log);
    if (!items.count(kPicked)) return fail("DejaVu Serif is not in the menu", s.log);
    const Item serif = items[kPicked];
    if (serif.top < view.top || serif.bottom > view.bottom)
        return fail("DejaVu Serif opens outside the view", s.log);
    if (!waitUntil([&] { return inkIn(s, serif) > 40; }, Clock::now() + std::chrono::seconds(20)))
        return fail("DejaVu Serif's name is not drawn in the menu", s.log);
    saveSettledWindowPNG(dpy, s.window, (shots / "fontmenu_open.png").string());

    // 3. Resting on the bottom band, the menu scrolls.
    const Area top{view.left + 2, view.top + 20, view.right - view.left - 4, 60};
    const Pixels before = shotOf(dpy, s.window, top);
    moveTo(dpy, s.window, (view.left + view.right) / 2, view.bottom - 6);
    if (!awaitChange(dpy, s.window, top, before, Clock::now() + std::chrono::seconds(20)))
        return fail("the long font menu did not scroll", s.log);
    saveSettledWindowPNG(dpy, s.window, (shots / "fontmenu_scrolled.png").string());
    from = s.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(s.program.out, "font popup: closed, choice -1", s.log,
                 Clock::now() + std::chrono::seconds(10), from)
            .empty())
        return fail("Escape did not close the font menu", s.log);

    // 4. DejaVu Serif picked.
    if (!openFontMenu(s, items, view)) return 1;
    const Item again = items[kPicked];
    from = s.log.size();
    moveTo(dpy, s.window, (again.left + again.right) / 2, (again.top + again.bottom) / 2);
    click(dpy);
    if (readLine(s.program.out, std::string("text panel: font ") + kPicked, s.log,
                 Clock::now() + std::chrono::seconds(10), from)
            .empty())
        return fail("a click on DejaVu Serif did not choose it", s.log);
    s.rest();
    // The word in another face is another width.
    const auto restyled = [&] {
        const auto [left, right] = inkColumns(shotOf(dpy, s.window, s.canvas), s.canvas);
        return left >= 0 && std::abs((right - left) - (typedRight - typedLeft)) > 6;
    };
    if (!waitUntil(restyled, Clock::now() + std::chrono::seconds(20)))
        return fail("the text did not take DejaVu Serif", s.log);
    saveSettledWindowPNG(dpy, s.window, (shots / "fontmenu_serif.png").string());

    const fs::path cache = cacheFileIn(home);
    const plat::ValueRef read = cache.empty() ? nullptr : plat::readPropertyListFile(cache).value;
    const plat::ValueRef bad = read ? read->get(kCrashing) : nullptr;
    const plat::ValueRef mark = bad ? bad->get("Bad Font") : nullptr;
    if (!mark || mark->asInteger() != 1)
        return fail("Fonts.Cache does not mark DejaVu Sans Mono bad", s.log);
    if (!quitsCleanly(dpy, s.window, s.program, s.log)) return 1;

    // 5. Again, from the cache.
    struct stat written{};
    if (::stat(cache.c_str(), &written) != 0) return fail("Fonts.Cache went away");
    fs::remove(toolLog);
    CanvasSession t;
    if (!t.open(dpy, displayName, exe, home, shots, "fontmenu_again",
                {"DAUBERY_FONT_TOOL=" + tool, "FONT_DOUBLE_LOG=" + toolLog.string()}))
        return 1;
    if (!focusWindow(dpy, t.window, Clock::now() + std::chrono::seconds(20))) return 1;
    if (!openTextPanel(t)) return 1;
    if (!openFontMenu(t, items, view)) return 1;
    if (items.count(kCrashing)) return fail("the bad font came back", t.log);
    saveSettledWindowPNG(dpy, t.window, (shots / "fontmenu_again.png").string());
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(t.program.out, "font images: Glyphrun done, all from cache", t.log,
                 Clock::now() + std::chrono::seconds(30))
            .empty())
        return fail("started again, the tool did not fill the menu all from the cache", t.log);
    // The stand-in keeps a log of its own: nothing in it rendered anew.
    for (const std::string& line : lines(toolLog))
        if (line.starts_with("willRenderFont"))
            return fail("started again, the tool rendered a font anew: " + line, t.log);
    if (realTool && !lines(toolLog).empty()) return fail("the stand-in ran, not Glyphrun", t.log);
    if (!realTool && lines(toolLog).empty()) return fail("started again, no tool was asked", t.log);
    struct stat now{};
    if (::stat(cache.c_str(), &now) != 0 || now.st_ino != written.st_ino ||
        now.st_mtim.tv_nsec != written.st_mtim.tv_nsec || now.st_mtim.tv_sec != written.st_mtim.tv_sec)
        return fail("started again, Fonts.Cache was written anew", t.log);
    if (!closeProgram(dpy, t.window, t.program, t.log, Clock::now() + std::chrono::seconds(20)))
        return 1;
    std::printf("e2e: the font menu popped up with every name in its font, scrolled, restyled the "
                "text in DejaVu Serif, left out the font the tool crashed on, and came from the "
                "cache the second time\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "fontmenu", "<font menu program> <stand-in tool> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return fontMenu(dpy, displayName, args[0], args[1], args[2], home);
                      });
}
