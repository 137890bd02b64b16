// End-to-end driver: starts its own Xvfb on a free display number, starts
// the program under test on it, waits for its window, types the key A,
// checks that the program saw it, asks the window to close and expects the
// program to exit with status 0. Every child it starts is ended before it
// returns.
//
// With "press X Y TEXT" it also presses the mouse at (X, Y) of the window
// after the key, waits for the program to print TEXT, then for its line
// "pixel PX PY RRGGBB", and checks that the X screen shows that colour at
// (PX, PY) of the window.
//
// With "steps STEP..." it runs each step after the key, in order, and waits
// for the step's text in what the program prints after the previous step:
//   click:X,Y:TEXT          press and release at (X, Y) of the window
//   hold:X,Y:TEXT           press at (X, Y), release once TEXT is printed
//   drag:X,Y,X2,Y2:TEXT     press at (X, Y), move to (X2, Y2), release there
//   menu:TITLE:TEXT         drag from a title of the menu bar to the second
//                           item of its menu, at the points of the program's
//                           line "menu TITLE X Y X2 Y2"
//   key:KEYSYM[+ctrl]:TEXT  press and release a key (an X keysym name)
//   look                    check the screen at the program's first line
//                           "pixel PX PY RRGGBB" after the last answer
//
//   e2e_driver <program> <window title> [press <x> <y> <text> | steps STEP...]

#include "e2e_support.h"

#include <X11/keysym.h>

#include <cstdlib>

namespace {

using namespace e2e;
constexpr auto kTimeout = std::chrono::seconds(40);

// The colour at a point of a window, as RRGGBB.
std::string colourAt(Display* dpy, Window window, int x, int y) {
    const std::vector<uint32_t> pixel = windowRGB(dpy, window, x, y, 1, 1);
    if (pixel.empty()) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%06x", unsigned(pixel[0]));
    return text;
}

// Waits until the screen shows the colour of the program's pixel report
// `line` ("pixel PX PY RRGGBB"); false after saying why. The frame reaches
// the X screen a moment after the program drew it.
bool screenShowsReport(Display* dpy, Window window, const std::string& line,
                       const std::string& output, Clock::time_point deadline) {
    int px = 0, py = 0;
    char colour[7] = {};
    if (std::sscanf(line.c_str(), "pixel %d %d %6s", &px, &py, colour) != 3)
        return fail("no pixel report, or a malformed one: " + line, output), false;
    std::string seen;
    if (!waitUntil([&] { return (seen = colourAt(dpy, window, px, py)) == colour; }, deadline))
        return fail("the screen shows " + seen + " where the program drew " + colour, output),
               false;
    std::printf("e2e: the screen shows %s at %d,%d\n", colour, px, py);
    return true;
}

// Presses and releases the first button at (x, y) of the window, waits for
// `expect` and the program's pixel report, and checks the screen there.
bool pressAndLook(Display* dpy, Window window, int x, int y, const std::string& expect, int out,
                  std::string& output, Clock::time_point deadline) {
    moveTo(dpy, window, x, y);
    click(dpy);
    if (!readUntil(out, expect, output, deadline))
        return fail("the press was not seen", output), false;
    const std::string line = readLine(out, "pixel ", output, deadline, output.find(expect));
    if (!screenShowsReport(dpy, window, line, output, deadline)) return false;
    std::printf("e2e: press at %d,%d seen\n", x, y);
    return true;
}

// Checks the screen at the program's first pixel line after `from` (the end
// of the previous step's answer), waiting for the program to print it.
bool lookAtReport(Display* dpy, Window window, int out, std::string& output, size_t from,
                  Clock::time_point deadline) {
    const std::string line = readLine(out, "pixel ", output, deadline, from);
    if (line.empty()) return fail("no pixel report to look at", output), false;
    return screenShowsReport(dpy, window, line, output, deadline);
}

// Runs one step; `from` is where the program's output after the previous
// step begins.
bool runStep(Display* dpy, Window window, const std::string& text, int out, std::string& output,
             size_t& from, Clock::time_point deadline) {
    if (text == "look") return lookAtReport(dpy, window, out, output, from, deadline);
    Step step;
    if (!parseStep(text, step)) return false;
    const std::string& kind = step.kind;
    const std::string& args = step.argument;
    int n[4] = {};
    const int count = std::sscanf(args.c_str(), "%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3]);
    if (kind == "click" && count == 2) {
        moveTo(dpy, window, n[0], n[1]);
        click(dpy);
    } else if (kind == "hold" && count == 2) {
        moveTo(dpy, window, n[0], n[1]);
        button(dpy, true);
        const bool answered = awaitAnswer(text, step, out, output, from, deadline);
        button(dpy, false);
        return answered;
    } else if ((kind == "drag" && count == 4) || kind == "menu") {
        if (kind == "menu") {
            const std::string line = readLine(out, "menu " + args + " ", output, deadline);
            if (std::sscanf(line.c_str() + 6 + args.size(), "%d %d %d %d", &n[0], &n[1], &n[2],
                            &n[3]) != 4)
                return fail("no menu line for " + args, output), false;
        }
        moveTo(dpy, window, n[0], n[1]);
        button(dpy, true);
        for (int i = 1; i <= 4; ++i)
            moveTo(dpy, window, n[0] + (n[2] - n[0]) * i / 4, n[1] + (n[3] - n[1]) * i / 4);
        button(dpy, false);
    } else if (kind == "key") {
        const size_t plus = args.find('+');
        const KeyCode code = keycodeNamed(dpy, args.substr(0, plus));
        if (!code) return fail("no key " + args), false;
        const bool withCtrl = plus != std::string::npos && args.substr(plus + 1) == "ctrl";
        tap(dpy, code, withCtrl ? XKeysymToKeycode(dpy, XK_Control_L) : 0);
    } else {
        return fail("a malformed step: " + text), false;
    }
    return awaitAnswer(text, step, out, output, from, deadline);
}

} // namespace

int main(int argc, char** argv) {
    const bool steps = argc >= 5 && std::strcmp(argv[3], "steps") == 0;
    if (argc != 3 && !(argc == 7 && std::strcmp(argv[3], "press") == 0) && !steps)
        return fail("usage: e2e_driver <program> <window title> [press <x> <y> <text> | steps "
                    "STEP...]");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;

    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;

    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName}, output, deadline)) return 1;
    const Window window = waitForWindow(dpy, argv[2], deadline);
    if (!window) return fail("no window was shown", output);
    if (!focusWindow(dpy, window, deadline)) return 1;

    tap(dpy, XKeysymToKeycode(dpy, XK_a));
    if (!readUntil(program.out, "key 0 97\n", output, deadline))
        return fail("the key press did not arrive", output);

    if (!steps && argc == 7 &&
        !pressAndLook(dpy, window, std::atoi(argv[4]), std::atoi(argv[5]),
                      std::string(argv[6]) + "\n", program.out, output, deadline))
        return 1;
    if (steps) {
        size_t from = output.size();
        for (int i = 4; i < argc; ++i)
            if (!runStep(dpy, window, argv[i], program.out, output, from, deadline)) return 1;
    }

    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    if (output.find("quit\n") == std::string::npos) return fail("no quit was seen", output);
    std::printf("e2e: window opened, key taken, closed, exit status 0\n");
    return 0;
}
