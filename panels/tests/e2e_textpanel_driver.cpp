// End-to-end driver of the text button's panel in the program itself,
// under its own Xvfb, without the log-in dialog:
//
//   e2e_textpanel_driver <bundle> <screenshot folder>
//
// 1. The text button opens the text panel with its strip (textpanel_open).
// 2. A click on the canvas places a text; "Zoë's café" is typed, the
//    accented letters through keycodes mapped for the test
//    (textpanel_typed).
// 3. A drag from the end of the line back to the start of "café" selects
//    it; B and A+ make it bold and bigger (textpanel_styled), and the red
//    pot of the colour picker colours it red (textpanel_red).
// 4. End and more words typed: the lines wrap and the frame grows
//    (textpanel_wrapped).
// 5. The pencil button closes the panel (textpanel_closed); Ctrl+S and
//    Return save the picture, the window's close box quits.
// 6. Started again on the file: the canvas equals the one saved, pixel for
//    pixel (textpanel_reopened); the window's close box quits.
// Every child it starts is ended before it returns.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using namespace e2e::textpanel;

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Box;
using e2e::textpanel::inkBox;
using e2e::textpanel::isInk;
using e2e::textpanel::kRed;
using e2e::textpanel::near;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

// Places on the paint screen: the text and pencil buttons, the strip's
// bold and larger buttons, the colour swatch and the picker's red pot, and
// where the pointer rests (the floor, left of the page number).
constexpr int kPencilX = 30, kPencilY = 78;
constexpr int kSwatchX = 762, kSwatchY = 84;
constexpr int kRedPotX = 141, kRedPotY = 285;
// Where the text is placed, from the canvas's top-left.
constexpr int kTextX = 60, kTextY = 80;
const std::string kWords = "Zo\xC3\xAB's caf\xC3\xA9";
const std::string kMore = " and many more words that wrap";



// The widest run of ink-free columns inside the ink's box between the rows:
// the space between two words. Its first and last column.
std::pair<int, int> widestGap(const Pixels& p, const Area& a, const Box& b) {
    std::pair<int, int> best{-1, -1};
    int start = -1;
    for (int x = b.left; x <= b.right + 1; ++x) {
        bool ink = false;
        for (int y = b.top; y <= b.bottom && x <= b.right && !ink; ++y)
            ink = isInk(p[size_t(y) * size_t(a.width) + size_t(x)]);
        if (!ink && x <= b.right) {
            if (start < 0) start = x;
            continue;
        }
        if (start >= 0 && x - 1 - start > best.second - best.first) best = {start, x - 1};
        start = -1;
    }
    return best;
}

int writeAndReopen(Display* dpy, const std::string& displayName, const fs::path& bundle,
                   const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    if (!mapCharacters(dpy, {kWords, kMore})) return fail("no spare keycodes for the accents");
    Run r("textpanel_");
    r.dpy = dpy;
    r.shots = shots;
    if (!r.start(displayName, bundle, home, {})) return 1;

    // 1. The text panel.
    if (!r.openTextPanel()) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "textpanel_open.png").string());

    // 2. A text placed and typed.
    size_t from = r.log.size();
    moveTo(dpy, r.window, r.canvas.left + kTextX, r.canvas.top + kTextY);
    click(dpy);
    const std::string placed = readLine(r.program.out, "text panel: new text at ", r.log,
                                        Clock::now() + std::chrono::seconds(10), from);
    int left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(placed.c_str() + placed.find("at "), "at %d %d, %d x %d", &left, &top, &width,
                    &height) != 4)
        return fail("a click on the canvas placed no text", r.log);
    // From the click, or moved left to end 27 px inside the right edge.
    const bool fromClick = left == kTextX && left + width <= r.canvas.width - 27;
    const bool movedInside = left < kTextX && left + width == r.canvas.width - 27;
    if (top != kTextY || !(fromClick || movedInside))
        return fail("the new text is not at the click within 27 px of the right edge: " + placed,
                    r.log);
    r.rest();
    if (!typeText(dpy, kWords)) return fail("the words cannot be typed");
    const Pixels typed = r.settledCanvas();
    r.save(typed, "typed");
    const Box words = inkBox(typed, r.canvas, false, left, top, left + width, top + height);
    if (words.count < 200 || words.left < left || words.left > left + 10)
        return fail("the typed words do not show where the text was placed", r.log);

    // 3. "café" selected by a drag, then bold, bigger and red.
    const auto [gapFrom, gapTo] = widestGap(typed, r.canvas, words);
    if (gapFrom < 0) return fail("no space between the words", r.log);
    const int lineY = r.canvas.top + (words.top + words.bottom) / 2;
    moveTo(dpy, r.window, r.canvas.left + words.right + 4, lineY);
    button(dpy, true);
    for (int x = words.right + 4; x > gapTo; x -= 6)
        moveTo(dpy, r.window, r.canvas.left + x, lineY);
    moveTo(dpy, r.window, r.canvas.left + gapTo, lineY);
    button(dpy, false);
    r.rest();
    const Pixels selected = r.settledCanvas();
    r.save(selected, "selected");
    if (selected == typed) return fail("the drag selected nothing to see", r.log);

    from = r.log.size();
    moveTo(dpy, r.window, kBoldX, kStripY);
    click(dpy);
    if (!r.await("text panel: face 1 on", from)) return fail("B did not make the word bold", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, kSizeArrowsX, kUpperArrowY);
    click(dpy);
    // The next size of the list after the one the panel opened with.
    const std::string opened = readLine(r.program.out, "text panel: open, ", r.log,
                                        Clock::now() + std::chrono::seconds(1), 0);
    const int openSize = std::atoi(opened.c_str() + opened.rfind(' ') + 1);
    constexpr int kSizes[] = {7, 9, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 48, 72, 96};
    int larger = 0;
    for (int size : kSizes)
        if (!larger && size > openSize) larger = size;
    if (!r.await("text panel: size " + std::to_string(larger), from))
        return fail("the larger arrow did not make the word " + std::to_string(larger) + " pt",
                    r.log);
    r.rest();
    const Pixels styled = r.settledCanvas();
    r.save(styled, "styled");
    saveSettledWindowPNG(dpy, r.window, (shots / "textpanel_styled_window.png").string());

    moveTo(dpy, r.window, kSwatchX, kSwatchY);
    const auto redPotShown = [&] {
        return near(windowColourAt(dpy, r.window, kRedPotX, kRedPotY), kRed, 24);
    };
    if (!waitUntil(redPotShown, Clock::now() + std::chrono::seconds(20)))
        return fail("the colour picker did not open", r.log);
    moveTo(dpy, r.window, kRedPotX, kRedPotY);
    click(dpy);
    r.rest();
    if (!waitUntil([&] { return !redPotShown(); }, Clock::now() + std::chrono::seconds(20)))
        return fail("the colour picker did not close", r.log);
    const Pixels red = r.settledCanvas();
    r.save(red, "red");
    const Box redInk = inkBox(red, r.canvas, true, left, top, left + width, r.canvas.height);
    if (redInk.count < 100 || redInk.left < gapFrom)
        return fail("the red did not colour \"caf\xC3\xA9\" alone: " + std::to_string(redInk.count) +
                        " red pixels from column " + std::to_string(redInk.left),
                    r.log);
    // Bold and one size larger: wider than before.
    if ((redInk.right - redInk.left) * 10 < (words.right - gapTo) * 11)
        return fail("\"caf\xC3\xA9\" did not grow: " + std::to_string(words.right - gapTo) +
                        " columns before, " + std::to_string(redInk.right - redInk.left) + " after",
                    r.log);

    // 4. More words wrap; the frame grows with the lines.
    tap(dpy, keycodeNamed(dpy, "End"));
    if (!typeText(dpy, kMore)) return fail("the further words cannot be typed");
    const Pixels wrapped = r.settledCanvas();
    r.save(wrapped, "wrapped");
    const Box allRed = inkBox(wrapped, r.canvas, true, left, top, left + width, r.canvas.height);
    if (allRed.bottom - allRed.top < 2 * (redInk.bottom - redInk.top))
        return fail("the further words did not wrap onto another line", r.log);

    // 5. The panel closed, the picture saved.
    moveTo(dpy, r.window, kPencilX, kPencilY);
    click(dpy);
    r.rest();
    const Pixels closed = r.settledCanvas();
    r.save(closed, "closed");
    from = r.log.size();
    chord(dpy, "s");
    if (!r.await("easel: save dialog for ", from)) return fail("Ctrl+S showed no save dialog", r.log);
    awaitSettled(dpy, r.window, Clock::now() + std::chrono::seconds(20));
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved = readLine(r.program.out, "easel: saved ", r.log,
                                       Clock::now() + std::chrono::seconds(15), from);
    if (saved.empty()) return fail("the save dialog saved no picture", r.log);
    const std::string path = saved.substr(saved.find("easel: saved ") + 13);
    awaitSettled(dpy, r.window, Clock::now() + std::chrono::seconds(20));
    if (!closeProgram(dpy, r.window, r.program, r.log, Clock::now() + std::chrono::seconds(20)))
        return 1;

    // 6. Started on the file.
    Run again("textpanel_");
    again.dpy = dpy;
    again.shots = shots;
    if (!again.start(displayName, bundle, home, {path})) return 1;
    if (!again.await("easel: opened " + path, 0, 20))
        return fail("the program did not open " + path, again.log);
    again.rest();
    const bool same = awaitPicture(dpy, again.window, again.canvas, closed,
                                   Clock::now() + std::chrono::seconds(10));
    const Pixels reopened = shotOf(dpy, again.window, again.canvas);
    again.save(reopened, "reopened");
    if (!same)
        return fail("the reopened text differs from the one saved: " +
                        difference(closed, reopened, again.canvas),
                    again.log);
    if (!closeProgram(dpy, again.window, again.program, again.log,
                      Clock::now() + std::chrono::seconds(20)))
        return 1;
    std::printf("e2e: a text placed by the text panel, typed with accents, its last word made "
                "bold, bigger and red, wrapped as it grew, saved and reopened the same\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textpanel_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-textpanel-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return writeAndReopen(dpy, displayName, argv[1], argv[2], home);
                        });
}
