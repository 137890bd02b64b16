// End-to-end driver of the art libraries, under its own Xvfb:
//
//   e2e_libraries_driver <program> <bundle> <screenshot folder>
//
// A copy of the bundle without its installed frames folder (which the
// content check does not look for, so the program starts). F8, pressed in
// the program's window, has the library manager answer the installed
// folder of every other kind without a prompt, list the installed
// backgrounds libraries the build made and open the first of them (2
// items), then ask for
// the frames folder: the program's alert says the pictures are missing
// (libraries_prompt.png); QUIT, pressed with the mouse where the log says it
// stands, has the application agree to quit: the manager comes back
// without the folder and the program ends as its loop ends, with status 1.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_program.h"

#include "platform/display/tests/e2e_screenshot.h"
#include "platform/display/tests/e2e_support.h"

#include <filesystem>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

int run(Display* dpy, const std::string& displayName, const fs::path& program,
        const fs::path& bundle, const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const fs::path copy = home / "NoFrames" / "Daubery.app";
    if (!copyBundleWithoutLibrary(bundle, copy, "Frames")) return 1;
    std::error_code error;

    std::vector<std::string> env = programEnvironment(displayName, home);
    env.push_back("DAUBERY_E2E_BUNDLE=" + copy.string());
    Child child;
    if (!spawn(child, {program.string()}, env, STDERR_FILENO))
        return fail("cannot start the program");
    std::string log;
    if (!readUntil(child.out, "ready\n", log, deadline))
        return fail("the program did not start", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);
    if (!readUntil(child.out, "start-up: the main window", log, deadline))
        return fail("the program did not reach its main window", log);
    if (!focusWindow(dpy, window, deadline)) return 1;

    const size_t pressed = log.size();
    tap(dpy, keycodeNamed(dpy, "F8"));
    if (!readUntil(child.out, "asking for frames\n", log, deadline))
        return fail("the manager did not get as far as the frames", log);
    const std::string answers =
        log.substr(pressed, log.find("asking for frames\n", pressed) - pressed);
    for (int kind = 0; kind < 7; ++kind)
        if (answers.find("installed " + std::to_string(kind) + " ok\n") == std::string::npos)
            return fail("the installed folder of kind " + std::to_string(kind) + " is missing", log);
    if (answers.find("alert: ") != std::string::npos)
        return fail("a prompt showed for an installed folder", log);
    if (answers.find("library Backgrounds.dlb@1\n") == std::string::npos ||
        answers.find("opened AroundTheWorld.dlb: 2 items\n") == std::string::npos)
        return fail("the built backgrounds library was not listed and opened", log);

    const size_t asked = pressed + answers.size();
    std::string quitLine;
    for (size_t from = asked; quitLine.find("\"Quit\"") == std::string::npos;) {
        quitLine = readLine(child.out, "alert: button ", log, deadline, from);
        if (quitLine.empty()) return fail("the missing frames showed no prompt with QUIT", log);
        from = log.find(quitLine, from) + quitLine.size();
    }
    int quitX = 0, quitY = 0;
    if (std::sscanf(quitLine.c_str() + quitLine.find(" at "), " at %d,%d", &quitX, &quitY) != 2)
        return fail("the QUIT button has no place", log);
    saveSettledWindowPNG(dpy, window, (shots / "libraries_prompt.png").string());

    moveTo(dpy, window, quitX, quitY);
    click(dpy);
    const int status = waitForExit(child, deadline);
    readUntil(child.out, "shutdown: the program's fonts\n", log,
              Clock::now() + std::chrono::seconds(2));
    if (status == -1) return fail("QUIT did not end the program", log);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
        return fail("the program did not end with status 1", log);
    if (log.find("frames: none, going on\n") == std::string::npos)
        return fail("the manager did not come back from the missing frames", log);
    std::printf("%s", log.c_str());
    fs::remove_all(copy.parent_path(), error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "libraries", "<program> <bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], args[2], home);
        });
}
