#pragma once
// Steps the tool drivers share: the program opened on its easel, F5 with
// the hook's answer that the tool is current, Ctrl+Z with the canvas white
// again, and Ctrl+Q with "Don't Save" ending the program.

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "platform/display/png_frame.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e::easel {

// The program started over the display with "Loginless" set, its window
// shown and its easel's canvas read from its log; false after saying why.
// `extraEnvironment` adds settings of the run (NAME=value).
inline bool openEasel(Display* dpy, const std::string& displayName, const std::string& exe,
                      const std::filesystem::path& home, Child& program, std::string& log,
                      Window& window, Area& canvas,
                      const std::vector<std::string>& extraEnvironment = {}) {
    if (!writeLoginless(home)) return fail("cannot write the preferences"), false;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    std::vector<std::string> environment = programEnvironment(displayName, home);
    // An extra variable of a name already set takes its place.
    for (const std::string& extra : extraEnvironment) {
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& v) { return v.starts_with(name); });
        environment.push_back(extra);
    }
    if (!spawn(program, {exe}, environment, STDERR_FILENO))
        return fail("cannot start " + exe), false;
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return fail("the program did not start", log), false;
    window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log), false;
    if (!readCanvas(program, log, canvas, deadline))
        return fail("the easel did not open", log), false;
    // The easel opens on the pencil panel, which hands its pencil over
    // through the message queue.
    if (!readUntil(program.out, " handed over (", log, deadline))
        return fail("the easel's first tool was not handed over", log), false;
    return true;
}

// F5, and the hook says "tool N NAME".
inline bool nextTool(Display* dpy, Child& program, std::string& log, const std::string& name) {
    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(program.out, "tool ", log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find(" " + name) == std::string::npos)
        return fail("F5 did not make the tool " + name + " current: " + line, log), false;
    return true;
}

// Ctrl+Z with the pointer at rest, and the canvas is white again; a
// screenshot into `shot` when it is not.
inline bool undoesToWhite(Display* dpy, Window window, const Area& canvas, int restX, int restY,
                          std::string& log, const std::string& name,
                          const std::filesystem::path& shot) {
    chord(dpy, "z");
    moveTo(dpy, window, restX, restY);
    const Pixels white(size_t(canvas.width) * size_t(canvas.height), kWhite);
    if (!awaitPicture(dpy, window, canvas, white, Clock::now() + std::chrono::seconds(20))) {
        savePixels(shotOf(dpy, window, canvas), canvas, shot);
        return fail("Ctrl+Z did not take the " + name + " back", log), false;
    }
    return true;
}

// A press at the first of the canvas points, moves through the others and
// a release.
inline void dragThrough(Display* dpy, Window window, const Area& canvas,
                        const std::vector<std::pair<int, int>>& points) {
    std::vector<std::pair<int, int>> at;
    for (const auto& [x, y] : points)
        at.push_back({canvas.left + x, canvas.top + y});
    drag(dpy, window, at);
}

// The same for a timed tool, which paints on its beat while the button is
// held: the pointer stays at each point until the canvas has changed since
// it came there, and at the last until the canvas is `enough` (when given).
// False when the tool did not paint so by the deadline (the button then
// released).
inline bool dragPainting(Display* dpy, Window window, const Area& canvas,
                         const std::vector<std::pair<int, int>>& points,
                         Clock::time_point deadline,
                         const std::function<bool(const Pixels&)>& enough = {}) {
    bool painted = true;
    for (size_t i = 0; i < points.size() && painted; ++i) {
        const Pixels before = shotOf(dpy, window, canvas);
        moveTo(dpy, window, canvas.left + points[i].first, canvas.top + points[i].second);
        if (i == 0) button(dpy, true);
        painted = awaitChange(dpy, window, canvas, before, deadline);
    }
    if (painted && enough)
        painted = awaitArea(dpy, window, canvas.left, canvas.top, canvas.width, canvas.height,
                            enough, deadline);
    button(dpy, false);
    return painted;
}

// A headless golden image as 0xRRGGBB, rows packed; empty when unreadable.
inline Pixels goldenImage(const std::filesystem::path& file) {
    plat::Frame f;
    Pixels out;
    if (!plat::readFramePNG(file.string(), &f)) return out;
    for (size_t i = 0; i + 3 < f.pixels.size(); i += 4)
        out.push_back(uint32_t(f.pixels[i + 1]) << 16 | uint32_t(f.pixels[i + 2]) << 8 |
                      f.pixels[i + 3]);
    return out;
}

// The window's area shows the golden image exactly (saved into `shot`);
// false after saying where it differs.
inline bool showsGolden(Display* dpy, Window window, const Area& area,
                        const std::filesystem::path& golden, const std::filesystem::path& shot,
                        std::string& log) {
    const Pixels shown = shotOf(dpy, window, area);
    savePixels(shown, area, shot);
    const Pixels want = goldenImage(golden);
    if (want.size() != shown.size())
        return fail("no golden image of the window's size: " + golden.string()), false;
    if (shown != want)
        return fail(shot.filename().string() + " differs from " + golden.filename().string() +
                        ": " + difference(want, shown, area),
                    log),
               false;
    return true;
}

// Ctrl+Q on the painted picture asks whether to save it; "Don't Save"
// ends the program with status 0.
inline bool quitsCleanly(Display* dpy, Window window, Child& program, std::string& log) {
    return quitAnswering(dpy, window, program, log, "Don't Save");
}

// Where the easel's tray and tool strips are at 800 x 600: the brushes
// button, the strips' card, their first cell, the cells' pitch and their
// middle row (the stand-in panels' strips and the tool panels' own alike);
// the tool panels' strips show six cells a page, with their arrows either
// side (the stand-in's show eight, its forward arrow at 587).
constexpr int kBrushesX = 74, kBrushesY = 270;
constexpr int kFirstCellX = 239, kCellPitch = 45, kCellY = 522;
constexpr int kCellsPerPage = 6;
constexpr int kStripForwardX = 501, kStripForwardY = 522;
constexpr int kStripBackX = 205, kStripBackY = 522;
const Area kStripArea{190, 500, 410, 44};
// The wacky button; the brushes panel's modes (brushes, rollers and spray
// cans), the second kind of each mode (the wacky brushes, the spray cans)
// and its three sizes; the area the tool panels show in below the canvas.
constexpr int kWackyButtonX = 30, kWackyButtonY = 270;
constexpr int kBrushesModeX = 225, kRollersModeX = 532, kModeY = 572;
constexpr int kSecondKindX = 170, kSecondKindY = 522;
constexpr int kSizeX[] = {617, 643, 669};
constexpr int kSizeY = 522;
const Area kPanelArea{118, 500, 564, 96};

// A click at a window point; false when the program does not say the
// tool of that name was handed over ("stand-in: NAME handed over" or
// "panel: NAME handed over") first after it.
inline bool clickHandsOver(Display* dpy, Window window, Child& program, std::string& log, int x,
                           int y, const std::string& name) {
    // What the program said for what came before (a panel choosing its
    // saved tool through the queue) is read first.
    awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(10));
    drainOutput(program.out, log);
    const size_t from = log.size();
    moveTo(dpy, window, x, y);
    click(dpy);
    const std::string said = " handed over (";
    if (readLine(program.out, said, log, Clock::now() + std::chrono::seconds(10), from).empty())
        return fail("the click did not make " + name + " the tool", log), false;
    // The first tool handed over since the click, with its line.
    const size_t at = log.find(said, from);
    const size_t start = log.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    const std::string line = log.substr(begin, at + said.size() - begin);
    if (line.find(": " + name + said) == std::string::npos)
        return fail("the click did not make " + name + " the tool: " + line, log), false;
    return true;
}

// F6, and the hook says the random source is seeded.
inline bool seeded(Display* dpy, Child& program, std::string& log) {
    const size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "F6"));
    if (readLine(program.out, "seeded", log, Clock::now() + std::chrono::seconds(10), from).empty())
        return fail("F6 did not seed the random source", log), false;
    return true;
}

// A tool strip below the canvas, its page as the driver turned it.
struct ToolStrip {
    Display* dpy = nullptr;
    Window window = 0;
    Child* program = nullptr;
    std::string* log = nullptr;
    int page = 0;
    // The brushes panel's size once wackyBrush opened it; 0 before.
    int brushSize = 0;

    // A tray or panel button whose panel shows below the canvas, handing
    // `first` over (or nothing, when it is empty); the strip at its first
    // page.
    bool open(int x, int y, const std::string& first) {
        const Pixels before = shotOf(dpy, window, kPanelArea);
        if (first.empty()) {
            moveTo(dpy, window, x, y);
            click(dpy);
        } else if (!clickHandsOver(dpy, window, *program, *log, x, y, first)) {
            return false;
        }
        if (!awaitChange(dpy, window, kPanelArea, before, Clock::now() + std::chrono::seconds(20)))
            return fail("no panel was shown", *log), false;
        settled(dpy, window, kStripArea, Clock::now() + std::chrono::seconds(20));
        page = 0;
        return true;
    }
    // Item n of the strip, its arrows paging on or back, hands `name` over.
    bool choose(int n, const std::string& name) {
        while (page != n / kCellsPerPage) {
            const bool forward = page < n / kCellsPerPage;
            const Pixels cells = shotOf(dpy, window, kStripArea);
            moveTo(dpy, window, forward ? kStripForwardX : kStripBackX,
                   forward ? kStripForwardY : kStripBackY);
            click(dpy);
            if (!awaitChange(dpy, window, kStripArea, cells, Clock::now() + std::chrono::seconds(20)))
                return fail("the strip's arrow did not page", *log), false;
            settled(dpy, window, kStripArea, Clock::now() + std::chrono::seconds(20));
            page += forward ? 1 : -1;
        }
        return clickHandsOver(dpy, window, *program, *log,
                              kFirstCellX + kCellPitch * (n % kCellsPerPage), kCellY, name);
    }
    // The brushes panel's size button of `size` (1 to 3), and the program
    // says the size.
    bool size(int size) {
        const size_t from = log->size();
        moveTo(dpy, window, kSizeX[size - 1], kSizeY);
        click(dpy);
        const std::string line = "panel: size " + std::to_string(size);
        if (readLine(program->out, line, *log, Clock::now() + std::chrono::seconds(10), from).empty())
            return fail("the program did not say " + line, *log), false;
        return true;
    }
    // Wacky brush n (tool 20 + n) of the brushes panel at the size, handing
    // `name` over, then seeded (F6) as the tool tests' hooks seed; the
    // first call opens the panel on its wacky brushes.
    bool wackyBrush(int n, const std::string& name, int size) {
        if (brushSize == 0) {
            if (!open(kBrushesX, kBrushesY, "RealBrush")) return false;
            if (!clickHandsOver(dpy, window, *program, *log, kSecondKindX, kSecondKindY, "Madona"))
                return false;
            page = 0;
            brushSize = 2;
        }
        if (size != brushSize) {
            if (!this->size(size)) return false;
            brushSize = size;
        }
        return choose(n, name) && seeded(dpy, *program, *log);
    }
};


// A driver's hold on the program on its easel: canvas points from the
// canvas's top-left, the pointer's resting place beside it, settled
// screenshots of the canvas saved as <prefix>_<name>.png into the folder.
struct CanvasSession {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    int restX = 0, restY = 0;
    std::filesystem::path shots;
    std::string prefix;

    // Starts the program on its easel with screenshots named <prefix>_*.png
    // in the folder; the pointer rests right of the canvas, near its foot.
    bool open(Display* display, const std::string& displayName, const std::string& exe,
              const std::filesystem::path& home, const std::filesystem::path& folder,
              const std::string& name, const std::vector<std::string>& extraEnvironment = {}) {
        dpy = display;
        shots = folder;
        prefix = name;
        if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas,
                       extraEnvironment))
            return false;
        restX = canvas.left + canvas.width + 40;
        restY = canvas.top + canvas.height - 10;
        return true;
    }
    void to(int cx, int cy) const { moveTo(dpy, window, canvas.left + cx, canvas.top + cy); }
    void rest() const { moveTo(dpy, window, restX, restY); }
    // A click at a window point that hands the tool of the name over.
    bool clickFor(int x, int y, const std::string& name) {
        return clickHandsOver(dpy, window, program, log, x, y, name);
    }
    // The session's tool strip.
    ToolStrip strip() { return ToolStrip{dpy, window, &program, &log, 0}; }
    // Waits until the window's area no longer shows `before`; false after
    // saying `what`.
    bool changes(const Area& a, const Pixels& before, const std::string& what) {
        if (!awaitChange(dpy, window, a, before, Clock::now() + std::chrono::seconds(20)))
            return fail(what, log), false;
        return true;
    }
    // A press at (fromX, fromY) on the canvas dragged by (dx, dy) in eight
    // steps, then released.
    void dragBy(int fromX, int fromY, int dx, int dy) const {
        to(fromX, fromY);
        button(dpy, true);
        for (int i = 1; i <= 8; ++i)
            to(fromX + dx * i / 8, fromY + dy * i / 8);
        button(dpy, false);
    }
    Pixels settledCanvas() const {
        rest();
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    uint32_t at(const Pixels& p, int cx, int cy) const {
        return p[size_t(cy) * size_t(canvas.width) + size_t(cx)];
    }
    void save(const Pixels& p, const std::string& name) const {
        savePixels(p, canvas, shots / (prefix + "_" + name + ".png"));
    }
    // The area (window coordinates) of a canvas picture matches the golden
    // image <goldens>/<prefix>-<name>.png, which DAUBERY_WRITE_GOLDEN set
    // writes when there is none yet; the area is saved beside the
    // screenshots as <prefix>_<name>_golden_area.png.
    bool matchesGolden(const Pixels& picture, const Area& a, const std::filesystem::path& goldens,
                       const std::string& name) const {
        Pixels shown;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                shown.push_back(at(picture, a.left - canvas.left + x, a.top - canvas.top + y));
        const std::filesystem::path file = goldens / (prefix + "-" + name + ".png");
        savePixels(shown, a, shots / (prefix + "_" + name + "_golden_area.png"));
        const Pixels want = goldenImage(file);
        if (want.empty() && std::getenv("DAUBERY_WRITE_GOLDEN") && !std::filesystem::exists(file))
            return savePixels(shown, a, file);
        if (want.empty()) return fail("no golden image " + file.string(), log), false;
        if (shown != want)
            return fail("the " + name +
                            " differs from its golden image: " + difference(want, shown, a),
                        log),
                   false;
        return true;
    }
    // Ctrl+Z, and the canvas shows `want` again; a screenshot and the
    // difference when it does not.
    bool undoesTo(const Pixels& want, const std::string& name) const {
        chord(dpy, "z");
        rest();
        if (awaitPicture(dpy, window, canvas, want, Clock::now() + std::chrono::seconds(20)))
            return true;
        const Pixels now = shotOf(dpy, window, canvas);
        save(now, name + "_undone");
        drainOutput(program.out, const_cast<std::string&>(log));
        return fail("Ctrl+Z did not take the " + name + " back: " + difference(want, now, canvas),
                    log),
               false;
    }
};

// What the library panels' drivers share: the tray's library buttons, the
// animations panel's category buttons, and a click that waits for the log
// line saying what it did.
namespace library {

constexpr int kStickersX = 30, kStickersY = 126;
constexpr int kToonsX = 74, kToonsY = 126;
constexpr int kBackgroundsX = 30, kBackgroundsY = 174;
constexpr int kSoundsX = 74, kSoundsY = 174;
// The animations' categories: the plain ones (the film strip), the 3-D ones
// (the cube).
constexpr int kRegularToonsX = 205, k3DToonsX = 237, kToonsCategoryY = 567;
// Where the pointer rests between clicks, and how long a step may take.
constexpr int kRestX = 20, kRestY = 40;
constexpr auto kStepWait = std::chrono::seconds(20);

// A click at (x, y), the pointer then at rest, and the program's log line
// `line` after it; false after saying why. `Run` holds the program's child,
// log and window.
template <class Run>
bool clickFor(Display* dpy, Run& p, int x, int y, const std::string& line, const std::string& what) {
    const size_t from = p.log.size();
    awaitDoubleClickTimePassed();
    moveTo(dpy, p.window, x, y);
    click(dpy);
    moveTo(dpy, p.window, kRestX, kRestY);
    if (readLine(p.child.out, line, p.log, Clock::now() + kStepWait, from).empty())
        return fail(what + ": no \"" + line + "\" in the log", p.log), false;
    return true;
}

} // namespace library

} // namespace e2e::easel
