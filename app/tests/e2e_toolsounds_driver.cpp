// End-to-end driver of the pencil's and the eraser's sounds, under its own
// Xvfb, with "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_toolsounds_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The program starts on the easel with the pencil; once the easel's
//    opening sounds have played, a pencil stroke across the canvas plays
//    the pencil's start tick, its looping scratch while the pointer moves
//    and its stop tick at the release (toolsounds_pencil.png).
// 2. The eraser button hands the eraser over, which sounds as the pencil
//    does: a stroke over the pencil's line plays the three sounds again,
//    after the pencil's in the mix, and rubs the line out
//    (toolsounds_eraser.png).
// Each sound is found when the normalized cross-correlation of it with the
// sink's one file, stream-1.wav, at its best offset, is at least 0.9; of
// the loop, its first quarter second (the part every stroke plays whole).
// The sounds are the bundle's 'tWAV' resources of Easel.qvk, taken out with
// the archive tool and decoded headless. Ctrl+Q and "Don't Save" end the
// program.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

// The tray's eraser button.
constexpr int kEraserX = 74, kEraserY = 78;

// The pencil's start, loop and stop sounds in Easel.qvk.
struct ToolSounds {
    int start, loop, stop;
};
constexpr ToolSounds kPencil{31530, 31531, 31532};
// The part of a loop that a stroke plays whole before the loop starts over.
constexpr size_t kLoopPart = kRate / 4;

bool readSounds(const std::string& tool, const fs::path& easel, const fs::path& scratch,
                const ToolSounds& t, std::vector<Sound>& out) {
    for (const int id : {t.start, t.loop, t.stop}) {
        std::vector<float> samples;
        if (!containerSound(tool, easel, id, scratch, samples, true)) return false;
        samples = trimmed(std::move(samples));
        if (id != t.loop) samples = withPlayerFades(std::move(samples));
        // The stop tick starts as the loop is stopped. A stopped player
        // fades out over the last 256 frames of the slice after the stop,
        // so when the tick starts in that slice the scratch sounds under
        // its first slice (whole, then fading), which is left out.
        if (id == t.stop && samples.size() > kSlice + kSlice / 2)
            samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(kSlice));
        if (id == t.loop && samples.size() > kLoopPart) samples.resize(kLoopPart);
        const char* what = id == t.start ? "start" : id == t.loop ? "loop" : "stop";
        out.push_back({std::string(what) + " " + std::to_string(id), {samples}});
    }
    return true;
}

// A stroke across the canvas and back, long enough for the loop to be
// heard: the pointer keeps moving until the loop's part is in the mix, or
// the deadline. The mix is looked at on a thread of its own, so that the
// pointer never rests while it is (a slow, sanitized build takes long to
// compare), which would let the tool pause its loop.
bool stroke(Display* dpy, const CanvasSession& r, const fs::path& sink, const Sound& loop,
            size_t from, std::string& report, Clock::time_point deadline) {
    const int y0 = r.canvas.height / 2;
    r.to(r.canvas.width / 5, y0);
    button(dpy, true);
    std::atomic<bool> heard = false, done = false;
    std::mutex reportLock;
    std::thread looker([&] {
        while (!done && !heard && Clock::now() < deadline) {
            std::string seen;
            const bool found = allFound(sink / "stream-1.wav", {loop}, seen, from);
            std::lock_guard guard(reportLock);
            report = seen;
            heard = found;
        }
    });
    for (int step = 0; !heard && Clock::now() < deadline; ++step) {
        const int phase = step % 120;
        const int along = phase < 60 ? phase : 120 - phase;
        r.to(r.canvas.width / 5 + along * r.canvas.width / 100, y0 + (step % 2) * 3);
    }
    done = true;
    looker.join();
    button(dpy, false);
    return heard;
}

int toolSounds(Display* dpy, const std::string& displayName, const fs::path& bundle,
               const fs::path& shots, const std::string& tool, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    const fs::path easel = bundle / "Contents/Resources/Easel.qvk";
    std::vector<Sound> pencil;
    if (!readSounds(tool, easel, home, kPencil, pencil))
        return fail("the pencil's sounds cannot be read from the bundle");
    Sound opening;
    if (!openingSounds(tool, bundle / "Contents/Resources", home, opening))
        return fail("the easel's opening sounds cannot be read from the bundle");
    // Only waited for, so that the stroke's sounds come after them (the
    // hub's e2e checks each of them).
    opening.eachPart = false;

    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "toolsounds", {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    const auto deadline = Clock::now() + std::chrono::seconds(75);
    std::string report;
    if (!awaitSounds(sink, {opening}, report, deadline))
        return fail("the easel's opening sounds did not play: " + report, r.log);

    // 1. The pencil.
    if (!stroke(dpy, r, sink, pencil[1], 0, report, deadline))
        return fail("the pencil's stroke played no loop: " + report, r.log);
    r.rest();
    if (!awaitSounds(sink, pencil, report, deadline))
        return fail("the pencil's sounds were not all heard: " + report, r.log);
    const std::string pencilReport = report;
    const Pixels drawn = r.settledCanvas();
    if (whiteCount(drawn) == drawn.size()) return fail("the pencil drew nothing", r.log);
    r.save(drawn, "pencil");

    // 2. The eraser, heard after everything the pencil played.
    const size_t after = mixFrames(sink / "stream-1.wav");
    drainOutput(r.program.out, r.log);
    const size_t said = r.log.size();
    moveTo(dpy, r.window, kEraserX, kEraserY);
    click(dpy);
    if (readLine(r.program.out, " handed over (", r.log, Clock::now() + std::chrono::seconds(20),
                 said)
            .empty())
        return fail("the eraser button handed no tool over", r.log);
    if (!stroke(dpy, r, sink, pencil[1], after, report, deadline))
        return fail("the eraser's stroke played no loop: " + report, r.log);
    r.rest();
    if (!awaitSounds(sink, pencil, report, deadline, after))
        return fail("the eraser's sounds were not all heard: " + report, r.log);
    const Pixels erased = r.settledCanvas();
    if (whiteCount(erased) <= whiteCount(drawn)) return fail("the eraser rubbed nothing out", r.log);
    r.save(erased, "eraser");

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: the pencil's sounds played: %s; and the eraser's: %s\n",
                pencilReport.c_str(), report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "toolsounds", "<bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return toolSounds(dpy, displayName, args[0], args[1], args[2], home);
                      });
}
