// End-to-end driver of the text panel's justification and reading aloud in the program itself, under its own Xvfb (the recording voice):
//
//   e2e_textpanel_controls_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas and "Helo frend" typed
//    (textcontrols_typed).
// 2. The centre button centres the line: its ink moves right and lies
//    about as far from the text's left as from its right
//    (textcontrols_centred); flush right moves it to the right edge
//    (textcontrols_right); Ctrl+Z takes it back to the centre.
// 3. Read aloud: the button shows pressed while the voice reads
//    (textcontrols_reading) and comes back once the reading ended.
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e::textpanel;

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Box;
using e2e::textpanel::inkBox;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

// The read-aloud button's picture on the window.
constexpr int kTextX = 60, kTextY = 80;

int drive(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    Run r("textcontrols_", dpy, shots);
    if (!r.start(displayName, bundle, home, {})) return 1;
    if (!r.openTextPanel()) return 1;

    // 1. A text typed.
    size_t from = r.log.size();
    moveTo(dpy, r.window, r.canvas.left + kTextX, r.canvas.top + kTextY);
    click(dpy);
    const std::string placed = readLine(r.program.out, "text panel: new text at ", r.log,
                                        Clock::now() + std::chrono::seconds(10), from);
    int left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(placed.c_str() + placed.find("at "), "at %d %d, %d x %d", &left, &top, &width,
                    &height) != 4)
        return fail("a click on the canvas placed no text", r.log);
    r.rest();
    if (!typeText(dpy, "Helo frend")) return fail("the words cannot be typed");
    const Pixels typed = r.settledCanvas();
    r.save(typed, "typed");
    const auto inkOf = [&](const Pixels& p) {
        return inkBox(p, r.canvas, false, left, top, left + width, top + height);
    };
    const Box flushLeft = inkOf(typed);
    if (flushLeft.count < 200 || flushLeft.left > left + 10)
        return fail("the typed words do not show flush left where the text was placed", r.log);

    // 2. Centred, flush right, and the undo.
    from = r.log.size();
    moveTo(dpy, r.window, kCentreX, kStripY);
    click(dpy);
    if (!r.await("text panel: justification 0", from))
        return fail("the centre button did not centre", r.log);
    r.rest();
    const Pixels centred = r.settledCanvas();
    r.save(centred, "centred");
    const Box c = inkOf(centred);
    const int leftGap = c.left - left, rightGap = left + width - c.right;
    if (c.count < 200 || std::abs(leftGap - rightGap) > 12 || c.left <= flushLeft.left + 20)
        return fail("the line is not centred: " + std::to_string(leftGap) + " px from the left, " +
                        std::to_string(rightGap) + " from the right",
                    r.log);
    from = r.log.size();
    moveTo(dpy, r.window, kRightX, kStripY);
    click(dpy);
    if (!r.await("text panel: justification 1", from))
        return fail("the right button did not set the line flush right", r.log);
    r.rest();
    const Pixels right = r.settledCanvas();
    r.save(right, "right");
    const Box rb = inkOf(right);
    if (rb.count < 200 || left + width - rb.right > 12)
        return fail("the line is not flush right", r.log);
    // The line's ink starts where the centred one did (the caret, which
    // blinks, may stand elsewhere; the spelling mark under "Helo", 2 px
    // left of its letters, may come later).
    const auto centredAgain = [&] {
        const Box now = inkOf(shotOf(dpy, r.window, r.canvas));
        return now.count >= 200 && std::abs(now.left - c.left) <= 4;
    };
    chord(dpy, "z");
    r.rest();
    if (!waitUntil(centredAgain, Clock::now() + std::chrono::seconds(10)))
        return r.save(shotOf(dpy, r.window, r.canvas), "undone"),
               fail("Ctrl+Z did not centre the line again: its ink from " +
                        std::to_string(inkOf(shotOf(dpy, r.window, r.canvas)).left) +
                        ", centred from " + std::to_string(c.left),
                    r.log);

    // 3. Read aloud, shown pressed while it reads.
    const Pixels idleButton = shotOf(dpy, r.window, kReadButton);
    from = r.log.size();
    moveTo(dpy, r.window, kReadX, kStripY);
    click(dpy);
    if (!r.await("text panel: reading 10 bytes", from))
        return fail("the read-aloud button read nothing", r.log);
    r.rest();
    const auto buttonIs = [&](const Pixels& want) {
        return shotOf(dpy, r.window, kReadButton) == want;
    };
    // Pressed while it reads; a reading that was over before the driver
    // looked says so in the log, which is read on meanwhile.
    const auto readingStopped = [&] {
        drainOutput(r.program.out, r.log);
        return r.log.find("text panel: reading stopped", from) != std::string::npos;
    };
    const bool pressed = waitUntil([&] { return !buttonIs(idleButton) || readingStopped(); },
                                   Clock::now() + std::chrono::seconds(20));
    if (!pressed) return fail("the read-aloud button does not show pressed while reading", r.log);
    savePixels(shotOf(dpy, r.window, kReadButton), kReadButton,
               shots / "textcontrols_reading.png");
    if (!r.await("text panel: reading stopped", from, 20))
        return fail("the reading never ended", r.log);
    if (!waitUntil([&] { return buttonIs(idleButton); }, Clock::now() + std::chrono::seconds(10)))
        return fail("the read-aloud button stayed pressed after the reading", r.log);

    if (!closeProgram(dpy, r.window, r.program, r.log, Clock::now() + std::chrono::seconds(20)))
        return 1;
    std::printf("e2e: a text centred, set flush right and back, read aloud with the button pressed\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textpanel_controls_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-textcontrols-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return drive(dpy, displayName, argv[1], argv[2], home);
                        });
}
