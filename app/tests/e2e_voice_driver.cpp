// End-to-end driver of the voice and hands-free brushes in the program
// itself, under its own Xvfb, with "Loginless" set and the microphone fed
// from a sound file (DAUBERY_AUDIO_IN=wav:<file>):
//
//   e2e_voice_driver <bundle> <sweep.wav> <silence.wav> <screenshot folder>
//
// By XTest mouse and keyboard on the tray's buttons, the colour picker and
// the brushes' strip on the floor below the canvas:
// 1. With the rising sweep: a colour from the picker, then the brushes
//    panel's voice mode, whose strip starts at voice brush 1, dragged slowly across the
//    canvas for two seconds: it paints, and the hue of its paint moves along
//    the stroke (voice_sweep_stroke.png); Ctrl+Z takes it back.
// 2. The hands-free kind's first brush paints by itself, rings away from
//    the middle of the canvas (voice_sweep_handsfree.png); the pencil button
//    stops it (the microphone closes); one Ctrl+Z takes back all it painted.
// 3. With the silence: voice brush 1 dragged across paints nothing though
//    the microphone was heard, and hands-free brush 1 stays in the middle
//    and paints nothing while the microphone is heard.
// Every wait is for a condition: a log line, a screen area. Ctrl+Q and
// "Don't Save" end each run with status 0.

#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The tray's pencil and brushes buttons, the brushes panel's voice mode
// and hands-free kind buttons, the strip's cells and its forward arrow, and
// the colour picker's swatch and its first pot (as the brushes' driver
// finds them).
constexpr int kPencilX = 30, kPencilY = 78;
constexpr int kVoiceModeX = 271, kVoiceModeY = 572;
constexpr int kHandsFreeX = 170, kHandsFreeY = 522;
constexpr int kSwatchX = 762, kSwatchY = 84;
const Area kPickerCard{90, 110, 620, 380};
constexpr int kPotX = 144, kPotY = 162;
constexpr int kAwayX = 240, kAwayY = 590;

int hueOf(uint32_t c) {
    const double r = (c >> 16 & 0xFF) / 255.0, g = (c >> 8 & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (d < 1e-6) return -1;
    double h = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    return int(h < 0 ? h + 360 : h);
}

struct Run : CanvasSession {
    bool start(Display* display, const std::string& displayName, const std::string& exe,
               const fs::path& home, const fs::path& folder, const fs::path& sound) {
        if (!open(display, displayName, exe, home, folder, "voice",
                  {"DAUBERY_AUDIO_IN=wav:" + sound.string()}))
            return false;
        rest();
        return true;
    }
    bool openBrushes() {
        const Pixels before = shotOf(dpy, window, kStripArea);
        if (!clickFor(kBrushesX, kBrushesY, "RealBrush")) return false;
        if (!changes(kStripArea, before, "no strip was shown for the brushes")) return false;
        settled(dpy, window, kStripArea, Clock::now() + std::chrono::seconds(20));
        return true;
    }
    // The voice mode: its strip chooses voice brush 1.
    bool voiceMode() { return clickFor(kVoiceModeX, kVoiceModeY, "CustomVoiceBrush1"); }
    // The hands-free kind: its strip chooses hands-free brush 1.
    bool handsFree() { return clickFor(kHandsFreeX, kHandsFreeY, "Touchless1"); }
    bool pickColour() {
        const Pixels canvasBefore = settledCanvas();
        const Pixels swatch = shotOf(dpy, window, kPickerCard);
        moveTo(dpy, window, kSwatchX, kSwatchY);
        if (!changes(kPickerCard, swatch, "the colour picker did not open")) return false;
        settled(dpy, window, kPickerCard, Clock::now() + std::chrono::seconds(20));
        const Pixels picker = shotOf(dpy, window, kPickerCard);
        moveTo(dpy, window, kPotX, kPotY);
        click(dpy);
        moveTo(dpy, window, kAwayX, kAwayY);
        if (!changes(kPickerCard, picker, "the colour picker did not close")) return false;
        rest();
        return awaitPicture(dpy, window, canvas, canvasBefore, Clock::now() + std::chrono::seconds(20)) ||
               (fail("the canvas did not come back after the colour picker", log), false);
    }
    // A press on the canvas dragged slowly to the right: a tenth of the way
    // each time the microphone has analysed ten more buffers (a second of
    // sound); the number of buffers it analysed during the stroke.
    int slowDrag(int y) {
        const size_t from = log.size();
        to(60, y);
        button(dpy, true);
        if (!heard(from, 1)) return -1;
        for (int k = 1; k <= 40; ++k) {
            to(60 + k * 9, y);
            if (k % 10 == 0 && !heard(from, k)) return -1;
        }
        button(dpy, false);
        rest();
        return analysesSince(from);
    }
    int analysesSince(size_t from) {
        const std::string line = readLine(program.out, "voice: stopped listening", log,
                                          Clock::now() + std::chrono::seconds(20), from);
        int n = -1;
        if (std::sscanf(line.c_str(), "%*[^0-9]%d", &n) != 1) return -1;
        return n;
    }
    // Waits for the log to tell `n` analyses since `from`.
    bool heard(size_t from, int n) {
        const std::string want = "voice: " + std::to_string(n) + " analyses";
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        for (;;) {
            if (log.find(want, from) != std::string::npos) return true;
            if (readLine(program.out, "voice: ", log, deadline, log.size()).empty())
                return fail("the microphone was not heard " + std::to_string(n) + " times", log),
                       false;
        }
    }
    bool undoesToWhiteCanvas(const std::string& what) {
        return undoesToWhite(dpy, window, canvas, restX, restY, log, what,
                             shots / ("voice_" + what + "_undone.png"));
    }
    static bool white(uint32_t c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
};

int sweepRun(Display* dpy, const std::string& displayName, const fs::path& exe,
             const fs::path& sweep, const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.start(dpy, displayName, exe.string(), home, shots, sweep)) return 1;
    if (!r.pickColour()) return 1;
    if (!r.openBrushes()) return 1;
    if (!r.voiceMode()) return 1;

    // 1. A slow stroke while the sweep rises: paint whose hue moves.
    const int y = r.canvas.height / 2;
    const int analysed = r.slowDrag(y);
    if (analysed < 3) return fail("the stroke heard too little: " + std::to_string(analysed), r.log);
    const Pixels stroke = r.settledCanvas();
    r.save(stroke, "sweep_stroke");
    int first = -1, last = -1;
    double early = 0, late = 0;
    int earlyCount = 0, lateCount = 0;
    for (int x = 0; x < r.canvas.width; ++x)
        for (int v = 0; v < r.canvas.height; ++v)
            if (!Run::white(r.at(stroke, x, v))) {
                if (first < 0) first = x;
                last = x;
            }
    if (first < 0 || last - first < 200) return fail("voice brush 1 painted no stroke", r.log);
    const int third = (last - first) / 3;
    for (int x = first; x <= last; ++x)
        for (int v = 0; v < r.canvas.height; ++v) {
            const int h = hueOf(r.at(stroke, x, v));
            if (h < 0 || Run::white(r.at(stroke, x, v))) continue;
            if (x < first + third) early += h, ++earlyCount;
            if (x > last - third) late += h, ++lateCount;
        }
    if (!earlyCount || !lateCount) return fail("the stroke has no colour to compare", r.log);
    const double shift = std::fabs(late / lateCount - early / earlyCount);
    std::printf("e2e: voice brush 1's hue %.0f at the start, %.0f at the end of the stroke\n",
                early / earlyCount, late / lateCount);
    if (shift < 20) return fail("the hue did not move along the stroke", r.log);
    if (!r.undoesToWhiteCanvas("stroke")) return 1;

    // 2. Hands-free 1: rings away from the middle by itself, stopped by the
    //    pencil, taken back by one Ctrl+Z.
    const size_t from = r.log.size();
    if (!r.handsFree()) return 1;
    if (!r.heard(from, 10)) return 1;
    const int cx = r.canvas.width / 2, cy = r.canvas.height / 2;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    Pixels roamed;
    const bool wandered = waitUntil(
        [&] {
            roamed = shotOf(dpy, r.window, r.canvas);
            int far = 0;
            for (int v = 0; v < r.canvas.height; ++v)
                for (int x = 0; x < r.canvas.width; ++x)
                    if (!Run::white(r.at(roamed, x, v)) && std::hypot(x - cx, v - cy) > 60) ++far;
            return far > 200;
        },
        deadline, std::chrono::milliseconds(100));
    if (!wandered) {
        r.save(roamed, "handsfree_stuck");
        return fail("hands-free 1 painted nothing away from the middle", r.log);
    }
    r.save(roamed, "sweep_handsfree");
    const size_t stopFrom = r.log.size();
    if (!r.clickFor(kPencilX, kPencilY, "Circle")) return 1;
    if (r.analysesSince(stopFrom) < 0) return fail("the pencil did not stop the microphone", r.log);
    if (!r.undoesToWhiteCanvas("handsfree")) return 1;
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

int silenceRun(Display* dpy, const std::string& displayName, const fs::path& exe,
               const fs::path& silence, const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.start(dpy, displayName, exe.string(), home, shots, silence)) return 1;
    if (!r.pickColour()) return 1;
    if (!r.openBrushes()) return 1;
    if (!r.voiceMode()) return 1;
    const int analysed = r.slowDrag(r.canvas.height / 2);
    if (analysed < 3) return fail("the silent stroke heard too little", r.log);
    const Pixels white(size_t(r.canvas.width) * size_t(r.canvas.height), kWhite);
    if (r.settledCanvas() != white) {
        r.save(r.settledCanvas(), "silence_stroke");
        return fail("voice brush 1 painted in silence", r.log);
    }
    const size_t from = r.log.size();
    if (!r.handsFree()) return 1;
    if (!r.heard(from, 10)) return 1;
    const Pixels still = shotOf(dpy, r.window, r.canvas);
    r.save(still, "silence_handsfree");
    if (still != white) return fail("hands-free 1 left the middle in silence", r.log);
    const size_t stopFrom = r.log.size();
    if (!r.clickFor(kPencilX, kPencilY, "Circle")) return 1;
    if (r.analysesSince(stopFrom) < 10) return fail("the pencil did not stop the microphone", r.log);
    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "voice", "<bundle> <sweep.wav> <silence.wav> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const fs::path exe = fs::path(args[0]) / "Contents/MacOS/daubery";
            const fs::path shots = args[3];
            fs::create_directories(shots);
            if (int status = sweepRun(dpy, displayName, exe, args[1], shots, home)) return status;
            if (int status = silenceRun(dpy, displayName, exe, args[2], shots, home / "second"))
                return status;
            std::printf("e2e: voice brush 1 painted the sweep in moving hues, hands-free 1 roamed "
                        "by itself and stopped on the pencil, one Ctrl+Z took each back; in "
                        "silence neither painted\n");
            return 0;
        });
}
