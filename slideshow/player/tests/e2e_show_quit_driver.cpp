// End-to-end driver of closing the window with a slide show that has
// changes, in the program itself under its own Xvfb:
//
//   e2e_show_quit_driver <bundle> <screenshot folder>
//
// 1. The child paints a picture, adds it to the slide show (Shift+Ctrl+A),
//    opens the builder and plays the show; while the slide is on show the
//    window's close box is pressed. The program asks whether to keep the
//    show's changes (show_quit_ask.png); Don't Save ends the program
//    without writing the show.
// 2. Started again: two pictures added, played, the close box, and Save:
//    the show, never saved before, is kept under its own name in the
//    child's shows folder with both pictures.
// 3. Started again: the builder opens that show with its two slides; slide
//    2 is dragged before slide 1 and the close box pressed: nothing is
//    asked, and the show is kept with the new order.
// Every child it starts is ended before it returns.

#include "platform/display/png_frame.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr int kPlayButtonX = 722, kPlayButtonY = 68;
// The builder's first two cards (of 4 x 3, 120 x 96 each, from 40, 30).
constexpr int kFirstCardX = 40 + 60, kSecondCardX = 40 + 130 + 60, kCardY = 30 + 40;
constexpr auto kWait = std::chrono::seconds(20);

// The show files under the home folder.
std::vector<fs::path> showPaths(const fs::path& home) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".dbp") found.push_back(it->path());
    return found;
}

bool startEasel(Display* dpy, const std::string& displayName, const fs::path& bundle,
                const fs::path& home, Child& child, std::string& log, Window& window, Area& canvas) {
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=null"}))
        return false;
    moveTo(dpy, window, kRestX, kRestY);
    return true;
}

// The builder's play button, and the first slide on show.
bool play(Display* dpy, Window window, Child& child, std::string& log, const Area& canvas) {
    const size_t from = log.size();
    moveTo(dpy, window, kPlayButtonX, kPlayButtonY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (readLine(child.out, "slide show: slide 1 on show", log, Clock::now() + kWait, from).empty())
        return fail("the builder's play button did not play the show", log), false;
    settled(dpy, window, canvas, Clock::now() + kWait);
    return true;
}

// The question's button of that number and label clicked where the alert's
// log line puts it.
bool answer(Display* dpy, Window window, Child& child, std::string& log, size_t from, int number,
            const std::string& label) {
    const std::string line = readLine(child.out,
                                      "alert: button " + std::to_string(number) + " \"" + label + "\" at ",
                                      log, Clock::now() + kWait, from);
    int x = 0, y = 0;
    const std::string format = "alert: button %*d \"" + label + "\" at %d,%d";
    if (std::sscanf(line.c_str(), format.c_str(), &x, &y) != 2)
        return fail("the question has no " + label + " button: " + line, log), false;
    moveTo(dpy, window, x, y);
    click(dpy);
    return true;
}

bool endedWell(Child& child, std::string& log, const std::string& after) {
    const int status = waitForExit(child, Clock::now() + std::chrono::seconds(30));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end well " + after, log), false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    // 1. Played, closed, Don't Save: nothing is written.
    {
        Child child;
        std::string log;
        Window window = 0;
        Area canvas;
        if (!startEasel(dpy, displayName, bundle, home, child, log, window, canvas)) return 1;
        const std::string added = e2e::show::addStrokeToShow(dpy, window, canvas, child, log, 0.5);
        if (added.empty()) return 1;
        if (added.find(", 1 slides") == std::string::npos)
            return fail("Shift+Ctrl+A did not add the picture: " + added, log);
        if (e2e::show::openBuilder(dpy, window, child, log).find("with 1 slides") == std::string::npos)
            return fail("the easel's slide-show button did not open the builder", log);
        if (!play(dpy, window, child, log, canvas)) return 1;
        const size_t from = log.size();
        requestClose(dpy, window);
        if (readLine(child.out, "alert: Save your slide show?", log, Clock::now() + kWait, from).empty())
            return fail("closing the window during the show asked nothing", log);
        saveSettledWindowPNG(dpy, window, (shots / "show_quit_ask.png").string());
        if (!answer(dpy, window, child, log, from, 3, "Don't Save")) return 1;
        if (!endedWell(child, log, "after Don't Save")) return 1;
        if (!showPaths(home).empty())
            return fail("the show was kept although the child did not want it", log);
    }

    // 2. Two pictures, played, closed, Save: kept under its own name.
    fs::path kept;
    std::string first, second;
    {
        Child child;
        std::string log;
        Window window = 0;
        Area canvas;
        if (!startEasel(dpy, displayName, bundle, home, child, log, window, canvas)) return 1;
        for (double height : {0.3, 0.7})
            if (e2e::show::addStrokeToShow(dpy, window, canvas, child, log, height).empty()) return 1;
        if (e2e::show::openBuilder(dpy, window, child, log).find("with 2 slides") == std::string::npos)
            return fail("the builder does not show the two pictures", log);
        if (!play(dpy, window, child, log, canvas)) return 1;
        const size_t from = log.size();
        requestClose(dpy, window);
        if (readLine(child.out, "alert: Save your slide show?", log, Clock::now() + kWait, from).empty())
            return fail("closing the window during the second show asked nothing", log);
        if (!answer(dpy, window, child, log, from, 1, "Save")) return 1;
        const std::string saved = readLine(child.out, "builder: saved ", log, Clock::now() + kWait, from);
        if (saved.find("with 2 slides") == std::string::npos)
            return fail("Save did not keep the show: " + saved, log);
        if (!endedWell(child, log, "after Save")) return 1;
        const std::vector<fs::path> shows = showPaths(home);
        if (shows.size() != 1) return fail("not one show file after Save", log);
        kept = shows[0];
        if (kept.parent_path().filename() != "Slide Shows")
            return fail("the show was not kept in the shows folder: " + kept.string(), log);
        const std::string project = e2e::show::readText(kept);
        first = e2e::show::pagePicture(project, 1);
        second = e2e::show::pagePicture(project, 2);
        if (first.empty() || second.empty() || first == second)
            return fail("the kept show does not hold the two pictures:\n" + project, log);
    }

    // 3. Found again; rearranged in the builder, and the close box keeps it.
    {
        Child child;
        std::string log;
        Window window = 0;
        Area canvas;
        if (!startEasel(dpy, displayName, bundle, home, child, log, window, canvas)) return 1;
        if (e2e::show::openBuilder(dpy, window, child, log).find("with 2 slides") == std::string::npos)
            return fail("the kept show was not found again after a restart", log);
        awaitSettled(dpy, window, Clock::now() + kWait);
        size_t from = log.size();
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k <= 12; ++k)
            points.push_back({kSecondCardX + (kFirstCardX - 40 - kSecondCardX) * k / 12, kCardY});
        drag(dpy, window, points);
        moveTo(dpy, window, kRestX + 600, kRestY + 500);
        if (readLine(child.out, "builder: slide 2 moved to 1", log, Clock::now() + kWait, from).empty())
            return fail("dragging slide 2 before slide 1 moved nothing", log);
        from = log.size();
        requestClose(dpy, window);
        if (!endedWell(child, log, "after the builder's close box")) return 1;
        if (log.find("alert: ", from) != std::string::npos)
            return fail("the builder's close box asked something", log);
        const std::string project = e2e::show::readText(kept);
        if (e2e::show::pagePicture(project, 1) != second || e2e::show::pagePicture(project, 2) != first)
            return fail("the new order was not kept:\n" + project, log);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_show_quit_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-show-quit-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: closing the window during a slide show asks about its changes: Don't "
                    "Save writes nothing, Save keeps a never-saved show; the builder's close "
                    "box keeps its changes\n");
    return result;
}
