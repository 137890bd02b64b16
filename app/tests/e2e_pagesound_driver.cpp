// End-to-end driver of a picture's own sound, under its own Xvfb, with
// "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_pagesound_driver <page-sound program> <bundle> <screenshot folder> <archive tool>
//
// 1. Once the easel's opening sounds have played, F5 makes the test hook
//    place a sound object on the page as the sounds library does
//    (e2e_pagesound_app.cpp); placing it plays it: the sink's mix holds the
//    sparkle ('tWAV' 31501 of Easel.qvk) after the opening sounds.
// 2. A click on the play button (pagesound_play.png before it) plays the
//    page's sound again: the mix holds it once more after the click.
// A sound is found when its normalized cross-correlation with the mix, at
// its best offset, is at least 0.9; it is decoded headless from the
// bundle's archive, taken out with the archive tool. Ctrl+Q and "Don't
// Save" end the program; every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kSparkle = 31501;

int pageSound(Display* dpy, const std::string& displayName, const std::string& exe,
              const fs::path& bundle, const fs::path& shots, const std::string& tool,
              const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    const fs::path resources = bundle / "Contents/Resources";
    Sound opening;
    if (!openingSounds(tool, resources, home, opening))
        return fail("the easel's opening sounds cannot be read from the bundle");
    // Only waited for, so that the page's sound comes after them (the hub's
    // e2e checks each of them).
    opening.eachPart = false;
    Sound sparkle{"the page's sound " + std::to_string(kSparkle), {{}}};
    if (!containerSound(tool, resources / "Easel.qvk", kSparkle, home, sparkle.parts[0]))
        return fail("the page's sound cannot be read from the bundle");
    sparkle.parts[0] = trimmed(std::move(sparkle.parts[0]));

    CanvasSession r;
    if (!r.open(dpy, displayName, exe, home, shots, "pagesound",
                {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    const auto deadline = Clock::now() + std::chrono::seconds(75);
    const fs::path mix = sink / "stream-1.wav";
    std::string report;
    if (!awaitSounds(sink, {opening}, report, deadline))
        return fail("the easel's opening sounds did not play: " + report, r.log);

    // 1. The sound placed on the page plays.
    const size_t placedAt = mixFrames(mix);
    const size_t from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(r.program.out, "sound ", r.log, Clock::now() + std::chrono::seconds(20), from);
    int p[4];
    if (std::sscanf(line.c_str(), "sound ready play %d %d %d %d", &p[0], &p[1], &p[2], &p[3]) != 4 ||
        p[2] <= p[0] || p[3] <= p[1])
        return fail("F5 placed no sound: " + line, r.log);
    if (!awaitSounds(sink, {sparkle}, report, deadline, placedAt))
        return fail("the placed sound did not play: " + report, r.log);
    const std::string placedReport = report;

    // 2. The play button plays it again.
    const Area play{r.canvas.left + p[0], r.canvas.top + p[1], p[2] - p[0], p[3] - p[1]};
    r.rest();
    settled(dpy, r.window, play, deadline);
    saveWindowPNG(dpy, r.window, (shots / "pagesound_play.png").string());
    const size_t pressedAt = mixFrames(mix);
    moveTo(dpy, r.window, play.left + play.width / 2, play.top + play.height / 2);
    click(dpy);
    r.rest();
    if (!awaitSounds(sink, {sparkle}, report, deadline, pressedAt))
        return fail("the play button did not play the page's sound: " + report, r.log);

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: the page's sound played when placed (%s) and from the play button (%s)\n",
                placedReport.c_str(), report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "pagesound",
                      "<page-sound program> <bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return pageSound(dpy, displayName, args[0], args[1], args[2], args[3],
                                           home);
                      });
}
