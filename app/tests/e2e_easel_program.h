#pragma once
// Starting the program itself on its easel for an end-to-end driver:
// "Loginless" set, the program spawned, its window found and the canvas
// the easel reports read.

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include <string>

namespace e2e::easel {

// What went wrong, or the empty string with the window and canvas set.
inline std::string openOnEasel(Display* dpy, const std::string& displayName,
                               const std::string& exe, const fs::path& home, Child& program,
                               std::string& log, Window& window, Area& canvas) {
    if (!writeLoginless(home)) return "cannot write the preferences";
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    if (!spawn(program, {exe}, programEnvironment(displayName, home), STDERR_FILENO))
        return "cannot start " + exe;
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return "the program did not start";
    window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return "no window was shown";
    if (!readCanvas(program, log, canvas, deadline)) return "the easel did not open";
    return {};
}

// F5, and the test hook says the tool `name` is current: what went wrong,
// or the empty string.
inline std::string nextTool(Display* dpy, Child& program, std::string& log,
                            const std::string& name) {
    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(program.out, "tool ", log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find(" " + name) == std::string::npos)
        return "F5 did not make the tool " + name + " current: " + line;
    return {};
}

// Ctrl+Q ends the program with status 0.
inline bool quitsCleanly(Display* dpy, Child& program) {
    chord(dpy, "q");
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(10));
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace e2e::easel
