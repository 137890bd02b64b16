#pragma once
// What the text panel's end-to-end drivers share: the running program with
// its log and canvas, screenshots of the canvas named with the driver's
// prefix, waiting for a log line, and the pointer put to rest on the floor
// left of the page number.

#include "app/tests/e2e_program.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e::textpanel {

using namespace e2e::easel;

constexpr int kRestX = 240, kRestY = 590;
// The text button on the tool strip.
constexpr int kTextButtonX = 74, kTextButtonY = 222;

// The text panel's strip: the centres of its buttons (the arrows lie
// stacked beside their displays, the raising one on top), its row's middle.
constexpr int kStripY = 519, kUpperArrowY = 511, kLowerArrowY = 526;
constexpr int kFontDisplayX = 190, kFontArrowsX = 234;
constexpr int kSizeDisplayX = 262, kSizeArrowsX = 287;
constexpr int kBoldX = 311, kItalicX = 339, kUnderlineX = 367;
constexpr int kLeftX = 397, kCentreX = 425, kRightX = 453;
constexpr int kReadX = 483, kReadSelectionX = 511;
constexpr int kVoiceDisplayX = 556, kVoiceArrowsX = 592;
constexpr int kPronounceX = 616;
// The displays and the read-aloud button on the screen.
const Area kSizeDisplay{245, 505, 34, 28};
const Area kVoiceDisplay{528, 505, 56, 28};
const Area kFontDisplay{154, 505, 72, 28};
const Area kReadButton{470, 505, 26, 28};

// The picker's red.
constexpr uint32_t kRed = 0xE63946;

inline bool near(uint32_t c, uint32_t want, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

inline bool isInk(uint32_t c) {
    return !near(c, 0xFFFFFF, 60);
}

// The box of the ink (or of the red) of the canvas picture inside a
// rectangle of the canvas, its edges left out (the frame's dashes lie on
// them).
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    size_t count = 0;
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++count;
    }
};
inline Box inkBox(const Pixels& p, const Area& a, bool red, int left, int top, int right,
                  int bottom) {
    Box b;
    for (int y = std::max(top + 3, 0); y < std::min(bottom - 3, a.height); ++y)
        for (int x = std::max(left + 3, 0); x < std::min(right - 3, a.width); ++x) {
            const uint32_t c = p[size_t(y) * size_t(a.width) + size_t(x)];
            if (!(red ? near(c, kRed, 40) : isInk(c))) continue;
            b.add(x, y);
        }
    return b;
}

struct Run {
    explicit Run(std::string shotPrefix) : prefix(std::move(shotPrefix)) {}
    // On the display, its screenshots into the folder (made here).
    Run(std::string shotPrefix, Display* display, std::filesystem::path folder)
        : dpy(display), shots(std::move(folder)), prefix(std::move(shotPrefix)) {
        std::filesystem::create_directories(shots);
    }
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    std::filesystem::path shots;
    std::string prefix;

    Pixels settledCanvas() const {
        return settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    }
    void save(const Pixels& p, const std::string& name) const {
        savePixels(p, canvas, shots / (prefix + name + ".png"));
    }
    bool await(const std::string& text, size_t from, int seconds = 10) {
        return !readLine(program.out, text, log, Clock::now() + std::chrono::seconds(seconds), from)
                    .empty();
    }
    void rest() const { moveTo(dpy, window, kRestX, kRestY); }

    // The program started on the paint screen, with the keyboard's focus
    // and its window settled; false after saying why.
    // `environment` holds "NAME=value" entries that take the place of the
    // program's own of the same name (DAUBERY_AUDIO, say).
    bool start(const std::string& displayName, const std::filesystem::path& bundle,
               const std::filesystem::path& home, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}) {
        const auto deadline = Clock::now() + std::chrono::seconds(40);
        if (environment.empty()) {
            window =
                startProgram(dpy, displayName, bundle, home, program, log, deadline, arguments);
        } else {
            // The first entry of a name is the one the program reads.
            std::vector<std::string> variables = environment;
            for (const std::string& own : programEnvironment(displayName, home))
                if (std::none_of(environment.begin(), environment.end(), [&](const std::string& v) {
                        return v.substr(0, v.find('=')) == own.substr(0, own.find('='));
                    }))
                    variables.push_back(own);
            std::vector<std::string> argv = {(bundle / "Contents/MacOS/daubery").string()};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            if (!spawn(program, argv, variables, STDERR_FILENO))
                return fail("cannot start the program"), false;
            if (!readUntil(program.out, "start-up: the start\n", log, deadline))
                return fail("the program did not start", log), false;
            window = waitForWindow(dpy, "Daubery", deadline);
            if (!window) return fail("no window was shown", log), false;
        }
        if (!window) return false;
        if (!readCanvas(program, log, canvas, deadline))
            return fail("the easel did not open", log), false;
        if (!focusWindow(dpy, window, deadline)) return false;
        rest();
        return awaitSettled(dpy, window, deadline);
    }
    // The text button's panel opened; false after saying why.
    bool openTextPanel() {
        const size_t from = log.size();
        moveTo(dpy, window, kTextButtonX, kTextButtonY);
        click(dpy);
        if (!await("text panel: open", from))
            return fail("the text button opened no text panel", log), false;
        rest();
        return true;
    }
    // A click on the canvas at (x, y) in it placed a new text; false after
    // saying why.
    bool placeText(int x, int y) {
        const size_t from = log.size();
        moveTo(dpy, window, canvas.left + x, canvas.top + y);
        click(dpy);
        const std::string line = readLine(program.out, "text panel: new text at ", log,
                                          Clock::now() + std::chrono::seconds(10), from);
        if (line.empty()) return fail("a click placed no text", log), false;
        std::sscanf(line.c_str() + line.find("at "), "at %d %d, %d x %d", &placed.left, &placed.top,
                    &placed.right, &placed.bottom);
        placed.right += placed.left;
        placed.bottom += placed.top;
        rest();
        return true;
    }
    // The coloured ink (the letters and their highlight) inside the placed
    // text, its frame's grey dashes and corner handles left out, down to
    // `bottom` (0: the text's first line).
    Box textInk(const Pixels& p, int bottom = 0) const {
        Box b;
        const int last = std::min(bottom ? bottom : placed.bottom - 6, canvas.height);
        for (int y = std::max(placed.top + 3, 0); y < last; ++y)
            for (int x = std::max(placed.left + 6, 0); x < std::min(placed.right - 6, canvas.width);
                 ++x) {
                const uint32_t c = p[size_t(y) * size_t(canvas.width) + size_t(x)];
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), bl = int(c & 0xFF);
                if (std::max({r, g, bl}) - std::min({r, g, bl}) < 60) continue;
                b.add(x, y);
            }
        return b;
    }
    // The placed text's rectangle in the canvas (from its log line).
    struct {
        int left = 0, top = 0, right = 0, bottom = 0;
    } placed;
};

} // namespace e2e::textpanel
