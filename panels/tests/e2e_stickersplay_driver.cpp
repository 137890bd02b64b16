// End-to-end driver of stickers and animations in the program itself, under
// its own Xvfb:
//
//   e2e_stickersplay_driver <bundle> <screenshot folder>
//
// 1. The stickers button; the bee (the strip's first) dragged onto the
//    canvas lands there and plays: two pictures of its place taken one
//    after the other differ (stickersplay_bee_*.png), and it buzzes: the
//    WAV-file sink's mix (DAUBERY_AUDIO=wav:<folder>) holds the buzz its
//    movie stores, after it was placed.
//    Its edit frame's step button stops it and moves it a frame at a time,
//    the bee in sight at each; the mirror button turns it left to right
//    (stickersplay_mirrored.png) and Ctrl+Z turns it back; mirrored again,
//    Ctrl+S saves the picture.
// 2. The animations button opens the 3-D animations; the beach ball
//    double-clicked lands at the canvas's corner and spins
//    (stickersplay_beachball_*.png), Ctrl+Z takes it away; the plain
//    animations' button, the bouncing ball double-clicked lands there and
//    bounces (stickersplay_ball_*.png).
// 3. Ctrl+Z takes the ball off the picture again; Ctrl+Q.
// 4. Started again with the saved picture: the bee, not playing yet, is its
//    film strip's first frame turned left to right (stickersplay_reopened.png),
//    and the easel's play button plays it.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "flash/tests/e2e_bee_buzz.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/image/PngCodec.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::easel::library;
namespace fs = std::filesystem;

// The first cell of the library strip.
constexpr int kCell1X = 239, kCell1Y = 522;
// The easel's play button.
constexpr int kPlayX = 763, kPlayY = 220;
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    // What the first run saved: the picture's file, the sticker's inside
    // and how it looked before it was mirrored.
    std::string savedPicture;
    Area sticker;
    Pixels unmirrored;
};

size_t colouredCount(const Pixels& px) {
    size_t n = 0;
    for (uint32_t c : px) n += (c & 0xFFFFFF) != 0xFFFFFF;
    return n;
}


// The part of the canvas's picture in the area (fractions of the canvas).
Area part(const Area& canvas, double left, double top, double right, double bottom) {
    Area a = canvas;
    a.left = canvas.x(left);
    a.top = canvas.y(top);
    a.width = canvas.x(right) - a.left;
    a.height = canvas.y(bottom) - a.top;
    return a;
}

size_t differing(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

// The area changes from `before`, then goes on changing: it plays.
bool plays(Display* dpy, Program& p, const Area& where, const Pixels& before,
           const fs::path& shots, const std::string& name) {
    if (!awaitChange(dpy, p.window, where, before, Clock::now() + kWait))
        return fail(name + " did not show on the canvas", p.log), false;
    const Pixels first = shotOf(dpy, p.window, where);
    if (whiteCount(first) == first.size()) return fail(name + " is blank", p.log), false;
    savePixels(first, where, shots / ("stickersplay_" + name + "_1.png"));
    Pixels second;
    if (!waitUntil(
            [&] {
                second = shotOf(dpy, p.window, where);
                return differing(first, second) > 200;
            },
            Clock::now() + kWait))
        return fail(name + " does not move", p.log), false;
    savePixels(second, where, shots / ("stickersplay_" + name + "_2.png"));
    return true;
}

// The sticker's rectangle from the panel's log line "... placed (0) at L,T,R,B".
bool placedRect(const std::string& log, size_t from, int r[4]) {
    const size_t line = log.find("placed (0) at ", from);
    return line != std::string::npos &&
           std::sscanf(log.c_str() + line + 14, "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) == 4;
}

// How many pixels of b are far from a turned left to right (both w wide).
size_t farFromMirror(const Pixels& a, const Pixels& b, int w) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const size_t y = i / size_t(w), x = i % size_t(w);
        const uint32_t m = a[y * size_t(w) + size_t(w) - 1 - x];
        int d = 0;
        for (int c = 0; c < 24; c += 8) d = std::max(d, std::abs(int(m >> c & 0xFF) - int(b[i] >> c & 0xFF)));
        n += d > 80;
    }
    return n;
}

// How many pixels of b are far from a, place for place.
size_t farApart(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int d = 0;
        for (int c = 0; c < 24; c += 8) d = std::max(d, std::abs(int(a[i] >> c & 0xFF) - int(b[i] >> c & 0xFF)));
        n += d > 80;
    }
    return n;
}

// The bee's frame: a step stops it and moves it on, the mirror turns
// it, Ctrl+Z turns it back; mirrored again, the picture is saved.
bool stepsAndMirrors(Display* dpy, Program& p, const fs::path& shots) {
    int r[4];
    if (!placedRect(p.log, 0, r)) return fail("the placement says no rectangle", p.log), false;
    // The frame's bottom buttons under the sticker: mirror, mirror, back,
    // play/pause, forward.
    const int buttonsY = r[3] + 16, mirrorX = r[0] + 30, forwardX = r[0] + 132;
    Area inside;
    inside.left = r[0] + 10;
    inside.top = r[1] + 10;
    inside.width = r[2] - r[0] - 20;
    inside.height = r[3] - r[1] - 20;
    auto press = [&](int x, int y) {
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, x, y);
        click(dpy);
        moveTo(dpy, p.window, kRestX, kRestY);
    };
    saveSettledWindowPNG(dpy, p.window, (shots / "stickersplay_placed.png").string());
    // A stepped frame once the program has drawn it; empty, after saying so,
    // when it shows no bee.
    const auto step = [&] {
        press(forwardX, buttonsY);
        Pixels shown = settled(dpy, p.window, inside, Clock::now() + kWait);
        if (colouredCount(shown) * 40 < shown.size()) fail("a step left no bee to see", p.log), shown.clear();
        return shown;
    };
    // The first press stops the bee and steps it from wherever its flight
    // has got to, which depends on how fast the machine is: after the
    // flight, back to its first frame. Each press then moves it a frame, but
    // its first two frames look alike (its body and wing become a flapping
    // sprite in place, the same to a pixel but for their edges): it is
    // pressed on until it moves.
    Pixels stepped = step(), plain;
    if (stepped.empty()) return false;
    for (int presses = 0; presses < 3 && plain.empty(); ++presses) {
        Pixels shown = step();
        if (shown.empty()) return false;
        if (shown != stepped) plain = std::move(shown);
    }
    if (plain.empty()) return fail("the step button did not move the bee a frame", p.log), false;
    savePixels(plain, inside, shots / "stickersplay_stepped.png");
    saveSettledWindowPNG(dpy, p.window, (shots / "stickersplay_frame.png").string());
    press(mirrorX, buttonsY);
    if (!awaitChange(dpy, p.window, inside, plain, Clock::now() + kWait))
        return fail("the mirror button did not turn the bee", p.log), false;
    const Pixels mirrored = settled(dpy, p.window, inside, Clock::now() + kWait);
    savePixels(mirrored, inside, shots / "stickersplay_mirrored.png");
    if (farFromMirror(plain, mirrored, inside.width) * 20 > mirrored.size())
        return fail("the turned bee is not the bee mirrored", p.log), false;
    chord(dpy, "z");
    if (!waitUntil([&] { return farFromMirror(mirrored, shotOf(dpy, p.window, inside), inside.width) * 20 <
                                 mirrored.size(); },
                   Clock::now() + kWait))
        return fail("Ctrl+Z did not turn the bee back", p.log), false;
    press(mirrorX, buttonsY);
    if (!awaitChange(dpy, p.window, inside, plain, Clock::now() + kWait))
        return fail("the second mirror did not turn the bee", p.log), false;
    const size_t from = p.log.size();
    chord(dpy, "s");
    if (readLine(p.child.out, "easel: save dialog for ", p.log, Clock::now() + kWait, from).empty())
        return fail("Ctrl+S showed no save dialog", p.log), false;
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved = readLine(p.child.out, "easel: saved ", p.log, Clock::now() + kWait, from);
    if (saved.empty()) return fail("the picture with the bee was not saved", p.log), false;
    p.savedPicture = saved.substr(saved.find("easel: saved ") + 13);
    p.sticker = inside;
    p.unmirrored = plain;
    return true;
}

// Started again with the saved picture: the bee is still mirrored,
// and the play button plays it.
int reopen(Display* dpy, const std::string& displayName, const fs::path& bundle,
           const fs::path& shots, const fs::path& home, const Program& before) {
    Program p;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    const std::string exe = (bundle / "Contents/MacOS/daubery").string();
    if (!spawn(p.child, {exe, before.savedPicture}, programEnvironment(displayName, home),
               STDERR_FILENO))
        return fail("cannot start " + exe);
    if (!readUntil(p.child.out, "start-up: the start\n", p.log, deadline))
        return fail("the program did not start again", p.log);
    p.window = waitForWindow(dpy, "Daubery", deadline);
    if (!p.window || !readCanvas(p.child, p.log, p.canvas, deadline))
        return fail("the easel did not open again", p.log);
    if (readLine(p.child.out, "easel: opened " + before.savedPicture, p.log, deadline, 0).empty())
        return fail("the saved picture was not opened", p.log);
    moveTo(dpy, p.window, kRestX, kRestY);
    Pixels shown;
    if (!waitUntil(
            [&] {
                shown = shotOf(dpy, p.window, before.sticker);
                return colouredCount(shown) * 40 > shown.size();
            },
            Clock::now() + kWait))
        return fail("the reopened picture shows no bee where it was", p.log);
    // Not playing yet, it shows its first frame: the film strip's first
    // picture turned left to right.
    plat::SurfaceRef strip;
    {
        std::ifstream in(DAUBERY_BEE_STRIP, std::ios::binary);
        const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), {}};
        if (plat::decodePng(png, &strip) != plat::kStatusOK || !strip)
            return fail(std::string("cannot read ") + DAUBERY_BEE_STRIP);
    }
    const Area& a = before.sticker;
    Pixels turned(size_t(a.width) * size_t(a.height)), plain = turned;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t at = size_t(y) * size_t(a.width) + size_t(x);
            turned[at] = strip->pixel(4 + 159 - (10 + x), 4 + 10 + y);
            plain[at] = strip->pixel(4 + 10 + x, 4 + 10 + y);
        }
    size_t unlike = 0;
    if (!waitUntil(
            [&] {
                shown = shotOf(dpy, p.window, a);
                unlike = farApart(turned, shown);
                return unlike * 20 < shown.size() && farApart(plain, shown) * 20 > shown.size();
            },
            Clock::now() + kWait))
        return fail("the reopened bee is not its first frame mirrored (" + std::to_string(unlike) +
                        " pixels unlike)",
                    p.log);
    savePixels(shown, before.sticker, shots / "stickersplay_reopened.png");
    // The easel's play button plays the picture's animations.
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, kPlayX, kPlayY);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (!waitUntil([&] { return differing(shown, shotOf(dpy, p.window, before.sticker)) > 200; },
                   Clock::now() + kWait))
        return fail("the play button did not play the reopened bee", p.log);
    saveSettledWindowPNG(dpy, p.window, (shots / "stickersplay_reopened_window.png").string());
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Quit")) return 1;
    return 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Program p;
    soundmatch::Sound buzz;
    if (!beebuzz::movieSound(DAUBERY_BEE_MOVIE, buzz))
        return fail(std::string("cannot read the buzz from ") + DAUBERY_BEE_MOVIE);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);

    // 1. The bee dragged onto the picture plays there and buzzes.
    if (!clickFor(dpy, p, kStickersX, kStickersY, "library panel: library Stickers",
                  "the stickers button"))
        return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "stickersplay_panel.png").string());
    const Area bee = part(p.canvas, 0.45, 0.35, 0.85, 0.9);
    const Pixels empty = settled(dpy, p.window, bee, Clock::now() + kWait);
    const size_t placedAt = soundmatch::mixFrames(sink / "stream-1.wav");
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        std::vector<std::pair<int, int>> points;
        const int toX = p.canvas.x(0.5), toY = p.canvas.y(0.4);
        for (int i = 0; i <= 8; ++i)
            points.push_back({kCell1X + (toX - kCell1X) * i / 8, kCell1Y + (toY - kCell1Y) * i / 8});
        drag(dpy, p.window, points);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the bee was not placed", p.log);
    }
    if (!plays(dpy, p, bee, empty, shots, "bee")) return 1;
    std::string heard;
    if (!soundmatch::awaitSounds(sink, {buzz}, heard, Clock::now() + kWait, placedAt))
        return fail("the bee does not buzz: " + heard, p.log);
    std::printf("e2e: the bee buzzes (%s)\n", heard.c_str());
    if (!stepsAndMirrors(dpy, p, shots)) return 1;

    // 2. The animations panel opens on the 3-D animations: the beach ball
    // double-clicked lands at the canvas's corner and spins; Ctrl+Z takes
    // it away. Then the plain animations' bouncing ball, likewise.
    if (!clickFor(dpy, p, kToonsX, kToonsY, "library panel: library 3DAnimations",
                  "the animations button"))
        return 1;
    const Area ball = part(p.canvas, 0.0, 0.0, 0.42, 0.5);
    const Pixels white = settled(dpy, p.window, ball, Clock::now() + kWait);
    const auto placeFirstCell = [&](const std::string& what) {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kCell1X, kCell1Y);
        doubleClick(dpy);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the double-clicked " + what + " was not placed", p.log), false;
        return true;
    };
    const auto takenAway = [&] {
        return waitUntil([&] { return whiteCount(shotOf(dpy, p.window, ball)) * 10 > size_t(ball.width) * size_t(ball.height) * 9; },
                         Clock::now() + kWait);
    };
    if (!placeFirstCell("beach ball")) return 1;
    if (!plays(dpy, p, ball, white, shots, "beachball")) return 1;
    chord(dpy, "z");
    if (!takenAway()) return fail("Ctrl+Z did not take the beach ball away", p.log);
    if (!clickFor(dpy, p, kRegularToonsX, kToonsCategoryY, "library panel: library Animations",
                  "the plain animations button"))
        return 1;
    if (!placeFirstCell("ball")) return 1;
    if (!plays(dpy, p, ball, white, shots, "ball")) return 1;
    saveSettledWindowPNG(dpy, p.window, (shots / "stickersplay_both.png").string());

    // 3. Ctrl+Z takes the ball off again.
    chord(dpy, "z");
    if (!takenAway()) return fail("Ctrl+Z did not take the ball away", p.log);
    savePixels(shotOf(dpy, p.window, ball), ball, shots / "stickersplay_ball_undone.png");
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Quit")) return 1;
    return reopen(dpy, displayName, bundle, shots, home, p);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_stickersplay_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-stickersplay-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: the bee dragged and the ball double-clicked onto the picture play there; "
                    "the bee stepped, mirrored, unmirrored by Ctrl+Z, mirrored, saved, and "
                    "reopened mirrored and playing\n");
    return result;
}
