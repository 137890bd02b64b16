// End-to-end driver of a slide show written as a movie, in the program
// itself under its own Xvfb:
//
//   e2e_slidemovie_driver <bundle> <screenshot folder>
//
// 1. The child paints three pictures and adds each to the slide show
//    (Shift+Ctrl+A); the easel's slide-show button opens the builder.
// 2. Slide 2's time label opens its timing dialog: "On a click" and OK.
// 3. File > Export as a Movie… by mouse: the save panel proposes the
//    show's name; Return. A movie nobody clicks: the program asks about
//    the show's interval (slidemovie_question.png), Go on.
// 4. The movie: ffprobe finds one H.264 stream of the canvas's size in
//    1/600 s, one AAC stream and the poster, and three slides of seven
//    seconds behind two transitions of two; frames taken mid-slide show
//    the three pictures (slidemovie_slide*.png), each unlike the others,
//    and one mid-transition is unlike both of its slides.
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
// Slide 2's time label, and in the timing dialog "On a click" and OK.
constexpr int kLabelX = 80 + 130, kLabelY = 90;
constexpr int kOnClickX = 260, kOnClickY = 293;
constexpr int kOKX = 510, kOKY = 486;
const Area kDialog{100, 80, 600, 440};
constexpr int kFileMenu = 2;
constexpr auto kWait = std::chrono::seconds(20);
constexpr auto kMovieWait = std::chrono::seconds(120);
// A frame's sample: its picture shrunk to 60 x 45.
constexpr int kSampleWidth = 60, kSampleHeight = 45;

std::string output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The movie's frame at `seconds` (taken at 10 frames a second), as a PNG
// beside the screenshots and as a small RGB sample.
std::string frameAt(const fs::path& movie, double seconds, const fs::path& png) {
    const int n = int(std::lround(seconds * 10));
    const std::string select = "fps=10,select=eq(n\\," + std::to_string(n) + ")";
    output("ffmpeg -v error -y -i " + quoted(movie) + " -vf '" + select + "' -frames:v 1 " +
           quoted(png) + " 2>&1");
    return output("ffmpeg -v error -i " + quoted(movie) + " -vf '" + select + ",scale=" +
                  std::to_string(kSampleWidth) + ":" + std::to_string(kSampleHeight) +
                  "' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

// The mean difference of two samples per colour value; -1 when either is
// missing.
double apart(const std::string& a, const std::string& b) {
    const size_t size = size_t(kSampleWidth) * kSampleHeight * 3;
    if (a.size() != size || b.size() != size) return -1;
    double sum = 0;
    for (size_t i = 0; i < size; ++i) sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / double(size);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=null"}))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);

    // 1. Three pictures in the slide show, and the builder.
    if (!e2e::show::strokesIntoBuilder(dpy, window, canvas, child, log, 3, 0.22)) return 1;
    awaitSettled(dpy, window, Clock::now() + kWait);

    // 2. Slide 2 waits for a click.
    size_t from = log.size();
    moveTo(dpy, window, kLabelX, kLabelY);
    click(dpy);
    if (readLine(child.out, "builder: slide dialog 1341 open for slide 2", log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("slide 2's label did not open the timing dialog", log);
    settled(dpy, window, kDialog, Clock::now() + kWait);
    moveTo(dpy, window, kOnClickX, kOnClickY);
    click(dpy);
    moveTo(dpy, window, kOKX, kOKY);
    click(dpy);
    if (readLine(child.out, "builder: timing 7.0 s, advance 1", log, Clock::now() + kWait, from)
            .empty())
        return fail("\"On a click\" and OK did not make slide 2 wait for a click", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    awaitSettled(dpy, window, Clock::now() + kWait);

    // 3. File > Export as a Movie…, the proposed name taken by Return; the
    // question about the interval, CONTINUE.
    from = log.size();
    if (!chooseFromMenu(dpy, window, child, log, kFileMenu, 8, 2, "132")) return 1;
    if (readLine(child.out, "export: movie panel for ", log, Clock::now() + kWait, from).empty())
        return fail("Export as a Movie… showed no save panel", log);
    saveSettledWindowPNG(dpy, window, (shots / "slidemovie_panel.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(child, log, "Go on", x, y, labels, Clock::now() + kWait, from)) {
        saveWindowPNG(dpy, window, (shots / "slidemovie_failed.png").string());
        return fail("the slide waiting for a click was not asked about (" + labels + ")", log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "slidemovie_question.png").string());
    moveTo(dpy, window, x, y);
    click(dpy);
    const std::string made =
        readLine(child.out, "builder: movie ", log, Clock::now() + kMovieWait, from);
    const size_t open = made.rfind(" (");
    if (open == std::string::npos || made.substr(open) != " (0)")
        return fail("the movie was not written: " + made, log);
    const fs::path movie = made.substr(made.find("builder: movie ") + 15,
                                       open - made.find("builder: movie ") - 15);
    if (!fs::is_regular_file(movie)) return fail("no movie at " + movie.string(), log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    saveSettledWindowPNG(dpy, window, (shots / "slidemovie_builder.png").string());

    // 4. What the movie holds.
    const std::string probe =
        output("ffprobe -v error -show_entries stream=codec_name,time_base,width,height:"
               "stream_disposition=attached_pic:format=duration -of default=nw=1 " +
               quoted(movie) + " 2>&1");
    auto has = [&](const std::string& what) { return probe.find(what) != std::string::npos; };
    if (!has("codec_name=h264") || !has("time_base=1/600") || !has("codec_name=aac") ||
        !has("attached_pic=1") || !has("width=" + std::to_string(canvas.width)))
        return fail("ffprobe does not find the movie's streams:\n" + probe, log);
    const size_t at = probe.find("duration=");
    const double duration = at == std::string::npos ? 0 : std::atof(probe.c_str() + at + 9);
    // Three slides of the show's seven seconds, two transitions of two.
    if (std::abs(duration - 25.0) > 0.1)
        return fail("the movie lasts " + std::to_string(duration) + " s, not 25:\n" + probe, log);
    const std::string one = frameAt(movie, 3.5, shots / "slidemovie_slide1.png");
    const std::string between = frameAt(movie, 8.0, shots / "slidemovie_transition.png");
    const std::string two = frameAt(movie, 12.5, shots / "slidemovie_slide2.png");
    const std::string three = frameAt(movie, 21.5, shots / "slidemovie_slide3.png");
    const double oneTwo = apart(one, two), twoThree = apart(two, three);
    const double fromOne = apart(between, one), fromTwo = apart(between, two);
    char figures[160];
    std::snprintf(figures, sizeof figures, "slides apart %.2f %.2f, the transition %.2f and %.2f",
                  oneTwo, twoThree, fromOne, fromTwo);
    if (oneTwo < 0.3 || twoThree < 0.3 || fromOne < 0.1 || fromTwo < 0.1)
        return fail(std::string("the movie's frames are not the slides and a transition: ") +
                        figures,
                    log);
    std::printf("e2e: %s\n", figures);

    // The show was never saved: Ctrl+Q asks, Don't Save ends the program.
    return quitAnswering(dpy, window, child, log, "Don't Save") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "slidemovie", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const int result = run(dpy, displayName, args[0], args[1], home);
            if (result == 0)
                std::printf("e2e: the builder's Export as a Movie… writes the show as a movie\n");
            return result;
        });
}
