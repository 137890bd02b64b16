// End-to-end driver of taking a text off the picture with the text panel, in the program itself,
// under its own Xvfb:
//
//   e2e_textpanel_remove_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas and "Helo frend" typed
//    (textremove_typed).
// 2. Ctrl+Backspace takes the edited text away with a puff: the puff
//    shows over it (textremove_puff), then the canvas is empty there
//    (textremove_gone).
// 3. Ctrl+Z brings the text back where it was, edited (textremove_back).
// 4. The Help key puts the editing aside: the frame goes, the words stay
//    (textremove_help); a click ends help mode and the text is edited
//    again, its frame back (textremove_after_help).
// 5. Its words selected by a triple click and rubbed out by Backspace, a click on empty canvas takes the
//    emptied text away with a puff and makes no new one (textremove_emptied);
//    one Ctrl+Z brings it back with its words (textremove_unemptied).
// 6. The Picture menu's "Paint the Words into the Picture…" and the dialog's
//    button for the edited text (textremove_paintdialog): the words stay,
//    painted into the picture without their selection, their frame gone
//    (textremove_painted).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_menubar.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Box;
using e2e::textpanel::inkBox;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

constexpr int kTextX = 60, kTextY = 80;
// The Picture menu (the application menu first) and its "Paint the Words
// into the Picture…" (two items and a separator above it); the painting
// dialog's button for the edited object.
constexpr size_t kPictureMenu = 5;
constexpr int kPaintWordsItems = 2, kPaintWordsSeparators = 1;
const Area kFlattenButton{475, 350, 150, 56};
// Ink enough for the two words, and little enough for an empty canvas
// (the puff's last wisps aside).
constexpr size_t kWordsInk = 200, kNoInk = 10;

int drive(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    Run r("textremove_", dpy, shots);
    if (!r.start(displayName, bundle, home, {})) return 1;
    if (!r.openTextPanel()) return 1;

    // 1. A text typed.
    if (!r.placeText(kTextX, kTextY)) return 1;
    if (!typeText(dpy, "Helo frend")) return fail("the words cannot be typed");
    const auto inkNow = [&] {
        return inkBox(shotOf(dpy, r.window, r.canvas), r.canvas, false, r.placed.left,
                      r.placed.top, r.placed.right, r.placed.bottom);
    };
    // Both words: ink enough, as wide as they are.
    const auto wordsShow = [&] {
        const Box b = inkNow();
        return b.count >= kWordsInk && b.right - b.left >= 80;
    };
    if (!waitUntil(wordsShow, Clock::now() + std::chrono::seconds(10)))
        return fail("the typed words do not show", r.log);
    r.save(r.settledCanvas(), "typed");
    const size_t typedInk = inkNow().count;

    // 2. Ctrl+Backspace: the puff, then nothing.
    size_t from = r.log.size();
    chord(dpy, "BackSpace");
    if (!r.await("text panel: text removed with a puff", from))
        return fail("Ctrl+Backspace did not take the text away with a puff", r.log);
    r.save(shotOf(dpy, r.window, r.canvas), "puff");
    if (!waitUntil([&] { return inkNow().count <= kNoInk; }, Clock::now() + std::chrono::seconds(10)))
        return r.save(shotOf(dpy, r.window, r.canvas), "gone"),
               fail("the removed text stays drawn: " + std::to_string(inkNow().count) +
                        " pixels of ink where it was",
                    r.log);
    r.save(r.settledCanvas(), "gone");

    // 3. Ctrl+Z: the text back.
    chord(dpy, "z");
    if (!waitUntil(wordsShow, Clock::now() + std::chrono::seconds(10)))
        return r.save(shotOf(dpy, r.window, r.canvas), "back"),
               fail("Ctrl+Z did not bring the text back", r.log);
    r.save(r.settledCanvas(), "back");

    // 4. Help mode and back.
    const Pixels edited = r.settledCanvas();
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Insert"));
    if (!r.await("text panel: help mode, editing put aside", from))
        return fail("the Help key did not put the editing aside", r.log);
    if (!awaitChange(dpy, r.window, r.canvas, edited, Clock::now() + std::chrono::seconds(10)))
        return fail("the text's frame stayed in help mode", r.log);
    const Pixels inHelp = r.settledCanvas();
    r.save(inHelp, "help");
    if (!wordsShow()) return fail("the words went in help mode", r.log);
    from = r.log.size();
    click(dpy);
    if (!r.await("text panel: help mode over, editing again", from))
        return fail("the end of help mode did not edit the text again", r.log);
    if (!awaitChange(dpy, r.window, r.canvas, inHelp, Clock::now() + std::chrono::seconds(10)))
        return fail("the text's frame did not come back after help mode", r.log);
    r.save(r.settledCanvas(), "after_help");

    // 5. Emptied, clicked away, and back with its words.
    // A triple click selects the line, Backspace rubs it out.
    moveTo(dpy, r.window, r.canvas.left + r.placed.left + 40,
           r.canvas.top + (r.placed.top + r.placed.bottom) / 2);
    for (int i = 0; i < 3; ++i)
        click(dpy);
    r.rest();
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    if (!waitUntil([&] { return inkNow().count <= kNoInk; }, Clock::now() + std::chrono::seconds(10)))
        return fail("Backspace did not rub the words out", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, r.canvas.left + 300, r.canvas.top + 350);
    click(dpy);
    if (!r.await("text panel: text removed with a puff", from))
        return fail("a click on empty canvas did not take the emptied text away", r.log);
    r.rest();
    if (!waitUntil([&] { return inkNow().count <= kNoInk; }, Clock::now() + std::chrono::seconds(10)))
        return fail("the puff or the text stayed where the emptied text was", r.log);
    r.save(r.settledCanvas(), "emptied");
    if (r.log.find("text panel: new text at", from) != std::string::npos)
        return fail("the click that took the emptied text away made a new one", r.log);
    chord(dpy, "z");
    if (!waitUntil(wordsShow, Clock::now() + std::chrono::seconds(10)))
        return r.save(shotOf(dpy, r.window, r.canvas), "unemptied"),
               fail("one Ctrl+Z did not bring the emptied text back with its words", r.log);
    r.save(r.settledCanvas(), "unemptied");

    // 6. Painted into the picture.
    if (!revealBar(dpy, r.window, r.log)) return 1;
    const auto titles = titleSpans(dpy, r.window, 800);
    if (titles.size() <= kPictureMenu) return fail("the menu bar shows no Picture menu", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, (titles[kPictureMenu].first + titles[kPictureMenu].second) / 2, kBarRow);
    click(dpy);
    if (!r.await("menus: menu ", from)) return fail("a click on Picture pulls no menu down", r.log);
    moveTo(dpy, r.window, titles[kPictureMenu].first + 40,
           kFirstItemY + kPaintWordsItems * kItemHeight + kPaintWordsSeparators * kSeparatorHeight);
    const Pixels beforeDialog = shotOf(dpy, r.window, kFlattenButton);
    from = r.log.size();
    click(dpy);
    if (!r.await("menus: command 225", from))
        return fail("\"Paint the Words into the Picture\" was not chosen", r.log);
    if (!waitUntil([&] { return shotOf(dpy, r.window, kFlattenButton) != beforeDialog; },
                   Clock::now() + std::chrono::seconds(10)))
        return fail("the painting dialog did not show", r.log);
    saveSettledWindowPNG(dpy, r.window, (r.shots / "textremove_paintdialog.png").string());
    const Pixels framed = r.settledCanvas();
    from = r.log.size();
    moveTo(dpy, r.window, kFlattenButton.left + kFlattenButton.width / 2,
           kFlattenButton.top + kFlattenButton.height / 2);
    click(dpy);
    if (!r.await("text panel: painting into the picture (1600)", from))
        return fail("the dialog's button did not paint the edited text", r.log);
    r.rest();
    // The frame's band along the text's top goes; the words stay.
    const auto bandShows = [&] {
        const Box band = inkBox(shotOf(dpy, r.window, r.canvas), r.canvas, false, r.placed.left,
                                r.placed.top - 3, r.placed.right, r.placed.top + 14);
        return band.count > 200;
    };
    if (!waitUntil([&] { return !bandShows() && shotOf(dpy, r.window, r.canvas) != framed; },
                   Clock::now() + std::chrono::seconds(10)))
        return r.save(shotOf(dpy, r.window, r.canvas), "painted"),
               fail("the text's frame stayed after painting it into the picture", r.log);
    r.save(r.settledCanvas(), "painted");
    if (!wordsShow()) return fail("the words went when painted into the picture", r.log);
    // The words alone: the selection's highlight is not painted with them.
    if (inkNow().count > typedInk * 2)
        return fail("the selection was painted into the picture with the words", r.log);

    if (!closeProgram(dpy, r.window, r.program, r.log, Clock::now() + std::chrono::seconds(20)))
        return 1;
    std::printf("e2e: a text taken away by Ctrl+Backspace with a puff, brought back by Ctrl+Z, "
                "edited again after help mode, and once emptied taken away by a click and "
                "brought back with its words\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textpanel_remove_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-textremove-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return drive(dpy, displayName, argv[1], argv[2], home);
                        });
}
