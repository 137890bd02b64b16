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

} // namespace e2e::easel
