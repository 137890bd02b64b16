// Steps shared by the end-to-end drivers of Send to a Video Editor… in the
// program with its real video-editor framework: the easel opened with its
// temporary folder in the home, the pencil's zig-zag, the panel answered
// with a name on PAL, and the tools that read the project back.
#pragma once

#include "platform/core/Status.h" // before X11, whose Status is a macro

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e::video {

using namespace e2e::easel;
namespace fs = std::filesystem;

inline constexpr auto kWait = std::chrono::seconds(60);
inline constexpr int kFileMenu = 2;
// File > Send to a Video Editor…: nine rows and two separators down.
inline constexpr int kSendItems = 9, kSendSeparators = 2;
// The panel's PAL radio button and its Export button, in the window.
inline constexpr int kPalX = 300, kPalY = 338, kSendX = 482, kSendY = 469;
inline constexpr const char* kSentPrefix = "video editor: ";

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a tool with its output into `out`; true when it ended with 0.
inline bool runTool(const std::vector<std::string>& args, const fs::path& out) {
    std::string command;
    for (const auto& a : args) command += "'" + a + "' ";
    command += "> '" + out.string() + "' 2>/dev/null";
    Child tool;
    if (!spawn(tool, {"/bin/sh", "-c", command}, {"PATH=/usr/bin:/bin"}, STDERR_FILENO)) return false;
    const int status = waitForExit(tool, Clock::now() + std::chrono::seconds(60));
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program on the easel, its temporary folder in the home.
inline bool openEaselWithTemporary(Display* dpy, const std::string& displayName, const fs::path& bundle,
                                   const fs::path& home, Child& program, std::string& log, Window& window,
                                   Area& canvas) {
    const fs::path temporary = home / "tmp";
    fs::create_directories(temporary);
    return openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, program, log,
                     window, canvas, {"TMPDIR=" + temporary.string()});
}

// A zig-zag drawn with the pencil, the pointer then resting beside the
// canvas; the canvas once it has settled.
inline Pixels drawZigzag(Display* dpy, Window window, const Area& canvas) {
    drag(dpy, window,
         {{canvas.x(0.1), canvas.y(0.2)}, {canvas.x(0.3), canvas.y(0.8)}, {canvas.x(0.5), canvas.y(0.2)},
          {canvas.x(0.7), canvas.y(0.8)}, {canvas.x(0.9), canvas.y(0.2)}});
    moveTo(dpy, window, canvas.left + canvas.width + 40, canvas.top + canvas.height - 10);
    return settled(dpy, window, canvas, Clock::now() + kWait);
}

// On the open video-editor panel: BackSpace and `name`, PAL clicked (the
// window then saved as `palShot` unless it is empty) and Export. The
// project's path once the send has ended well; else empty, told, and the
// window saved as `failShot`.
inline fs::path sendOnPAL(Display* dpy, Window window, Child& program, std::string& log, const std::string& name,
                          const fs::path& palShot, const fs::path& failShot) {
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    typeLetters(dpy, name);
    moveTo(dpy, window, kPalX, kPalY);
    click(dpy);
    if (!palShot.empty()) saveSettledWindowPNG(dpy, window, palShot.string());
    const size_t from = log.size();
    moveTo(dpy, window, kSendX, kSendY);
    click(dpy);
    const std::string prefix = kSentPrefix;
    const std::string sent = readLine(program.out, prefix, log, Clock::now() + std::chrono::seconds(120), from);
    if (sent.empty()) {
        saveSettledWindowPNG(dpy, window, failShot.string());
        fail("Send to a Video Editor ended with no word", log);
        return {};
    }
    const size_t open = sent.rfind(" (");
    const size_t at = sent.find(prefix) + prefix.size();
    const fs::path project = sent.substr(at, open - at);
    if (sent.substr(open) != " (0)") {
        fail("the send failed: " + sent, log);
        return {};
    }
    if (project.filename() != name) {
        fail("the project is not \"" + name + "\": " + sent, log);
        return {};
    }
    return project;
}

} // namespace e2e::video
