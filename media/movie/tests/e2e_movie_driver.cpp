// End-to-end driver of a movie on the page, in the program itself under its
// own Xvfb, its sound going to WAV files:
//
//   e2e_movie_driver <bundle> <screenshot folder> <sound folder> <movie file>
//
// 1. The sound button, then the movies tab: the bouncing ball's cell.
// 2. A double-click on it places the movie on the canvas: its first
//    picture shows (movie_placed.png).
// 3. Placed, it plays at once with its sound: the canvas changes
//    (movie_playing.png), and at its end it plays again.
// 4. The cut panel's move mode gives it its frame (movie_framed.png).
// 5. The frame's pause button stops it: the picture stays still
//    (movie_paused.png); the step button shows the next picture
//    (movie_stepped.png); play goes on.
// 6. Ctrl+Q, "Don't Save". A stream in the sound folder then holds the
//    movie's sound track, as decoded here from the kit's movie.
// Every child it starts is ended before it returns.

// Before X11's headers, which define Status.
#include "platform/audio/SoundFile.h"
#include "platform/movie/Movie.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cmath>

#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kSoundsX = 74, kSoundsY = 174;
constexpr int kMoviesTabX = 236, kMoviesTabY = 566;
constexpr int kCell1X = 239, kCell1Y = 522;
constexpr int kRestX = 20, kRestY = 40;
constexpr int kCutX = 30, kCutY = 222, kMoveModeX = 271, kMoveModeY = 572;
// The kit's movie: 160 x 120, placed 25 pixels into the canvas.
constexpr int kPlacedOffset = 25, kMovieWidth = 160, kMovieHeight = 120;
constexpr auto kWait = std::chrono::seconds(20);

struct Program {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
};

bool clickFor(Display* dpy, Program& p, int x, int y, const std::string& line,
              const std::string& what) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, x, y);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (readLine(p.child.out, line, p.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", p.log), false;
    return true;
}

// The movie's sound, decoded here as the program decodes it.
bool movieSound(const fs::path& file, std::vector<int16_t>& out) {
    std::unique_ptr<plat::Movie> m;
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || plat::Movie::openRange(file.string(), 0, size, {}, &m) != plat::kStatusOK)
        return false;
    return m->readSound(44100, 2, size_t(44100) * 60, &out) == plat::kStatusOK && !out.empty();
}

// The best correlation of the track's first second with the left channel
// of one of the sink's streams: a coarse search on every 8th lag over
// every 8th sample, then the lags around the best one in full.
int heardTheMovie(const fs::path& sounds, const std::vector<int16_t>& track, const std::string& log) {
    constexpr size_t kWindow = 44100;
    std::vector<double> want(kWindow);
    for (size_t i = 0; i < kWindow; ++i) want[i] = track[2 * i] / 32768.0;
    auto score = [&](const std::vector<float>& mix, size_t lag, size_t step) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < kWindow; i += step) {
            const double x = mix[2 * (lag + i)], y = want[i];
            xy += x * y, xx += x * x, yy += y * y;
        }
        return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    };
    double best = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(sounds, error)) {
        std::unique_ptr<plat::SoundFile> heard;
        std::vector<float> mix;
        if (plat::SoundFile::open(entry.path(), heard) != plat::kAudioOK ||
            heard->info().channels != 2 || heard->readFloat(mix) != plat::kAudioOK)
            continue;
        const size_t frames = mix.size() / 2;
        if (frames < kWindow) continue;
        size_t at = 0;
        double coarse = -1;
        for (size_t lag = 0; lag + kWindow <= frames; lag += 8)
            if (double c = score(mix, lag, 8); c > coarse) coarse = c, at = lag;
        for (size_t lag = at >= 8 ? at - 8 : 0; lag <= at + 8 && lag + kWindow <= frames; ++lag)
            best = std::max(best, score(mix, lag, 1));
    }
    std::printf("e2e: the movie's sound is heard with correlation %.3f\n", best);
    if (best < 0.9) return fail("the sink does not hold the movie's sound", log);
    return 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& sounds, const fs::path& movieFile,
        const fs::path& home) {
    std::vector<int16_t> track;
    if (!movieSound(movieFile, track)) return fail("the kit's movie has no sound to compare with");
    Program p;
    fs::remove_all(sounds);
    fs::create_directories(sounds);
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, p.child,
                   p.log, p.window, p.canvas, {"DAUBERY_AUDIO=wav:" + sounds.string()}))
        return 1;
    moveTo(dpy, p.window, kRestX, kRestY);

    // 1. The movies of the sound panel.
    if (!clickFor(dpy, p, kSoundsX, kSoundsY, "library panel: library Sounds", "the sound button") ||
        !clickFor(dpy, p, kMoviesTabX, kMoviesTabY, "library panel: library Movies",
                  "the movies tab"))
        return 1;

    // 2. Placed by a double-click: the ball's sky shows on the canvas.
    const Area movie{p.canvas.left + kPlacedOffset, p.canvas.top + kPlacedOffset, kMovieWidth,
                     kMovieHeight};
    const Pixels before = settled(dpy, p.window, movie, Clock::now() + kWait);
    {
        const size_t from = p.log.size();
        awaitDoubleClickTimePassed();
        moveTo(dpy, p.window, kCell1X, kCell1Y);
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(dpy, 1, True, 0);
            XTestFakeButtonEvent(dpy, 1, False, 0);
        }
        XSync(dpy, False);
        moveTo(dpy, p.window, kRestX, kRestY);
        if (readLine(p.child.out, "library panel: item 1 placed (0)", p.log, Clock::now() + kWait,
                     from)
                .empty())
            return fail("the double-clicked movie was not placed", p.log);
    }
    if (!awaitChange(dpy, p.window, movie, before, Clock::now() + kWait))
        return fail("the movie does not show on the canvas", p.log);
    const Pixels placed = settled(dpy, p.window, movie, Clock::now() + kWait);
    savePixels(placed, movie, shots / "movie_placed.png");
    // 3. It plays at once with its sound, the ball going over the sky.
    if (readLine(p.child.out, "movie: plays from 0 ms with its sound", p.log, Clock::now() + kWait,
                 0)
            .empty())
        return fail("the movie did not play with its sound", p.log);
    if (!awaitChange(dpy, p.window, movie, placed, Clock::now() + kWait))
        return fail("the movie's pictures do not change while it plays", p.log);
    savePixels(shotOf(dpy, p.window, movie), movie, shots / "movie_playing.png");
    // It loops: played to its end, it starts again.
    if (readLine(p.child.out, "movie: plays again", p.log, Clock::now() + kWait, 0).empty())
        return fail("the movie did not loop at its end", p.log);
    // 4. The cut panel's move mode gives the movie its frame.
    if (!clickFor(dpy, p, kCutX, kCutY, "panel: ", "the cut button") ||
        !clickFor(dpy, p, kMoveModeX, kMoveModeY, "panel: move mode", "the move mode"))
        return 1;
    saveWindowPNG(dpy, p.window, (shots / "movie_framed.png").string());

    // 5. The frame's buttons under the movie's middle: back, play/pause,
    // on. Pause stops it: the picture stays still.
    const int buttonsY = movie.top + movie.height + 17, playX = movie.x(0.5);
    if (!clickFor(dpy, p, playX, buttonsY, "movie: stops at ", "the pause button")) return 1;
    const Pixels paused = settled(dpy, p.window, movie, Clock::now() + kWait);
    savePixels(paused, movie, shots / "movie_paused.png");
    // A step on shows the next picture, and it stays paused.
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, playX + 24, buttonsY);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (!awaitChange(dpy, p.window, movie, paused, Clock::now() + kWait))
        return fail("the step button did not show another picture", p.log);
    const Pixels stepped = settled(dpy, p.window, movie, Clock::now() + kWait);
    savePixels(stepped, movie, shots / "movie_stepped.png");
    // Play goes on from there.
    if (!clickFor(dpy, p, playX, buttonsY, "movie: plays from ", "the play button")) return 1;
    if (!awaitChange(dpy, p.window, movie, stepped, Clock::now() + kWait))
        return fail("the movie did not play on", p.log);
    if (!quitAnswering(dpy, p.window, p.child, p.log, "Don't Save")) return 1;
    return heardTheMovie(sounds, track, p.log);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return fail("usage: e2e_movie_driver <bundle> <screenshot folder> <sound folder> <movie>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2], sounds = argv[3], movieFile = argv[4];
    const int result =
        runUnderXvfb("/tmp/daubery-movie-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, sounds, movieFile, home);
                     });
    if (result == 0)
        std::printf("e2e: a movie placed from the movies tab plays with its sound and loops; its "
                    "frame pauses, steps and plays it\n");
    return result;
}
