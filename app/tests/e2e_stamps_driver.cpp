// End-to-end driver of the stamp and text tools in the program itself,
// under its own Xvfb, with "Loginless" set and the window at the size of
// the screen it shows (scale 1):
//
//   e2e_stamps_driver <stamps program> <screenshot folder>
//
// F5 makes the test hook hand the easel its next tool (e2e_stamps_app.cpp).
// 1. At each of the three stamp sizes the stamp's preview follows the XTest
//    pointer over the canvas; a click prints it there, the size asked for,
//    and it stays when the pointer moves on. Ctrl+Z takes each print back.
// 2. A click with the text tool reaches the hook's listener with the
//    clicked point, and paints nothing.
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kGreen = 0x20A040;

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    fs::path shots;
};

bool nextTool(Run& r, const std::string& name) {
    return e2e::easel::nextTool(r.dpy, r.program, r.log, name);
}

// The box of the green pixels of an area, in window coordinates; width 0
// when there are none.
Area greenBox(const Pixels& p, const Area& a) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (p[size_t(y) * size_t(a.width) + size_t(x)] == kGreen) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {a.left, a.top, 0, 0};
    return {a.left + left, a.top + top, right - left + 1, bottom - top + 1};
}

// Waits until the area round (x, y) shows the green disc of the size
// centred there; the last box seen.
Area awaitDisc(Run& r, int x, int y, int size) {
    const Area around{x - 80, y - 80, 160, 160};
    const int want = size * 56 / 64;
    Area box{};
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    do {
        box = greenBox(shotOf(r.dpy, r.window, around), around);
        const int cx = box.left + box.width / 2, cy = box.top + box.height / 2;
        if (std::abs(box.width - want) <= 2 && std::abs(box.height - want) <= 2 &&
            std::abs(cx - x) <= 2 && std::abs(cy - y) <= 2)
            return box;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return box;
}

std::string boxText(const Area& a) {
    return std::to_string(a.width) + " x " + std::to_string(a.height) + " at " +
           std::to_string(a.left) + ", " + std::to_string(a.top);
}

bool stampAt(Run& r, int size, int x, int y, int restX, int restY) {
    if (!nextTool(r, "stamp-" + std::to_string(size))) return false;
    const std::string name = "stamps_" + std::to_string(size);
    // The preview under the pointer, before any print.
    moveTo(r.dpy, r.window, x - 30, y - 20);
    moveTo(r.dpy, r.window, x, y);
    // The disc shown round (x, y), its screenshot saved.
    const auto shown = [&](const std::string& shot, const std::string& otherwise) {
        const Area box = awaitDisc(r, x, y, size);
        savePixels(shotOf(r.dpy, r.window, r.canvas), r.canvas, r.shots / (name + shot));
        if (std::abs(box.width - size * 56 / 64) <= 2) return true;
        return fail("the " + std::to_string(size) + otherwise + boxText(box), r.log), false;
    };
    if (!shown("_preview.png", " preview did not follow the pointer: ")) return false;
    // The print stays where it was clicked.
    click(r.dpy);
    moveTo(r.dpy, r.window, restX, restY);
    return shown("_printed.png", " stamp was not printed at the click: ");
}

int stamps(Display* dpy, const std::string& displayName, const std::string& exe,
           const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    const int top = r.canvas.top + 110;
    const int restX = r.canvas.left + r.canvas.width - 40, restY = r.canvas.top + r.canvas.height - 40;
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    const Pixels blank = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    if (whiteCount(blank) != blank.size()) return fail("the new picture's canvas is not white", r.log);

    // 1. The three sizes side by side.
    if (!stampAt(r, 32, r.canvas.left + 60, top, restX, restY) ||
        !stampAt(r, 64, r.canvas.left + 160, top, restX, restY) ||
        !stampAt(r, 128, r.canvas.left + 300, top, restX, restY))
        return 1;
    // Ctrl+Z three times gives the white canvas back (the preview rests
    // outside it).
    if (!nextTool(r, "text")) return 1;
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    for (int i = 0; i < 3; ++i)
        chord(dpy, "z");
    if (!awaitPicture(dpy, r.window, r.canvas, blank, Clock::now() + std::chrono::seconds(5))) {
        savePixels(shotOf(dpy, r.window, r.canvas), r.canvas, shots / "stamps_undone.png");
        return fail("Ctrl+Z did not take the prints back", r.log);
    }

    // 2. The text tool tells where it was clicked and paints nothing.
    const int tx = r.canvas.left + 150, ty = r.canvas.top + 200;
    const size_t from = r.log.size();
    moveTo(dpy, r.window, tx, ty);
    click(dpy);
    const std::string line =
        readLine(r.program.out, "text ", r.log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find("text " + std::to_string(tx) + " " + std::to_string(ty)) == std::string::npos)
        return fail("the text tool's press said \"" + line + "\"", r.log);
    moveTo(dpy, r.window, r.canvas.left + r.canvas.width + 40, restY);
    const Pixels after = settled(dpy, r.window, r.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(after, r.canvas, shots / "stamps_text.png");
    if (after != blank) return fail("the text tool painted on the canvas", r.log);

    if (!quitsCleanly(dpy, r.window, r.program, r.log))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the stamp's preview followed the pointer and clicks printed it at 32, 64 "
                "and 128; Ctrl+Z took them back; the text tool told its click\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_stamps_driver <stamps program> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-stamps-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return stamps(dpy, displayName, argv[1], argv[2], home);
                        });
}
