#pragma once
// Steps the tool drivers share: F5 with the hook's answer that the tool is
// current, and Ctrl+Z with the canvas white again.

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include <filesystem>
#include <string>

namespace e2e::easel {

// F5, and the hook says "tool N NAME".
inline bool nextTool(Display* dpy, Child& program, std::string& log, const std::string& name) {
    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(program.out, "tool ", log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find(" " + name) == std::string::npos)
        return fail("F5 did not make the tool " + name + " current: " + line, log), false;
    return true;
}

// Ctrl+Z with the pointer at rest, and the canvas is white again; a
// screenshot into `shot` when it is not.
inline bool undoesToWhite(Display* dpy, Window window, const Area& canvas, int restX, int restY,
                          std::string& log, const std::string& name,
                          const std::filesystem::path& shot) {
    chord(dpy, "z");
    moveTo(dpy, window, restX, restY);
    const Pixels white(size_t(canvas.width) * size_t(canvas.height), kWhite);
    if (!awaitPicture(dpy, window, canvas, white, Clock::now() + std::chrono::seconds(5))) {
        savePixels(shotOf(dpy, window, canvas), canvas, shot);
        return fail("Ctrl+Z did not take the " + name + " back", log), false;
    }
    return true;
}

} // namespace e2e::easel
