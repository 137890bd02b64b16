#pragma once
// What the end-to-end drivers of the paint screen share: areas of the
// window, their pixels and screenshots, waiting for the canvas to settle
// or to show a picture, drags by XTest, Ctrl chords, the canvas the easel
// reports and the log-in-less preferences.

#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/display/tests/e2e_support.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e::easel {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0xFFFFFF;

struct Area {
    int left = 0, top = 0, width = 0, height = 0;
    int x(double fraction) const { return left + int(width * fraction); }
    int y(double fraction) const { return top + int(height * fraction); }
};

using Pixels = std::vector<uint32_t>;

inline Pixels shotOf(Display* dpy, Window window, const Area& a) {
    return windowRGB(dpy, window, a.left, a.top, a.width, a.height);
}

inline bool savePixels(const Pixels& p, const Area& a, const fs::path& file) {
    std::vector<uint8_t> bytes;
    for (uint32_t c : p)
        bytes.insert(bytes.end(), {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return !p.empty() &&
           plat::writeFramePNG(file.string(), bytes.data(), a.width, a.height, size_t(a.width) * 4);
}

inline size_t whiteCount(const Pixels& p) {
    size_t n = 0;
    for (uint32_t c : p)
        n += c == kWhite ? 1 : 0;
    return n;
}

// Waits until the program has handled the input so far and the area
// stops changing (settledArea), and answers it.
inline Pixels settled(Display* dpy, Window window, const Area& a, Clock::time_point deadline) {
    return settledArea(dpy, window, a.left, a.top, a.width, a.height, deadline);
}

// Waits until the area shows the picture; false at the deadline.
inline bool awaitPicture(Display* dpy, Window window, const Area& a, const Pixels& want,
                         Clock::time_point deadline) {
    return awaitArea(
        dpy, window, a.left, a.top, a.width, a.height, [&](const Pixels& p) { return p == want; },
        deadline);
}

// Waits until the area shows something else than `before`; false at the
// deadline.
inline bool awaitChange(Display* dpy, Window window, const Area& a, const Pixels& before,
                        Clock::time_point deadline) {
    return awaitAreaChange(dpy, window, a.left, a.top, a.width, a.height, before, deadline);
}

// How many pixels differ, and the first of them.
inline std::string difference(const Pixels& a, const Pixels& b, const Area& area) {
    if (a.size() != b.size()) return "sizes differ";
    size_t n = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++n;
            if (first == a.size()) first = i;
        }
    if (!n) return "none";
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels, first at %d,%d (%06X, not %06X)", n,
                  area.left + int(first % size_t(area.width)),
                  area.top + int(first / size_t(area.width)), b[first], a[first]);
    return text;
}

// A press, moves through the points and a release, slowly enough for the
// program's idle passes to follow.
inline void drag(Display* dpy, Window window, const std::vector<std::pair<int, int>>& points) {
    moveTo(dpy, window, points.front().first, points.front().second);
    button(dpy, true);
    for (size_t i = 1; i < points.size(); ++i)
        moveTo(dpy, window, points[i].first, points[i].second);
    button(dpy, false);
}

// A press at the first point, then moves through the others, the pointer
// held at each until the square of side `side` round it changes: for the
// tools that mark on a beat, not on each move (a roller's prints). False
// when a mark did not come by the deadline (the button released).
inline bool dragMarking(Display* dpy, Window window, const std::vector<std::pair<int, int>>& points,
                        int side, Clock::time_point deadline) {
    const auto round = [&](const std::pair<int, int>& p) {
        return Area{p.first - side / 2, p.second - side / 2, side, side};
    };
    bool marked = true;
    for (size_t i = 0; i < points.size() && marked; ++i) {
        const Area a = round(points[i]);
        const Pixels before = shotOf(dpy, window, a);
        moveTo(dpy, window, points[i].first, points[i].second);
        if (i == 0) button(dpy, true);
        marked = awaitChange(dpy, window, a, before, deadline);
    }
    button(dpy, false);
    return marked;
}

// For a tool whose pictures run on the stage after it is let go and land
// later (spray pictures, drips), which logs each with how many are left
// ("..., N in flight"): waits until the newest such line says none are.
// False at the deadline.
inline bool awaitNoneLeft(Child& program, std::string& log, const std::string& counted,
                          Clock::time_point deadline) {
    const std::string tail = " " + counted + "\n";
    return waitUntil(
        [&] {
            drainOutput(program.out, log);
            const size_t at = log.rfind(tail);
            if (at == std::string::npos) return true; // none ever went
            size_t digits = at;
            while (digits > 0 && log[digits - 1] >= '0' && log[digits - 1] <= '9')
                --digits;
            return digits < at && log.compare(digits, at - digits, "0") == 0;
        },
        deadline);
}

inline void chord(Display* dpy, const char* key) {
    tap(dpy, keycodeNamed(dpy, key), keycodeNamed(dpy, "Control_L"));
}

// The canvas rectangle the easel reports when it opens.
inline bool readCanvas(Child& program, std::string& log, Area& a, Clock::time_point deadline) {
    const std::string line = readLine(program.out, "easel: open, canvas ", log, deadline);
    return !line.empty() &&
           std::sscanf(line.c_str(), "easel: open, canvas %d,%d %dx%d", &a.left, &a.top, &a.width,
                       &a.height) == 4 &&
           a.width > 0 && a.height > 0;
}

// The alert's buttons as the program logs them ("alert: button N "LABEL"
// at X,Y"), read from `from` until one with the label comes: its place in
// `x`, `y`, and every label seen in `labels`; false when none comes.
inline bool findAlertButton(Child& program, std::string& log, const std::string& label, int& x,
                            int& y, std::string& labels, Clock::time_point deadline,
                            size_t from = 0) {
    for (;;) {
        const std::string line = readLine(program.out, "alert: button ", log, deadline, from);
        if (line.empty()) return false;
        from = log.find(line, from) + line.size();
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string::npos || close <= open) continue;
        const std::string seen = line.substr(open + 1, close - open - 1);
        labels += (labels.empty() ? "" : ", ") + seen;
        if (seen == label && std::sscanf(line.c_str() + close + 1, " at %d,%d", &x, &y) == 2)
            return true;
    }
}

// Ctrl+Q, then the button of the program's question with the label
// ("Don't Save" on a changed picture, "Quit" on a clean one) clicked, and
// the program ends with status 0; false after saying why.
inline bool quitAnswering(Display* dpy, Window window, Child& program, std::string& log,
                          const std::string& label) {
    const size_t from = log.size();
    chord(dpy, "q");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(program, log, label, x, y, labels, deadline, from))
        return fail("Ctrl+Q asked nothing with \"" + label + "\" (buttons: " + labels + ")", log),
               false;
    moveTo(dpy, window, x, y);
    click(dpy);
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // What the program printed last says why.
        readUntil(program.out, "\x04", log, Clock::now() + std::chrono::seconds(2));
        return fail("\"" + label + "\" did not end the program with status 0 (status " +
                        std::to_string(status) + ")",
                    log),
               false;
    }
    return true;
}

inline bool writeLoginless(const fs::path& home) {
    const fs::path file = home / "config/daubery/org.daubery.Daubery.plist";
    fs::create_directories(file.parent_path());
    // A restart keeps what the last run saved.
    plat::ValueRef prefs = fs::exists(file) ? plat::readPropertyListFile(file).value : nullptr;
    if (!prefs) prefs = plat::Value::dictionary();
    prefs->set("Loginless", plat::Value::integer(1));
    return plat::writePropertyListFile(*prefs, plat::PropertyListFormat::XML, file) == 0;
}

} // namespace e2e::easel
