// End-to-end driver of stickers drawn through OpenGL, in the program itself
// under its own Xvfb:
//
//   e2e_glstickers_driver <bundle> <screenshot folder>
//
// The preferences file sets "RFlashRenderingType" to 1 before the start.
// 1. The stickers button; the bee dragged onto the left of the picture: the
//    log says movies draw through OpenGL, the bee plays (two pictures of it
//    differ, glstickers_bee_*.png) in its own colours: its yellow shows and
//    nothing turned blue (a byte-order fault would); it buzzes: the
//    WAV-file sink's mix (DAUBERY_AUDIO=wav:<folder>) holds the buzz its
//    movie stores, after it was placed.
// 2. The frog dragged onto the right: its frame's step button moves it a
//    frame; stepped on, it comes to its film strip's first picture (the
//    kit's golden, which the cairo renderer drew), and its mirror button
//    turns it left to right: the golden turned (glstickers_frog_*.png).
// 3. The animations button opens the 3-D animations; the beach ball (a
//    container of pictures, one bitmap fill a frame) double-clicked lands at
//    the canvas's corner, shows its beach and spins there
//    (glstickers_beachball_*.png).
// 4. Ctrl+Q, "Don't Save". Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "flash/tests/e2e_bee_buzz.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/image/PngCodec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kToonsX = 74, kToonsY = 126;
constexpr int kBeeCellX = 239, kFrogCellX = 284, kCellY = 522;
constexpr int kRestX = 20, kRestY = 40;
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

// The preferences a grown-up set: OpenGL for the movies.
bool writeOpenGLPreference(const fs::path& home) {
    const fs::path file = home / "config/daubery/org.daubery.Daubery.plist";
    fs::create_directories(file.parent_path());
    plat::ValueRef prefs = plat::Value::dictionary();
    prefs->set("RFlashRenderingType", plat::Value::integer(1));
    return plat::writePropertyListFile(*prefs, plat::PropertyListFormat::XML, file) == 0;
}

void press(Display* dpy, const Program& p, int x, int y) {
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, x, y);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
}

size_t differing(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

size_t countOf(const Pixels& px, bool (*test)(int r, int g, int b)) {
    size_t n = 0;
    for (uint32_t c : px) n += test(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
    return n;
}

// How many pixels of b are far from a turned left to right (both w wide).
size_t farFromMirror(const Pixels& a, const Pixels& b, int w) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const size_t y = i / size_t(w), x = i % size_t(w);
        const uint32_t m = a[y * size_t(w) + size_t(w) - 1 - x];
        int d = 0;
        for (int c = 0; c < 24; c += 8)
            d = std::max(d, std::abs(int(m >> c & 0xFF) - int(b[i] >> c & 0xFF)));
        n += d > 80;
    }
    return n;
}

// Waits until the area looks as asked (that picture in `first`,
// glstickers_<name>_1.png), then until it changes from it
// (glstickers_<name>_2.png): it plays. The window is kept when it never
// looks so.
enum class Shown { never, still, moving };
Shown showsThenMoves(Display* dpy, const Program& p, const Area& a,
                     const std::function<bool(const Pixels&)>& looks, const fs::path& shots,
                     const std::string& name, Pixels& first) {
    if (!waitUntil(
            [&] {
                first = shotOf(dpy, p.window, a);
                return looks(first);
            },
            Clock::now() + kWait))
        return saveSettledWindowPNG(dpy, p.window, (shots / "glstickers_window.png").string()),
               Shown::never;
    savePixels(first, a, shots / ("glstickers_" + name + "_1.png"));
    Pixels second;
    if (!waitUntil(
            [&] {
                second = shotOf(dpy, p.window, a);
                return differing(first, second) > 200;
            },
            Clock::now() + kWait))
        return Shown::still;
    savePixels(second, a, shots / ("glstickers_" + name + "_2.png"));
    return Shown::moving;
}

// How many pixels of b are far from a, place for place.
size_t farApart(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int d = 0;
        for (int c = 0; c < 24; c += 8)
            d = std::max(d, std::abs(int(a[i] >> c & 0xFF) - int(b[i] >> c & 0xFF)));
        n += d > 80;
    }
    return n;
}

// The film strip's first picture (160 x 160, 4 pixels in) under the area
// of a sticker placed at `r` at its own size, turned left to right when
// asked.
Pixels stripPicture(const plat::Surface& strip, const int r[4], const Area& a, bool turned) {
    Pixels out(size_t(a.width) * size_t(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int sx = a.left - r[0] + x, sy = a.top - r[1] + y;
            out[size_t(y) * size_t(a.width) + size_t(x)] =
                strip.pixel(4 + (turned ? 159 - sx : sx), 4 + sy);
        }
    return out;
}

// The sticker from the cell dragged to (x, y) of the canvas; its inside
// (from the panel's "placed (0) at L,T,R,B") in `inside` and its rectangle
// in `r`.
bool place(Display* dpy, Program& p, int cellX, int toX, int toY, Area& inside, int r[4],
           const std::string& name) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i <= 8; ++i)
        points.push_back({cellX + (toX - cellX) * i / 8, kCellY + (toY - kCellY) * i / 8});
    drag(dpy, p.window, points);
    moveTo(dpy, p.window, kRestX, kRestY);
    const std::string line =
        readLine(p.child.out, "placed (0) at ", p.log, Clock::now() + kWait, from);
    if (line.empty() || std::sscanf(line.c_str() + line.find("placed (0) at ") + 14,
                                    "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4)
        return fail("the " + name + " was not placed", p.log), false;
    inside.left = r[0] + 10;
    inside.top = r[1] + 10;
    inside.width = r[2] - r[0] - 20;
    inside.height = r[3] - r[1] - 20;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Program p;
    if (!writeOpenGLPreference(home)) return fail("cannot write the preferences");
    soundmatch::Sound buzz;
    if (!beebuzz::movieSound(DAUBERY_BEE_MOVIE, buzz))
        return fail(std::string("cannot read the buzz from ") + DAUBERY_BEE_MOVIE);
    const fs::path sink = home / "sink";
    fs::create_directories(sink);
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {"DAUBERY_AUDIO=wav:" + sink.string()}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);
    press(dpy, p, kStickersX, kStickersY);
    if (readLine(p.child.out, "library panel: library Stickers", p.log, Clock::now() + kWait, 0)
            .empty())
        return fail("the stickers button opened no stickers", p.log);

    // 1. The bee, through OpenGL, plays in its colours.
    Area bee;
    int r[4];
    const Pixels before = settled(dpy, p.window, p.canvas, Clock::now() + kWait);
    const size_t placedAt = soundmatch::mixFrames(sink / "stream-1.wav");
    if (!place(dpy, p, kBeeCellX, p.canvas.x(0.45), p.canvas.y(0.4), bee, r, "bee")) return 1;
    if (readLine(p.child.out, "Flash: drawing through OpenGL", p.log, Clock::now() + kWait, 0)
            .empty())
        return fail("the movies do not draw through OpenGL", p.log);
    if (!awaitChange(dpy, p.window, p.canvas, before, Clock::now() + kWait))
        return fail("the bee did not show on the canvas", p.log);
    const auto yellow = [](int red, int g, int b) { return red > 220 && g > 170 && b < 100; };
    const auto blue = [](int red, int g, int b) { return b > 180 && red < 90 && g < 120; };
    Pixels first;
    switch (showsThenMoves(dpy, p, bee, [&](const Pixels& px) { return countOf(px, yellow) * 30 > px.size(); },
                           shots, "bee", first)) {
    case Shown::never: return fail("the bee shows no yellow", p.log);
    case Shown::still: return fail("the bee does not fly", p.log);
    case Shown::moving: break;
    }
    if (countOf(first, blue) * 100 > first.size())
        return fail("the bee turned blue: the pixels' bytes are out of order", p.log);
    std::string heard;
    if (!soundmatch::awaitSounds(sink, {buzz}, heard, Clock::now() + kWait, placedAt))
        return fail("the bee does not buzz: " + heard, p.log);
    std::printf("e2e: the bee buzzes (%s)\n", heard.c_str());

    // 2. The frog steps and turns round.
    Area frog;
    if (!place(dpy, p, kFrogCellX, p.canvas.x(0.72), p.canvas.y(0.45), frog, r, "frog")) return 1;
    const int buttonsY = r[3] + 16, mirrorX = r[0] + 30, forwardX = r[0] + 132;
    const auto green = [](int red, int g, int b) { return red < 140 && g > 150 && b < 140; };
    Pixels shown;
    if (!waitUntil(
            [&] {
                shown = shotOf(dpy, p.window, frog);
                return countOf(shown, green) * 20 > shown.size();
            },
            Clock::now() + kWait))
        return saveSettledWindowPNG(dpy, p.window, (shots / "glstickers_window.png").string()),
               fail("the frog shows no green", p.log);
    press(dpy, p, forwardX, buttonsY);
    const Pixels stepped = settled(dpy, p.window, frog, Clock::now() + kWait);
    press(dpy, p, forwardX, buttonsY);
    if (!awaitChange(dpy, p.window, frog, stepped, Clock::now() + kWait))
        return fail("the step button did not move the frog a frame", p.log);
    savePixels(settled(dpy, p.window, frog, Clock::now() + kWait), frog,
               shots / "glstickers_frog_stepped.png");
    // Stepped on, the frog comes round to its first picture: the film
    // strip's (the frame's buttons above it left out).
    plat::SurfaceRef strip;
    {
        std::ifstream in(DAUBERY_FROG_STRIP, std::ios::binary);
        const std::vector<uint8_t> png{std::istreambuf_iterator<char>(in), {}};
        if (plat::decodePng(png, &strip) != plat::kStatusOK || !strip)
            return fail(std::string("cannot read ") + DAUBERY_FROG_STRIP);
    }
    Area body = frog;
    body.top += 30;
    body.height -= 30;
    const Pixels golden = stripPicture(*strip, r, body, false);
    Pixels plain = settled(dpy, p.window, frog, Clock::now() + kWait);
    for (int steps = 0; farApart(golden, shotOf(dpy, p.window, body)) * 20 > golden.size(); ++steps) {
        if (steps == 40) return fail("stepping never brought the frog to its first picture", p.log);
        press(dpy, p, forwardX, buttonsY);
        plain = settled(dpy, p.window, frog, Clock::now() + kWait);
    }
    savePixels(plain, frog, shots / "glstickers_frog_first.png");
    press(dpy, p, mirrorX, buttonsY);
    if (!awaitChange(dpy, p.window, frog, plain, Clock::now() + kWait))
        return fail("the mirror button did not turn the frog", p.log);
    const Pixels mirrored = settled(dpy, p.window, frog, Clock::now() + kWait);
    savePixels(mirrored, frog, shots / "glstickers_frog_mirrored.png");
    if (farFromMirror(plain, mirrored, frog.width) * 20 > mirrored.size())
        return fail("the turned frog is not the frog mirrored", p.log);
    const Pixels turnedGolden = stripPicture(*strip, r, body, true);
    const size_t unlike = farApart(turnedGolden, shotOf(dpy, p.window, body));
    if (unlike * 20 > turnedGolden.size())
        return fail("the turned frog is not its film strip's first picture turned", p.log);
    std::printf("e2e: the frog as its film strip's first picture, turned: %zu of %zu pixels "
                "unlike (its jumping picture: %zu)\n",
                unlike, turnedGolden.size(),
                farApart(stripPicture(*strip, r, body, false), [&] {
                    // The strip's third picture, the frog in the air, for scale.
                    Pixels next = turnedGolden;
                    for (int y = 0; y < body.height; ++y)
                        for (int x = 0; x < body.width; ++x)
                            next[size_t(y) * size_t(body.width) + size_t(x)] = strip->pixel(
                                4 + 2 * 164 + body.left - r[0] + x, 4 + body.top - r[1] + y);
                    return next;
                }()));

    // 3. The beach ball, a 3-D animation (a bitmap fill a frame), shows its
    // beach and spins.
    press(dpy, p, kToonsX, kToonsY);
    if (readLine(p.child.out, "library panel: library 3DAnimations", p.log, Clock::now() + kWait, 0)
            .empty())
        return fail("the animations button opened no 3-D animations", p.log);
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kBeeCellX, kCellY);
        doubleClick(dpy);
        moveTo(dpy, p.window, kRestX, kRestY);
        const std::string line =
            readLine(p.child.out, "placed (0) at ", p.log, Clock::now() + kWait, from);
        if (line.empty() || std::sscanf(line.c_str() + line.find("placed (0) at ") + 14,
                                        "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4)
            return fail("the double-clicked beach ball was not placed", p.log);
    }
    Area ball;
    ball.left = r[0] + 10;
    ball.top = r[1] + 10;
    ball.width = r[2] - r[0] - 20;
    ball.height = r[3] - r[1] - 20;
    const auto white = [](int red, int g, int b) { return red > 245 && g > 245 && b > 245; };
    const auto sky = [](int red, int, int b) { return b > 180 && b > red + 40; };
    Pixels beach;
    switch (showsThenMoves(dpy, p, ball,
                           [&](const Pixels& px) {
                               return countOf(px, white) * 4 < px.size() && countOf(px, sky) * 4 > px.size();
                           },
                           shots, "beachball", beach)) {
    case Shown::never: return fail("the beach ball shows no beach", p.log);
    case Shown::still: return fail("the beach ball does not spin", p.log);
    case Shown::moving: break;
    }
    saveSettledWindowPNG(dpy, p.window, (shots / "glstickers_window.png").string());

    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_glstickers_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-glstickers-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: with OpenGL chosen, the bee flies in its colours and buzzes, the beach ball spins, and the frog steps "
                    "and turns round on the picture\n");
    return result;
}
