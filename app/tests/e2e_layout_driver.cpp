// End-to-end driver of the screen layout, under its own Xvfb:
//
//   e2e_layout_driver <program> <screenshot folder>
//
// The program (e2e_layout_app.cpp) starts on an 800 x 600 virtual screen,
// the design's own size; F6 switches the virtual screen to 1024 x 768 and
// F7 back. After each placement the driver checks what the layout reports
// against the fitting (at 800 x 600 the stage at 1:1; at 1024 x 768 the
// 800 x 600 stage scaled by 1.28 to fill the screen, centred), takes a
// screenshot (layout_800.png, layout_1024.png, layout_back.png) and checks
// the stage's marks in it: the red square at the centre, the green bands
// at the left and right edges, the stage's blue between them. The window
// shows the virtual screen scaled to its own size, so the marks stand where
// they stood when the stage fills the screen at every size.

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

struct Mark {
    int x, y;
    unsigned rgb;
    const char* what;
};

const Mark kMarks[] = {
    {400, 300, 0xE02020, "the red square at the centre"},
    {10, 300, 0x20B040, "the green band at the left edge"},
    {790, 300, 0x20B040, "the green band at the right edge"},
    {200, 500, 0xBFE6FF, "the stage's blue"},
    {600, 580, 0xBFE6FF, "the stage's blue at the bottom"},
};

// Waits until every mark shows, then saves the screenshot; false after
// saying which mark is missing.
bool checkMarks(Display* dpy, Window window, const fs::path& shot, Clock::time_point deadline,
                const std::string& output) {
    for (const Mark& m : kMarks) {
        if (!waitUntil([&] { return windowColourAt(dpy, window, m.x, m.y) == m.rgb; }, deadline)) {
            saveWindowPNG(dpy, window, shot.string());
            char seen[16];
            std::snprintf(seen, sizeof seen, "%06x", windowColourAt(dpy, window, m.x, m.y));
            return fail(std::string("the screen does not show ") + m.what + " in " +
                            shot.string() + " (" + seen + ")",
                        output),
                   false;
        }
    }
    if (!saveWindowPNG(dpy, window, shot.string())) return fail("no screenshot " + shot.string()), false;
    std::printf("e2e: %s shows the stage as laid out\n", shot.filename().c_str());
    return true;
}

bool awaitLine(int out, const std::string& line, std::string& output, Clock::time_point deadline) {
    while (output.find(line) == std::string::npos) {
        std::string more;
        if (!readUntil(out, "\n", more, deadline))
            return fail("the program did not report: " + line, output), false;
        output += more;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_layout_driver <program> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const fs::path shots = argv[2];
    char home[] = "/tmp/daubery-layout-e2e-XXXXXX";
    if (!mkdtemp(home)) return fail("no temporary folder");
    if (!writeLoginlessPreferences(home)) return fail("cannot write the preferences");
    const fs::path h = home;

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, argv[1], programEnvironment(displayName, h), output, deadline))
        return 1;
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", output);
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);

    const std::string at800 =
        "layout 800 600 window 0 0 800 600 picture 0 0 800 600 visible 0 0 800 600\n";
    const std::string at1024 =
        "layout 1024 768 window 0 0 1024 768 picture 0 0 1024 768 visible 0 0 800 600\n";
    if (!awaitLine(program.out, at800, output, deadline)) return 1;
    if (!checkMarks(dpy, window, shots / "layout_800.png", deadline, output)) return 1;

    moveTo(dpy, window, 400, 400);
    tap(dpy, XKeysymToKeycode(dpy, XK_F6));
    if (!awaitLine(program.out, at1024, output, deadline)) return 1;
    if (!checkMarks(dpy, window, shots / "layout_1024.png", deadline, output)) return 1;

    tap(dpy, XKeysymToKeycode(dpy, XK_F7));
    const size_t first = output.find(at800);
    while (output.find(at800, first + 1) == std::string::npos) {
        std::string more;
        if (!readUntil(program.out, "\n", more, deadline))
            return fail("the program did not come back to 800 x 600", output);
        output += more;
    }
    if (!checkMarks(dpy, window, shots / "layout_back.png", deadline, output)) return 1;

    const bool closed = closeProgram(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    std::error_code ignored;
    fs::remove_all(h, ignored);
    if (!closed) return 1;
    std::printf("e2e: the stage followed the virtual screen to 1024 x 768 and back\n");
    return 0;
}
