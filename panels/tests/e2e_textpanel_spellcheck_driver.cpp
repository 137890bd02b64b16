// End-to-end driver of the spelling check in the program itself, under its
// own Xvfb:
//
//   e2e_textpanel_spellcheck_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas and "Helo frend is here"
//    typed: "Helo" and "frend" are marked.
// 2. A right-click on "here" and "Check the Spelling…" of its menu open the
//    spelling check on "Helo" (spellcheck_helo): the field holds its whole
//    text selected, so "Hello" typed and Return change it; the check goes
//    on after the new word, at "frend".
// 3. Close before the end asks whether to go on; "Go on" shows
//    the window again. A click in the field, Ctrl+A, "friend" typed and a
//    click on Change finish the check: the buttons greyed, Close the
//    default (spellcheck_finished); Return closes the window. The text
//    reads "Hello friend is here", no word marked (spellcheck_text).
// 4. A second check finds nothing: only the end alert shows, ended
//    with its OK (spellcheck_end).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::textpanel;
namespace fs = std::filesystem;

constexpr int kTextX = 60, kTextY = 80;
constexpr uint32_t kMarkRed = 0xFF0000;
// The spelling check window's content on the screen, and its controls'
// middles.
constexpr int kDialogLeft = 190, kDialogTop = 150;
constexpr int kChangeX = kDialogLeft + 341, kChangeY = kDialogTop + 67;
constexpr int kCloseX = kDialogLeft + 341, kCloseY = kDialogTop + 231;
constexpr int kFieldX = kDialogLeft + 141, kFieldY = kDialogTop + 64;
// The menu of a correctly spelt word: its eighth item, below two
// separators, is the spelling check.
constexpr int kCheckItemDown = 5 * 18 + 2 * 8 + 9;

// The alert's button with the label pressed; false after saying why.
bool answerAlert(Run& r, const std::string& label, size_t from, const char* shot,
                 const fs::path& shots) {
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(r.program, r.log, label, x, y, labels, Clock::now() + std::chrono::seconds(10),
                         from))
        return fail("no alert with \"" + label + "\" showed (buttons: " + labels + ")", r.log), false;
    saveSettledWindowPNG(r.dpy, r.window, (shots / shot).string());
    moveTo(r.dpy, r.window, x, y);
    click(r.dpy);
    return true;
}

bool anyMark(const Pixels& p) {
    for (uint32_t c : p)
        if ((c & 0xFFFFFF) == kMarkRed) return true;
    return false;
}

// Opens the spelling check from the menu of the text's last word.
bool openCheck(Run& r, int lastInkX) {
    const int x = r.canvas.left + lastInkX - 8, y = r.canvas.top + (r.placed.top + r.placed.bottom) / 2;
    moveTo(r.dpy, r.window, x, y);
    const Pixels before = shotOf(r.dpy, r.window, r.canvas);
    XTestFakeButtonEvent(r.dpy, 3, True, 0);
    XSync(r.dpy, False);
    const bool shown = awaitChange(r.dpy, r.window, r.canvas, before, Clock::now() + std::chrono::seconds(10));
    XTestFakeButtonEvent(r.dpy, 3, False, 0);
    XSync(r.dpy, False);
    if (!shown) return fail("a right-click on the last word showed no menu", r.log), false;
    moveTo(r.dpy, r.window, x + 40, y + kCheckItemDown);
    click(r.dpy);
    return true;
}

int drive(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    Run r("spellcheck_", dpy, shots);
    if (!r.start(displayName, bundle, home, {})) return 1;
    if (!r.openTextPanel()) return 1;

    // 1. The words typed; the misspelled ones marked once the caret leaves.
    if (!r.placeText(kTextX, kTextY)) return 1;
    if (!typeText(dpy, "Helo frend is here")) return fail("the words cannot be typed");
    r.rest();
    const Pixels typed = r.settledCanvas();
    r.save(typed, "typed");
    if (!anyMark(typed)) return fail("no word is marked misspelled", r.log);
    const Box ink = r.textInk(typed);

    // 2. The check on "Helo"; "Hello" typed over the field and Return.
    size_t from = r.log.size();
    if (!openCheck(r, ink.right)) return 1;
    if (!r.await("spelling check: \"Helo\" at 0", from))
        return fail("the spelling check did not show \"Helo\"", r.log);
    if (!r.await("spelling check: open", from)) return fail("the spelling check window did not open", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "spellcheck_helo.png").string());
    from = r.log.size();
    if (!typeText(dpy, "Hello")) return fail("the replacement cannot be typed");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!r.await("spelling check: changed to \"Hello\"", from))
        return fail("Return did not change \"Helo\" to \"Hello\"", r.log);
    // After the new word, not inside it.
    if (!r.await("spelling check: \"frend\" at 6", from))
        return fail("the check did not go on at \"frend\" after \"Hello\"", r.log);

    // 3. Closed early, continued, "friend" by mouse and keyboard.
    from = r.log.size();
    moveTo(dpy, r.window, kCloseX, kCloseY);
    click(dpy);
    if (!answerAlert(r, "Go on", from, "spellcheck_ask.png", shots)) return 1;
    if (!r.await("spelling check: asked to go on, answer 16", from))
        return fail("CONTINUE did not go on with the check", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, kFieldX, kFieldY);
    click(dpy);
    tap(dpy, keycodeNamed(dpy, "a"), keycodeNamed(dpy, "Control_L"));
    if (!typeText(dpy, "friend")) return fail("the replacement cannot be typed");
    moveTo(dpy, r.window, kChangeX, kChangeY);
    click(dpy);
    if (!r.await("spelling check: changed to \"friend\"", from))
        return fail("Change did not change \"frend\" to \"friend\"", r.log);
    if (!r.await("spelling check: finished", from)) return fail("the check did not finish", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "spellcheck_finished.png").string());
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!r.await("spelling check: closed", from)) return fail("Return did not close the finished check", r.log);
    r.rest();
    const Pixels corrected = r.settledCanvas();
    r.save(corrected, "text");
    if (anyMark(corrected)) return fail("a word is still marked after the check", r.log);
    const Box after = r.textInk(corrected);
    if (after.right <= ink.right) return fail("the corrected words are not longer", r.log);

    // 4. Nothing left to change: only the end alert.
    from = r.log.size();
    if (!openCheck(r, after.right)) return 1;
    if (!r.await("spelling check: nothing misspelled", from))
        return fail("a second check did not find the text spelt right", r.log);
    if (!answerAlert(r, "OK", from, "spellcheck_end.png", shots)) return 1;
    if (!r.await("spelling check: closed", from)) return fail("the end alert did not end", r.log);

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the spelling check changed \"Helo\" by keyboard and \"frend\" by mouse after "
                "going on, finished greyed, and a second check showed only the end alert\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textpanel_spellcheck_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-spellcheck-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return drive(dpy, displayName, argv[1], argv[2], home);
                        });
}
