// End-to-end driver of Send to a Video Editor, in the program with a
// recording video-editor framework (e2e_videoeditor_app.cpp), under its own
// Xvfb:
//
//   e2e_videoeditor_driver <program> <screenshot folder>
//
// A zig-zag drawn with the pencil; File > Send to a Video Editor… opens the
// video-editor panel (videoeditor_panel.png); BackSpace and "Sun" name the
// project, a click chooses PAL (videoeditor_pal.png) and Export sends it:
// the framework is given the project "Sun" in the panel's folder with
// standard 2 and the page as one clip named "Sun" of a movie file with
// data, and writes the project. The panel opened again starts on PAL
// (videoeditor_again.png, looked at) and Escape closes it.
// Every wait is for a log line or the screen; every child it starts is
// ended before it returns.

#include "platform/core/Status.h" // before X11, whose Status is a macro

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr auto kWait = std::chrono::seconds(40);
constexpr int kFileMenu = 2;
// File > Send to a Video Editor…: nine rows and two separators down.
constexpr int kSendItems = 9, kSendSeparators = 2;
// The panel's PAL radio button and its Export button, in the window.
constexpr int kPalX = 300, kPalY = 338, kSendX = 482, kSendY = 469;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int run(Display* dpy, const std::string& displayName, const std::string& exe,
        const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;
    drag(dpy, window,
         {{canvas.x(0.1), canvas.y(0.2)}, {canvas.x(0.5), canvas.y(0.8)}, {canvas.x(0.9), canvas.y(0.2)}});
    moveTo(dpy, window, restX, restY);
    awaitSettled(dpy, window, Clock::now() + kWait);

    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kSendItems, kSendSeparators, "120"))
        return 1;
    saveSettledWindowPNG(dpy, window, (shots / "videoeditor_panel.png").string());
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    typeLetters(dpy, "Sun");
    moveTo(dpy, window, kPalX, kPalY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "videoeditor_pal.png").string());
    size_t from = log.size();
    moveTo(dpy, window, kSendX, kSendY);
    click(dpy);
    const std::string destination =
        readLine(program.out, "editor: destination ", log, Clock::now() + kWait, from);
    const std::string clip = readLine(program.out, "editor: clip ", log, Clock::now() + kWait, from);
    const std::string flushed =
        readLine(program.out, "editor: flushed ", log, Clock::now() + kWait, from);
    if (flushed.empty()) return fail("the video editor's project was not written", log);
    const std::string prefix = "editor: destination ";
    const fs::path project = destination.substr(prefix.size(), destination.find(" standard") - prefix.size());
    if (project.filename() != "Sun" || destination.find(" standard 2 bundle 0") == std::string::npos)
        return fail("the project is not \"Sun\" on PAL: " + destination, log);
    unsigned long long size = 0;
    char name[64] = "";
    if (std::sscanf(clip.c_str(), "editor: clip %63s %llu", name, &size) != 2 ||
        std::string(name) != "Sun" || size < 1000)
        return fail("the page did not go as one clip \"Sun\" of a movie: " + clip, log);
    if (readFile(project / "clips.txt") != "Sun\n")
        return fail("the project folder does not hold the clip", log);
    if (readLine(program.out, "video editor: " + project.string() + " (0)", log,
                 Clock::now() + kWait, from)
            .empty())
        return fail("the send did not end with 0", log);
    moveTo(dpy, window, restX, restY);

    // Again: the panel starts on PAL (videoeditor_again.png); Escape
    // closes it and nothing is sent.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, kSendItems, kSendSeparators, "120"))
        return 1;
    saveSettledWindowPNG(dpy, window, (shots / "videoeditor_again.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (readLine(program.out, "video editor: no project chosen", log, Clock::now() + kWait, from)
            .empty())
        return fail("Escape did not close the panel", log);

    requestClose(dpy, window);
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(30));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the close box did not end the program with status 0", log);
    std::printf("e2e: Send to a Video Editor named the project \"Sun\" on PAL and handed the "
                "page over as one movie clip\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "videoeditor", "<program> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], home);
        });
}
