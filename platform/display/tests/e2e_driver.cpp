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
//   hold:X,Y,MS:TEXT        press at (X, Y), release after MS milliseconds
//   drag:X,Y,X2,Y2:TEXT     press at (X, Y), move to (X2, Y2), release there
//   menu:TITLE:TEXT         drag from a title of the menu bar to the second
//                           item of its menu, at the points of the program's
//                           line "menu TITLE X Y X2 Y2"
//   key:KEYSYM[+ctrl]:TEXT  press and release a key (an X keysym name)
//   look                    check the screen at the program's last line
//                           "pixel PX PY RRGGBB"
//
//   e2e_driver <program> <window title> [press <x> <y> <text> | steps STEP...]

#include "e2e_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using e2e::Child;
using e2e::Clock;
using e2e::findWindow;
using e2e::readUntil;
using e2e::spawn;
constexpr auto kTimeout = std::chrono::seconds(40);

int fail(const char* what, const std::string& output = "") {
    std::fprintf(stderr, "e2e: %s\n", what);
    if (!output.empty()) std::fprintf(stderr, "program output:\n%s\n", output.c_str());
    return 1;
}

// The colour at a point of a window, as RRGGBB.
std::string colourAt(Display* dpy, Window window, int x, int y) {
    XImage* image = XGetImage(dpy, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return "";
    const unsigned long p = XGetPixel(image, 0, 0);
    auto channel = [p](unsigned long mask) {
        if (!mask) return 0u;
        return unsigned((p & mask) >> __builtin_ctzl(mask)) & 0xFFu;
    };
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x", channel(image->red_mask),
                  channel(image->green_mask), channel(image->blue_mask));
    XDestroyImage(image);
    return text;
}

// Reads until `seen` holds a whole line that starts with `prefix` after
// offset `from`; that line, or empty at the deadline.
std::string readLine(int fd, const std::string& prefix, size_t from, std::string& seen,
                     Clock::time_point deadline) {
    for (;;) {
        const size_t at = seen.find(prefix, from);
        const size_t end = at == std::string::npos ? at : seen.find('\n', at);
        if (end != std::string::npos) return seen.substr(at, end - at);
        std::string more;
        if (!readUntil(fd, "\n", more, deadline)) return "";
        seen += more;
    }
}

// Presses and releases the first button at (x, y) of the window, waits for
// `expect` and the program's pixel report, and checks the screen there.
bool pressAndLook(Display* dpy, Window window, int x, int y, const std::string& expect, int out,
                  std::string& output, Clock::time_point deadline) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy, -1, rootX, rootY, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
    if (!readUntil(out, expect, output, deadline)) {
        fail("the press was not seen", output);
        return false;
    }
    const std::string line = readLine(out, "pixel ", output.find(expect), output, deadline);
    int px = 0, py = 0;
    char colour[7] = {};
    if (std::sscanf(line.c_str(), "pixel %d %d %6s", &px, &py, colour) != 3) {
        fail("no pixel report after the press", output);
        return false;
    }
    // The frame reaches the X screen a moment after the program drew it.
    std::string seen;
    while ((seen = colourAt(dpy, window, px, py)) != colour) {
        if (Clock::now() > deadline) {
            const std::string what =
                "the screen shows " + seen + " where the program drew " + colour;
            fail(what.c_str(), output);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("e2e: press at %d,%d seen; the screen shows %s at %d,%d\n", x, y, colour, px, py);
    return true;
}

// Moves the pointer to (x, y) of the window.
void moveTo(Display* dpy, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy, -1, rootX, rootY, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void button(Display* dpy, bool down) {
    XTestFakeButtonEvent(dpy, 1, down ? True : False, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// Waits until the screen shows the colour the program's last pixel line
// after `from` reports.
bool lookAtReport(Display* dpy, Window window, size_t from, std::string& output,
                  Clock::time_point deadline) {
    const size_t at = output.rfind("pixel ");
    if (at == std::string::npos || at < from) return fail("no pixel report to look at", output), false;
    int px = 0, py = 0;
    char colour[7] = {};
    if (std::sscanf(output.c_str() + at, "pixel %d %d %6s", &px, &py, colour) != 3)
        return fail("a malformed pixel report", output), false;
    std::string seen;
    while ((seen = colourAt(dpy, window, px, py)) != colour) {
        if (Clock::now() > deadline) {
            const std::string what = "the screen shows " + seen + " where the program drew " + colour;
            return fail(what.c_str(), output), false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::printf("e2e: the screen shows %s at %d,%d\n", colour, px, py);
    return true;
}

// Runs one step; `from` is where the program's output after the previous
// step begins.
bool runStep(Display* dpy, Window window, const std::string& step, int out, std::string& output,
             size_t& from, Clock::time_point deadline) {
    if (step == "look") return lookAtReport(dpy, window, 0, output, deadline);
    const size_t colon = step.find(':');
    const size_t last = step.rfind(':');
    if (colon == std::string::npos || last == colon)
        return fail(("a malformed step: " + step).c_str()), false;
    const std::string kind = step.substr(0, colon);
    const std::string args = step.substr(colon + 1, last - colon - 1);
    const std::string expect = step.substr(last + 1) + "\n";
    int n[4] = {};
    const int count = std::sscanf(args.c_str(), "%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3]);
    const size_t mark = output.size();
    if (kind == "click" && count == 2) {
        moveTo(dpy, window, n[0], n[1]);
        button(dpy, true);
        button(dpy, false);
    } else if (kind == "hold" && count == 3) {
        moveTo(dpy, window, n[0], n[1]);
        button(dpy, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(n[2]));
        button(dpy, false);
    } else if ((kind == "drag" && count == 4) || kind == "menu") {
        if (kind == "menu") {
            const std::string line = readLine(out, "menu " + args + " ", 0, output, deadline);
            if (std::sscanf(line.c_str() + 6 + args.size(), "%d %d %d %d", &n[0], &n[1], &n[2],
                            &n[3]) != 4)
                return fail(("no menu line for " + args).c_str(), output), false;
        }
        moveTo(dpy, window, n[0], n[1]);
        button(dpy, true);
        for (int i = 1; i <= 4; ++i)
            moveTo(dpy, window, n[0] + (n[2] - n[0]) * i / 4, n[1] + (n[3] - n[1]) * i / 4);
        button(dpy, false);
    } else if (kind == "key") {
        const size_t plus = args.find('+');
        const KeySym sym = XStringToKeysym(args.substr(0, plus).c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code) return fail(("no key " + args).c_str()), false;
        const KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L);
        const bool withCtrl = plus != std::string::npos && args.substr(plus + 1) == "ctrl";
        if (withCtrl) XTestFakeKeyEvent(dpy, ctrl, True, 0);
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        if (withCtrl) XTestFakeKeyEvent(dpy, ctrl, False, 0);
        XSync(dpy, False);
    } else {
        return fail(("a malformed step: " + step).c_str()), false;
    }
    for (;;) {
        const size_t at = output.find(expect, std::max(from, std::min(mark, from)));
        if (at != std::string::npos) {
            from = at + expect.size();
            break;
        }
        std::string more;
        if (!readUntil(out, "\n", more, deadline))
            return fail(("step " + step + " was not answered").c_str(), output), false;
        output += more;
    }
    std::printf("e2e: step %s answered\n", step.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool steps = argc >= 5 && std::strcmp(argv[3], "steps") == 0;
    if (argc != 3 && !(argc == 7 && std::strcmp(argv[3], "press") == 0) && !steps)
        return fail("usage: e2e_driver <program> <window title> [press <x> <y> <text> | steps "
                    "STEP...]");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;

    // Xvfb chooses a free display number and writes it to descriptor 3.
    Child xvfb;
    if (!spawn(xvfb, {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
               {}, 3))
        return fail("cannot start Xvfb");
    std::string number;
    if (!readUntil(xvfb.out, "\n", number, deadline)) return fail("Xvfb gave no display number");
    const std::string displayName = ":" + std::string(number.begin(), number.end() - 1);

    Display* dpy = XOpenDisplay(displayName.c_str());
    if (!dpy) return fail("cannot connect to Xvfb");
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor))
        return fail("Xvfb has no XTest extension");

    Child program;
    if (!spawn(program, {argv[1]}, {"DISPLAY=" + displayName}, STDOUT_FILENO))
        return fail("cannot start the program");
    std::string output;
    if (!readUntil(program.out, "ready\n", output, deadline))
        return fail("the program did not start", output);

    Window window = 0;
    while (!(window = findWindow(dpy, DefaultRootWindow(dpy), argv[2]))) {
        if (Clock::now() > deadline) return fail("no window appeared", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XWindowAttributes attributes;
    while (XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state != IsViewable) {
        if (Clock::now() > deadline) return fail("the window was never shown", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const KeyCode a = XKeysymToKeycode(dpy, XK_a);
    XTestFakeKeyEvent(dpy, a, True, 0);
    XTestFakeKeyEvent(dpy, a, False, 0);
    XSync(dpy, False);
    if (!readUntil(program.out, "key 0 97\n", output, deadline))
        return fail("the key press did not arrive", output);

    if (!steps && argc == 7 && !pressAndLook(dpy, window, std::atoi(argv[4]), std::atoi(argv[5]),
                                   std::string(argv[6]) + "\n", program.out, output, deadline))
        return 1;
    if (steps) {
        size_t from = output.size();
        for (int i = 4; i < argc; ++i)
            if (!runStep(dpy, window, argv[i], program.out, output, from, deadline)) return 1;
    }

    // The close box: a delete-window request from the window manager.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XSync(dpy, False);

    int status = -1;
    while (waitpid(program.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) return fail("the program did not quit", output);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    program.pid = -1;
    readUntil(program.out, "quit\n", output, Clock::now() + std::chrono::seconds(1));
    XCloseDisplay(dpy);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0", output);
    if (output.find("quit\n") == std::string::npos) return fail("no quit was seen", output);
    std::printf("e2e: window opened, key taken, closed, exit status 0\n");
    return 0;
}
