// End-to-end driver of the program's sound, under its own Xvfb, with
// "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_hubsounds_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The program starts on the easel; a stroke across the white canvas
//    changes the picture. The five sounds the easel starts as it opens
//    (31500-31504) play together: its own hello and two sparkles, and from
//    the system archive, which holds the two the easel's lacks, the refusal
//    and the colour pick.
// 2. A click on the New button plays the easel's button click (1005) and
//    asks whether to save the picture (hubsounds_question.png); once the
//    click is in the mix, "Don't Save", clicked, plays the alert button's
//    click and gives a new white canvas (hubsounds_new.png).
// 3. The driver waits until the sink's file holds each of those sounds:
//    the normalized cross-correlation of each with the mix, at its best
//    offset, is at least 0.9; the opening sounds, which overlap, are found
//    as their sum, and then each with the others taken away. The sounds
//    are decoded headless from the bundle: the archives' 'tWAV' resources,
//    taken out with the archive tool, and the skin's ButtonSound.aiff.
// 4. Ctrl+Q quits; the sink holds one file, stream-1.wav, the one stream
//    of the output hub that every sound went through, and each sound is in
//    it.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "audio/SoundContainer.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/SoundFile.h"
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_program.h"
#include "app/tests/e2e_sound_match.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

// The New button (56 x 56 at (8, 538)) and the easel's button click.
constexpr int kNewX = 36, kNewY = 566;
constexpr int kEaselClick = 1005;


int hubSounds(Display* dpy, const std::string& displayName, const fs::path& bundle,
              const fs::path& shots, const std::string& tool, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);

    const fs::path resources = bundle / "Contents/Resources";
    std::vector<Sound> sounds;
    std::vector<float> easelClick;
    if (!containerSound(tool, resources / "Easel.qvk", kEaselClick, home, easelClick))
        return fail("the easel's click cannot be read from the bundle");
    sounds.push_back({"sound " + std::to_string(kEaselClick), {trimmed(std::move(easelClick))}});
    Sound opening;
    if (!openingSounds(tool, resources, home, opening))
        return fail("the easel's opening sounds cannot be read from the bundle");
    sounds.push_back(std::move(opening));
    Sound buttonClick;
    if (!buttonSound(bundle, buttonClick)) return fail("the alert button's click cannot be read");
    sounds.push_back(std::move(buttonClick));

    // 1. The easel, and a stroke across its canvas.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    Child program;
    std::string log;
    if (!spawn(program, {(bundle / "Contents/MacOS/daubery").string()},
               sinkEnvironment(displayName, home, sink), STDERR_FILENO))
        return fail("cannot start the program");
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return fail("the program did not start", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);
    Area canvas;
    if (!readCanvas(program, log, canvas, deadline)) return fail("the easel did not open", log);
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;
    moveTo(dpy, window, restX, restY);
    const Pixels blank = settled(dpy, window, canvas, deadline);
    if (whiteCount(blank) != blank.size()) return fail("the canvas is not white at open", log);
    // The opening sounds have played out before the stroke, whose pencil
    // sounds would be heard over them, and before New, whose new picture
    // stops the sounds still playing.
    std::string opened;
    if (!awaitSounds(sink, {sounds[1]}, opened, deadline))
        return fail("the opening sounds did not play: " + opened, log);
    drag(dpy, window,
         {{canvas.x(0.2), canvas.y(0.5)}, {canvas.x(0.5), canvas.y(0.4)}, {canvas.x(0.8), canvas.y(0.5)}});
    moveTo(dpy, window, restX, restY);
    const Pixels stroke = settled(dpy, window, canvas, deadline);
    if (whiteCount(stroke) == stroke.size()) return fail("the stroke drew nothing", log);


    // 2. New, and "Don't Save".
    const size_t asked = log.size();
    moveTo(dpy, window, kNewX, kNewY);
    click(dpy);
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(program, log, "Don't Save", x, y, labels, deadline, asked))
        return fail("New did not ask about the changed picture (buttons: " + labels + ")", log);
    // The question drawn over the canvas, for a person to look at.
    Pixels asking = stroke;
    while (asking == stroke && Clock::now() < deadline)
        asking = settled(dpy, window, canvas, deadline);
    saveWindowPNG(dpy, window, (shots / "hubsounds_question.png").string());
    // The easel's click has played out before "Don't Save", whose own click
    // would otherwise sound over its end when the question comes up quickly:
    // each sound is looked for alone in the mix.
    std::string clicked;
    if (!awaitSounds(sink, {sounds[0]}, clicked, deadline))
        return fail("New played no click: " + clicked, log);
    moveTo(dpy, window, x, y);
    click(dpy);
    moveTo(dpy, window, restX, restY);
    if (!awaitPicture(dpy, window, canvas, blank, deadline))
        return fail("\"Don't Save\" gave no new white canvas", log);
    saveWindowPNG(dpy, window, (shots / "hubsounds_new.png").string());

    // 3. Every sound in the mix.
    std::string report;
    if (!awaitSounds(sink, sounds, report, deadline))
        return fail("the mix does not hold every sound: " + report, log);

    // 4. Quit: one stream for the whole run.
    if (!quitAnswering(dpy, window, program, log, "Quit")) return 1;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(sink))
        files.push_back(entry.path().filename().string());
    if (files != std::vector<std::string>{"stream-1.wav"})
        return fail("the sink holds " + std::to_string(files.size()) +
                        " files, not stream-1.wav alone",
                    log);
    if (!allFound(sink / "stream-1.wav", sounds, report))
        return fail("the finished mix lost a sound: " + report, log);
    std::printf("e2e: every sound played through one stream: %s\n", report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "hubsounds", "<bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return hubSounds(dpy, displayName, args[0], args[1], args[2], home);
                      });
}
