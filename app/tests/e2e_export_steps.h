#pragma once
// Steps of the export drivers on the program's easel (e2e_export_app.cpp):
// the pencil handed over by F5 and a zig-zag drawn across the canvas, and
// the checkers that read the exported files back.

#include "app/tests/e2e_tool_steps.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace e2e::easel {

// Draws the zig-zag with the pencil, rests the pointer at (restX, restY)
// and saves the settled canvas to `shot`; its pixels go to `drawn`. False
// (said) when the pencil was not handed over or drew nothing.
inline bool drawZigzag(Display* dpy, Window window, Child& program, std::string& log,
                       const Area& canvas, int restX, int restY, const std::filesystem::path& shot,
                       Pixels* drawn) {
    if (!nextTool(dpy, program, log, "pencil")) return false;
    const std::vector<std::pair<double, double>> zigzag = {
        {0.1, 0.2}, {0.3, 0.8}, {0.5, 0.2}, {0.7, 0.8}, {0.9, 0.2}};
    moveTo(dpy, window, canvas.x(zigzag[0].first), canvas.y(zigzag[0].second));
    button(dpy, true);
    for (const auto& [fx, fy] : zigzag)
        moveTo(dpy, window, canvas.x(fx), canvas.y(fy));
    button(dpy, false);
    moveTo(dpy, window, restX, restY);
    *drawn = settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(*drawn, canvas, shot);
    if (whiteCount(*drawn) != drawn->size()) return true;
    fail("the pencil drew nothing", log);
    return false;
}

// Runs a Python checker with its arguments; the first line it prints (its
// verdict).
inline std::string runChecker(const std::string& script, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/python3", script});
    Child checker;
    if (!spawn(checker, args, {}, STDOUT_FILENO)) return "the checker did not start";
    std::string seen;
    readUntil(checker.out, "\n", seen, Clock::now() + std::chrono::seconds(30));
    waitForExit(checker, Clock::now() + std::chrono::seconds(20));
    return seen.substr(0, seen.find('\n'));
}

} // namespace e2e::easel
