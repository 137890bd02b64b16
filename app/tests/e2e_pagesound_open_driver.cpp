// End-to-end driver of a picture's own sound as a child meets it, under
// its own Xvfb, with "Loginless" set and every sound written by the
// WAV-file sink (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_pagesound_open_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The driver writes a picture holding a sound, a page sound object with
//    the magic wand's chime ('tWAV' 7343 of Easel.qvk, taken out with the
//    archive tool), through the picture file of the documents layer.
// 2. The program is started with the picture named on its command line;
//    the easel opens it and shows its play button (pagesound_open.png).
// 3. Once the easel's opening sounds have played, a click on the play
//    button plays the picture's sound: the sink's stream-1.wav holds it
//    after the click, found when its normalized cross-correlation with the
//    mix, at its best offset, is at least 0.9 (the container decoded
//    headless as the sound layer decodes it).
// Ctrl+Q and "Don't Save" end the program; every child it starts is ended before
// it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "archive/resArchive.h"
#include "documents/file/RPcnFile.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kChime = 7343;
// The easel's play button, from the canvas's top-left (beside the canvas,
// on the right).
constexpr int kPlayLeft = 622, kPlayTop = 144, kPlayRight = 678, kPlayBottom = 203;

// The container bytes of a 'tWAV' resource, taken out with the archive
// tool.
bool storedContainer(const std::string& tool, const fs::path& archive, int id,
                     const fs::path& scratch, std::vector<uint8_t>& out) {
    const fs::path record = scratch / ("stored-" + std::to_string(id) + ".twav");
    Child extract;
    if (!spawn(extract,
               {tool, "extract", archive.string(), "tWAV", std::to_string(id), record.string()}, {},
               STDERR_FILENO))
        return false;
    const int status = waitForExit(extract, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    std::ifstream in(record, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !out.empty();
}

// A picture file holding one page sound (id 1, a plain sound) with the
// container, written as the easel writes a picture's sounds.
bool writeSoundPicture(const fs::path& path, const std::vector<uint8_t>& container) {
    memInit();
    Pictorion::RPcnFile picture(fileSpec(path.c_str(), fileEncodingPOSIX), false);
    if (picture.Create() != 0) return false;
    const dcRect where{40, 40, 72, 72};
    const bool written =
        picture.WriteResourceWithHeader(1, resFourCC("tWAV"), where, 0, container.data(),
                                        uint32_t(container.size()), false) == 0 &&
        picture.WriteHeader() == 0;
    return picture.Close(true) == 0 && written;
}

int openedPictureSound(Display* dpy, const std::string& displayName, const fs::path& bundle,
                       const fs::path& shots, const std::string& tool, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    const fs::path resources = bundle / "Contents/Resources";
    std::vector<uint8_t> container;
    if (!storedContainer(tool, resources / "Easel.qvk", kChime, home, container))
        return fail("the chime cannot be taken out of the bundle");
    const fs::path picture = home / "Chime Picture.dbx";
    if (!writeSoundPicture(picture, container))
        return fail("the picture holding the chime cannot be written");
    Sound chime{"the picture's sound " + std::to_string(kChime), {{}}};
    if (!containerSound(tool, resources / "Easel.qvk", kChime, home, chime.parts[0]))
        return fail("the chime cannot be decoded");
    chime.parts[0] = trimmed(std::move(chime.parts[0]));
    Sound opening;
    if (!openingSounds(tool, resources, home, opening))
        return fail("the easel's opening sounds cannot be read from the bundle");
    // Only waited for, so that the click comes after them (the hub's e2e
    // checks each of them).
    opening.eachPart = false;

    if (!writeLoginless(home)) return fail("cannot write the preferences");
    Child program;
    std::string log;
    const auto deadline = Clock::now() + std::chrono::seconds(75);
    if (!spawn(program, {(bundle / "Contents/MacOS/daubery").string(), picture.string()},
               sinkEnvironment(displayName, home, sink), STDERR_FILENO))
        return fail("cannot start the program");
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return fail("the program did not start", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);
    Area canvas;
    if (!readCanvas(program, log, canvas, deadline)) return fail("the easel did not open", log);
    if (readLine(program.out, "easel: opened " + picture.string(), log, deadline).empty())
        return fail("the easel did not open the picture", log);
    std::string report;
    if (!awaitSounds(sink, {opening}, report, deadline))
        return fail("the easel's opening sounds did not play: " + report, log);

    const Area play{canvas.left + kPlayLeft, canvas.top + kPlayTop, kPlayRight - kPlayLeft,
                    kPlayBottom - kPlayTop};
    const int restX = canvas.left + canvas.width / 2, restY = canvas.top + canvas.height - 10;
    moveTo(dpy, window, restX, restY);
    const Pixels button = settled(dpy, window, play, deadline);
    if (whiteCount(button) == button.size()) return fail("the easel shows no play button", log);
    saveWindowPNG(dpy, window, (shots / "pagesound_open.png").string());

    const size_t pressedAt = mixFrames(sink / "stream-1.wav");
    moveTo(dpy, window, play.left + play.width / 2, play.top + play.height / 2);
    click(dpy);
    moveTo(dpy, window, restX, restY);
    if (!awaitSounds(sink, {chime}, report, deadline, pressedAt))
        return fail("the play button did not play the picture's sound: " + report, log);

    // The easel asks about the opened picture (made outside it) as about a
    // changed one.
    if (!quitAnswering(dpy, window, program, log, "Don't Save")) return 1;
    std::printf("e2e: the picture opened from the command line played its own sound from the "
                "play button (%s)\n",
                report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "pagesound_open", "<bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return openedPictureSound(dpy, displayName, args[0], args[1], args[2],
                                                    home);
                      });
}
