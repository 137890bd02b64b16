// End-to-end driver of a slide show of three kinds of slide, in the program
// itself under its own Xvfb, every sound going to the WAV-file sink
// (DAUBERY_AUDIO=wav:<folder>) and the text read by espeak-ng:
//
//   e2e_three_slides_driver <bundle> <screenshot folder> <archive tool>
//
// 1. The child makes three pictures on the easel and adds each to the show
//    (Shift+Ctrl+A), Ctrl+N between them: a stroke with a tune put on it
//    through Add > A Sound…; a text typed with the text tool; a movie (a
//    rising tone) put on it through Add > A Movie….
// 2. In the builder slide 1's time label gets two seconds, slide 2's waits
//    for a click (the timing dialog).
// 3. Play: slide 1 shows in the canvas on the show's background colour; two
//    screenshots taken during the transition differ from each other and
//    from both slides; slide 2 comes after the two seconds and the
//    transition, and waits; a click moves on to slide 3. The sink holds
//    the transitions' sound, the tune, the text as espeak-ng says it and
//    the movie's tone (three_slides_*.png).
// 4. Escape: the builder is back with its strip unchanged, in the view its
//    view button chose before the show (the cards' pictures alone).
// 5. Slide Show > Play Again and Again, play: slide 1 comes back after
//    slide 3; Escape.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/movie/Movie.h"
#include "platform/audio/Resampler.h"
#include "platform/speech/Speech.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"
#include "slideshow/player/tests/e2e_show_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr auto kWait = std::chrono::seconds(30);
constexpr auto kSlideWait = std::chrono::seconds(60);
// The menus: Add (fifth) and Slide Show (seventh).
constexpr int kAddMenu = 4, kSlideShowMenu = 6;
// The sounds' open dialog: its first file row, a row's height, the kinds
// list (a click lists the folder again).
constexpr int kFilesX = 330, kFilesY = 75, kRow = 16;
constexpr int kKindsX = 300, kKindsY = 286;
// The easel's text button; the builder's play
// button, its strip and the time labels on its cards (130 apart).
constexpr int kTextButtonX = 74, kTextButtonY = 222;
constexpr int kPlayButtonX = 722, kPlayButtonY = 68;
const Area kStrip{40, 30, 520, 304};
// The button beside the strip that switches its view.
constexpr int kViewButtonX = 604, kViewButtonY = 94;
constexpr int kLabelX = 80, kLabelY = 90, kCardStep = 130;
// The timing dialog: "On a click" and OK.
constexpr int kOnClickX = 260, kOnClickY = 293;
constexpr int kOKX = 510, kOKY = 486;
// The slides' default transition sound.
constexpr int kTransitionSound = 12004;
constexpr const char kWords[] = "hello";

// A little tune of four notes.
std::vector<float> tune() {
    std::vector<float> out;
    for (double f : {523.25, 659.25, 783.99, 1046.5})
        for (int i = 0; i < kRate / 4; ++i) {
            const double t = double(i) / kRate;
            out.push_back(float(0.5 * std::min(1.0, i / 400.0) * std::exp(-3.0 * t) *
                                std::sin(2 * M_PI * f * t)));
        }
    return out;
}

bool writeWav(const fs::path& path, const std::vector<float>& mono) {
    std::ofstream out(path, std::ios::binary);
    const auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t data = uint32_t(mono.size() * 4);
    out.write("RIFF", 4);
    word(36 + data, 4);
    out.write("WAVEfmt ", 8);
    word(16, 4), word(1, 2), word(2, 2), word(kRate, 4), word(kRate * 4, 4), word(4, 2), word(16, 2);
    out.write("data", 4);
    word(data, 4);
    for (float s : mono) {
        const auto v = uint16_t(int16_t(std::lround(s * 32767)));
        word(v, 2), word(v, 2);
    }
    return bool(out);
}

// Two seconds of a rising tone.
std::vector<float> risingTone() {
    std::vector<float> out(size_t(kRate) * 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = float(0.4 * std::min(1.0, double(i) / 400.0) *
                       std::sin(2 * M_PI * (330.0 + 220.0 * t) * t));
    }
    return out;
}

// The movie: 20 pictures at 10 a second going from green to purple, with
// the tone.
bool writeMovie(const fs::path& path, const std::vector<float>& sound) {
    std::vector<plat::SurfaceRef> frames;
    for (int i = 0; i < 20; ++i) {
        auto s = plat::Surface::create(160, 120, 32);
        const uint32_t colour = 0xFF000000u | uint32_t(40 + i * 9) << 16 | uint32_t(200 - i * 6) << 8 |
                                uint32_t(60 + i * 8);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) s->setPixel(x, y, colour);
        frames.push_back(s);
    }
    plat::MovieSound pcm;
    pcm.rate = kRate;
    pcm.channels = 2;
    for (float v : sound) {
        const auto s = int16_t(std::lround(v * 32767));
        pcm.samples.push_back(s);
        pcm.samples.push_back(s);
    }
    std::vector<uint8_t> bytes;
    if (plat::writeMovie(frames, 10, plat::MovieCodec::MotionJpeg, &bytes, &pcm) != plat::kStatusOK)
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// The words as espeak-ng says them headless, mono at the mix's rate.
bool spokenWords(std::vector<float>& out) {
    auto voice = plat::makeEspeakSynthesizer();
    plat::SpeechSamples samples;
    if (!voice || plat::synthesizeNow(*voice, kWords, samples) != plat::kStatusOK || samples.empty())
        return false;
    std::vector<float> floats(samples.begin(), samples.end());
    for (float& f : floats) f /= 32768.f;
    if (plat::resample(floats, 1, plat::kSpeechRate, kRate, out) != plat::kAudioOK) return false;
    out = trimmed(std::move(out));
    return true;
}

// With DAUBERY_E2E_KEEP_MIX naming a folder, the mix is copied there as
// `name` before the driver's home goes, to be listened to, with the sounds
// looked for in it beside it and where the show's part of it starts.
void keepMix(const fs::path& sink, const std::vector<Sound>& sounds, size_t from,
             const char* name = "lacking.wav") {
    const char* keep = std::getenv("DAUBERY_E2E_KEEP_MIX");
    if (!keep || !*keep) return;
    std::error_code ec;
    const fs::path folder(keep);
    fs::create_directories(folder, ec);
    fs::copy_file(sink / "stream-1.wav", folder / name, fs::copy_options::overwrite_existing, ec);
    for (const Sound& sound : sounds)
        writeWav(folder / (sound.name + ".wav"), sound.parts[0]);
    std::ofstream(folder / "show-starts-at.txt") << double(from) / kRate << " s\n";
}

// The row (from 0) the open dialog lists the file on: folders first, then
// the files by name.
int rowOf(const fs::path& folder, const std::string& name) {
    int folders = 0;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n.empty() || n[0] == '.') continue;
        if (e.is_directory(ec)) ++folders;
        else if (e.path().extension() == ".wav") files.push_back(n);
    }
    std::sort(files.begin(), files.end());
    const auto at = std::find(files.begin(), files.end(), name);
    return at == files.end() ? -1 : folders + int(at - files.begin());
}

// Shift+Ctrl+A: the picture goes into the show as slide `n`; Ctrl+N then
// starts a white one.
bool addToShow(CanvasSession& r, int n) {
    const Pixels before = r.settledCanvas();
    size_t from = r.log.size();
    e2e::show::shiftChord(r.dpy, "a");
    const std::string added = readLine(r.program.out, "slide show: ", r.log, Clock::now() + kWait, from);
    if (added.find(", " + std::to_string(n) + " slides") == std::string::npos)
        return fail("Shift+Ctrl+A did not add picture " + std::to_string(n) + ": " + added, r.log), false;
    if (n == 3) return true;
    // Ctrl+N: a new picture, or first the question about this one's
    // changes since (it is in the show already), answered Don't Save.
    from = r.log.size();
    chord(r.dpy, "n");
    const std::string dontSave = "alert: button 3 \"Don't Save\" at ";
    const bool met = waitUntil(
        [&] {
            drainOutput(r.program.out, r.log);
            return r.log.find("canvas: a new picture", from) != std::string::npos ||
                   r.log.find(dontSave, from) != std::string::npos;
        },
        Clock::now() + kWait);
    if (!met) return fail("Ctrl+N did nothing", r.log), false;
    if (const size_t at = r.log.find(dontSave, from); at != std::string::npos) {
        int x = 0, y = 0;
        if (std::sscanf(r.log.c_str() + at + dontSave.size(), "%d,%d", &x, &y) != 2)
            return fail("the question's Don't Save has no place", r.log), false;
        moveTo(r.dpy, r.window, x, y);
        click(r.dpy);
        if (readLine(r.program.out, "canvas: a new picture", r.log, Clock::now() + kWait, from).empty())
            return fail("Don't Save did not start a new picture", r.log), false;
    }
    r.rest();
    if (!awaitChange(r.dpy, r.window, r.canvas, before, Clock::now() + kWait))
        return fail("the new picture did not show", r.log), false;
    return true;
}

// The timing dialog of slide `n` from its card's label.
bool openTiming(CanvasSession& r, int n) {
    const size_t from = r.log.size();
    moveTo(r.dpy, r.window, kLabelX + (n - 1) * kCardStep, kLabelY);
    click(r.dpy);
    if (readLine(r.program.out, "builder: slide dialog 1341 open for slide " + std::to_string(n),
                 r.log, Clock::now() + kWait, from)
            .empty())
        return fail("slide " + std::to_string(n) + "'s label opened no timing dialog", r.log), false;
    awaitSettled(r.dpy, r.window, Clock::now() + kWait);
    return true;
}

// The builder's play button; the log's offset before it.
size_t play(CanvasSession& r) {
    const size_t at = r.log.size();
    moveTo(r.dpy, r.window, kPlayButtonX, kPlayButtonY);
    click(r.dpy);
    moveTo(r.dpy, r.window, kRestX, kRestY);
    return at;
}

bool onShow(CanvasSession& r, int n, size_t from, std::chrono::seconds wait = kWait) {
    if (readLine(r.program.out, "slide show: slide " + std::to_string(n) + " on show", r.log,
                 Clock::now() + wait, from)
            .empty())
        return fail("slide " + std::to_string(n) + " did not come on show", r.log), false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const std::string& tool, const fs::path& home) {
    const fs::path sink = home / "sink", videos = home / "Videos";
    fs::create_directories(sink);
    fs::create_directories(videos);
    const std::vector<float> tone = risingTone();
    if (!writeMovie(videos / "party.mov", tone)) return fail("the movie cannot be written");
    Sound swish{"the transition sound", {{}}};
    if (!containerSound(tool, bundle / "Contents/Resources/Transitions/Sounds/Transitions.qvk",
                        kTransitionSound, home, swish.parts[0]))
        return fail("the transition sound cannot be read from the bundle");
    swish.parts[0] = trimmed(std::move(swish.parts[0]));
    const Sound melody{"the tune", {tune()}};
    Sound words{"the words read aloud", {{}}};
    if (!spokenWords(words.parts[0])) return fail("espeak-ng cannot say the words headless");
    const Sound movieTone{"the movie's tone", {tone}};

    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "three_slides", {"DAUBERY_AUDIO=wav:" + sink.string(), "DAUBERY_SPEECH=espeak"}))
        return 1;
    r.rest();
    const Area& canvas = r.canvas;

    // 1a. A stroke and the tune.
    const Pixels white = r.settledCanvas();
    const int y = canvas.y(0.4);
    drag(dpy, r.window, {{canvas.x(0.2), y}, {canvas.x(0.5), y + 40}, {canvas.x(0.8), y}});
    r.rest();
    if (!awaitChange(dpy, r.window, canvas, white, Clock::now() + kWait))
        return fail("the stroke did not show", r.log);
    size_t from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 2, 0, "112")) return 1;
    const std::string opened = readLine(r.program.out, "import: dialog 112 in ", r.log,
                                        Clock::now() + kWait, from);
    const fs::path sounds = opened.empty() ? fs::path() : fs::path(opened.substr(opened.find(" in ") + 4));
    if (sounds.empty() || !writeWav(sounds / "A Tune.wav", melody.parts[0]))
        return fail("the tune cannot be put where the sounds' dialog opened", r.log);
    moveTo(dpy, r.window, kKindsX, kKindsY);
    click(dpy);
    const int row = rowOf(sounds, "A Tune.wav");
    if (row < 0) return fail("the tune is not in its folder", r.log);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY + row * kRow);
    click(dpy);
    awaitSettled(dpy, r.window, Clock::now() + kWait);
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(r.program.out, "import: a sound on the page (0)", r.log, Clock::now() + kWait, from)
            .empty())
        return fail("Open did not put the tune on the page", r.log);
    r.rest();
    if (!addToShow(r, 1)) return 1;

    // 1b. A text typed with the text tool.
    from = r.log.size();
    moveTo(dpy, r.window, kTextButtonX, kTextButtonY);
    click(dpy);
    if (readLine(r.program.out, "text panel: open", r.log, Clock::now() + kWait, from).empty())
        return fail("the text button opened no text panel", r.log);
    const Pixels beforeText = r.settledCanvas();
    from = r.log.size();
    moveTo(dpy, r.window, canvas.left + 150, canvas.top + 200);
    click(dpy);
    if (readLine(r.program.out, "text panel: new text at ", r.log, Clock::now() + kWait, from).empty())
        return fail("a click with the text tool placed no text", r.log);
    r.rest();
    typeLetters(dpy, kWords);
    if (!awaitChange(dpy, r.window, canvas, beforeText, Clock::now() + kWait))
        return fail("the typed words do not show", r.log);
    if (!addToShow(r, 2)) return 1;

    // 1c. The movie through Add > A Movie…: the first of its folder, and
    // Return.
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 4, 0, "113")) return 1;
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY);
    click(dpy);
    awaitSettled(dpy, r.window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(r.program.out, "import: a movie at ", r.log, Clock::now() + kWait, from).empty())
        return fail("Add > A Movie… put no movie on the picture", r.log);
    r.rest();
    if (!addToShow(r, 3)) return 1;

    // 2. The builder: two seconds for slide 1, a click for slide 2.
    if (e2e::show::openBuilder(dpy, r.window, r.program, r.log).find("with 3 slides") == std::string::npos)
        return fail("the builder did not open the show of three", r.log);
    if (!openTiming(r, 1)) return 1;
    from = r.log.size();
    typeLetters(dpy, "2");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(r.program.out, "builder: timing 2.0 s, advance 0", r.log, Clock::now() + kWait, from)
            .empty())
        return fail("slide 1 did not get two seconds", r.log);
    if (!openTiming(r, 2)) return 1;
    from = r.log.size();
    moveTo(dpy, r.window, kOnClickX, kOnClickY);
    click(dpy);
    moveTo(dpy, r.window, kOKX, kOKY);
    click(dpy);
    if (readLine(r.program.out, "builder: timing 7.0 s, advance 1", r.log, Clock::now() + kWait, from)
            .empty())
        return fail("slide 2 does not wait for a click", r.log);
    moveTo(dpy, r.window, kRestX + 600, kRestY + 500);
    const Pixels withButtons = settled(dpy, r.window, kStrip, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_builder.png").string());
    // The view button: the cards show their pictures alone.
    from = r.log.size();
    moveTo(dpy, r.window, kViewButtonX, kViewButtonY);
    click(dpy);
    if (readLine(r.program.out, "builder: strip view 1", r.log, Clock::now() + kWait, from).empty())
        return fail("the view button did not switch the strip's view", r.log);
    moveTo(dpy, r.window, kRestX + 600, kRestY + 500);
    if (!awaitChange(dpy, r.window, kStrip, withButtons, Clock::now() + kWait))
        return fail("the strip looks the same in its other view", r.log);
    const Pixels strip = settled(dpy, r.window, kStrip, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_builder_pictures.png").string());

    // 3. Played.
    const size_t mixAt = mixFrames(sink / "stream-1.wav");
    const size_t playAt = play(r);
    if (!onShow(r, 1, playAt)) return 1;
    const auto slide1At = Clock::now();
    const Pixels first = settled(dpy, r.window, canvas, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_1.png").string());
    // Beside the canvas: the show's background colour alone.
    const Area beside{std::max(0, canvas.left - 40), canvas.top + 20, 10, canvas.height - 40};
    const Pixels side = shotOf(dpy, r.window, beside);
    if (std::any_of(side.begin(), side.end(), [&](uint32_t c) { return c != side[0]; }))
        return fail("the stage beside the canvas is not of one colour", r.log);
    // The transition, caught twice on the way.
    if (!awaitChange(dpy, r.window, canvas, first, Clock::now() + kSlideWait))
        return fail("the show did not go on from slide 1", r.log);
    const Pixels during1 = shotOf(dpy, r.window, canvas);
    Pixels during2 = during1;
    waitUntil(
        [&] {
            during2 = shotOf(dpy, r.window, canvas);
            return during2 != during1 || r.log.find("slide show: slide 2 on show", playAt) != std::string::npos;
        },
        Clock::now() + kWait);
    savePixels(during1, canvas, shots / "three_slides_transition_a.png");
    savePixels(during2, canvas, shots / "three_slides_transition_b.png");
    if (!onShow(r, 2, playAt, kSlideWait)) return 1;
    if (Clock::now() - slide1At < std::chrono::seconds(2))
        return fail("slide 2 came before slide 1's two seconds", r.log);
    const Pixels second = settled(dpy, r.window, canvas, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_2.png").string());
    if (during1 == during2 || during1 == first || during1 == second || during2 == first ||
        during2 == second)
        return fail("the two pictures of the transition are not between the slides", r.log);
    // Slide 2 waits for the click (after its words are read).
    std::string report;
    if (!awaitSounds(sink, {swish, melody, words}, report, Clock::now() + kSlideWait, mixAt))
        return keepMix(sink, {swish, melody, words}, mixAt),
               fail("the mix lacks a sound of the first two slides: " + report, r.log);
    keepMix(sink, {swish, melody, words}, mixAt, "found.wav");
    if (r.log.find("slide 3 on show", playAt) != std::string::npos)
        return fail("slide 2 did not wait for the click", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, canvas.x(0.5), canvas.y(0.5));
    click(dpy);
    moveTo(dpy, r.window, kRestX, kRestY);
    if (!onShow(r, 3, from)) return 1;
    if (!awaitSounds(sink, {movieTone}, report, Clock::now() + kSlideWait, mixAt))
        return keepMix(sink, {movieTone}, mixAt), fail("the mix lacks the movie's tone: " + report, r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_3.png").string());

    // 4. Escape: the builder, its strip as before.
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(r.program.out, "builder: open with 3 slides", r.log, Clock::now() + kWait, from).empty())
        return fail("Escape did not bring the builder back", r.log);
    if (r.log.find("builder: strip view 1", from) == std::string::npos)
        return fail("the builder came back in the other view", r.log);
    moveTo(dpy, r.window, kRestX + 600, kRestY + 500);
    if (!awaitPicture(dpy, r.window, kStrip, strip, Clock::now() + kWait))
        return fail("the strip changed with the show\n" +
                        difference(shotOf(dpy, r.window, kStrip), strip, kStrip),
                    r.log);

    // 5. Again and again: slide 1 after slide 3.
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kSlideShowMenu, 8, 2, "243")) return 1;
    const size_t againAt = play(r);
    if (!onShow(r, 2, againAt, kSlideWait)) return 1;
    from = r.log.size();
    moveTo(dpy, r.window, canvas.x(0.5), canvas.y(0.5));
    click(dpy);
    moveTo(dpy, r.window, kRestX, kRestY);
    if (!onShow(r, 3, from)) return 1;
    from = r.log.size();
    if (!onShow(r, 1, from, kSlideWait)) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "three_slides_again.png").string());
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(r.program.out, "builder: open with 3 slides", r.log, Clock::now() + kWait, from).empty())
        return fail("Escape did not end the looping show", r.log);
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "three_slides", "<bundle> <screenshot folder> <archive tool>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          const int result = run(dpy, displayName, args[0], args[1], args[2], home);
                          if (result == 0)
                              std::printf("e2e: a show of a sound slide, a read-aloud click slide "
                                          "and a movie slide plays through and again\n");
                          return result;
                      });
}
