// End-to-end driver of the pronunciation dialog in the program itself,
// under its own Xvfb:
//
//   e2e_pronounce_driver <bundle> <screenshot folder>
//
// 1. The text button, then the panel's pronunciation button: the dialog
//    shows over the easel (pronounce_open).
// 2. "Zoe" typed, Tab, "zo ee" typed, Return: the pair is kept and both
//    fields are emptied (pronounce_kept).
// 3. "Zoe" typed again and its listen button clicked: the panel reads it,
//    and with espeak-ng's voice (DAUBERY_SPEECH=espeak) and every sound in
//    the WAV-file sink (DAUBERY_AUDIO=wav:<folder>), the mix from the click
//    on holds what espeak-ng says headless for "zo ee" (normalized
//    cross-correlation at least 0.9), closer than what it says for "Zoe".
// 4. Done by Escape: the dialog goes (pronounce_done); after the program
//    quit, the user's preferences hold the word as the child taught it.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/audio/Resampler.h"
#include "platform/speech/Speech.h"

#include "app/tests/e2e_program.h"
#include "app/tests/e2e_sound_match.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "panels/tests/e2e_textpanel_run.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

// The dialog's places on the window (its 800 x 600 design, centred).
const Area kDialog{120, 120, 560, 360};
const Area kWordArea{172, 256, 306, 36};
constexpr int kListenWordX = 570, kListenWordY = 274;
// The dialog's purple paint stripe along its top.
constexpr uint32_t kStripe = 0x9B5DE5;

size_t countNear(const Pixels& p, uint32_t colour) {
    size_t n = 0;
    for (uint32_t c : p)
        if (e2e::textpanel::near(c, colour, 24)) ++n;
    return n;
}

// The text as espeak-ng says it in its first voice, headless, mono at the mix's rate, its
// silent ends cut off; empty when it cannot.
std::vector<float> headlessSpeech(const std::string& text) {
    std::vector<float> out;
    auto voice = plat::makeEspeakSynthesizer();
    plat::SpeechSamples samples;
    // The text panel's first voice, as it is.
    if (!voice || !voice->setVoice(0, plat::SpeechSettings{}) || plat::synthesizeNow(*voice, text, samples) != plat::kStatusOK || samples.empty())
        return out;
    std::vector<float> floats(samples.begin(), samples.end());
    for (float& f : floats)
        f /= 32768.f;
    if (plat::resample(floats, 1, plat::kSpeechRate, soundmatch::kRate, out) != plat::kAudioOK)
        out.clear();
    return soundmatch::trimmed(std::move(out));
}

bool prefsHold(const fs::path& home, const std::string& word, const std::string& said) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(home, ec)) {
        if (entry.path().extension() != ".plist") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        const size_t at = text.find("UserDictionary");
        if (at != std::string::npos && text.find(word, at) != std::string::npos &&
            text.find(said, at) != std::string::npos)
            return true;
    }
    return false;
}

int drive(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& shots, const fs::path& home) {
    const std::vector<float> taught = headlessSpeech("zo ee"), plain = headlessSpeech("Zoe");
    if (taught.empty() || plain.empty()) return fail("espeak-ng cannot say the words headless");
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    Run r("pronounce_", dpy, shots);
    if (!r.start(displayName, bundle, home, {},
                 {"DAUBERY_AUDIO=wav:" + sink.string(), "DAUBERY_SPEECH=espeak"}))
        return 1;
    if (!r.openTextPanel()) return 1;

    // 1. The dialog opens from the panel's button.
    size_t from = r.log.size();
    moveTo(dpy, r.window, e2e::textpanel::kPronounceX, e2e::textpanel::kStripY);
    click(dpy);
    if (!r.await("pronounce dialog: open", from))
        return fail("the pronunciation button opened no dialog", r.log);
    moveTo(dpy, r.window, e2e::textpanel::kRestX, e2e::textpanel::kRestY);
    const Pixels open = settled(dpy, r.window, kDialog, Clock::now() + std::chrono::seconds(10));
    savePixels(open, kDialog, shots / "pronounce_open.png");
    if (countNear(open, kStripe) < 2000)
        return fail("the dialog's picture does not show where it opened", r.log);

    // 2. A word and how it sounds, kept by Return.
    const Pixels emptyWord = shotOf(dpy, r.window, kWordArea);
    from = r.log.size();
    if (!typeText(dpy, "Zoe")) return fail("the word cannot be typed");
    if (!awaitChange(dpy, r.window, kWordArea, emptyWord, Clock::now() + std::chrono::seconds(10)))
        return fail("the typed word does not show in its field", r.log);
    tap(dpy, keycodeNamed(dpy, "Tab"));
    if (!typeText(dpy, "zo ee")) return fail("the pronunciation cannot be typed");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!r.await("pronounce dialog: kept \"Zoe\" as \"zo ee\"", from))
        return fail("Return kept no word", r.log);
    if (!awaitPicture(dpy, r.window, kWordArea, emptyWord, Clock::now() + std::chrono::seconds(10)))
        return fail("the word's field was not emptied for the next word", r.log);
    savePixels(shotOf(dpy, r.window, kDialog), kDialog, shots / "pronounce_kept.png");

    // 3. The word read by its listen button.
    if (!typeText(dpy, "Zoe")) return fail("the word cannot be typed again");
    const size_t mixAt = soundmatch::mixFrames(sink / "stream-1.wav");
    from = r.log.size();
    moveTo(dpy, r.window, kListenWordX, kListenWordY);
    click(dpy);
    if (!r.await("text panel: reading 3 bytes", from))
        return fail("the listen button read nothing", r.log);
    if (!r.await("text panel: reading stopped", from, 20))
        return fail("the reading never ended", r.log);
    // What was said is the word as she taught it.
    const soundmatch::Sound said{"\"zo ee\"", {taught}};
    std::string report;
    if (!soundmatch::awaitSounds(sink, {said}, report, Clock::now() + std::chrono::seconds(20),
                                 mixAt))
        return fail("the mix does not hold \"zo ee\" as espeak-ng says it: " + report, r.log);
    // And closer to it than to the word as it is written.
    std::vector<float> mix;
    int rate = 0;
    if (!soundmatch::fileSound(sink / "stream-1.wav", mix, rate))
        return fail("the sink's mix cannot be read", r.log);
    mix.erase(mix.begin(), mix.begin() + std::ptrdiff_t(std::min(mixAt, mix.size())));
    size_t at = 0;
    std::vector<size_t> late;
    const double toTaught = soundmatch::bestCorrelation(mix, said, at, late);
    const double toPlain =
        soundmatch::bestCorrelation(mix, soundmatch::Sound{"\"Zoe\"", {plain}}, at, late);
    std::printf("e2e: the reading matches \"zo ee\" %.3f, \"Zoe\" %.3f\n", toTaught, toPlain);
    if (toPlain >= toTaught)
        return fail("the reading is as close to \"Zoe\" as to \"zo ee\": " + report, r.log);

    // 4. Done by Escape.
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!r.await("pronounce dialog: done", from)) return fail("Escape did not close", r.log);
    if (!waitUntil([&] { return countNear(shotOf(dpy, r.window, kDialog), kStripe) < 200; },
                   Clock::now() + std::chrono::seconds(10)))
        return fail("the dialog stayed on the screen after Done", r.log);
    savePixels(shotOf(dpy, r.window, kDialog), kDialog, shots / "pronounce_done.png");

    if (!closeProgram(dpy, r.window, r.program, r.log, Clock::now() + std::chrono::seconds(20)))
        return 1;
    if (!prefsHold(home, "Zoe", "zo ee"))
        return fail("the user's preferences do not hold the word she taught", r.log);
    std::printf("e2e: a word taught in the pronunciation dialog, read, kept in the preferences\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_pronounce_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-pronounce-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return drive(dpy, displayName, argv[1], argv[2], home);
                        });
}
