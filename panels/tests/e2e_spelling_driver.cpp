// End-to-end driver of spelling as you type on the paint screen, in the
// program itself under its own Xvfb, without the log-in dialog:
//
//   e2e_spelling_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas, and "A happy teh cat" typed.
//    While "teh" is typed nothing is underlined (spelling_typing); after
//    the space it is underlined in red, "happy" and "cat" are not
//    (spelling_marked).
// 2. Sounds > Check Spelling as You Type, switched off by mouse, takes the
//    underline away (spelling_off); switched on again, it is back.
// 3. A right-click on "teh" shows its spelling menu with "the" in bold at
//    the top (spelling_guesses); choosing it replaces the word
//    (spelling_replaced), the underline goes.
// 4. Ctrl+Z brings "teh" back; Ctrl+Z again takes the new text away with
//    all its typing in one step: the canvas is as it was before the click
//    (spelling_undone).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

constexpr int kTextX = 60, kTextY = 80;
// Sounds is the eighth title; Check Spelling as You Type its sixth item,
// after one separator.
constexpr int kSoundsTitle = 7;
constexpr int kSpellingItemY = kFirstItemY + 4 * kItemHeight + kSeparatorHeight;
constexpr uint32_t kMarkRed = 0xFF0000;


// The columns of the canvas that show the marks' red: first and last,
// (-1, -1) when none.
std::pair<int, int> redColumns(const Pixels& p, const Area& a) {
    std::pair<int, int> cols{-1, -1};
    for (size_t i = 0; i < p.size(); ++i) {
        if ((p[i] & 0xFFFFFF) != kMarkRed) continue;
        const int x = int(i % size_t(a.width));
        if (cols.first < 0 || x < cols.first) cols.first = x;
        cols.second = std::max(cols.second, x);
    }
    return cols;
}

// The first and last columns of the text's coloured ink (the picker's
// colour; not the frame's grey dashes nor the marks' red) in the rows.
std::pair<int, int> inkColumns(const Pixels& p, const Area& a, int top, int bottom) {
    std::pair<int, int> cols{-1, -1};
    for (int y = top; y < bottom && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t c = p[size_t(y) * size_t(a.width) + size_t(x)] & 0xFFFFFF;
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (c == kMarkRed || std::max({r, g, b}) - std::min({r, g, b}) < 100) continue;
            if (cols.first < 0 || x < cols.first) cols.first = x;
            cols.second = std::max(cols.second, x);
        }
    return cols;
}

bool switchSpelling(Run& r, const char* shot, bool on) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    if (!revealBar(r.dpy, r.window, deadline)) return fail("the menu bar did not show", r.log), false;
    const auto titles = titleSpans(r.dpy, r.window, 800);
    if (titles.size() <= size_t(kSoundsTitle)) return fail("no Sounds menu", r.log), false;
    const int titleX = (titles[kSoundsTitle].first + titles[kSoundsTitle].second) / 2;
    const size_t from = r.log.size();
    if (!pullDown(r.dpy, r.window, r.program, r.log, titleX, titles[kSoundsTitle].first + 40,
                  kSpellingItemY, deadline))
        return fail("the Sounds menu did not come down", r.log), false;
    saveSettledWindowPNG(r.dpy, r.window, (r.shots / shot).string());
    button(r.dpy, false);
    if (!r.await(std::string("text: spelling ") + (on ? "on" : "off") + " in 1 texts", from))
        return fail("Check Spelling as You Type did not reach the text", r.log), false;
    r.rest();
    return true;
}

int spelling(Display* dpy, const std::string& displayName, const fs::path& bundle,
             const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    Run r("spelling_");
    r.dpy = dpy;
    r.shots = shots;
    if (!r.start(displayName, bundle, home, {})) return 1;

    // 1. A text placed and typed.
    if (!r.openTextPanel()) return 1;
    const Pixels before = r.settledCanvas();
    if (!r.placeText(kTextX, kTextY)) return 1;
    typeText(dpy, "A happy teh");
    const Pixels typing = r.settledCanvas();
    r.save(typing, "typing");
    if (redColumns(typing, r.canvas).first >= 0)
        return fail("the word being typed is underlined already", r.log);
    typeText(dpy, " cat");
    const Pixels marked = r.settledCanvas();
    r.save(marked, "marked");
    const auto red = redColumns(marked, r.canvas);
    const auto ink = inkColumns(marked, r.canvas, kTextY + 12, kTextY + 52);
    if (red.first < 0) return fail("\"teh\" is not underlined", r.log);
    const int width = ink.second - ink.first;
    // "A happy " is about half the line, " cat" its last quarter.
    if (red.first < ink.first + width * 2 / 5 || red.second > ink.second - width / 10)
        return fail("the underline is not under \"teh\" alone: " + std::to_string(red.first) +
                        " to " + std::to_string(red.second) + " in " + std::to_string(ink.first) +
                        " to " + std::to_string(ink.second),
                    r.log);

    // 2. Switched off and on again by the menu.
    if (!switchSpelling(r, "spelling_menu.png", false)) return 1;
    const Pixels off = r.settledCanvas();
    r.save(off, "off");
    if (redColumns(off, r.canvas).first >= 0)
        return fail("switching spelling off left the underline", r.log);
    if (!switchSpelling(r, "spelling_menu_again.png", true)) return 1;
    const Pixels on = r.settledCanvas();
    if (redColumns(on, r.canvas) != red) return fail("switched on again, \"teh\" is not marked", r.log);

    // 3. The spelling menu of "teh": its first item, the guess, chosen.
    const int tehX = r.canvas.left + (red.first + red.second) / 2;
    const int tehY = r.canvas.top + kTextY + 40;
    moveTo(dpy, r.window, tehX, tehY);
    const Pixels beforeMenu = shotOf(dpy, r.window, r.canvas);
    XTestFakeButtonEvent(dpy, 3, True, 0);
    XSync(dpy, False);
    const bool shown = awaitChange(dpy, r.window, r.canvas, beforeMenu,
                                   Clock::now() + std::chrono::seconds(10));
    moveTo(dpy, r.window, tehX + 30, tehY + 9);
    saveSettledWindowPNG(dpy, r.window, (shots / "spelling_guesses.png").string());
    XTestFakeButtonEvent(dpy, 3, False, 0);
    XSync(dpy, False);
    if (!shown) return fail("a right-click on \"teh\" showed no menu", r.log);
    // The menu stays open after the right button's release: a click on the
    // guess chooses it.
    click(dpy);
    r.rest();
    const bool replaced = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) { return redColumns(p, r.canvas).first < 0; },
        Clock::now() + std::chrono::seconds(10));
    const Pixels corrected = r.settledCanvas();
    r.save(corrected, "replaced");
    if (!replaced) return fail("choosing the guess did not replace \"teh\"", r.log);

    // 4. Undone: "teh" again, then the text gone.
    tap(dpy, keycodeNamed(dpy, "z"), keycodeNamed(dpy, "Control_L"));
    // "teh" selected again, as before the choice, and marked.
    const bool back = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) { return redColumns(p, r.canvas) == red; },
        Clock::now() + std::chrono::seconds(10));
    r.save(r.settledCanvas(), "teh_again");
    if (!back) return fail("Ctrl+Z did not bring \"teh\" back", r.log);
    tap(dpy, keycodeNamed(dpy, "z"), keycodeNamed(dpy, "Control_L"));
    const bool gone = awaitPicture(dpy, r.window, r.canvas, before, Clock::now() + std::chrono::seconds(10));
    const Pixels undone = r.settledCanvas();
    r.save(undone, "undone");
    if (!gone)
        return fail("Ctrl+Z did not take the new text away: " +
                        difference(before, undone, r.canvas),
                    r.log);
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: \"teh\" underlined in red once typed, \"happy\" and \"cat\" not; the menu "
                "switched the underline off and on; one undo took the text and its typing away\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_spelling_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-spelling-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return spelling(dpy, displayName, argv[1], argv[2], home);
                        });
}
