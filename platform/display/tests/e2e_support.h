#pragma once
// What an end-to-end driver needs: waiting for a condition up to a
// deadline, children started with posix_spawn and ended when they go out of
// scope, reading their output up to a deadline, an Xvfb of its own on a
// free display number, finding a window by title, pointer and key input
// through XTest that returns once the program has taken it, steps
// KIND:ARGUMENT:TEXT answered by the program's output, and closing the
// window as a window manager would. (Only the drivers that use the input
// helpers need to link libXtst.)
//
// A driver never waits a fixed time: a loaded machine makes the program
// slower, never the test red. It waits for what it needs to see (a line of
// output, a file, the screen showing something, a window shown) with a
// deadline of tens of seconds.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using Clock = std::chrono::steady_clock;

// How long a driver waits for the program to take one input.
constexpr auto kInputTimeout = std::chrono::seconds(30);

// Asks `condition` until it holds, `interval` apart; false when the
// deadline passes first.
template <class Condition>
bool waitUntil(Condition&& condition, Clock::time_point deadline,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
    for (;;) {
        if (condition()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

struct Child {
    pid_t pid = -1;
    pid_t group = -1; // its own process group, which whatever it forks joins
    int out = -1;     // read end of its standard output, or -1
    ~Child() { stop(); }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) != 0; },
                      Clock::now() + std::chrono::seconds(1));
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            pid = -1;
        }
        // Anything the child forked and left behind (a message box's helper
        // process, say) would keep the test's output open after it ends.
        if (group > 0) kill(-group, SIGKILL);
        group = -1;
        if (out >= 0) close(out);
        out = -1;
    }
};

// Starts args[0] with descriptor `childFd` going to a pipe the caller reads.
// Both ends are moved above the low numbers first, so that neither is the
// child's descriptor itself, and neither stays open in the child.
inline bool spawn(Child& child, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, int childFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    int fds[2];
    for (int i = 0; i < 2; ++i) {
        fds[i] = fcntl(pipeFds[i], F_DUPFD_CLOEXEC, 10);
        close(pipeFds[i]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        for (int fd : fds)
            if (fd >= 0) close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The given variables take the place of inherited ones of the same name:
    // getenv answers the first entry of a name.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string_view inherited(*e);
        const std::string_view name = inherited.substr(0, inherited.find('='));
        bool replaced = false;
        for (const std::string& given : env)
            replaced = replaced || (given.size() > name.size() && given[name.size()] == '=' &&
                                    given.compare(0, name.size(), name) == 0);
        if (!replaced) envp.push_back(*e);
    }
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc =
        posix_spawnp(&child.pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        child.pid = -1;
        return false;
    }
    child.group = child.pid;
    child.out = fds[0];
    return true;
}

// Reads from `fd` until `text` appears in what was read or the deadline.
inline bool readUntil(int fd, const std::string& text, std::string& seen,
                      Clock::time_point deadline) {
    while (seen.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) return false;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return seen.find(text) != std::string::npos;
        seen.append(buffer, size_t(n));
    }
    return true;
}

// The first whole line of `seen` at or after offset `from` that starts with
// `prefix`, reading more when needed; empty at the deadline.
inline std::string readLine(int fd, const std::string& prefix, std::string& seen,
                            Clock::time_point deadline, size_t from = 0) {
    for (;;) {
        const size_t at = seen.find(prefix, from);
        const size_t end = at == std::string::npos ? at : seen.find('\n', at);
        if (end != std::string::npos) return seen.substr(at, end - at);
        std::string more;
        if (!readUntil(fd, "\n", more, deadline)) return "";
        seen += more;
    }
}

// Reads what `fd` holds now into `seen`, without waiting for more (after
// awaitIdle, all the program wrote before it took the input).
inline void drainOutput(int fd, std::string& seen) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        seen.append(buffer, size_t(n));
    }
}

// Whether the window's title is `title`: its _NET_WM_NAME, as a program
// under a UTF-8 locale sets it, or its WM_NAME.
inline bool hasTitle(Display* dpy, Window w, const std::string& title) {
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, netName, 0, 256, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const bool match = std::string(reinterpret_cast<char*>(data), count) == title;
        XFree(data);
        if (match) return true;
    }
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return true;
    }
    return false;
}

// The window titled `title` at or below `w`; 0 when none.
inline Window findWindow(Display* dpy, Window w, const std::string& title) {
    if (hasTitle(dpy, w, title)) return w;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findWindow(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

inline int fail(const std::string& what, const std::string& output = "") {
    std::fprintf(stderr, "e2e: %s\n", what.c_str());
    if (!output.empty()) std::fprintf(stderr, "program output:\n%s\n", output.c_str());
    return 1;
}

// Starts Xvfb, which chooses a free display number; its name, or empty.
inline std::string startXvfb(Child& xvfb, const char* screen, Clock::time_point deadline) {
    if (!spawn(xvfb, {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
               3))
        return "";
    std::string number;
    if (!readUntil(xvfb.out, "\n", number, deadline)) return "";
    return ":" + std::string(number.begin(), number.end() - 1);
}

// Starts an 800 x 600 Xvfb of its own and connects to it; the connection,
// or null after saying why.
inline Display* openXvfb(Child& xvfb, std::string& displayName, Clock::time_point deadline) {
    displayName = startXvfb(xvfb, "800x600x24", deadline);
    if (displayName.empty()) return fail("cannot start Xvfb"), nullptr;
    Display* dpy = XOpenDisplay(displayName.c_str());
    if (!dpy) fail("cannot connect to Xvfb");
    return dpy;
}

// Whether the server takes input through XTest; says so when not.
inline bool hasXTest(Display* dpy) {
    int event, error, major, minor;
    if (XTestQueryExtension(dpy, &event, &error, &major, &minor)) return true;
    return fail("Xvfb has no XTest extension"), false;
}

// Starts the program under test with `env` added to its environment and
// reads its output into `output` up to its "ready" line; false after saying
// why.
inline bool startProgram(Child& program, const std::string& path,
                         const std::vector<std::string>& env, std::string& output,
                         Clock::time_point deadline) {
    if (!spawn(program, {path}, env, STDOUT_FILENO)) return fail("cannot start the program"), false;
    if (!readUntil(program.out, "ready\n", output, deadline))
        return fail("the program did not start", output), false;
    return true;
}

// Waits until the window titled `title` exists and is shown; 0 at the
// deadline.
inline Window waitForWindow(Display* dpy, const std::string& title, Clock::time_point deadline) {
    Window window = 0;
    if (!waitUntil([&] { return (window = findWindow(dpy, DefaultRootWindow(dpy), title)) != 0; },
                   deadline))
        return 0;
    XWindowAttributes attributes;
    if (!waitUntil(
            [&] {
                return !XGetWindowAttributes(dpy, window, &attributes) ||
                       attributes.map_state == IsViewable;
            },
            deadline))
        return 0;
    return window;
}

// X errors caught while it lives (a window that went while it was asked
// about), instead of ending the driver.
class XErrorTrap {
  public:
    explicit XErrorTrap(Display* dpy) : dpy_(dpy) {
        XSync(dpy_, False);
        caught() = false;
        previous_ = XSetErrorHandler(&XErrorTrap::note);
    }
    ~XErrorTrap() {
        XSync(dpy_, False);
        XSetErrorHandler(previous_);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    // Whether an error came since the trap was set; waits for the server.
    bool failed() {
        XSync(dpy_, False);
        return caught();
    }

  private:
    static bool& caught() {
        static bool flag = false;
        return flag;
    }
    static int note(Display*, XErrorEvent*) {
        caught() = true;
        return 0;
    }
    Display* dpy_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The top-level window (a child of the root) that holds `w`; 0 when none.
inline Window topLevelOf(Display* dpy, Window w) {
    XErrorTrap trap(dpy);
    const Window rootWindow = DefaultRootWindow(dpy);
    while (w && w != rootWindow) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == rootWindow) return w;
        w = parent;
    }
    return 0;
}

// The top-level window under the pointer; 0 when none.
inline Window pointerWindow(Display* dpy) {
    Window root = 0, child = 0;
    int rootX, rootY, x, y;
    unsigned mask;
    if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return 0;
    return child;
}

// The top-level window that keys go to: the focus, or the one under the
// pointer when the focus follows it.
inline Window keyWindow(Display* dpy) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot) return pointerWindow(dpy);
    return topLevelOf(dpy, focus);
}

// The window's number property `name` (one CARDINAL); -1 when it has none
// or is gone.
inline long numberProperty(Display* dpy, Window window, const char* name) {
    XErrorTrap trap(dpy);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        value = long(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
    if (data) XFree(data);
    return trap.failed() ? -1 : value;
}

// The serial of the window's last answered input fence; -1 when the
// window answers none or is gone.
inline long fenceAnswered(Display* dpy, Window window) {
    return numberProperty(dpy, window, "_DAUBERY_FENCE");
}

// The focus gain the program last told of on a window, and when the
// driver first saw it.
struct FocusSeen {
    Window window = 0;
    long gain = 0;
    Clock::time_point at;
};
inline FocusSeen& focusSeen() {
    static FocusSeen seen;
    return seen;
}

// The gain of the focus the program says its window has had last; 0 when
// it has not the focus, -1 when the window says nothing (or is gone).
inline long focusGain(Display* dpy, Window window) {
    return numberProperty(dpy, window, "_DAUBERY_FOCUS");
}

// Notes when the driver first saw the window's newest gain of the focus.
inline void noteFocusGain(Window window, long gain) {
    FocusSeen& seen = focusSeen();
    if (seen.window != window || seen.gain != gain) seen = {window, gain, Clock::now()};
}

// Sends the program's top-level window an input fence and waits for its
// answer, which it gives once it has handled every input before the fence
// and waits for more: what it drew for them is on the screen then. True
// when answered; false at the deadline, or when the window is gone or is
// no window of the program's display (which answers no fences).
inline bool awaitIdle(Display* dpy, Window window, Clock::time_point deadline) {
    window = topLevelOf(dpy, window);
    if (!window || fenceAnswered(dpy, window) < 0) return false;
    static uint32_t serial = 0;
    serial = serial == 0x7FFFFFFF ? 1 : serial + 1;
    const uint32_t mine = serial;
    XEvent fence{};
    fence.xclient.type = ClientMessage;
    fence.xclient.window = window;
    fence.xclient.message_type = XInternAtom(dpy, "_DAUBERY_FENCE", False);
    fence.xclient.format = 32;
    fence.xclient.data.l[0] = long(mine);
    {
        XErrorTrap trap(dpy);
        XSendEvent(dpy, window, False, NoEventMask, &fence);
        if (trap.failed()) return false;
    }
    bool gone = false;
    const bool answered = waitUntil(
        [&] {
            const long seen = fenceAnswered(dpy, window);
            gone = seen < 0;
            return gone || seen == long(mine);
        },
        deadline, std::chrono::milliseconds(1));
    return answered && !gone;
}

// SDL drops a press that it takes within 10 ms of taking the focus of its
// window (the click that focused it): a press waits until the program has
// taken what came before it (a focus that came back when a dialog's window
// went) and had the focus for longer than that.
inline void awaitFocusClickGuard(Display* dpy, Window window) {
    constexpr auto kGuard = std::chrono::milliseconds(15);
    if (!awaitIdle(dpy, window, Clock::now() + kInputTimeout)) return;
    const long gain = focusGain(dpy, window);
    if (gain <= 0) return;
    noteFocusGain(window, gain);
    const FocusSeen& seen = focusSeen();
    waitUntil([&] { return Clock::now() - seen.at > kGuard; }, seen.at + kGuard * 2,
              std::chrono::milliseconds(1));
}

// When the program had last taken the driver's input.
inline Clock::time_point& lastInputTaken() {
    static Clock::time_point at;
    return at;
}

// After input to `window`: waits until the program has taken it, when the
// window answers fences (a window that goes meanwhile, as when the input
// ended the program, ends the wait).
inline void awaitInputTaken(Display* dpy, Window window) {
    if (window && !awaitIdle(dpy, window, Clock::now() + kInputTimeout) &&
        fenceAnswered(dpy, topLevelOf(dpy, window)) >= 0)
        std::fprintf(stderr, "e2e: the program did not take the input within %lld s\n",
                     static_cast<long long>(kInputTimeout.count()));
    lastInputTaken() = Clock::now();
}

// Waits until the program's double-click time has passed since it took
// the last input, so that a press is no second click of an earlier one.
// (The program times clicks when it takes them: the time it took the last
// is a bound.)
inline void awaitDoubleClickTimePassed() {
    constexpr auto kDoubleClickTime = std::chrono::milliseconds(500) + std::chrono::milliseconds(200);
    const Clock::time_point after = lastInputTaken() + kDoubleClickTime;
    waitUntil([&] { return Clock::now() > after; }, after + std::chrono::seconds(1));
}

// Gives the window the keyboard focus and waits until the program has
// taken it; false at the deadline (after saying so).
// (The program hears of the focus a moment after the X server gives it:
// each fence lets it look again.)
inline bool focusWindow(Display* dpy, Window window, Clock::time_point deadline) {
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    const Window top = topLevelOf(dpy, window);
    if (fenceAnswered(dpy, top) < 0) return true; // no window of the program's display
    long gain = 0;
    if (waitUntil(
            [&] {
                awaitIdle(dpy, top, deadline);
                return (gain = focusGain(dpy, top)) > 0;
            },
            deadline, std::chrono::milliseconds(20))) {
        noteFocusGain(top, gain);
        return true;
    }
    return fail("the program did not take the focus"), false;
}

// One channel of an X pixel, by the image's mask for it.
inline unsigned channelOf(unsigned long pixel, unsigned long mask) {
    return mask ? unsigned((pixel & mask) >> __builtin_ctzl(mask)) & 0xFFu : 0u;
}

// The window's pixels in a w x h area at (x, y) as 0xRRGGBB, rows packed;
// empty when the server gives no image of it.
inline std::vector<uint32_t> windowRGB(Display* dpy, Window window, int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(dpy, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return out;
    out.reserve(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            out.push_back(channelOf(p, image->red_mask) << 16 |
                          channelOf(p, image->green_mask) << 8 | channelOf(p, image->blue_mask));
        }
    XDestroyImage(image);
    return out;
}

// Waits until the window's area (x, y, w, h) reads `test`-worthy pixels;
// false at the deadline. `pixels` holds the last read.
template <class Test>
bool awaitArea(Display* dpy, Window window, int x, int y, int w, int h, Test&& test,
               Clock::time_point deadline, std::vector<uint32_t>* pixels = nullptr) {
    std::vector<uint32_t> seen;
    const bool met = waitUntil(
        [&] {
            seen = windowRGB(dpy, window, x, y, w, h);
            return !seen.empty() && test(seen);
        },
        deadline);
    if (pixels) *pixels = std::move(seen);
    return met;
}

// Waits until the window's area shows something else than `before`; false
// at the deadline.
inline bool awaitAreaChange(Display* dpy, Window window, int x, int y, int w, int h,
                            const std::vector<uint32_t>& before, Clock::time_point deadline) {
    return awaitArea(
        dpy, window, x, y, w, h, [&](const std::vector<uint32_t>& p) { return p != before; },
        deadline);
}

// Waits until the program has handled the input so far and the window's
// area has stopped changing (the same pixels twice, 150 ms apart, as an
// animation that ends); the pixels, the last read at the deadline.
inline std::vector<uint32_t> settledArea(Display* dpy, Window window, int x, int y, int w, int h,
                                         Clock::time_point deadline) {
    awaitIdle(dpy, window, deadline);
    std::vector<uint32_t> last = windowRGB(dpy, window, x, y, w, h);
    waitUntil(
        [&] {
            std::vector<uint32_t> now = windowRGB(dpy, window, x, y, w, h);
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        deadline, std::chrono::milliseconds(150));
    return last;
}

// Waits until the program has handled the input so far and its whole
// window has stopped changing (what a command opened is shown); false when
// the window is gone.
inline bool awaitSettled(Display* dpy, Window window, Clock::time_point deadline) {
    XWindowAttributes a;
    {
        XErrorTrap trap(dpy);
        if (!XGetWindowAttributes(dpy, window, &a) || trap.failed()) return false;
    }
    settledArea(dpy, window, 0, 0, a.width, a.height, deadline);
    return true;
}

// Moves the pointer to (x, y) of the window, and waits until the program
// has taken the move.
inline void moveTo(Display* dpy, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy, -1, rootX, rootY, 0);
    XSync(dpy, False);
    awaitInputTaken(dpy, pointerWindow(dpy));
}

// Presses or releases the first button where the pointer is, and waits
// until the program has taken it.
inline void button(Display* dpy, bool down) {
    const Window target = pointerWindow(dpy);
    if (down && target) awaitFocusClickGuard(dpy, target);
    XTestFakeButtonEvent(dpy, 1, down ? True : False, 0);
    XSync(dpy, False);
    awaitInputTaken(dpy, target);
}

inline void click(Display* dpy) {
    button(dpy, true);
    button(dpy, false);
}

// Two presses and releases of the first button where the pointer is, sent
// together so that they make a double click.
inline void doubleClick(Display* dpy) {
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 0);
    }
    XSync(dpy, False);
}

// Presses or releases a key (a keycode), and waits until the program has
// taken it.
inline void pressKey(Display* dpy, KeyCode code, bool down) {
    const Window target = keyWindow(dpy);
    XTestFakeKeyEvent(dpy, code, down ? True : False, 0);
    XSync(dpy, False);
    awaitInputTaken(dpy, target);
}

// Presses and releases a key, with `modifier` (a keycode, 0 for none) held,
// and waits until the program has taken them.
inline void tap(Display* dpy, KeyCode code, KeyCode modifier = 0) {
    const Window target = keyWindow(dpy);
    if (modifier) XTestFakeKeyEvent(dpy, modifier, True, 0);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (modifier) XTestFakeKeyEvent(dpy, modifier, False, 0);
    XSync(dpy, False);
    awaitInputTaken(dpy, target);
}

// The keycode of the key with an X keysym name; 0 when there is none.
inline KeyCode keycodeNamed(Display* dpy, const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
}

// A driver's step KIND:ARGUMENT:TEXT: what to do, and the text the program
// prints when it has done it.
struct Step {
    std::string kind, argument, expect; // expect ends with its newline
};

// Parses a step; false after saying why.
inline bool parseStep(const std::string& text, Step& step) {
    const size_t colon = text.find(':');
    const size_t last = text.rfind(':');
    if (colon == std::string::npos || last == colon)
        return fail("a malformed step: " + text), false;
    step.kind = text.substr(0, colon);
    step.argument = text.substr(colon + 1, last - colon - 1);
    step.expect = text.substr(last + 1) + "\n";
    return true;
}

// Reads on until the step's text stands in `output` at or after `from`, and
// moves `from` past it; false after saying why.
inline bool awaitAnswer(const std::string& text, const Step& step, int out, std::string& output,
                        size_t& from, Clock::time_point deadline) {
    for (;;) {
        const size_t at = output.find(step.expect, from);
        if (at != std::string::npos) {
            from = at + step.expect.size();
            break;
        }
        std::string more;
        if (!readUntil(out, "\n", more, deadline))
            return fail("step " + text + " was not answered", output), false;
        output += more;
    }
    std::printf("e2e: step %s answered\n", text.c_str());
    return true;
}

// The close box: a delete-window request from the window manager.
inline void requestClose(Display* dpy, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &close);
    XSync(dpy, False);
}

// Waits for the child to end; its wait status, or -1 at the deadline.
inline int waitForExit(Child& child, Clock::time_point deadline) {
    int status = -1;
    if (!waitUntil([&] { return waitpid(child.pid, &status, WNOHANG) != 0; }, deadline))
        return -1;
    child.pid = -1;
    return status;
}

// Closes the window as a window manager would and waits for the program to
// end, reading what it prints up to its "quit"; true when it ended with
// status 0, false after saying why.
inline bool closeAndAwaitExit(Display* dpy, Window window, Child& program, std::string& output,
                              Clock::time_point deadline) {
    requestClose(dpy, window);
    const int status = waitForExit(program, deadline);
    readUntil(program.out, "quit\n", output, Clock::now() + std::chrono::seconds(1));
    if (status == -1) return fail("the program did not quit", output), false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0", output), false;
    return true;
}

} // namespace e2e
