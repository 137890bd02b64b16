// End-to-end driver of quitting while a slide show plays, in the program
// itself under its own Xvfb:
//
//   e2e_show_quit_driver <bundle> <screenshot folder>
//
// The child paints a picture, adds it to the slide show (Shift+Ctrl+A),
// opens the builder and plays the show; while the slide is on show the
// window's close box is pressed. The program asks whether to keep the
// show's changes (show_quit_ask.png); Don't Save ends the program without
// writing the show. Every child it
// starts is ended before it returns.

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
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr int kPlayButtonX = 722, kPlayButtonY = 68;
constexpr auto kWait = std::chrono::seconds(20);

// The show files under the home folder with their contents.
std::string showFiles(const fs::path& home) {
    std::string all;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".dbp") {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            all += it->path().string() + ":\n" + text.str() + "\n";
        }
    return all;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=null"}))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);
    const std::string added = e2e::show::addStrokeToShow(dpy, window, canvas, child, log, 0.5);
    if (added.empty()) return 1;
    if (added.find(", 1 slides") == std::string::npos)
        return fail("Shift+Ctrl+A did not add the picture: " + added, log);

    size_t from = log.size();
    from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    if (readLine(child.out, "builder: open with 1 slides", log, Clock::now() + kWait, from).empty())
        return fail("the easel's slide-show button did not open the builder", log);
    from = log.size();
    moveTo(dpy, window, kPlayButtonX, kPlayButtonY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (readLine(child.out, "slide show: slide 1 on show", log, Clock::now() + kWait, from).empty())
        return fail("the builder's play button did not play the show", log);
    settled(dpy, window, canvas, Clock::now() + kWait);

    from = log.size();
    requestClose(dpy, window);
    const std::string asked = readLine(child.out, "alert: Save your slide show?", log,
                                       Clock::now() + kWait, from);
    if (asked.empty()) return fail("closing the window during the show asked nothing", log);
    saveSettledWindowPNG(dpy, window, (shots / "show_quit_ask.png").string());
    // "Don't Save", clicked where the alert says it is.
    const std::string dontSave =
        readLine(child.out, "alert: button 3 \"Don't Save\" at ", log, Clock::now() + kWait, from);
    int x = 0, y = 0;
    if (std::sscanf(dontSave.c_str(), "alert: button 3 \"Don't Save\" at %d,%d", &x, &y) != 2)
        return fail("the question has no Don't Save button: " + dontSave, log);
    moveTo(dpy, window, x, y);
    click(dpy);
    const int status = waitForExit(child, Clock::now() + std::chrono::seconds(30));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end after the question", log);
    // Not kept: no show file was written.
    const std::string files = showFiles(home);
    if (!files.empty()) return fail("the show was kept although the child did not want it:\n" + files, log);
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
        std::printf("e2e: closing the window during a slide show asks about its changes, "
                    "and Don't Save ends it without writing the show\n");
    return result;
}
