// End-to-end driver of the content check, under its own Xvfb:
//
//   e2e_disc_driver <bundle> <screenshot folder>
//
// A copy of the bundle without one of its installed library folders
// (Resources/Library/Stamps): the libraries are not installed and no disc is
// in, so the program asks for the disc at start-up. The prompt shows in the
// program's window as the skinned alert (disc_prompt.png), named with the
// disc's name; QUIT, pressed with the mouse where the program's log says it
// stands, ends the program with a status other than 0
// before its main window is made.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_program.h"

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/display/tests/e2e_support.h"

#include <filesystem>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// The desktop's colour, where no window is.
constexpr int kDesktopX = 40, kDesktopY = 560;

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    const fs::path copy = home / "NoStamps" / "Daubery.app";
    if (!copyBundleWithoutLibrary(bundle, copy, "Stamps")) return 1;
    std::error_code error;

    Child program;
    if (!spawn(program, {(copy / "Contents/MacOS/daubery").string()},
               programEnvironment(displayName, home), STDERR_FILENO))
        return fail("cannot start the program");
    std::string log;
    const std::string prompt = "alert: Please put in the Daubery Studio disc.\n";
    if (!readUntil(program.out, prompt, log, deadline))
        return fail("the program did not ask for its disc", log);
    const std::string quitLine = readLine(program.out, "alert: button 2 ", log, deadline);
    int quitX = 0, quitY = 0;
    if (quitLine.find("\"Quit\"") == std::string::npos ||
        std::sscanf(quitLine.c_str() + quitLine.find(" at "), " at %d,%d", &quitX, &quitY) != 2)
        return fail("the prompt has no QUIT button", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);

    // The prompt is drawn over the desktop where its QUIT button and its
    // message above it stand.
    const unsigned desktop = windowColourAt(dpy, window, kDesktopX, kDesktopY);
    const bool shown = waitUntil(
        [&] {
            return windowColourAt(dpy, window, quitX, quitY - 50) != desktop &&
                   windowColourAt(dpy, window, quitX, quitY) != desktop;
        },
        deadline);
    saveSettledWindowPNG(dpy, window, (shots / "disc_prompt.png").string());
    if (!shown) return fail("the prompt does not show in the window", log);

    moveTo(dpy, window, quitX, quitY);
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
    return driverMain(
        argc, argv, "disc", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], home);
        });
}
