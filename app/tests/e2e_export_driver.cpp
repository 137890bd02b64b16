// End-to-end driver of the picture export in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_export_driver <export program> <checker script> <screenshot folder>
//
// 1. F5 hands the easel the pencil (e2e_export_app.cpp); an XTest drag
//    draws a zig-zag over the canvas.
// 2. F5 again exports the page as JPEG, BMP, TIFF and PDF.
// 3. The checker reads the files back with Pillow, pdfinfo and pdftoppm:
//    BMP and TIFF equal to the window's canvas pixel for pixel, the JPEG
//    within a PSNR, the PDF one page of the canvas's size at 72 dpi that
//    draws close to the canvas.
// 4. F5 a third time brings the BMP back in as the background: the canvas
//    is the same, pixel for pixel.
// The canvas's screenshot is kept in the folder for a person to look at.

#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// Runs the checker; its verdict line.
std::string check(const std::string& script, const fs::path& canvas, const fs::path& exports,
                  const fs::path& scratch) {
    Child checker;
    if (!spawn(checker, {"/usr/bin/python3", script, canvas, exports, scratch}, {}, STDOUT_FILENO))
        return "the checker did not start";
    std::string seen;
    readUntil(checker.out, "\n", seen, Clock::now() + std::chrono::seconds(30));
    waitForExit(checker, Clock::now() + std::chrono::seconds(5));
    return seen.substr(0, seen.find('\n'));
}

int exportPicture(Display* dpy, const std::string& displayName, const std::string& exe,
                  const std::string& script, const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;

    if (!nextTool(dpy, program, log, "pencil")) return 1;
    const std::vector<std::pair<double, double>> zigzag = {
        {0.1, 0.2}, {0.3, 0.8}, {0.5, 0.2}, {0.7, 0.8}, {0.9, 0.2}};
    moveTo(dpy, window, canvas.x(zigzag[0].first), canvas.y(zigzag[0].second));
    button(dpy, true);
    for (const auto& [fx, fy] : zigzag)
        moveTo(dpy, window, canvas.x(fx), canvas.y(fy));
    button(dpy, false);
    moveTo(dpy, window, restX, restY);
    const Pixels drawn = settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    const fs::path shot = shots / "export_canvas.png";
    savePixels(drawn, canvas, shot);
    if (whiteCount(drawn) == drawn.size()) return fail("the pencil drew nothing", log);

    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(program.out, "exported ", log, Clock::now() + std::chrono::seconds(20), from);
    if (line.find("exported 4") == std::string::npos)
        return fail("the page was not exported: " + line, log);

    const fs::path scratch = home / "check";
    fs::create_directories(scratch);
    const std::string verdict = check(script, shot, home / "exports", scratch);
    if (verdict != "ok") return fail("the exported pictures are not the canvas: " + verdict, log);

    const size_t before = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    readLine(program.out, "imported", log, Clock::now() + std::chrono::seconds(20), before);
    moveTo(dpy, window, restX, restY);
    if (!awaitPicture(dpy, window, canvas, drawn, Clock::now() + std::chrono::seconds(10))) {
        savePixels(shotOf(dpy, window, canvas), canvas, shots / "export_imported.png");
        return fail("the BMP imported as the background is not the canvas", log);
    }

    if (!quitsCleanly(dpy, window, program, log)) return fail("Ctrl+Q did not end the program with status 0", log);
    std::printf("e2e: the pencil's zig-zag exported as JPEG, BMP, TIFF and PDF, each read back "
                "as the canvas, and the BMP brought back as the same background\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "export", "<export program> <checker> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return exportPicture(dpy, displayName, args[0], args[1], args[2], home);
        });
}
