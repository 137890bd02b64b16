// End-to-end driver of the slide-show builder's File > Send to a Video
// Editor… in the program with its real video-editor framework, under its
// own Xvfb:
//
//   e2e_buildereditor_driver <bundle> <screenshot folder>
//
// A zig-zag drawn with the pencil and saved (Ctrl+S, Return); the easel's
// slide-show button opens a new show, and Slide Show > Add a Picture…
// twice makes the saved picture its slides 1 and 2 (buildereditor_show.png).
// File > Send to a Video Editor… opens the video-editor panel
// (buildereditor_panel.png); BackSpace and "Trip" name the project, a click
// chooses PAL and Export sends it (buildereditor_sent.png). The folder
// "Trip" then holds the project file "Trip", "Trip.mlt" naming the clip and
// "Media/Trip.dv": one PAL DV clip of the show, each slide shown for its
// time (7 s each), so at least 350 pictures. Every wait is for a log
// line, a file or the screen; every child it starts is ended before it
// returns.

#include "app/tests/e2e_video_project.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"

#include <X11/keysym.h>

#include <cstdio>

namespace {

using namespace e2e;
using namespace e2e::easel;
using namespace e2e::video;

constexpr int kSlideShowMenu = 6;
// The easel's slide-show button; where the pointer rests in the builder.
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr int kBuilderRestX = 620, kBuilderRestY = 540;

// Tells the failure; false.
bool failed(const std::string& what, const std::string& log) {
    fail(what, log);
    return false;
}

// Slide Show > Add a Picture… with the saved picture; true when it became
// slide `slide`.
bool addPicture(Display* dpy, Window window, Child& program, std::string& log, int slide) {
    size_t from = log.size();
    if (!revealBar(dpy, window, Clock::now() + kWait)) return failed("no menu bar in the builder", log);
    const auto titles = titleSpans(dpy, window, 800);
    if (titles.size() <= size_t(kSlideShowMenu)) return failed("the builder's bar lacks a menu", log);
    const int tx = (titles[kSlideShowMenu].first + titles[kSlideShowMenu].second) / 2;
    if (!pullDown(dpy, window, program, log, tx, tx + 30, kFirstItemY + 2 * kItemHeight + kSeparatorHeight,
                  Clock::now() + kWait))
        return failed("the Slide Show menu did not come down", log);
    button(dpy, false);
    if (readLine(program.out, "builder: open dialog for pictures", log, Clock::now() + kWait, from).empty())
        return failed("Add a Picture… showed no open dialog", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Down"));
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string added = " added as slide " + std::to_string(slide);
    if (readLine(program.out, added, log, Clock::now() + kWait, from).empty())
        return failed("the picture did not become slide " + std::to_string(slide), log);
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    awaitSettled(dpy, window, Clock::now() + kWait);
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEaselWithTemporary(dpy, displayName, bundle, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;
    const Pixels drawn = drawZigzag(dpy, window, canvas);
    if (whiteCount(drawn) == drawn.size()) return fail("the pencil drew nothing", log);
    size_t from = log.size();
    chord(dpy, "s");
    if (readLine(program.out, "easel: save dialog for ", log, Clock::now() + kWait, from).empty())
        return fail("Ctrl+S showed no save dialog", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(program.out, "easel: saved ", log, Clock::now() + kWait, from).empty())
        return fail("the picture was not saved", log);
    moveTo(dpy, window, restX, restY);

    // The builder with a show of two slides.
    from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    if (readLine(program.out, "builder: open with 0 slides", log, Clock::now() + kWait, from).empty())
        return fail("the slide-show button opened no new show", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    if (!addPicture(dpy, window, program, log, 1) || !addPicture(dpy, window, program, log, 2)) return 1;
    saveSettledWindowPNG(dpy, window, (shots / "buildereditor_show.png").string());

    // Send to a Video Editor…: panel 145, "Trip" on PAL.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kSendItems, kSendSeparators, "120")) return 1;
    saveSettledWindowPNG(dpy, window, (shots / "buildereditor_panel.png").string());
    from = log.size();
    const fs::path project =
        sendOnPAL(dpy, window, program, log, "Trip", {}, shots / "buildereditor_failed.png");
    if (project.empty()) return 1;
    moveTo(dpy, window, kBuilderRestX, kBuilderRestY);
    saveSettledWindowPNG(dpy, window, (shots / "buildereditor_sent.png").string());
    if (log.find("builder: video editor (0)", from) == std::string::npos &&
        readLine(program.out, "builder: video editor (0)", log, Clock::now() + kWait, from).empty())
        return fail("the builder did not hear the send end well", log);

    std::error_code ec;
    for (const char* item : {"Trip", "Trip.mlt", "Media/Trip.dv"})
        if (!fs::is_regular_file(project / item, ec))
            return fail(std::string("the project folder lacks ") + item, log);
    const std::string projectText = readFile(project / "Trip");
    if (projectText.find("VideoStandard: PAL") == std::string::npos ||
        projectText.find("ClipFile: Trip.dv") == std::string::npos)
        return fail("the project file is not a PAL project of Trip.dv:\n" + projectText, log);
    const fs::path probe = home / "probe.txt";
    if (!runTool({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0",
                  (project / "Media/Trip.dv").string()},
                 probe))
        return fail("ffprobe does not read the clip", log);
    std::string streams = readFile(probe);
    fs::remove(probe, ec);
    while (!streams.empty() && (streams.back() == '\n' || streams.back() == '\r')) streams.pop_back();
    if (streams.rfind("dvvideo,720,576,", 0) != 0) return fail("the clip is not PAL DV: " + streams, log);
    const long pictures = std::atol(streams.c_str() + std::string("dvvideo,720,576,").size());
    // Two slides of the builder's 7 s each, at 25 pictures a second, and
    // the transitions between them.
    if (pictures < 2 * 7 * 25) return fail("the clip is shorter than the two slides: " + streams, log);

    from = log.size();
    chord(dpy, "q");
    std::string labels;
    int x = 0, y = 0;
    if (findAlertButton(program, log, "Don't Save", x, y, labels, Clock::now() + kWait, from)) {
        moveTo(dpy, window, x, y);
        click(dpy);
    }
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end", log);
    std::printf("e2e: the builder sent its two-slide show to the video editor: the project folder \"Trip\" "
                "with one PAL DV clip of %ld pictures\n",
                pictures);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "buildereditor", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
