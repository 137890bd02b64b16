// End-to-end driver of a slide's timing set in its dialog and seen in the
// show, in the program itself under its own Xvfb:
//
//   e2e_slide_timing_driver <bundle> <screenshot folder>
//
// 1. The child paints two pictures and adds each to the slide show
//    (Shift+Ctrl+A); the easel's slide-show button opens the builder.
// 2. Slide 1's time label ("7.0 sec") opens the timing dialog: the child
//    types 2 and presses Return; the label says "2.0 sec".
// 3. Slide 2's label: the child clicks "On a click" and OK; the label says
//    "click" (timing_*.png).
// 4. Slide 1's transition picture opens the transition dialog: the child
//    picks the fifth transition ("Push", with its own sound), previews it
//    (seen on the screen: transition_mid_preview.png) and presses Return.
// 5. Play: slide 1 comes on with that transition, then slide 2 by itself
//    after its two seconds; slide 2 waits for the click that ends the
//    show, and the builder is back.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
// The time label on each card's picture (the cards stand 130 apart).
constexpr int kCardStep = 130;
constexpr int kLabelX = 80, kLabelY = 90;
const Area kLabels{45, 78, 250, 24};
// The builder's play button.
constexpr int kPlayButtonX = 722, kPlayButtonY = 68;
// The timing dialog, centred on the stage: "On a click" and OK.
constexpr int kOnClickX = 260, kOnClickY = 293;
constexpr int kOKX = 510, kOKY = 486;
const Area kDialog{100, 80, 600, 440};
// Slide 1's transition picture; in the transition dialog, transition 5 of
// the first page and the preview button.
constexpr int kNoteX = 142, kNoteY = 48;
constexpr int kPushX = 134 + 5 * 76 + 35, kPushY = 176 + 28;
constexpr int kPreviewX = 215, kPreviewY = 408;
const Area kTransitionDialog{80, 70, 640, 460};
constexpr auto kWait = std::chrono::seconds(20);
constexpr auto kSlideWait = std::chrono::seconds(60);

// The timing dialog of slide `n` (1-based) opened from its card's label,
// drawn and settled.
bool openTiming(Display* dpy, Window window, Child& child, std::string& log, int n) {
    const size_t from = log.size();
    moveTo(dpy, window, kLabelX + (n - 1) * kCardStep, kLabelY);
    click(dpy);
    const std::string opened = "builder: slide dialog 1341 open for slide " + std::to_string(n);
    if (readLine(child.out, opened, log, Clock::now() + kWait, from).empty())
        return fail("slide " + std::to_string(n) + "'s label did not open the timing dialog", log),
               false;
    settled(dpy, window, kDialog, Clock::now() + kWait);
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=null"}))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);

    // 1. Two pictures in the slide show, and the builder.
    if (!e2e::show::strokesIntoBuilder(dpy, window, canvas, child, log, 2, 0.3)) return 1;
    size_t from = log.size();
    const Pixels labelsBefore = settled(dpy, window, kLabels, Clock::now() + kWait);

    // 2. Slide 1 waits two seconds: typed, and Return.
    if (!openTiming(dpy, window, child, log, 1)) return 1;
    saveSettledWindowPNG(dpy, window, (shots / "timing_dialog.png").string());
    from = log.size();
    typeLetters(dpy, "2");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(child.out, "builder: timing 2.0 s, advance 0", log, Clock::now() + kWait, from)
            .empty())
        return fail("typing 2 and Return did not give slide 1 two seconds", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    if (!awaitChange(dpy, window, kLabels, labelsBefore, Clock::now() + kWait))
        return fail("slide 1's label did not change", log);

    // 3. Slide 2 waits for a click: chosen by mouse, OK.
    const Pixels labelsBetween = settled(dpy, window, kLabels, Clock::now() + kWait);
    if (!openTiming(dpy, window, child, log, 2)) return 1;
    from = log.size();
    moveTo(dpy, window, kOnClickX, kOnClickY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "timing_on_a_click.png").string());
    moveTo(dpy, window, kOKX, kOKY);
    click(dpy);
    if (readLine(child.out, "builder: timing 7.0 s, advance 1", log, Clock::now() + kWait, from)
            .empty())
        return fail("\"On a click\" and OK did not make slide 2 wait for a click", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    if (!awaitChange(dpy, window, kLabels, labelsBetween, Clock::now() + kWait))
        return fail("slide 2's label did not change", log);
    settled(dpy, window, kLabels, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "timing_labels.png").string());

    // 4. Slide 1 comes on with a push: picked, previewed, Return.
    from = log.size();
    moveTo(dpy, window, kNoteX, kNoteY);
    click(dpy);
    if (readLine(child.out, "builder: slide dialog 1340 open for slide 1", log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("slide 1's transition picture did not open the transition dialog", log);
    settled(dpy, window, kTransitionDialog, Clock::now() + kWait);
    moveTo(dpy, window, kPushX, kPushY);
    click(dpy);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    settled(dpy, window, kTransitionDialog, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "transition_dialog.png").string());
    from = log.size();
    // The dialog's question, away from the button the press lights.
    const Area question{200, 128, 400, 40};
    const Pixels dialogShown = settled(dpy, window, question, Clock::now() + kWait);
    moveTo(dpy, window, kPreviewX, kPreviewY);
    // The press and release go without waiting for the program, which is
    // busy with the preview until it has played.
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    // The preview is seen: the dialog steps aside for the push.
    if (!awaitChange(dpy, window, question, dialogShown, Clock::now() + kWait))
        return fail("the preview did not show on the screen", log);
    saveWindowPNG(dpy, window, (shots / "transition_mid_preview.png").string());
    if (readLine(child.out, "builder: previewed transition 5 with sound 5", log,
                 Clock::now() + kWait, from)
            .empty())
        return fail("the preview did not play the push", log);
    settled(dpy, window, kTransitionDialog, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "transition_after_preview.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(child.out, "builder: transition 5, sound 5", log, Clock::now() + kWait, from)
            .empty())
        return fail("Return did not give slide 1 the push", log);

    // 5. The show: slide 1 pushes on, slide 2 comes by itself and waits
    // for the click.
    const size_t playAt = log.size();
    moveTo(dpy, window, kPlayButtonX, kPlayButtonY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (readLine(child.out, "slide show: transition \"Push\" with sound 5", log,
                 Clock::now() + kWait, playAt)
            .empty())
        return fail("slide 1 did not come on with the push", log);
    if (readLine(child.out, "slide show: slide 1 on show", log, Clock::now() + kWait, playAt).empty())
        return fail("the show did not start at slide 1", log);
    if (readLine(child.out, "slide show: slide 2 on show", log, Clock::now() + kSlideWait, playAt)
            .empty())
        return fail("slide 2 did not come after slide 1's two seconds", log);
    settled(dpy, window, canvas, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "timing_show_slide2.png").string());
    if (log.find("slide show: over", playAt) != std::string::npos)
        return fail("the show ended without the click slide 2 waits for", log);
    from = log.size();
    moveTo(dpy, window, canvas.x(0.5), canvas.y(0.5));
    click(dpy);
    if (readLine(child.out, "slide show: over", log, Clock::now() + kWait, from).empty())
        return fail("the click did not end the show after its last slide", log);
    if (readLine(child.out, "builder: open with 2 slides", log, Clock::now() + kWait, from).empty())
        return fail("the builder did not come back", log);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "slide_timing", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const int result = run(dpy, displayName, args[0], args[1], home);
            if (result == 0)
                std::printf("e2e: a slide's timing set in its dialog is kept by the show\n");
            return result;
        });
}
