// End-to-end driver of one transition given to every slide and taken back
// in one step, in the program itself under its own Xvfb:
//
//   e2e_builder_transitions_driver <bundle> <screenshot folder>
//
// 1. The child paints three pictures and adds each to the slide show
//    (Shift+Ctrl+A); the easel's slide-show button opens the builder with
//    the three cards, each with its transition picture
//    (transitions_before.png).
// 2. Slide 1's transition picture opens the transition dialog: she picks
//    the fifth transition ("Push"), clicks "All the pictures"
//    (transitions_all_chosen.png) and OK.
// 3. Every card's transition picture changes to the push's, the same on
//    all three (transitions_all.png).
// 4. Ctrl+Z once: every card shows its own picture again, as before
//    (transitions_undone.png); Ctrl+Q and Don't Save end the program.
// Every wait is for a log line or the screen; every child it starts is
// ended before it returns.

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

constexpr int kRestX = 620, kRestY = 540;
constexpr int kCards = 3;
// Slide 1's note, which opens its transition dialog; the small transition
// picture in each card's corner (the cards stand 130 apart).
constexpr int kCardStep = 130;
constexpr int kNoteX = 142, kNoteY = 48;
Area noteOf(int card) { return Area{133 + card * kCardStep, 82, 16, 16}; }
// The transition dialog: the fifth transition of its first page, "All the
// pictures" and OK.
const Area kTransitionDialog{80, 70, 640, 460};
constexpr int kPushX = 134 + 5 * 76 + 35, kPushY = 176 + 28;
constexpr int kAllX = 470, kAllY = 408;
constexpr int kOKX = 510, kOKY = 482;
constexpr auto kWait = std::chrono::seconds(30);

// The cards' transition pictures as they stand now, settled.
std::vector<Pixels> notes(Display* dpy, Window window) {
    std::vector<Pixels> shown;
    for (int card = 0; card < kCards; ++card) shown.push_back(settled(dpy, window, noteOf(card), Clock::now() + kWait));
    return shown;
}

// Waits until every card's picture is `want`'s; false at the deadline.
bool awaitNotes(Display* dpy, Window window, const std::vector<Pixels>& want) {
    for (int card = 0; card < kCards; ++card)
        if (!awaitPicture(dpy, window, noteOf(card), want[size_t(card)], Clock::now() + kWait)) return false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log, window,
                   canvas, {"DAUBERY_AUDIO=null"}))
        return 1;
    moveTo(dpy, window, 20, 40);

    // 1. Three pictures in the show, and the builder.
    if (!e2e::show::strokesIntoBuilder(dpy, window, canvas, child, log, kCards, 0.25)) return 1;
    moveTo(dpy, window, kRestX, kRestY);
    const std::vector<Pixels> before = notes(dpy, window);
    saveSettledWindowPNG(dpy, window, (shots / "transitions_before.png").string());

    // 2. Slide 1's transition picture: the push, for all the pictures, OK.
    size_t from = log.size();
    moveTo(dpy, window, kNoteX, kNoteY);
    click(dpy);
    if (readLine(child.out, "builder: slide dialog 1340 open for slide 1", log, Clock::now() + kWait, from)
            .empty())
        return fail("slide 1's transition picture did not open the transition dialog", log);
    settled(dpy, window, kTransitionDialog, Clock::now() + kWait);
    moveTo(dpy, window, kPushX, kPushY);
    click(dpy);
    const Pixels allOff = settled(dpy, window, Area{kAllX - 120, kAllY - 20, 240, 40}, Clock::now() + kWait);
    moveTo(dpy, window, kAllX, kAllY);
    click(dpy);
    moveTo(dpy, window, kRestX + 100, kRestY + 40);
    if (!awaitChange(dpy, window, Area{kAllX - 120, kAllY - 20, 240, 40}, allOff, Clock::now() + kWait))
        return fail("\"All the pictures\" did not light up", log);
    saveSettledWindowPNG(dpy, window, (shots / "transitions_all_chosen.png").string());
    from = log.size();
    moveTo(dpy, window, kOKX, kOKY);
    click(dpy);
    if (readLine(child.out, "builder: transition 5, sound 5 for every slide", log, Clock::now() + kWait, from)
            .empty())
        return fail("OK did not give every slide the push", log);
    moveTo(dpy, window, kRestX, kRestY);

    // 3. Every card shows the push's picture.
    for (int card = 0; card < kCards; ++card)
        if (!awaitChange(dpy, window, noteOf(card), before[size_t(card)], Clock::now() + kWait))
            return fail("card " + std::to_string(card + 1) + "'s transition picture did not change", log);
    const std::vector<Pixels> all = notes(dpy, window);
    saveSettledWindowPNG(dpy, window, (shots / "transitions_all.png").string());
    for (int card = 1; card < kCards; ++card)
        if (all[size_t(card)] != all[0])
            return fail("card " + std::to_string(card + 1) + " does not show card 1's transition: " +
                            difference(all[size_t(card)], all[0], noteOf(card)),
                        log);

    // 4. One Ctrl+Z: each card's own picture again.
    chord(dpy, "z");
    if (!awaitNotes(dpy, window, before)) {
        const std::vector<Pixels> now = notes(dpy, window);
        saveWindowPNG(dpy, window, (shots / "transitions_undo_failed.png").string());
        for (int card = 0; card < kCards; ++card)
            if (now[size_t(card)] != before[size_t(card)])
                return fail("after one Ctrl+Z card " + std::to_string(card + 1) +
                                " does not show its own transition again: " +
                                difference(now[size_t(card)], before[size_t(card)], noteOf(card)),
                            log);
        return fail("one Ctrl+Z did not give the cards their own transitions back", log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "transitions_undone.png").string());
    if (!quitAnswering(dpy, window, child, log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "builder_transitions", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          const int result = run(dpy, displayName, args[0], args[1], home);
                          if (result == 0)
                              std::printf("e2e: a transition for all the pictures went onto every card and "
                                          "one Ctrl+Z took it back from all\n");
                          return result;
                      });
}
