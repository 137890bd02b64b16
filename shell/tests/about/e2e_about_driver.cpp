// End-to-end driver of the about box: starts Xvfb and the about box's
// program, looks at the box, chooses each of its three panes with the mouse
// on the switch (about_1.png to about_3.png in the screenshot folder), and
// closes it by keyboard: Shift-Escape leaves it up, Escape closes it.
//
//   e2e_about_driver <program> <screenshot folder>

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"
#include "platform/display/tests/e2e_support.h"

#include <X11/keysym.h>

#include <filesystem>
#include <map>

namespace {

using namespace e2e;
namespace fs = std::filesystem;
constexpr auto kTimeout = std::chrono::seconds(40);

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    std::map<int, std::pair<int, int>> segments;
};

// The box's pixels, once the screen has settled.
std::vector<uint32_t> looked(Display* dpy, Window window, const Box& box, const fs::path& shot) {
    saveSettledWindowPNG(dpy, window, shot.string());
    return windowRGB(dpy, window, box.left, box.top, box.width, box.height);
}

int runAbout(Display* dpy, const std::string& displayName, const fs::path& home,
             const std::string& programPath, const fs::path& shots) {
    const auto deadline = Clock::now() + kTimeout;
    if (!hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, programPath, programEnvironment(displayName, home), output,
                      deadline))
        return 1;
    const Window window = waitForWindow(dpy, "Daubery about e2e", deadline);
    if (!window) return fail("no window was shown", output);

    Box box;
    const std::string shown = readLine(program.out, "shown ", output, deadline);
    if (std::sscanf(shown.c_str(), "shown %d %d %d %d", &box.left, &box.top, &box.width,
                    &box.height) != 4)
        return fail("the about box was not shown", output);
    for (int n = 1; n <= 3; ++n) {
        const std::string line =
            readLine(program.out, "segment " + std::to_string(n) + " ", output, deadline);
        int x = 0, y = 0, m = 0;
        if (std::sscanf(line.c_str(), "segment %d %d %d", &m, &x, &y) != 3)
            return fail("the switch's segments were not told", output);
        box.segments[n] = {x, y};
    }
    if (!readUntil(program.out, "pane 1\n", output, deadline))
        return fail("the box did not open on its first pane", output);
    moveTo(dpy, window, 2, 2);
    std::vector<uint32_t> panes[4];
    panes[1] = looked(dpy, window, box, shots / "about_1.png");

    // Each segment by mouse shows its pane, each unlike the others.
    size_t from = output.size();
    for (int n : {2, 3, 1}) {
        moveTo(dpy, window, box.segments[n].first, box.segments[n].second);
        click(dpy);
        const std::string told = "pane " + std::to_string(n) + "\n";
        const std::string line = readLine(program.out, "pane ", output, deadline, from);
        if (line + "\n" != told)
            return fail("segment " + std::to_string(n) + " did not show its pane", output);
        from = output.find(told, from) + told.size();
        moveTo(dpy, window, 2, 2);
        const std::vector<uint32_t> now =
            looked(dpy, window, box, shots / ("about_" + std::to_string(n) + ".png"));
        if (n != 1 && (now == panes[1] || (n == 3 && now == panes[2])))
            return fail("pane " + std::to_string(n) + " looks like another pane", output);
        if (n != 1) panes[n] = now;
    }

    // Shift-Escape leaves the box up; Escape closes it.
    const size_t shifted = output.size();
    tap(dpy, keycodeNamed(dpy, "Escape"), XKeysymToKeycode(dpy, XK_Shift_L));
    // All the keys did is told once the program has taken them.
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    drainOutput(program.out, output);
    if (output.find("closed\n", shifted) != std::string::npos)
        return fail("Shift-Escape closed the about box", output);
    tap(dpy, keycodeNamed(dpy, "Escape"));
    if (!readUntil(program.out, "closed\n", output, deadline))
        return fail("Escape did not close the about box", output);
    if (waitForExit(program, deadline) == -1) return fail("the program did not quit", output);
    std::printf("e2e: the about box showed its three panes and closed by Escape\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_about_driver <program> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-about-XXXXXX", [&](Display* dpy, const std::string& name,
                                                         const fs::path& home) {
        return runAbout(dpy, name, home, argv[1], argv[2]);
    });
}
