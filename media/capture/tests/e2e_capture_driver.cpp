// End-to-end driver of recording with the camera, in the program itself
// under its own Xvfb, the camera a test source (DAUBERY_VIDEO_IN=
// lavfi:testsrc) and the microphone a 440 Hz tone (DAUBERY_AUDIO_IN):
//
//   e2e_capture_driver <bundle> <screenshot folder>
//
// 1. Add > Record a Video... by mouse opens the recording window with the
//    test camera in its popup and its live picture in the preview box,
//    the dashed oval over it (capture_preview.png).
// 2. Record shows 3, 2, 1 (capture_countdown_3/2/1.png) and records; Stop
//    is pressed once the window tells 3 seconds; about 2.5 s are kept.
// 3. Play shows the recording (capture_playback.png); Import puts it on
//    the picture, 200 x 150, where it plays once and stops
//    (capture_on_canvas.png); the movie kept for the page is about 2.5 s
//    long with its sound.
// 4. The movie's frame button opens the frame window with our frames in
//    tabs (capture_frames.png); a double click on the film strip closes it
//    and the film strip is round the movie (capture_framed.png).
// Ctrl+Q and "Don't Save" end the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/movie/Movie.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kAddMenu = 4;
constexpr auto kWait = std::chrono::seconds(30);
// The recording window's parts, from its top-left.
constexpr int kBoxLeft = 20, kBoxTop = 60, kBoxWidth = 480, kBoxHeight = 360;
constexpr int kRecordX = 212, kRecordY = 478;
constexpr int kPlayX = 308, kPlayY = 478;
constexpr int kImportX = 630, kImportY = 410;
// The easel's play button, right of the canvas.
constexpr int kEaselPlayX = 763, kEaselPlayY = 217;
// The frame window's first cell.
constexpr int kFirstCellX = 25 + 67, kFirstCellY = 78 + 46;
// The cut tool and its panel's move-mode button.
constexpr int kCutX = 30, kCutY = 222, kMoveModeX = 271, kMoveModeY = 572;
// The film strip's dark film.
constexpr uint32_t kFilm = 0x2B2250;

// An item of a menu whose window keeps moving (a live picture): as
// chooseFromMenu, without waiting for the screen to settle.
bool chooseLive(CanvasSession& r, int title, int items, int separators, const std::string& command) {
    return chooseFromMenuLive(r.dpy, r.window, r.program, r.log, title, items, separators, command);
}

// A click that the log answers with the line.
bool clickSays(CanvasSession& r, int x, int y, const std::string& line, const std::string& what) {
    const size_t from = r.log.size();
    awaitDoubleClickTimePassed();
    moveTo(r.dpy, r.window, x, y);
    click(r.dpy);
    r.rest();
    if (readLine(r.program.out, line, r.log, Clock::now() + kWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", r.log), false;
    return true;
}

// The two numbers after `prefix` in the line.
bool numbersAfter(const std::string& line, const std::string& prefix, int* a, int* b) {
    const size_t at = line.find(prefix);
    return at != std::string::npos && std::sscanf(line.c_str() + at + prefix.size(), "%d %d", a, b) == 2;
}

size_t coloursIn(const Pixels& p) {
    std::set<uint32_t> seen(p.begin(), p.end());
    return seen.size();
}

size_t countNear(const Pixels& p, uint32_t colour, int tolerance) {
    size_t n = 0;
    for (uint32_t c : p) {
        const int dr = int((c >> 16) & 0xFF) - int((colour >> 16) & 0xFF);
        const int dg = int((c >> 8) & 0xFF) - int((colour >> 8) & 0xFF);
        const int db = int(c & 0xFF) - int(colour & 0xFF);
        n += std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance ? 1 : 0;
    }
    return n;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    fs::create_directories(shots);
    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots, "capture",
                {"DAUBERY_VIDEO_IN=lavfi:testsrc", "DAUBERY_AUDIO_IN=tone:440"}))
        return 1;
    r.rest();

    // 1. The recording window with the test camera's live picture.
    size_t from = r.log.size();
    if (!chooseLive(r, kAddMenu, 7, 2, "249")) return 1;
    const std::string opened = readLine(r.program.out, "recording: window at ", r.log, Clock::now() + kWait, from);
    int left = 0, top = 0;
    if (!numbersAfter(opened, "recording: window at ", &left, &top))
        return fail("the recording window did not open", r.log);
    if (opened.find("camera Test Camera") == std::string::npos)
        return fail("the recording window did not choose the test camera: " + opened, r.log);
    r.rest();
    const Area box{left + kBoxLeft, top + kBoxTop, kBoxWidth, kBoxHeight};
    // testsrc: many colours, moving.
    if (!awaitArea(dpy, r.window, box.left, box.top, box.width, box.height,
                   [](const Pixels& p) { return coloursIn(p) > 200; }, Clock::now() + kWait))
        return fail("the preview box shows no camera picture", r.log);
    const Pixels live = shotOf(dpy, r.window, box);
    if (!r.changes(box, live, "the camera's picture does not move")) return 1;
    // The oval's first dash, on the right at mid-height, is white.
    const Area dash{box.left + 240 + 147 - 2, box.top + 180 - 4, 5, 9};
    if (countNear(shotOf(dpy, r.window, dash), 0xFFFFFF, 8) < 4)
        return fail("the guideline's dashed oval is not over the preview", r.log);
    saveWindowPNG(dpy, r.window, (shots / "capture_preview.png").string());

    // 2. Record: 3, 2, 1, then three seconds of recording and Stop.
    from = r.log.size();
    moveTo(dpy, r.window, left + kRecordX, top + kRecordY);
    click(dpy);
    r.rest();
    for (int digit = 3; digit >= 1; --digit) {
        if (readLine(r.program.out, "recording: countdown " + std::to_string(digit), r.log, Clock::now() + kWait, from)
                .empty())
            return fail("the countdown did not show " + std::to_string(digit), r.log);
        awaitIdle(dpy, r.window, Clock::now() + kWait);
        saveWindowPNG(dpy, r.window, (shots / ("capture_countdown_" + std::to_string(digit) + ".png")).string());
    }
    if (readLine(r.program.out, "recording: started", r.log, Clock::now() + kWait, from).empty())
        return fail("the recording did not start after the countdown", r.log);
    if (readLine(r.program.out, "recording: 3 s", r.log, Clock::now() + kWait, from).empty())
        return fail("the recording did not reach 3 seconds", r.log);
    from = r.log.size();
    moveTo(dpy, r.window, left + kRecordX, top + kRecordY);
    click(dpy);
    r.rest();
    const std::string stopped = readLine(r.program.out, "recording: stopped, ", r.log, Clock::now() + kWait, from);
    long long kept = 0;
    if (stopped.empty() || std::sscanf(stopped.c_str() + stopped.find("stopped, ") + 9, "%lld", &kept) != 1)
        return fail("Stop did not end the recording", r.log);
    if (kept < 2300 || kept > 3200) return fail("the recording kept " + std::to_string(kept) + " ms", r.log);

    // 3. Play, then Import.
    from = r.log.size();
    moveTo(dpy, r.window, left + kPlayX, top + kPlayY);
    click(dpy);
    r.rest();
    if (readLine(r.program.out, "recording: playing", r.log, Clock::now() + kWait, from).empty())
        return fail("Play did not play the recording", r.log);
    const Pixels played = shotOf(dpy, r.window, box);
    if (!r.changes(box, played, "the recording does not play in the box")) return 1;
    saveWindowPNG(dpy, r.window, (shots / "capture_playback.png").string());
    from = r.log.size();
    moveTo(dpy, r.window, left + kImportX, top + kImportY);
    click(dpy);
    const std::string placedLine = readLine(r.program.out, "import: a movie at ", r.log, Clock::now() + kWait, from);
    int m[5] = {};
    if (placedLine.empty() ||
        std::sscanf(placedLine.c_str() + placedLine.find("import: a movie at "), "import: a movie at %d %d %d %d (%d)",
                    &m[0], &m[1], &m[2], &m[3], &m[4]) != 5 ||
        m[4] != 0)
        return fail("Import did not put the movie on the page: " + placedLine, r.log);
    const std::string keptLine =
        readLine(r.program.out, "recording: on the page from ", r.log, Clock::now() + kWait, from);
    const fs::path keptFile = keptLine.substr(keptLine.find(" from ") + 6);
    // Placement 10's size, 200 x 150; a recording larger than the canvas
    // (640 x 480 here) is fitted and centred by the import.
    if (m[2] - m[0] != 200 || m[3] - m[1] != 150)
        return fail("the movie is not 200 x 150: " + placedLine, r.log);
    r.rest();
    // The easel's play button plays it once; it stops at its end: the
    // area changes, then settles.
    const Area onCanvas{m[0], m[1], m[2] - m[0], m[3] - m[1]};
    const Pixels firstShown = shotOf(dpy, r.window, onCanvas);
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, kEaselPlayX, kEaselPlayY);
    click(dpy);
    r.rest();
    const bool plays = r.changes(onCanvas, firstShown, "the movie on the page does not play");
    saveWindowPNG(dpy, r.window, (shots / "capture_playing_on_canvas.png").string());
    if (!plays) return 1;
    if (settled(dpy, r.window, onCanvas, Clock::now() + kWait).empty())
        return fail("the movie on the page does not stop (it loops)", r.log);
    saveWindowPNG(dpy, r.window, (shots / "capture_on_canvas.png").string());
    std::unique_ptr<plat::Movie> movie;
    std::error_code ec;
    if (plat::Movie::openRange(keptFile.string(), 0, fs::file_size(keptFile, ec), {}, &movie) != 0)
        return fail("the movie on the page cannot be read: " + keptFile.string(), r.log);
    if (std::abs(movie->durationMs() - kept) > 100 || !movie->hasSound())
        return fail("the movie on the page lasts " + std::to_string(movie->durationMs()) + " ms", r.log);

    // 4. The cut panel's move mode gives the movie its frame; the frame
    // button under it, right of the forward button, opens the frame window.
    if (!clickSays(r, kCutX, kCutY, "content: ToolPanels opened", "the cut button") ||
        !clickSays(r, kMoveModeX, kMoveModeY, "panel: move mode", "the move-mode button"))
        return 1;
    const int buttonsY = m[3] + 17, frameX = (m[0] + m[2]) / 2 + 48;
    from = r.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, r.window, frameX, buttonsY);
    click(dpy);
    const std::string frames = readLine(r.program.out, "frames: window at ", r.log, Clock::now() + kWait, from);
    int fl = 0, ft = 0, count = 0, tabs = 0;
    if (!numbersAfter(frames, "frames: window at ", &fl, &ft) ||
        std::sscanf(frames.c_str() + frames.find(", ") + 2, "%d frames in %d tabs", &count, &tabs) != 2)
        return fail("the frame button did not open the frame window", r.log);
    if (count != 5 || tabs != 3) return fail("the frame window lists the wrong frames: " + frames, r.log);
    r.rest();
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    saveWindowPNG(dpy, r.window, (shots / "capture_frames.png").string());
    // A double click on the first tab's first frame, the film strip.
    from = r.log.size();
    moveTo(dpy, r.window, fl + kFirstCellX, ft + kFirstCellY);
    doubleClick(dpy);
    if (readLine(r.program.out, "frames: chose 1 (Film Strip)", r.log, Clock::now() + kWait, from).empty())
        return fail("a double click did not choose the film strip", r.log);
    r.rest();
    // The film strip lies round the movie: its dark film left of it.
    const Area film{m[0] - 30, m[1], 25, m[3] - m[1]};
    if (!awaitArea(dpy, r.window, film.left, film.top, film.width, film.height,
                   [](const Pixels& p) { return countNear(p, kFilm, 12) > p.size() / 2; }, Clock::now() + kWait))
        return fail("the film strip is not round the movie", r.log);
    saveWindowPNG(dpy, r.window, (shots / "capture_framed.png").string());

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save")) return 1;
    std::printf("e2e: recorded %lld ms from the test camera, played it, put it on the page and framed it\n",
                kept);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "capture", "<bundle> <screenshot folder>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], home);
                      });
}
