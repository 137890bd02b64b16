// End-to-end driver of the pencil's and the eraser's sounds, under its own
// Xvfb, with "Loginless" set and every sound written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_toolsounds_driver <bundle> <screenshot folder> <archive tool>
//
// 0. The driver writes a picture holding a sound, a page sound object with
//    the magic wand's chime ('tWAV' 7343 of Easel.qvk), through the picture
//    file of the documents layer.
// 1. The program starts with the picture named on its command line: the
//    easel opens it with the pencil; once the easel's opening sounds have
//    played, a pencil stroke across the canvas plays the pencil's start
//    tick, its looping scratch while the pointer moves and its stop tick at
//    the release (toolsounds_pencil.png).
// 2. The eraser button hands the eraser over, which sounds as the pencil
//    does: a stroke over the pencil's line plays the three sounds again,
//    after the pencil's in the mix, and rubs the line out
//    (toolsounds_eraser.png).
// 3. A click on the easel's play button plays the picture's own sound,
//    after the eraser's in the mix (toolsounds_play.png): the one stream
//    holds every sound in the order the child made them.
// Each sound is found when the normalized cross-correlation of it with the
// sink's one file, stream-1.wav, at its best offset, is at least 0.9; of
// the loop, its first quarter second (the part every stroke plays whole).
// Each stroke lasts a few times the loop's length, and the loop must sound
// as long as the stroke: it starts as the start tick has played out and,
// slice by slice, the mix follows it pass after pass (correlation at least
// 0.7) up to the stop tick's start, within two slices.
// The sounds are the bundle's 'tWAV' resources of Easel.qvk, taken out with
// the archive tool and decoded headless. Ctrl+Q and "Don't Save" end the
// program.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "archive/resArchive.h"
#include "documents/file/RPcnFile.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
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
// The picture's own sound.
constexpr int kChime = 7343;
// The easel's play button, from the canvas's top-left (beside the canvas,
// on the right).
constexpr int kPlayLeft = 622, kPlayTop = 144, kPlayRight = 678, kPlayBottom = 203;
// The part of a loop that a stroke plays whole before the loop starts over.
constexpr size_t kLoopPart = kRate / 4;
// A stroke lasts at least this long: the loop comes round a few times.
constexpr auto kStrokeTime = std::chrono::milliseconds(1300);
// How far the loop's end may be from the stroke's (the stop tick's start).
constexpr size_t kLengthTolerance = 2 * kSlice;
// The loop waits for the start tick to play out and starts at the first
// move after the tool is told its end: up to this much later.
constexpr size_t kStartTolerance = 4 * kSlice;
// A slice of the mix still holds the loop at this correlation.
constexpr double kLoopHeld = 0.7;

// The frames cut off the start of the stop tick's sound (see readSounds).
size_t gStopLead = 0;
// The start tick as played, silent ends included, from its first loud
// frame: the loop follows it.
size_t gStartPlayed = 0;

bool readSounds(const std::string& tool, const fs::path& easel, const fs::path& scratch,
                const ToolSounds& t, std::vector<Sound>& out) {
    for (const int id : {t.start, t.loop, t.stop}) {
        std::vector<float> samples;
        if (!containerSound(tool, easel, id, scratch, samples, true)) return false;
        if (id == t.start)
            gStartPlayed = size_t(samples.end() - std::find_if(samples.begin(), samples.end(), loud));
        samples = trimmed(std::move(samples));
        if (id != t.loop) samples = withPlayerFades(std::move(samples));
        // The stop tick starts as the loop is stopped. A stopped player
        // fades out over the last 256 frames of the slice after the stop,
        // so when the tick starts in that slice the scratch sounds under
        // its first slice (whole, then fading), which is left out.
        if (id == t.stop && samples.size() > kSlice + kSlice / 2) {
            samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(kSlice));
            gStopLead = kSlice;
        }
        if (id == t.loop && samples.size() > kLoopPart) samples.resize(kLoopPart);
        const char* what = id == t.start ? "start" : id == t.loop ? "loop" : "stop";
        out.push_back({std::string(what) + " " + std::to_string(id), {samples}});
    }
    return true;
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

// Starts the program with the picture named on its command line, every
// sound into the sink, and waits for its easel with the picture and the
// pencil; false after a failure (reported).
bool openPicture(Display* dpy, const std::string& displayName, const fs::path& bundle,
                 const fs::path& home, const fs::path& shots, const fs::path& sink,
                 const fs::path& picture, CanvasSession& r) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    r.dpy = dpy;
    r.shots = shots;
    r.prefix = "toolsounds";
    if (!writeLoginless(home)) return fail("cannot write the preferences"), false;
    if (!spawn(r.program, {(bundle / "Contents/MacOS/daubery").string(), picture.string()},
               sinkEnvironment(displayName, home, sink), STDERR_FILENO))
        return fail("cannot start the program"), false;
    if (!readUntil(r.program.out, "start-up: the start\n", r.log, deadline))
        return fail("the program did not start", r.log), false;
    r.window = waitForWindow(dpy, "Daubery", deadline);
    if (!r.window) return fail("no window was shown", r.log), false;
    if (!readCanvas(r.program, r.log, r.canvas, deadline))
        return fail("the easel did not open", r.log), false;
    if (readLine(r.program.out, "easel: opened " + picture.string(), r.log, deadline).empty())
        return fail("the easel did not open the picture", r.log), false;
    if (readLine(r.program.out, " handed over (", r.log, deadline).empty())
        return fail("the easel's first tool was not handed over", r.log), false;
    r.restX = r.canvas.left + r.canvas.width + 40;
    r.restY = r.canvas.top + r.canvas.height - 10;
    return true;
}

// One pass of the loop as its player plays it, twice over, at the hub's
// rate: its container's samples from its loop start to its loop end.
bool loopPasses(const std::string& tool, const fs::path& easel, int id, const fs::path& scratch,
                std::vector<float>& out) {
    std::vector<uint8_t> bytes;
    if (!storedContainer(tool, easel, id, scratch, bytes)) return false;
    audiolayer::DecodedSound d;
    if (audiolayer::decodeSoundContainer(bytes, d) != 0 || d.samples.empty() || !d.loops)
        return false;
    std::vector<float> floats;
    for (int16_t v : d.samples)
        floats.push_back(float(v) / 32768.0f);
    const std::vector<float> one = mono(floats, d.channels);
    const size_t end = std::min<size_t>(size_t(d.loopEnd) + 1, one.size());
    if (d.loopStart >= end) return false;
    std::vector<float> twice(one.begin() + std::ptrdiff_t(d.loopStart),
                             one.begin() + std::ptrdiff_t(end));
    twice.insert(twice.end(), twice.begin(), twice.end());
    return convertAsPlayers(twice, d.rate, out);
}

double ncc(const float* a, const float* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 1e-9 && bb > 1e-9 ? ab / std::sqrt(aa * bb) : 0;
}

// The best offset of the sound in the mix: its frame, 0 when not found.
size_t foundAt(const std::vector<float>& mix, const Sound& sound) {
    size_t at = 0;
    std::vector<size_t> late;
    return bestCorrelation(mix, sound, at, late) >= sound.found ? at : 0;
}

// In the mix from frame `from` on, where one stroke's sounds were found:
// the loop starts as the start tick has played out (within
// kStartTolerance) and comes round pass after pass until the stroke ends,
// its end within kLengthTolerance of the stop tick's start.
// Each slice is looked for in the loop near where the one before it was
// (its pass may be a few frames off the container's, as the player's
// rate conversion rounds it).
bool loopLastsAsTheStroke(const fs::path& mixFile, size_t from, const std::vector<Sound>& sounds,
                          const std::vector<float>& passes, std::string& report) {
    std::vector<float> mix;
    int rate = 0;
    if (!fileSound(mixFile, mix, rate) || rate != kRate) return report = "no mix to read", false;
    mix.erase(mix.begin(), mix.begin() + std::ptrdiff_t(std::min(from, mix.size())));
    const size_t start = foundAt(mix, sounds[0]), stop = foundAt(mix, sounds[2]);
    if (start == 0 || stop <= start + gStopLead) return report = "no start and stop tick", false;
    const size_t stopStart = stop - gStopLead;
    const size_t pass = passes.size() / 2;
    // Two passes hold every stretch compared below only when a pass is that long.
    if (pass < std::max(kSlice, kLoopPart)) return report = "the loop sound is too short to follow", false;
    // Where the loop begins: after the start tick, where its first part
    // fits best.
    size_t loopAt = 0;
    double best = 0;
    for (size_t k = start; k < stopStart && k + kLoopPart <= mix.size(); ++k)
        if (const double c = ncc(mix.data() + k, passes.data(), kLoopPart); c > best) {
            best = c;
            loopAt = k;
            if (c > 0.99) break;
        }
    if (best < kFound) return report = "the loop does not start in the stroke", false;
    size_t end = loopAt, phase = 0;
    constexpr size_t kDrift = 16;
    while (end + kSlice <= mix.size()) {
        double held = 0;
        size_t next = phase;
        for (size_t d = 0; d <= 2 * kDrift; ++d) {
            const size_t p = (phase + pass - kDrift + d) % pass;
            if (const double c = ncc(mix.data() + end, passes.data() + p, kSlice); c > held) {
                held = c;
                next = p;
            }
        }
        if (held < kLoopHeld) break;
        end += kSlice;
        phase = (next + kSlice) % pass;
    }
    const size_t passesPlayed = (end - loopAt) / pass;
    const size_t off = end > stopStart ? end - stopStart : stopStart - end;
    char line[240];
    std::snprintf(line, sizeof line,
                  " loop from %.3f s to %.3f s (%zu whole passes), stroke from %.3f s (start "
                  "tick, played out at %.3f s) to %.3f s (stop tick);",
                  double(loopAt + from) / kRate, double(end + from) / kRate, passesPlayed,
                  double(start + from) / kRate,
                  double(start + gStartPlayed + from) / kRate,
                  double(stopStart + from) / kRate);
    report = line;
    const size_t tickEnd = start + gStartPlayed;
    return passesPlayed >= 1 && off <= kLengthTolerance && loopAt + kSlice >= tickEnd &&
           loopAt <= tickEnd + kStartTolerance;
}

// A stroke across the canvas and back, long enough for the loop to be
// heard and come round a few times: the pointer keeps moving until the
// loop's part is in the mix and kStrokeTime has passed, or the deadline. The mix is looked at on a thread of its own, so that the
// pointer never rests while it is (a slow, sanitized build takes long to
// compare), which would let the tool pause its loop.
bool stroke(Display* dpy, const CanvasSession& r, const fs::path& sink, const Sound& loop,
            size_t from, std::string& report, Clock::time_point deadline) {
    const int y0 = r.canvas.height / 2;
    r.to(r.canvas.width / 5, y0);
    button(dpy, true);
    std::atomic<bool> heard = false, done = false;
    std::mutex reportLock;
    const auto longEnough = Clock::now() + kStrokeTime;
    std::thread looker([&] {
        while (!done && !heard && Clock::now() < deadline) {
            std::string seen;
            const bool found = allFound(sink / "stream-1.wav", {loop}, seen, from);
            std::lock_guard guard(reportLock);
            report = seen;
            heard = found;
        }
    });
    for (int step = 0; (!heard || Clock::now() < longEnough) && Clock::now() < deadline; ++step) {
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
    std::vector<float> looped;
    if (!loopPasses(tool, easel, kPencil.loop, home, looped))
        return fail("the pencil's loop cannot be read from the bundle");
    Sound opening;
    if (!openingSounds(tool, bundle / "Contents/Resources", home, opening))
        return fail("the easel's opening sounds cannot be read from the bundle");
    // Only waited for, so that the stroke's sounds come after them (the
    // hub's e2e checks each of them).
    opening.eachPart = false;
    std::vector<uint8_t> container;
    if (!storedContainer(tool, easel, kChime, home, container))
        return fail("the chime cannot be taken out of the bundle");
    const fs::path picture = home / "Chime Picture.dbx";
    if (!writeSoundPicture(picture, container))
        return fail("the picture holding the chime cannot be written");
    Sound chime{"the picture's sound " + std::to_string(kChime), {{}}};
    if (!containerSound(tool, easel, kChime, home, chime.parts[0]))
        return fail("the chime cannot be decoded");
    chime.parts[0] = trimmed(std::move(chime.parts[0]));

    CanvasSession r;
    if (!openPicture(dpy, displayName, bundle, home, shots, sink, picture, r)) return 1;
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
    std::string length;
    if (!loopLastsAsTheStroke(sink / "stream-1.wav", 0, pencil, looped, length))
        return fail("the pencil's loop did not last as its stroke: " + length, r.log);
    const std::string pencilReport = report + length;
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
    if (!loopLastsAsTheStroke(sink / "stream-1.wav", after, pencil, looped, length))
        return fail("the eraser's loop did not last as its stroke: " + length, r.log);
    report += length;
    const Pixels erased = r.settledCanvas();
    if (whiteCount(erased) <= whiteCount(drawn)) return fail("the eraser rubbed nothing out", r.log);
    r.save(erased, "eraser");
    const std::string eraserReport = report;

    // 3. The picture's own sound, after everything the eraser played.
    const Area play{r.canvas.left + kPlayLeft, r.canvas.top + kPlayTop, kPlayRight - kPlayLeft,
                    kPlayBottom - kPlayTop};
    const Pixels button = settled(dpy, r.window, play, deadline);
    if (whiteCount(button) == button.size()) return fail("the easel shows no play button", r.log);
    saveWindowPNG(dpy, r.window, (shots / "toolsounds_play.png").string());
    const size_t pressedAt = mixFrames(sink / "stream-1.wav");
    moveTo(dpy, r.window, play.left + play.width / 2, play.top + play.height / 2);
    click(dpy);
    r.rest();
    if (!awaitSounds(sink, {chime}, report, deadline, pressedAt))
        return fail("the play button did not play the picture's sound: " + report, r.log);

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: the pencil's sounds played: %s; the eraser's: %s; and, from the play "
                "button, the picture's own: %s\n",
                pencilReport.c_str(), eraserReport.c_str(), report.c_str());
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
