#pragma once
// What the end-to-end drivers of dialogs share: their own Xvfb, the program
// on it, then steps that work the program's dialog by mouse and keyboard,
// each waiting for a text the program prints after it:
//   click:NAME:TEXT   press and release at the program's newest "at NAME X Y"
//   type:UTF8:TEXT    type the text, a character at a time; characters
//                     without a key get a spare keycode mapped for them
//   key:KEYSYM:TEXT   press and release a key by its X keysym name
//   wait::TEXT        only wait for the text
// and closes the window, expecting the program to quit with status 0.

#include "platform/display/tests/e2e_support.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace e2e {

inline constexpr auto kTimeout = std::chrono::seconds(60);

inline void moveTo(Display* dpy, Window window, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(dpy, -1, rootX, rootY, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

inline void tap(Display* dpy, KeyCode code) {
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// A keycode that has no symbols, for characters the keymap lacks.
inline KeyCode spareKeycode(Display* dpy) {
    int low = 0, high = 0;
    XDisplayKeycodes(dpy, &low, &high);
    int per = 0;
    KeySym* map = XGetKeyboardMapping(dpy, KeyCode(low), high - low + 1, &per);
    KeyCode spare = 0;
    for (int k = high; k >= low && !spare; --k) {
        bool empty = true;
        for (int i = 0; i < per; ++i)
            empty = empty && map[(k - low) * per + i] == NoSymbol;
        if (empty) spare = KeyCode(k);
    }
    XFree(map);
    return spare;
}

// The code point at the front of a UTF-8 text, and its length.
inline char32_t decode(const std::string& s, size_t at, size_t* length) {
    const auto b = uint8_t(s[at]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
    for (size_t i = 1; i < n && at + i < s.size(); ++i)
        c = (c << 6) | (uint8_t(s[at + i]) & 0x3F);
    *length = n;
    return c;
}

inline KeySym keysymOf(char32_t c) {
    // Latin-1 keysyms are the code points; others are 0x1000000 + c.
    return c < 0x100 ? KeySym(c) : KeySym(0x1000000 + c);
}

// Gives every character of the texts that the keymap lacks a spare keycode
// of its own, before the program starts, so that it reads the keymap with
// them.
inline bool mapCharacters(Display* dpy, const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        for (size_t at = 0; at < text.size();) {
            size_t n = 1;
            const KeySym sym = keysymOf(decode(text, at, &n));
            at += n;
            if (XKeysymToKeycode(dpy, sym)) continue;
            const KeyCode code = spareKeycode(dpy);
            if (!code) return false;
            KeySym both[2] = {sym, sym};
            XChangeKeyboardMapping(dpy, code, 2, both, 1);
            XSync(dpy, False);
        }
    return true;
}

inline bool typeText(Display* dpy, const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    for (size_t at = 0; at < text.size();) {
        size_t n = 1;
        const char32_t c = decode(text, at, &n);
        at += n;
        const KeySym sym = keysymOf(c);
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (!code) return false;
        const bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
        if (shifted) XTestFakeKeyEvent(dpy, shift, True, 0);
        tap(dpy, code);
        if (shifted) XTestFakeKeyEvent(dpy, shift, False, 0);
        XSync(dpy, False);
    }
    return true;
}

// The window whose title (_NET_WM_NAME, as a program under a UTF-8 locale
// sets it, else WM_NAME) is `title`.
inline Window findTitled(Display* dpy, Window w, const std::string& title) {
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
        if (match) return w;
    }
    if (findWindow(dpy, w, title.c_str()) == w) return w;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = findTitled(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

// The newest whole line of `seen` that starts with `prefix`, empty when none.
inline std::string newestLine(const std::string& prefix, const std::string& seen) {
    for (size_t at = seen.rfind(prefix); at != std::string::npos;
         at = at == 0 ? std::string::npos : seen.rfind(prefix, at - 1)) {
        if (at > 0 && seen[at - 1] != '\n') continue;
        const size_t end = seen.find('\n', at);
        if (end != std::string::npos) return seen.substr(at, end - at);
    }
    return "";
}

inline bool runStep(Display* dpy, Window window, const std::string& step, int out,
                    std::string& output, size_t& from, Clock::time_point deadline) {
    const size_t colon = step.find(':');
    const size_t last = step.rfind(':');
    if (colon == std::string::npos || last == colon)
        return fail("a malformed step: " + step), false;
    const std::string kind = step.substr(0, colon);
    const std::string arg = step.substr(colon + 1, last - colon - 1);
    const std::string expect = step.substr(last + 1) + "\n";
    if (kind == "click") {
        std::string line = newestLine("at " + arg + " ", output);
        while (line.empty()) {
            std::string more;
            if (!readUntil(out, "\n", more, deadline)) break;
            output += more;
            line = newestLine("at " + arg + " ", output);
        }
        int x = 0, y = 0;
        if (std::sscanf(line.c_str() + 4 + arg.size(), "%d %d", &x, &y) != 2)
            return fail("no place for " + arg, output), false;
        moveTo(dpy, window, x, y);
        XTestFakeButtonEvent(dpy, 1, True, 0);
        XTestFakeButtonEvent(dpy, 1, False, 0);
        XSync(dpy, False);
    } else if (kind == "type") {
        if (!typeText(dpy, arg)) return fail("no spare key for " + arg), false;
    } else if (kind == "wait") {
        // Nothing to do but wait for the text.
    } else if (kind == "key") {
        const KeySym sym = XStringToKeysym(arg.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (!code) return fail("no key " + arg), false;
        tap(dpy, code);
    } else {
        return fail("a malformed step: " + step), false;
    }
    for (;;) {
        const size_t at = output.find(expect, from);
        if (at != std::string::npos) {
            from = at + expect.size();
            break;
        }
        std::string more;
        if (!readUntil(out, "\n", more, deadline))
            return fail("step " + step + " was not answered", output), false;
        output += more;
    }
    std::printf("e2e: step %s answered\n", step.c_str());
    return true;
}

// Runs the program with the steps of argv[3...] (argv[1] the program,
// argv[2] its window title), `env` added to its environment; 0 when every
// step was answered and the program ended with status 0.
inline int runDialogDriver(int argc, char** argv, const std::vector<std::string>& env,
                           std::string* programOutput = nullptr) {
    if (argc < 4) return fail("usage: <driver> <program> <window title> STEP...");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;
    Child xvfb;
    const std::string displayName = startXvfb(xvfb, "800x600x24", deadline);
    if (displayName.empty()) return fail("cannot start Xvfb");
    Display* dpy = XOpenDisplay(displayName.c_str());
    if (!dpy) return fail("cannot connect to Xvfb");
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor))
        return fail("Xvfb has no XTest extension");

    std::vector<std::string> texts;
    for (int i = 3; i < argc; ++i)
        if (std::strncmp(argv[i], "type:", 5) == 0) texts.push_back(argv[i] + 5);
    if (!mapCharacters(dpy, texts)) return fail("no spare keycodes for the texts to type");

    Child program;
    // A UTF-8 locale, so that the program's input method gives text.
    std::vector<std::string> programEnv{"DISPLAY=" + displayName, "LC_ALL=C.UTF-8"};
    programEnv.insert(programEnv.end(), env.begin(), env.end());
    if (!spawn(program, {argv[1]}, programEnv, STDOUT_FILENO))
        return fail("cannot start the program");
    std::string output;
    if (!readUntil(program.out, "ready\n", output, deadline))
        return fail("the program did not start", output);
    Window window = 0;
    while (!(window = findTitled(dpy, DefaultRootWindow(dpy), argv[2]))) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    size_t from = 0;
    for (int i = 3; i < argc; ++i)
        if (!runStep(dpy, window, argv[i], program.out, output, from, deadline)) return 1;

    requestClose(dpy, window);
    const int status = waitForExit(program, deadline);
    readUntil(program.out, "quit\n", output, Clock::now() + std::chrono::seconds(1));
    XCloseDisplay(dpy);
    if (programOutput) *programOutput = output;
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0", output);
    return 0;
}

} // namespace e2e
