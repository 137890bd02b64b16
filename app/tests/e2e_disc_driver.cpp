// End-to-end driver of the content check, under its own Xvfb:
//
//   e2e_disc_driver <bundle> <screenshot folder>
//
// A copy of the bundle without one of its installed library folders
// (Resources/Library/Stamps): the libraries are not installed and no disc is
// in, so the program asks for the disc at start-up. The prompt shows in the
// program's window (disc_prompt.png), named with the disc's name; QUIT,
// pressed with the mouse, ends the program with a status other than 0
// before its main window is made.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_program.h"

#include "platform/display/png_frame.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Where the prompt's content and its QUIT button are on the 800 x 600
// screen (the dialog of the application's resource file).
constexpr int kPromptLeft = 190, kPromptTop = 190;
constexpr int kQuitX = kPromptLeft + 240, kQuitY = kPromptTop + 190;
// The desktop's colour, where no window is.
constexpr int kDesktopX = 40, kDesktopY = 560;

bool save(Display* dpy, Window window, const fs::path& file) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, window, &a);
    const std::vector<uint32_t> pixels = windowRGB(dpy, window, 0, 0, a.width, a.height);
    if (pixels.empty()) return false;
    std::vector<uint8_t> bytes;
    for (uint32_t p : pixels)
        bytes.insert(bytes.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return plat::writeFramePNG(file.string(), bytes.data(), a.width, a.height,
                               size_t(a.width) * 4);
}

unsigned colourAt(Display* dpy, Window window, int x, int y) {
    const std::vector<uint32_t> p = windowRGB(dpy, window, x, y, 1, 1);
    return p.empty() ? 0xFFFFFFFFu : p[0];
}

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    const fs::path copy = home / "NoStamps" / "Daubery.app";
    std::error_code error;
    fs::create_directories(copy.parent_path());
    fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error) fs::copy(bundle, copy, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the bundle: " + error.message());
    if (!fs::remove(copy / "Contents/Resources/Library/Stamps", error))
        return fail("the bundle has no installed Stamps library to take away");

    Child program;
    if (!spawn(program, {(copy / "Contents/MacOS/daubery").string()},
               programEnvironment(displayName, home), STDERR_FILENO))
        return fail("cannot start the program");
    std::string log;
    const std::string prompt = "alert: Please put in the Daubery Studio disc.\n";
    if (!readUntil(program.out, prompt, log, deadline))
        return fail("the program did not ask for its disc", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);

    // The prompt is drawn over the desktop where the dialog stands.
    const unsigned desktop = colourAt(dpy, window, kDesktopX, kDesktopY);
    bool shown = false;
    while (!(shown = colourAt(dpy, window, kPromptLeft + 10, kPromptTop + 100) != desktop &&
                     colourAt(dpy, window, kQuitX, kQuitY) != desktop)) {
        if (Clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    save(dpy, window, shots / "disc_prompt.png");
    if (!shown) return fail("the prompt does not show in the window", log);

    moveTo(dpy, window, kQuitX, kQuitY);
    click(dpy);
    const int status = waitForExit(program, deadline);
    readUntil(program.out, "shutdown: the program's fonts\n", log,
              Clock::now() + std::chrono::seconds(2));
    if (status == -1) return fail("QUIT did not end the program", log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0)
        return fail("QUIT ended the program with status 0", log);
    if (log.find("start-up: the main window") != std::string::npos)
        return fail("the program went on past the content check", log);
    std::printf("%s", log.c_str());
    fs::remove_all(copy.parent_path(), error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_disc_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + std::chrono::seconds(25);
    char home[] = "/tmp/daubery-disc-e2e-XXXXXX";
    if (!mkdtemp(home)) return fail("no temporary folder");
    int result = 1;
    {
        Child xvfb;
        std::string displayName;
        Display* dpy = openXvfb(xvfb, displayName, deadline);
        if (dpy) {
            XSetErrorHandler(ignoreXErrors);
            result = run(dpy, displayName, argv[1], argv[2], home);
            XCloseDisplay(dpy);
        }
    }
    std::error_code error;
    fs::remove_all(home, error);
    return result;
}
