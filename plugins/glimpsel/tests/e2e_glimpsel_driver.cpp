// End-to-end driver of the movie open panel with its preview column, in the
// program itself under its own Xvfb, every sound going to WAV files
// (DAUBERY_AUDIO=wav:<folder>):
//
//   e2e_glimpsel_driver <bundle> <screenshot folder>
//
// HOME's Videos folder holds "party.mov" (two seconds, 160 x 120, a tone)
// and more movies after it. Add > A Movie... by mouse opens the panel there.
// 1. A click on "party.mov" shows its first picture in the preview column
//    with its duration, dimensions, name, kind, size and dates
//    (glimpsel_preview.png).
// 2. The play button plays it: the pictures change (glimpsel_playing.png)
//    and its tone reaches the sink (correlation at least 0.9).
// 3. Played again, a press on the list's scroll bar stops it. Command-2
//    is taken with a beep, Command-Shift-2 is not, Command-3 is.
// 4. Cancel leaves the page as it was; the panel again, "party.mov" and
//    Return bring the movie onto the picture (glimpsel_placed.png).
// Ctrl+Q and "Don't Save" end the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/movie/Movie.h"

#include "app/tests/e2e_sound_match.h"
#include "app/tests/e2e_tool_steps.h"
#include "app/tests/e2e_menubar.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::soundmatch;
namespace fs = std::filesystem;

constexpr int kAddMenu = 4;
// The open dialog's first file row; its file list's scroll bar (the arrow
// at its foot).
constexpr int kFilesX = 330, kFilesY = 75;
constexpr int kScrollDownX = 520, kScrollDownY = 252;
// The preview column's movie (its picture and the controller bar under it,
// which starts with the play button).
constexpr int kMovieLeft = 251, kMovieTop = 284, kMovieWidth = 144, kMovieHeight = 108;
constexpr int kPlayX = kMovieLeft + 8, kPlayY = kMovieTop + kMovieHeight + 8;
// The information under it.
constexpr int kInfoTop = kPlayY + 12, kInfoHeight = 130;
constexpr auto kWait = std::chrono::seconds(30);

constexpr int kFrames = 20, kFps = 10, kWidth = 160, kHeight = 120;

// Picture i: a colour that moves from blue to orange, a white square
// walking right.
uint32_t colourOf(int i) {
    const int r = 40 + i * 10, g = 128, b = 224 - i * 8;
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

std::vector<float> tone() {
    std::vector<float> out(size_t(kRate) * kFrames / kFps);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double f = 440.0 + 220.0 * t; // a rising tone, so a match is where it should be
        out[i] = float(0.4 * std::min(1.0, double(i) / 400.0) * std::sin(2 * M_PI * f * t));
    }
    return out;
}

bool writeParty(const fs::path& path, const std::vector<float>& sound) {
    std::vector<plat::SurfaceRef> frames;
    for (int i = 0; i < kFrames; ++i) {
        auto s = plat::Surface::create(kWidth, kHeight, 32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool square = x >= i * 7 && x < i * 7 + 24 && y >= 48 && y < 72;
                s->setPixel(x, y, 0xFF000000u | (square ? 0xFFFFFFu : colourOf(i)));
            }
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
    if (plat::writeMovie(frames, kFps, plat::MovieCodec::MotionJpeg, &bytes, &pcm) !=
        plat::kStatusOK)
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool near(uint32_t a, uint32_t b, int tolerance = 40) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

size_t countNear(const Pixels& p, uint32_t colour, int tolerance = 40) {
    return size_t(
        std::count_if(p.begin(), p.end(), [&](uint32_t v) { return near(v, colour, tolerance); }));
}

// Opens the movie panel by mouse; false (said) when it did not open in the
// Videos folder under its title.
bool openPanel(CanvasSession& r, const fs::path& videos) {
    const size_t from = r.log.size();
    if (!chooseFromMenu(r.dpy, r.window, r.program, r.log, kAddMenu, 4, 0, "113")) return false;
    const std::string line =
        readLine(r.program.out, "glimpsel: panel ", r.log, Clock::now() + kWait, from);
    if (line.find("\"Daubery: Add a movie\"") == std::string::npos)
        return fail("the movie panel did not open under its title: " + line, r.log), false;
    std::error_code ec;
    const size_t at = line.find(" in ");
    if (at == std::string::npos ||
        !fs::equivalent(fs::path(line.substr(at + 4)), videos, ec))
        return fail("the movie panel did not open in the Videos folder: " + line, r.log), false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    const fs::path videos = home / "Videos";
    fs::create_directories(videos);
    const std::vector<float> sound = tone();
    if (!writeParty(videos / "party.mov", sound)) return fail("party.mov cannot be written");
    // Enough movies after it for the list to scroll.
    for (int i = 1; i <= 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "zoo-%02d.mov", i);
        fs::copy_file(videos / "party.mov", videos / name);
    }
    const Sound party{"the party's tone", {sound}};

    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "glimpsel", {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    r.rest();
    const Pixels pageBefore = r.settledCanvas();

    // 1. The preview of the first picture.
    if (!openPanel(r, videos)) return 1;
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY);
    size_t from = r.log.size();
    click(dpy);
    const std::string previewLine =
        readLine(r.program.out, "glimpsel: preview ", r.log, Clock::now() + kWait, from);
    if (previewLine.find("party.mov (00'02, 160 x 120)") == std::string::npos)
        return fail("party.mov was not previewed as two seconds of 160 x 120: " + previewLine,
                    r.log);
    const auto firstPicture = [&](const Pixels& p) {
        return countNear(p, colourOf(0)) > size_t(kMovieWidth * kMovieHeight) / 2;
    };
    const bool shown = awaitArea(dpy, r.window, kMovieLeft, kMovieTop, kMovieWidth, kMovieHeight,
                                 firstPicture, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "glimpsel_preview.png").string());
    if (!shown) return fail("the preview does not show the movie's first picture", r.log);
    // The information is written under it.
    const Pixels info = windowRGB(dpy, r.window, kMovieLeft, kInfoTop, kMovieWidth, kInfoHeight);
    if (std::count_if(info.begin(), info.end(), [](uint32_t v) { return (v & 0xFF) < 0x90; }) <
        400)
        return fail("no information is written under the preview", r.log);

    // 2. The play button plays it, pictures and sound.
    const Pixels still = windowRGB(dpy, r.window, kMovieLeft, kMovieTop, kMovieWidth, kMovieHeight);
    const size_t beforePlay = mixFrames(sink / "stream-1.wav");
    moveTo(dpy, r.window, kPlayX, kPlayY);
    from = r.log.size();
    click(dpy);
    if (readLine(r.program.out, "glimpsel: plays from 0", r.log, Clock::now() + kWait, from).empty())
        return fail("the play button did not play the movie", r.log);
    const bool moved = awaitArea(
        dpy, r.window, kMovieLeft, kMovieTop, kMovieWidth, kMovieHeight,
        [&](const Pixels& p) {
            return countNear(p, colourOf(0), 12) < countNear(still, colourOf(0), 12) / 2;
        },
        Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "glimpsel_playing.png").string());
    if (!moved) return fail("the movie's pictures do not change while it plays", r.log);
    std::string report;
    if (!awaitSounds(sink, {party}, report, Clock::now() + kWait, beforePlay))
        return fail("the movie's tone did not play: " + report, r.log);
    if (readLine(r.program.out, "glimpsel: stopped at", r.log, Clock::now() + kWait, from).empty())
        return fail("the movie did not stop at its end", r.log);

    // 3. Played again, the scroll bar stops it.
    awaitDoubleClickTimePassed();
    from = r.log.size();
    click(dpy);
    if (readLine(r.program.out, "glimpsel: plays from 0", r.log, Clock::now() + kWait, from).empty())
        return fail("the play button did not play the movie again", r.log);
    moveTo(dpy, r.window, kScrollDownX, kScrollDownY);
    from = r.log.size();
    click(dpy);
    const std::string stopped =
        readLine(r.program.out, "glimpsel: stopped at ", r.log, Clock::now() + kWait, from);
    saveSettledWindowPNG(dpy, r.window, (shots / "glimpsel_scrolled.png").string());
    if (stopped.empty()) return fail("scrolling the list did not stop the movie", r.log);
    if (std::atoi(stopped.c_str() + stopped.find("at ") + 3) >= 2000)
        return fail("the movie played to its end although the list scrolled: " + stopped, r.log);

    // Command with a digit is the panel's; with Shift it is not.
    const KeyCode control = keycodeNamed(dpy, "Control_L");
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "2"), control);
    if (readLine(r.program.out, "glimpsel: Command-2 taken", r.log, Clock::now() + kWait, from)
            .empty())
        return fail("the panel did not take Command-2", r.log);
    from = r.log.size();
    XTestFakeKeyEvent(dpy, shift, True, 0);
    tap(dpy, keycodeNamed(dpy, "2"), control);
    XTestFakeKeyEvent(dpy, shift, False, 0);
    tap(dpy, keycodeNamed(dpy, "3"), control);
    const std::string taken =
        readLine(r.program.out, "glimpsel: Command-", r.log, Clock::now() + kWait, from);
    if (taken.find("Command-3 taken") == std::string::npos)
        return fail("Command-Shift-2 was taken, or Command-3 was not: " + taken, r.log);

    // 4. Cancel leaves the page; OK brings the movie in.
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(r.program.out, "glimpsel: ended with 2, 0 chosen", r.log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("Cancel did not end the panel with nothing chosen", r.log);
    const Pixels pageAfter = r.settledCanvas();
    if (pageAfter != pageBefore) return fail("Cancel changed the page", r.log);

    if (!openPanel(r, videos)) return 1;
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kFilesX, kFilesY);
    from = r.log.size();
    click(dpy);
    if (readLine(r.program.out, "glimpsel: preview ", r.log, Clock::now() + kWait, from).empty())
        return fail("party.mov was not previewed the second time", r.log);
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string line =
        readLine(r.program.out, "import: a movie at ", r.log, Clock::now() + kWait, from);
    int m[5] = {};
    if (line.empty() ||
        std::sscanf(line.c_str() + line.find("import: a movie at "),
                    "import: a movie at %d %d %d %d (%d)", &m[0], &m[1], &m[2], &m[3],
                    &m[4]) != 5 ||
        m[4] != 0 || m[2] - m[0] != kWidth || m[3] - m[1] != kHeight)
        return fail("OK did not bring party.mov onto the page: " + line, r.log);
    r.rest();
    const Area placed{m[0], m[1], m[2] - m[0], m[3] - m[1]};
    const bool onPage = awaitArea(
        dpy, r.window, placed.left, placed.top, placed.width, placed.height,
        [&](const Pixels& p) {
            size_t movie = 0;
            for (int i = 0; i < kFrames; ++i) movie += countNear(p, colourOf(i), 12);
            return movie > size_t(kWidth * kHeight) / 2;
        },
        Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "glimpsel_placed.png").string());
    if (!onPage) return fail("party.mov is not on the picture", r.log);

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: party.mov previewed, played (%s), stopped by a scroll, cancelled and then "
                "brought onto the picture through Add > A Movie\n",
                report.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "glimpsel", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args,
                         const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
