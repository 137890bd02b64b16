#pragma once
// What the end-to-end drivers of dialogs share: their own Xvfb, the program
// on it, then steps that work the program's dialog by mouse and keyboard,
// each waiting for a text the program prints after it:
//   click:NAME:TEXT   press and release at the program's newest "at NAME X Y"
//   type:UTF8:TEXT    type the text, a character at a time; characters
//                     without a key get a spare keycode mapped for them
//   key:KEYSYM:TEXT   press and release a key by its X keysym name
//   chord:MOD+KEYSYM:TEXT  the same with a modifier held (Control_L is the
//                     program's Command key)
//   wait::TEXT        only wait for the text
// (and kinds of the driver's own; a step with no TEXT waits for nothing),
// and closes the window, expecting the program to quit with status 0.

#include "platform/display/tests/e2e_support.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr auto kTimeout = std::chrono::seconds(60);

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
        tap(dpy, code, shifted ? shift : 0);
    }
    return true;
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

// The program's newest place "at NAME X Y", reading on until there is one;
// false after saying why.
inline bool placeOf(const std::string& name, int out, std::string& output,
                    Clock::time_point deadline, int* x, int* y) {
    std::string line = newestLine("at " + name + " ", output);
    while (line.empty()) {
        std::string more;
        if (!readUntil(out, "\n", more, deadline)) break;
        output += more;
        line = newestLine("at " + name + " ", output);
    }
    if (std::sscanf(line.c_str() + 4 + name.size(), "%d %d", x, y) == 2) return true;
    return fail("no place for " + name, output), false;
}

// A driver's own kinds of step: 1 when it knew and did the step, 0 when it
// does not know it, -1 when it failed (after saying why).
using ExtraStep = std::function<int(Display*, Window, const Step&, int out, std::string& output,
                                    Clock::time_point deadline)>;

inline bool runStep(Display* dpy, Window window, const std::string& text, int out,
                    std::string& output, size_t& from, Clock::time_point deadline,
                    const ExtraStep& extra = {}) {
    Step step;
    if (!parseStep(text, step)) return false;
    const std::string& arg = step.argument;
    const int own = extra ? extra(dpy, window, step, out, output, deadline) : 0;
    if (own < 0) return false;
    if (own > 0) {
        // Done by the driver's own step.
    } else if (step.kind == "click") {
        int x = 0, y = 0;
        if (!placeOf(arg, out, output, deadline, &x, &y)) return false;
        moveTo(dpy, window, x, y);
        click(dpy);
    } else if (step.kind == "type") {
        if (!typeText(dpy, arg)) return fail("no spare key for " + arg), false;
    } else if (step.kind == "chord") {
        const size_t plus = arg.find('+');
        const KeyCode modifier = plus == std::string::npos ? 0 : keycodeNamed(dpy, arg.substr(0, plus));
        const KeyCode code = plus == std::string::npos ? 0 : keycodeNamed(dpy, arg.substr(plus + 1));
        if (!modifier || !code) return fail("no keys for " + arg), false;
        tap(dpy, code, modifier);
    } else if (step.kind == "wait") {
        // Nothing to do but wait for the text.
    } else if (step.kind == "key") {
        const KeyCode code = keycodeNamed(dpy, arg);
        if (!code) return fail("no key " + arg), false;
        tap(dpy, code);
    } else {
        return fail("a malformed step: " + text), false;
    }
    // A step with no text waits for no answer.
    if (step.expect == "\n") return true;
    return awaitAnswer(text, step, out, output, from, deadline);
}

// Runs the program with the steps of argv[3...] (argv[1] the program,
// argv[2] its window title), `env` added to its environment; 0 when every
// step was answered and the program ended with status 0.
inline int runDialogDriver(int argc, char** argv, const std::vector<std::string>& env,
                           std::string* programOutput = nullptr, const ExtraStep& extra = {}) {
    if (argc < 4) return fail("usage: <driver> <program> <window title> STEP...");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;
    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;

    std::vector<std::string> texts;
    for (int i = 3; i < argc; ++i)
        if (std::strncmp(argv[i], "type:", 5) == 0) texts.push_back(argv[i] + 5);
    if (!mapCharacters(dpy, texts)) return fail("no spare keycodes for the texts to type");

    Child program;
    // A UTF-8 locale, so that the program's input method gives text.
    std::vector<std::string> programEnv{"DISPLAY=" + displayName, "LC_ALL=C.UTF-8"};
    programEnv.insert(programEnv.end(), env.begin(), env.end());
    std::string output;
    if (!startProgram(program, argv[1], programEnv, output, deadline)) return 1;
    const Window window = waitForWindow(dpy, argv[2], deadline);
    if (!window) return fail("no window was shown", output);
    if (!focusWindow(dpy, window, deadline)) return 1;

    size_t from = 0;
    for (int i = 3; i < argc; ++i)
        if (!runStep(dpy, window, argv[i], program.out, output, from, deadline, extra)) return 1;

    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (programOutput) *programOutput = output;
    return exited ? 0 : 1;
}

} // namespace e2e
