// End-to-end driver of the program itself, under its own Xvfb:
//
//   e2e_app_driver <bundle> <screenshot folder>
//
// 1. The program starts with the debug log on, opens its window "Daubery"
//    on the paint screen, and the driver takes a screenshot of it
//    (app_stage.png) and checks the canvas's white there; a press at the
//    top of the window shows the menu bar over the stage (app_menu.png). Closing the window
//    ends it with status 0. Its log shows the start-up hooks, then the
//    layers started in order, and at the end the layers stopped in the
//    reverse order.
// 2. A copy of the bundle without Resources/Fonts: the program shows its
//    start-up notice (app_no_fonts.png), which Return dismisses, and exits
//    with a status other than 0.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_program.h"

#include "platform/display/png_frame.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The window's picture as A, R, G, B bytes, rows packed: the part of it on
// the screen, read from the screen.
std::vector<uint8_t> screenshot(Display* dpy, Window window, int* w, int* h) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, window, &a);
    int x = 0, y = 0;
    Window child;
    const Window root = DefaultRootWindow(dpy);
    XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
    const int right = std::min(x + a.width, DisplayWidth(dpy, DefaultScreen(dpy)));
    const int bottom = std::min(y + a.height, DisplayHeight(dpy, DefaultScreen(dpy)));
    x = std::max(x, 0);
    y = std::max(y, 0);
    *w = right - x;
    *h = bottom - y;
    std::vector<uint8_t> out;
    if (*w <= 0 || *h <= 0) return out;
    for (uint32_t p : windowRGB(dpy, root, x, y, *w, *h))
        out.insert(out.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return out;
}

bool save(Display* dpy, Window window, const fs::path& file) {
    int w = 0, h = 0;
    const std::vector<uint8_t> shot = screenshot(dpy, window, &w, &h);
    return !shot.empty() &&
           plat::writeFramePNG(file.string(), shot.data(), w, h, size_t(w) * 4);
}

// The colour at (x, y) of the window, 0xRRGGBB.
unsigned colourAt(Display* dpy, Window window, int x, int y) {
    const std::vector<uint32_t> p = windowRGB(dpy, window, x, y, 1, 1);
    return p.empty() ? 0xFFFFFFFFu : p[0];
}

// Waits until the window shows the colour at (x, y).
bool awaitColour(Display* dpy, Window window, int x, int y, unsigned rgb,
                 Clock::time_point deadline) {
    return waitUntil([&] { return colourAt(dpy, window, x, y) == rgb; }, deadline);
}

// The places of `lines` in `log`, in order; false when one is missing or
// out of order.
bool inOrder(const std::string& log, const std::vector<std::string>& lines, std::string* missing) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        if (found == std::string::npos) {
            *missing = line;
            return false;
        }
        at = found + line.size();
    }
    return true;
}

int runsAndCloses(Display* dpy, const std::string& displayName, const fs::path& bundle,
                  const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(25);
    Child program;
    std::string log;
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window) return 1;

    // The paint screen comes first: its white canvas in the window's middle.
    if (!awaitColour(dpy, window, 400, 300, 0xFFFFFF, deadline)) {
        save(dpy, window, shots / "app_stage.png");
        return fail("the paint screen does not show in the window", log);
    }
    if (!save(dpy, window, shots / "app_stage.png")) return fail("no screenshot", log);
    const uint32_t topRow = colourAt(dpy, window, 300, 8);

    // A press in the top row shows the menu bar over the stage.
    moveTo(dpy, window, 300, 0);
    button(dpy, true);
    button(dpy, false);
    // Under load (or the sanitizers) the bar may take a while to draw.
    const bool menuShown =
        waitUntil([&] { return colourAt(dpy, window, 300, 8) != topRow; }, deadline);
    save(dpy, window, shots / "app_menu.png");
    if (!menuShown) return fail("the menu bar does not show over the stage", log);

    if (!closeProgram(dpy, window, program, log, deadline)) return 1;

    std::string missing;
    if (!inOrder(log,
                 {"start-up hook -1000: the system version", "start-up hook 0: the program's fonts",
                  "start-up: starting the memory layer", "start-up: starting the file layer",
                  "start-up: reading the configuration files",
                  "start-up: opening the resource archives", "start-up: starting the sound layer",
                  "start-up: the content manager", "start-up: the graphics layer",
                  "start-up: the folder layout and the content check", "start-up: the main window",
                  "start-up: the drawing ports and the stage",
                  "content: General opened, 1 archive\n", "start-up: the start",
                  "shutdown: the application", "shutdown: the graphics layer",
                  "shutdown: the sound layer", "shutdown: the resource archive layer",
                  "shutdown: the profile layer", "shutdown: the file layer",
                  "shutdown: the memory layer", "shutdown: the program's fonts"},
                 &missing))
        return fail("the log does not show, in order: " + missing, log);
    std::printf("%s", log.c_str());
    return 0;
}

int noFontsShowsTheNotice(Display* dpy, const std::string& displayName, const fs::path& bundle,
                          const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(25);
    // A copy of the bundle (its files linked) without the Fonts folder.
    const fs::path copy = home / "NoFonts" / "Daubery.app";
    std::error_code error;
    fs::remove_all(copy.parent_path(), error);
    fs::create_directories(copy.parent_path());
    fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error) fs::copy(bundle, copy, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the bundle: " + error.message());
    fs::remove_all(copy / "Contents/Resources/Fonts");

    Child program;
    if (!spawn(program, {(copy / "Contents/MacOS/daubery").string()},
               programEnvironment(displayName, home), STDERR_FILENO))
        return fail("cannot start the program");
    const Window notice = waitForWindow(dpy, "Daubery could not start", deadline);
    std::string log;
    if (!notice) {
        readUntil(program.out, "\n\n", log, Clock::now() + std::chrono::seconds(1));
        return fail("no start-up notice was shown", log);
    }
    // The notice is another program's window: shot once it stops changing.
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, notice, &a))
        settledArea(dpy, notice, 0, 0, a.width, a.height, Clock::now() + std::chrono::seconds(20));
    save(dpy, notice, shots / "app_no_fonts.png");
    XSetInputFocus(dpy, notice, RevertToParent, CurrentTime);
    moveTo(dpy, notice, 10, 10);
    // The message box may not take keys the moment it shows: Return again
    // until the program ends.
    int status = -1;
    for (auto next = Clock::now(); status == -1 && Clock::now() < deadline;) {
        if (Clock::now() >= next) {
            XSetInputFocus(dpy, notice, RevertToParent, CurrentTime);
            tap(dpy, XKeysymToKeycode(dpy, XK_Return));
            next = Clock::now() + std::chrono::seconds(1);
        }
        status = waitForExit(program, Clock::now() + std::chrono::milliseconds(100));
    }
    readUntil(program.out, "code -43", log, Clock::now() + std::chrono::seconds(1));
    if (status == -1) return fail("the program did not end after its notice", log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0)
        return fail("the program ended with status 0 without its fonts", log);
    if (log.find("activating the program's fonts") == std::string::npos)
        return fail("the notice's step is not in the log", log);
    if (log.find("start-up: starting the memory layer") != std::string::npos)
        return fail("the application started without its fonts", log);
    fs::remove_all(copy.parent_path(), error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_app_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + std::chrono::seconds(25);
    const fs::path bundle = argv[1], shots = argv[2];
    char home[] = "/tmp/daubery-app-e2e-XXXXXX";
    if (!mkdtemp(home)) return fail("no temporary folder");
    if (!writeLoginlessPreferences(home)) return fail("cannot write the preferences");

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy) return 1;
    XSetErrorHandler(ignoreXErrors);
    int result = runsAndCloses(dpy, displayName, bundle, shots, home);
    if (result == 0) result = noFontsShowsTheNotice(dpy, displayName, bundle, shots, home);
    XCloseDisplay(dpy);
    std::error_code error;
    fs::remove_all(home, error);
    return result;
}
