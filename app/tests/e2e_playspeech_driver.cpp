// End-to-end driver of playing a picture with text in the program itself,
// under its own Xvfb, with "Loginless" set:
//
//   e2e_playspeech_driver <play-speech program> <screenshot folder> [mix]
//
// F5 makes the test hook put "Hello there friends, look at my picture" on
// the page and say where the play and stop buttons are
// (e2e_playspeech_app.cpp).
// 1. A click on the play button starts play mode: the stop button shows
//    and the play button goes, and the text is read aloud.
// 2. When the reading ends (40 bytes at 60 ms), play mode ends by itself:
//    the play button is back and the stop button gone, without a click,
//    and not before the speech could have ended.
// 3. F5 again: the voice was given the text once. Ctrl+Q and "Don't Save".
// With "mix" the run's own voice, espeak-ng, reads the text
// (DAUBERY_SPEECH=espeak) and every sound is written by the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>): after steps 1 and 2 the sink's mix holds the
// text as espeak-ng synthesises it headless here (normalized
// cross-correlation at least 0.9), and lasts as long within 10%.
// Screenshots of the buttons (playspeech_*.png) are written into the folder
// for a person to look at; every child it starts is ended before it
// returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/audio/Resampler.h"
#include "platform/speech/Speech.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

using Run = CanvasSession;

// The speech's length on the recording voice: the text and a space read
// at 60 ms a byte.
constexpr auto kSpeech = std::chrono::milliseconds(40 * 60);
constexpr const char kText[] = "Hello there friends, look at my picture";

// The text as espeak-ng says it, headless, mono at the mix's rate, its
// silent ends cut off.
bool headlessSpeech(std::vector<float>& out) {
    auto voice = plat::makeEspeakSynthesizer();
    if (!voice) return false;
    plat::SpeechSamples samples;
    if (plat::synthesizeNow(*voice, kText, samples) != plat::kStatusOK || samples.empty())
        return false;
    std::vector<float> floats(samples.begin(), samples.end());
    for (float& f : floats)
        f /= 32768.f;
    if (plat::resample(floats, 1, plat::kSpeechRate, soundmatch::kRate, out) != plat::kAudioOK)
        return false;
    out = soundmatch::trimmed(std::move(out));
    return true;
}

// How long the mix sounds from `at` on: to its last loud sample before a
// quarter of a second of quiet.
size_t soundingFrom(const std::vector<float>& mix, size_t at) {
    const size_t quiet = soundmatch::kRate / 4;
    size_t last = at;
    for (size_t i = at; i < mix.size() && i - last < quiet; ++i)
        if (soundmatch::loud(mix[i])) last = i;
    return last - at + 1;
}

// The two buttons' area, from the canvas's top-left, as the hook says.
struct Buttons {
    Area play, stop, both;
};

bool readButtons(const Run& r, const std::string& line, Buttons* out) {
    int p[4], s[4];
    if (std::sscanf(line.c_str(), "text ready play %d %d %d %d stop %d %d %d %d", &p[0], &p[1],
                    &p[2], &p[3], &s[0], &s[1], &s[2], &s[3]) != 8 ||
        p[2] <= p[0] || p[3] <= p[1] || s[2] <= s[0] || s[3] <= s[1])
        return false;
    auto area = [&](int left, int top, int right, int bottom) {
        return Area{r.canvas.left + left, r.canvas.top + top, right - left, bottom - top};
    };
    out->play = area(p[0], p[1], p[2], p[3]);
    out->stop = area(s[0], s[1], s[2], s[3]);
    out->both = area(std::min(p[0], s[0]), std::min(p[1], s[1]), std::max(p[2], s[2]),
                     std::max(p[3], s[3]));
    return true;
}

int playSpeech(Display* dpy, const std::string& displayName, const std::string& exe,
               const fs::path& shots, const fs::path& home, bool throughMix) {
    const fs::path sink = home / "sink";
    std::vector<float> speech;
    std::vector<std::string> environment;
    if (throughMix) {
        if (!headlessSpeech(speech)) return fail("espeak-ng cannot say the text headless");
        fs::create_directories(sink);
        environment = {"DAUBERY_AUDIO=wav:" + sink.string(), "DAUBERY_SPEECH=espeak"};
    }
    Run r;
    if (!r.open(dpy, displayName, exe, home, shots, throughMix ? "playspeech_mix" : "playspeech",
                environment))
        return 1;

    const size_t from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(r.program.out, "text ", r.log, Clock::now() + std::chrono::seconds(10), from);
    Buttons b;
    if (!readButtons(r, line, &b)) return fail("F5 did not put the text: " + line, r.log);
    r.rest();
    const auto soon = [] { return Clock::now() + std::chrono::seconds(10); };
    const Pixels before = settled(dpy, r.window, b.both, soon());
    const Pixels playBefore = shotOf(dpy, r.window, b.play);
    const Pixels stopBefore = shotOf(dpy, r.window, b.stop);
    if (!savePixels(before, b.both, shots / "playspeech_before.png"))
        return fail("the buttons cannot be seen: " + line, r.log);

    // 1. Play: the stop button shows, the play button goes.
    moveTo(dpy, r.window, b.play.x(0.5), b.play.y(0.5));
    click(dpy);
    const auto pressed = Clock::now();
    r.rest();
    const auto changed = [&] {
        return shotOf(dpy, r.window, b.stop) != stopBefore &&
               (b.stop.left == b.play.left || shotOf(dpy, r.window, b.play) != playBefore);
    };
    // Seen at all: play mode ends by itself once the speech has been read.
    const bool started = waitUntil(changed, pressed + std::chrono::seconds(20));
    savePixels(shotOf(dpy, r.window, b.both), b.both, shots / "playspeech_playing.png");
    if (!started) return fail("the play button did not start play mode", r.log);

    // 2. The end of the reading ends play mode: the buttons are as before.
    if (!awaitPicture(dpy, r.window, b.both, before, Clock::now() + std::chrono::seconds(30))) {
        savePixels(shotOf(dpy, r.window, b.both), b.both, shots / "playspeech_still_playing.png");
        return fail("play mode did not end with the speech", r.log);
    }
    const auto ended = Clock::now();
    savePixels(shotOf(dpy, r.window, b.both), b.both, shots / "playspeech_ended.png");
    if (!throughMix && ended - pressed < kSpeech - std::chrono::milliseconds(200))
        return fail("play mode ended before the speech could have", r.log);

    if (throughMix) {
        // The speech is in the mix, whole, once play mode has ended.
        std::string report;
        const soundmatch::Sound said{"the speech", {speech}};
        if (!soundmatch::awaitSounds(sink, {said}, report, Clock::now() + std::chrono::seconds(20)))
            return fail("the mix does not hold the speech: " + report, r.log);
        std::vector<float> mix;
        int rate = 0;
        if (!soundmatch::fileSound(sink / "stream-1.wav", mix, rate))
            return fail("the mix cannot be read", r.log);
        size_t at = 0;
        std::vector<size_t> late;
        soundmatch::bestCorrelation(mix, said, at, late);
        const double lasted = double(soundingFrom(mix, at)) / double(speech.size());
        if (lasted < 0.9 || lasted > 1.1)
            return fail("the speech in the mix lasts " + std::to_string(lasted) +
                            " times its headless length (" + report + ")",
                        r.log);
        if (ended - pressed < std::chrono::milliseconds(int64_t(speech.size() * 1000 /
                                                                soundmatch::kRate)) -
                                  std::chrono::milliseconds(200))
            return fail("play mode ended before the speech could have", r.log);
        if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
            return fail("Ctrl+Q did not end the program with status 0", r.log);
        fs::remove_all(sink);
        std::printf("e2e: the page's text was read aloud through the mix (%s; %.3f of its "
                    "length), and play mode ended with it\n",
                    report.c_str(), lasted);
        return 0;
    }

    // 3. The voice read the text once.
    const size_t beforeCount = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string spoken = readLine(r.program.out, "spoken ", r.log,
                                        Clock::now() + std::chrono::seconds(10), beforeCount);
    if (spoken.find("spoken 1") == std::string::npos)
        return fail("the text was not read once: " + spoken, r.log);
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the play button started play mode with the text read aloud, and play mode "
                "ended by itself at the end of the reading\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool throughMix = argc == 4 && std::string(argv[3]) == "mix";
    if (argc != 3 && !throughMix)
        return fail("usage: e2e_playspeech_driver <program> <screenshot folder> [mix]");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-playspeech-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return playSpeech(dpy, displayName, argv[1], argv[2], home, throughMix);
                        });
}
