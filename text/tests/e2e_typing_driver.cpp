// End-to-end driver of typing, moving, selecting, copying and pasting in a
// text on the canvas, in the program itself under its own Xvfb, without the
// log-in dialog:
//
//   e2e_typing_driver <bundle> <screenshot folder>
//
// 1. The text button, a click on the canvas, "Red cat", Return and
//    "Blue dog" typed: two lines (typing_lines).
// 2. Up takes the caret to the first line, Home to its start, Shift+Right
//    seven times selects to its end: the highlight lies on the first line alone
//    (typing_selected). Ctrl+B makes it bold: the line grows wider.
// 3. Ctrl+C copies it. Down collapses the selection, Down again goes to the
//    second line and End to its end; a space and Ctrl+V paste the bold
//    words there: the pasted ink is as wide as the bold first line, not as
//    the plain one (typing_pasted).
// 4. Ctrl+Z takes the paste back: the canvas is as before it
//    (typing_undone).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "panels/tests/e2e_textpanel_run.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
using e2e::textpanel::Run;
namespace fs = std::filesystem;

constexpr int kTextX = 60, kTextY = 80;

// The text's ink in the picker's first colour, green: not the frame's
// dashes, its blue handles and bar, the caret nor the white page.
bool isInk(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g >= r + 80 && g >= b + 80;
}

struct Band {
    int top = -1, bottom = -1; // rows with ink, bottom excluded
};

// The runs of rows that hold ink, top to bottom.
std::vector<Band> inkBands(const Pixels& p, const Area& a) {
    std::vector<Band> bands;
    bool inside = false;
    for (int y = 0; y < a.height; ++y) {
        bool ink = false;
        for (int x = 0; x < a.width && !ink; ++x)
            ink = isInk(p[size_t(y) * size_t(a.width) + size_t(x)]);
        if (ink && !inside) bands.push_back({y, y + 1});
        if (ink) bands.back().bottom = y + 1;
        inside = ink;
    }
    return bands;
}

// The first and last ink columns in the rows, right of `from`; (-1, -1)
// when none.
std::pair<int, int> inkColumns(const Pixels& p, const Area& a, const Band& rows, int from = 0) {
    std::pair<int, int> cols{-1, -1};
    for (int y = rows.top; y < rows.bottom; ++y)
        for (int x = from; x < a.width; ++x) {
            if (!isInk(p[size_t(y) * size_t(a.width) + size_t(x)])) continue;
            if (cols.first < 0 || x < cols.first) cols.first = x;
            cols.second = std::max(cols.second, x);
        }
    return cols;
}

// The rows are alike, pixel for pixel or (`inkOnly`) in where the ink lies,
// whatever the caret's blink.
bool sameRows(const Pixels& a, const Pixels& b, const Area& area, const Band& rows,
              bool inkOnly = false) {
    for (int y = rows.top; y < rows.bottom; ++y)
        for (int x = 0; x < area.width; ++x) {
            const size_t i = size_t(y) * size_t(area.width) + size_t(x);
            if (inkOnly ? isInk(a[i]) != isInk(b[i]) : a[i] != b[i]) return false;
        }
    return true;
}

void key(Display* dpy, const char* name, const char* modifier = nullptr) {
    tap(dpy, keycodeNamed(dpy, name), modifier ? keycodeNamed(dpy, modifier) : 0);
}

int typing(Display* dpy, const std::string& displayName, const fs::path& bundle,
           const fs::path& shots, const fs::path& home) {
    fs::create_directories(shots);
    Run r("typing_");
    r.dpy = dpy;
    r.shots = shots;
    if (!r.start(displayName, bundle, home, {})) return 1;

    // 1. Two lines typed.
    if (!r.openTextPanel() || !r.placeText(kTextX, kTextY)) return 1;
    if (!typeText(dpy, "Red cat")) return fail("the words cannot be typed");
    key(dpy, "Return");
    if (!typeText(dpy, "Blue dog")) return fail("the words cannot be typed");
    const Pixels lines = r.settledCanvas();
    r.save(lines, "lines");
    const std::vector<Band> bands = inkBands(lines, r.canvas);
    if (bands.size() != 2) return fail("not two lines of ink: " + std::to_string(bands.size()), r.log);
    const auto plain = inkColumns(lines, r.canvas, bands[0]);

    // 2. The first line selected by keys, then made bold.
    key(dpy, "Up");
    key(dpy, "Home");
    for (int i = 0; i < 7; ++i)
        key(dpy, "Right", "Shift_L");
    const Band lineOne{bands[0].top - 4, bands[0].bottom + 2}, lineTwo = bands[1];
    const bool highlighted = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) { return !sameRows(p, lines, r.canvas, lineOne); },
        Clock::now() + std::chrono::seconds(10));
    const Pixels selected = r.settledCanvas();
    r.save(selected, "selected");
    if (!highlighted) return fail("Up, Home and Shift+Right selected nothing on the first line", r.log);
    if (!sameRows(selected, lines, r.canvas, lineTwo, true))
        return fail("the selection reaches the second line", r.log);
    size_t from = r.log.size();
    key(dpy, "b", "Control_L");
    if (!r.await("text panel: face", from)) return fail("Ctrl+B made nothing bold", r.log);

    // 3. Copied, the caret at the text's end, a space and the paste.
    key(dpy, "c", "Control_L");
    key(dpy, "Down"); // the selection collapses at its end
    const Pixels bold = r.settledCanvas();
    const auto wide = inkColumns(bold, r.canvas, bands[0]);
    if (wide.second - wide.first <= plain.second - plain.first)
        return fail("the bold line is not wider than the plain one", r.log);
    key(dpy, "Down");
    key(dpy, "End");
    if (!typeText(dpy, " ")) return fail("the space cannot be typed");
    const Pixels beforePaste = r.settledCanvas();
    const int lineEnd = inkColumns(beforePaste, r.canvas, lineTwo).second;
    key(dpy, "v", "Control_L");
    const bool pastedInk = awaitArea(
        dpy, r.window, r.canvas.left, r.canvas.top, r.canvas.width, r.canvas.height,
        [&](const Pixels& p) {
            return inkColumns(p, r.canvas, {lineTwo.top, lineTwo.bottom}, lineEnd + 2).first >= 0;
        },
        Clock::now() + std::chrono::seconds(10));
    const Pixels pasted = r.settledCanvas();
    r.save(pasted, "pasted");
    if (!pastedInk) return fail("Ctrl+V pasted nothing after \"Blue dog\"", r.log);
    const auto copy = inkColumns(pasted, r.canvas, {lineTwo.top, lineTwo.bottom}, lineEnd + 2);
    const int copyWidth = copy.second - copy.first, boldWidth = wide.second - wide.first,
              plainWidth = plain.second - plain.first;
    if (std::abs(copyWidth - boldWidth) >= std::abs(copyWidth - plainWidth))
        return fail("the pasted words are not bold: " + std::to_string(copyWidth) +
                        " px wide, bold " + std::to_string(boldWidth) + ", plain " +
                        std::to_string(plainWidth),
                    r.log);
    if (inkBands(pasted, r.canvas).size() != 2) return fail("the paste did not stay on its line", r.log);

    // 4. The paste undone.
    key(dpy, "z", "Control_L");
    const bool undone =
        awaitPicture(dpy, r.window, r.canvas, beforePaste, Clock::now() + std::chrono::seconds(10));
    const Pixels after = r.settledCanvas();
    r.save(after, "undone");
    if (!undone)
        return fail("Ctrl+Z did not take the paste back: " + difference(beforePaste, after, r.canvas),
                    r.log);
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the first line selected by keys and made bold, copied and pasted bold at the "
                "end of the second line, the paste undone\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_typing_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-typing-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return typing(dpy, displayName, argv[1], argv[2], home);
                        });
}
