// End-to-end driver of a slide show played from the easel, in the program
// itself under its own Xvfb:
//
//   e2e_player_driver <bundle> <screenshot folder> <archive tool>
//
// Every sound goes to the WAV-file sink (DAUBERY_AUDIO=wav:<folder>).
// 1. The child paints a stroke and adds the picture to the slide show
//    (Shift+Ctrl+A), paints another and adds that too.
// 2. The easel's slide-show button opens the builder, whose play button
//    plays the show: the first slide shows in the
//    canvas on the show's background colour; the second comes after its
//    interval and a transition, caught on the way (show_*.png); the sink's
//    mix holds the transitions' sound ('tWAV' 12004 of Transitions.qvk).
// 3. Escape stops the show and the builder is back; a double click on
//    slide 2 opens it in the easel with its picture.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_sound_match.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>
#include <set>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
// The builder's second card (of 4 x 3, 120 x 96 each, from 40, 30).
constexpr int kSecondCardX = 40 + 130 + 60, kSecondCardY = 30 + 40;
// The easel's slide-show button and the builder's play button.
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr int kPlayButtonX = 722, kPlayButtonY = 68;
constexpr auto kWait = std::chrono::seconds(20);
// A slide stays seven seconds and its transition takes three.
constexpr auto kSlideWait = std::chrono::seconds(60);
// The slides' default transition sound.
constexpr int kTransitionSound = 12004;

// The colours of a strip of the stage left of the canvas.
std::set<uint32_t> coloursBeside(Display* dpy, Window window, const Area& canvas) {
    const Area strip{std::max(0, canvas.left - 40), canvas.top + 20, 10, canvas.height - 40};
    const Pixels p = shotOf(dpy, window, strip);
    return std::set<uint32_t>(p.begin(), p.end());
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const std::string& tool, const fs::path& home) {
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    Sound swish{"the transition sound " + std::to_string(kTransitionSound), {{}}};
    if (!containerSound(tool, bundle / "Contents/Resources/Transitions/Sounds/Transitions.qvk",
                        kTransitionSound, home, swish.parts[0]))
        return fail("the transition sound cannot be read from the bundle");
    swish.parts[0] = trimmed(std::move(swish.parts[0]));
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);
    const std::set<uint32_t> easelBeside = coloursBeside(dpy, window, canvas);

    // 1. Two pictures in the slide show.
    for (int picture = 1; picture <= 2; ++picture) {
        const std::string added =
            e2e::show::addStrokeToShow(dpy, window, canvas, child, log, 0.3 * picture);
        if (added.empty()) return 1;
        if (added.find(", " + std::to_string(picture) + " slides") == std::string::npos)
            return fail("Shift+Ctrl+A did not add picture " + std::to_string(picture) + ": " + added,
                        log);
    }
    const Pixels painted = settled(dpy, window, canvas, Clock::now() + kWait);

    // 2. The show plays.
    const size_t soundsAt = mixFrames(sink / "stream-1.wav");
    const size_t builderAt = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    if (readLine(child.out, "builder: open with 2 slides", log, Clock::now() + kWait, builderAt)
            .empty())
        return fail("the easel's slide-show button did not open the builder", log);
    const size_t playAt = log.size();
    moveTo(dpy, window, kPlayButtonX, kPlayButtonY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (readLine(child.out, "slide show: playing", log, Clock::now() + kWait, playAt).empty())
        return fail("the builder's play button did not play the slide show", log);
    if (readLine(child.out, "slide show: slide 1 on show", log, Clock::now() + kWait, playAt).empty())
        return fail("the first slide did not show", log);
    const Pixels first = settled(dpy, window, canvas, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "show_slide1.png").string());
    // Beside the canvas the stage takes one colour, the show's background.
    const std::set<uint32_t> beside = coloursBeside(dpy, window, canvas);
    if (beside.size() != 1 || beside == easelBeside) {
        std::string colours;
        for (uint32_t c : beside) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " %06X", c);
            colours += hex;
        }
        return fail("the stage beside the canvas is not the show's background:" + colours, log);
    }
    // The first slide holds the first stroke only: the second one's place
    // differs from the painted picture.
    if (first == painted) return fail("the first slide shows the second picture", log);
    std::string report;
    if (!awaitSounds(sink, {swish}, report, Clock::now() + kWait, soundsAt))
        return fail("the first slide's transition sound is not in the mix: " + report, log);

    // The transition: the canvas changes from the first slide, and shows
    // neither slide while it runs.
    if (!awaitChange(dpy, window, canvas, first, Clock::now() + kSlideWait))
        return fail("the show did not go on from the first slide", log);
    const Pixels between = shotOf(dpy, window, canvas);
    savePixels(between, canvas, shots / "show_transition.png");
    if (readLine(child.out, "slide show: slide 2 on show", log, Clock::now() + kSlideWait, playAt)
            .empty())
        return fail("the second slide did not show", log);
    const Pixels second = settled(dpy, window, canvas, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "show_slide2.png").string());
    if (second == first) return fail("the second slide looks like the first", log);
    if (between == second && between == first)
        return fail("no transition was seen between the slides", log);

    // 3. Escape: back to the builder; slide 2, opened from it, holds the
    // picture as the easel last showed it.
    const size_t stopAt = log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(child.out, "slide show: over", log, Clock::now() + kWait, stopAt).empty())
        return fail("Escape did not stop the show", log);
    if (readLine(child.out, "builder: open with 2 slides", log, Clock::now() + kWait, stopAt).empty())
        return fail("the builder did not come back", log);
    const size_t openAt = log.size();
    moveTo(dpy, window, kSecondCardX, kSecondCardY);
    click(dpy);
    click(dpy);
    if (readLine(child.out, "easel: page number \"Page 2 of 2\"", log, Clock::now() + kWait, openAt)
            .empty())
        return fail("a double click on slide 2 did not open it in the easel", log);
    moveTo(dpy, window, kRestX, kRestY);
    if (!awaitArea(
            dpy, window, 0, 0, 1, 1, [&](const Pixels&) {
                return coloursBeside(dpy, window, canvas) == easelBeside;
            },
            Clock::now() + kWait))
        return fail("the easel did not come back", log);
    if (!awaitPicture(dpy, window, canvas, painted, Clock::now() + kWait))
        return saveSettledWindowPNG(dpy, window, (shots / "show_back.png").string()), fail("the easel is back without the picture: " +
                        difference(shotOf(dpy, window, canvas), painted, canvas),
                    log);
    saveSettledWindowPNG(dpy, window, (shots / "show_back.png").string());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: e2e_player_driver <bundle> <screenshot folder> <archive tool>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const std::string tool = argv[3];
    const int result =
        runUnderXvfb("/tmp/daubery-player-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, tool, home);
                     });
    if (result == 0)
        std::printf("e2e: a slide show of two pictures plays from the builder and Escape ends it\n");
    return result;
}
