// End-to-end driver of the text panel's size and voice displays in the
// program itself, under its own Xvfb (the recording voice):
//
//   e2e_textpanel_popups_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas, "Big dog" typed and selected
//    by a drag; the size display shows the panel's size.
// 2. A click on the size display opens the list of sizes over it
//    (popups_sizes); a click two rows below the current one makes the
//    text that size: its ink grows (popups_bigger) and the display shows
//    the new size.
// 3. The smaller arrow steps back one size (popups_smaller); Ctrl+Z twice
//    gives the text its first size again (popups_undone).
// 4. By keyboard: the size list opened again, the down arrow twice and
//    Return choose the size two rows below (popups_keys shows the list
//    with its highlight moved).
// 5. The voice display opens the voices' list (popups_voices); a click on
//    a voice chooses it, and the arrows step through the voices.
// 6. The pointer resting on the bold button shows its hint (popups_hint).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::textpanel;
namespace fs = std::filesystem;

constexpr int kTextX = 60, kTextY = 80;
constexpr int kSizes[] = {7,  9,  10,  12,  14,  16,  18,  20,  22,  24,  28,  32,
                          36, 48, 72, 96, 120, 144, 168, 192, 240, 288, 336};

int indexOf(int size) {
    for (int i = 0; i < int(std::size(kSizes)); ++i)
        if (kSizes[i] == size) return i;
    return -1;
}

struct List {
    int left = 0, top = 0, right = 0, bottom = 0, rows = 0, first = 0;
};

bool parseList(const std::string& line, List* l) {
    return std::sscanf(line.c_str() + line.find(" at "), " at %d %d %d %d, rows %d, first %d", &l->left,
                       &l->top, &l->right, &l->bottom, &l->rows, &l->first) == 6;
}

int drive(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    Run r("popups_", dpy, shots);
    if (!r.start(displayName, bundle, home, {})) return 1;
    if (!r.openTextPanel()) return 1;
    const std::string opened = readLine(r.program.out, "text panel: open, ", r.log,
                                        Clock::now() + std::chrono::seconds(1), 0);
    const int firstSize = std::atoi(opened.c_str() + opened.rfind(' ') + 1);
    const int firstIndex = indexOf(firstSize);
    if (firstIndex < 0 || firstIndex + 2 >= int(std::size(kSizes)))
        return fail("the panel opened with a size off its list: " + opened, r.log);

    // 1. A text typed and selected.
    if (!r.placeText(kTextX, kTextY)) return 1;
    if (!typeText(dpy, "Big dog")) return fail("the words cannot be typed");
    // A drag over the words selects them.
    const Pixels unselected = r.settledCanvas();
    const Box words = r.textInk(unselected);
    const int lineY = r.canvas.top + (words.top + words.bottom) / 2;
    moveTo(dpy, r.window, r.canvas.left + words.right + 2, lineY);
    button(dpy, true);
    moveTo(dpy, r.window, r.canvas.left + (words.left + words.right) / 2, lineY);
    moveTo(dpy, r.window, r.canvas.left + words.left - 1, lineY);
    button(dpy, false);
    r.rest();
    const Pixels typed = r.settledCanvas();
    r.save(typed, "typed");
    const Box small = r.textInk(typed);
    const Pixels sizeShown = shotOf(dpy, r.window, kSizeDisplay);

    // 2. The size list, and a size two rows further down.
    size_t from = r.log.size();
    moveTo(dpy, r.window, kSizeDisplayX, kStripY);
    click(dpy);
    const std::string opening = readLine(r.program.out, "text panel: size list at ", r.log,
                                         Clock::now() + std::chrono::seconds(10), from);
    List list;
    if (opening.empty() || !parseList(opening, &list) || list.rows <= 0)
        return fail("a click on the size display opened no list", r.log);
    moveTo(dpy, r.window, (list.left + list.right) / 2, kStripY - 20);
    saveSettledWindowPNG(dpy, r.window, (shots / "popups_sizes.png").string());
    const int wanted = firstIndex + 2;
    const int rowY = list.top + (wanted - list.first) * list.rows + list.rows / 2;
    if (rowY < 0 || rowY >= 600) return fail("the wanted size is not on the list: " + opening, r.log);
    from = r.log.size();
    moveTo(dpy, r.window, (list.left + list.right) / 2, rowY);
    click(dpy);
    if (!r.await("text panel: size " + std::to_string(kSizes[wanted]), from))
        return fail("the size list's row did not set " + std::to_string(kSizes[wanted]) + " points",
                    r.log);
    r.rest();
    const Pixels bigger = r.settledCanvas();
    r.save(bigger, "bigger");
    const Box big = r.textInk(bigger, r.canvas.height);
    if (big.count <= small.count || big.right - big.left <= small.right - small.left)
        return fail("the text did not grow with the size chosen in the list", r.log);
    if (!waitUntil([&] { return shotOf(dpy, r.window, kSizeDisplay) != sizeShown; },
                   Clock::now() + std::chrono::seconds(10)))
        return fail("the size display did not show the new size", r.log);

    // 3. One size smaller by the arrow, then both steps undone.
    from = r.log.size();
    moveTo(dpy, r.window, kSizeArrowsX, kLowerArrowY);
    click(dpy);
    if (!r.await("text panel: size " + std::to_string(kSizes[wanted - 1]), from))
        return fail("the smaller arrow did not step back one size", r.log);
    r.rest();
    const Pixels stepped = r.settledCanvas();
    r.save(stepped, "smaller");
    const Box back = r.textInk(stepped, r.canvas.height);
    if (back.right - back.left >= big.right - big.left)
        return fail("the smaller arrow did not make the text smaller", r.log);
    // Both steps undone: the first size again.
    chord(dpy, "z");
    if (!awaitChange(dpy, r.window, r.canvas, stepped, Clock::now() + std::chrono::seconds(10)))
        return fail("Ctrl+Z did not take the arrow's step back", r.log);
    r.settledCanvas();
    chord(dpy, "z");
    const bool undone = waitUntil(
        [&] {
            const Box now = r.textInk(shotOf(dpy, r.window, r.canvas), r.canvas.height);
            return std::abs((now.right - now.left) - (small.right - small.left)) <= 3;
        },
        Clock::now() + std::chrono::seconds(10));
    r.save(r.settledCanvas(), "undone");
    if (!undone) return fail("Ctrl+Z did not give the text its first size again", r.log);

    // 4. The size list by keyboard.
    from = r.log.size();
    moveTo(dpy, r.window, kSizeDisplayX, kStripY);
    click(dpy);
    if (!r.await("text panel: size list at ", from))
        return fail("a second click on the size display opened no list", r.log);
    r.rest();
    const Pixels listShown = shotOf(dpy, r.window, r.canvas);
    tap(dpy, keycodeNamed(dpy, "Down"));
    tap(dpy, keycodeNamed(dpy, "Down"));
    if (!awaitChange(dpy, r.window, r.canvas, listShown, Clock::now() + std::chrono::seconds(10)))
        return fail("the down arrow did not move the list's highlight", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "popups_keys.png").string());
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!r.await("text panel: size " + std::to_string(kSizes[firstIndex + 2]), from))
        return fail("the down arrow twice and Return did not choose " +
                        std::to_string(kSizes[firstIndex + 2]) + " points",
                    r.log);

    // 5. The voices: the list, a choice, the arrows.
    from = r.log.size();
    moveTo(dpy, r.window, kVoiceDisplayX, kStripY);
    click(dpy);
    const std::string voices = readLine(r.program.out, "text panel: voice list at ", r.log,
                                        Clock::now() + std::chrono::seconds(10), from);
    List vl;
    if (voices.empty() || !parseList(voices, &vl))
        return fail("a click on the voice display opened no list", r.log);
    moveTo(dpy, r.window, (vl.left + vl.right) / 2, kStripY - 30);
    saveSettledWindowPNG(dpy, r.window, (shots / "popups_voices.png").string());
    const int voiceCount = (vl.bottom - vl.top) / std::max(vl.rows, 1);
    const int pick = voiceCount > 1 ? 1 : 0;
    from = r.log.size();
    moveTo(dpy, r.window, (vl.left + vl.right) / 2, vl.top + (pick - vl.first) * vl.rows + vl.rows / 2);
    click(dpy);
    if (!r.await("text panel: voice " + std::to_string(pick), from))
        return fail("the voice list's row chose no voice", r.log);
    r.rest();
    if (pick == 1) {
        from = r.log.size();
        moveTo(dpy, r.window, kVoiceArrowsX, kUpperArrowY);
        click(dpy);
        if (!r.await("text panel: voice 0", from)) return fail("the voice arrow did not step back", r.log);
        r.rest();
    }
    saveSettledWindowPNG(dpy, r.window, (shots / "popups_window.png").string());

    // 6. The bold button's hint.
    from = r.log.size();
    moveTo(dpy, r.window, kBoldX, kStripY);
    if (!r.await("help: hint 2299 shown", from, 15))
        return fail("the bold button showed no hint", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "popups_hint.png").string());
    r.rest();

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: from %d points the size list set %d and the arrow %d; the voice list and "
                "arrows chose voices\n",
                firstSize, kSizes[wanted], kSizes[wanted - 1]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textpanel_popups_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-textpopups-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return drive(dpy, displayName, argv[1], argv[2], home);
                        });
}
