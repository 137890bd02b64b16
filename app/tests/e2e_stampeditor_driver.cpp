// End-to-end driver of the stamp editor in the program itself, under its
// own Xvfb, with "Loginless" set:
//
//   e2e_stampeditor_driver <stamp editor program> <screenshot folder>
//
// F5 makes the test hook open the editor on an 8 x 8 stamp, its left half
// red and its right half empty (e2e_stampeditor_app.cpp). By mouse the
// driver picks blue from the paint box and paints a cell and a drag of
// cells, fills the empty part yellow, takes the fill back with Undo and
// fills again, mirrors and turns the stamp, each checked on the grid
// against the same steps worked out here; reverts to the stamp as it
// came, paints two cells and presses Done: the stamp the
// panel is given equals the expected pixels. Screenshots of the editor
// (stampeditor_*.png) are written into the folder for a person to look at.

#include "platform/core/PropertyList.h"

#include "app/tests/e2e_tool_steps.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kSide = 8;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x1C7ED6, kYellow = 0xFCC419;
// Where the editor's parts lie on the 800 x 600 screen (content/art/stampeditor.art).
constexpr std::pair<int, int> kPaint{106, 495}, kFill{210, 495}, kUndo{314, 495}, kMirror{568, 425},
    kRotate{692, 425}, kRevert{568, 481}, kDone{692, 537};
// A pot of the paint box (at 510, 215): column and row.
std::pair<int, int> pot(int column, int row) {
    return {510 + 5 + 30 * column + 13, 215 + 17 + 29 * row + 12};
}
const Area kEditor{30, 30, 740, 540};

using Square = std::vector<uint32_t>; // RRGGBB, row after row

struct Run {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas, grid;
    fs::path shots;

    void press(std::pair<int, int> at) const {
        moveTo(dpy, window, at.first, at.second);
        // (A button's press and release looks play before its click
        // counts: the click is taken once they have.)
        click(dpy);
    }
    std::pair<int, int> cell(int column, int row) const {
        const int size = grid.width / kSide;
        return {grid.left + column * size + size / 2, grid.top + row * size + size / 2};
    }
    void rest() const { moveTo(dpy, window, 790, 590); }
};

bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
}

// The colour in the middle of each cell of the grid as it shows now.
Square shownCells(const Run& r) {
    const Pixels p = shotOf(r.dpy, r.window, r.grid);
    Square out;
    const int size = r.grid.width / kSide;
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            out.push_back(p[size_t(row * size + size / 2) * size_t(r.grid.width) +
                            size_t(column * size + size / 2)]);
    return out;
}

std::string text(const Square& s) {
    std::ostringstream out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i % kSide == 0) out << "\n ";
        char word[8];
        std::snprintf(word, sizeof word, " %06X", s[i]);
        out << word;
    }
    return out.str();
}

// Waits until the grid shows the square; a screenshot of the editor
// either way.
bool showsSquare(Run& r, const Square& want, const std::string& name) {
    r.rest();
    Square shown;
    const bool same = waitUntil(
        [&] {
            shown = shownCells(r);
            bool alike = shown.size() == want.size();
            for (size_t i = 0; alike && i < want.size(); ++i)
                alike = near(shown[i], want[i]);
            return alike;
        },
        Clock::now() + std::chrono::seconds(10));
    savePixels(shotOf(r.dpy, r.window, kEditor), kEditor,
               r.shots / ("stampeditor_" + name + ".png"));
    if (!same)
        return fail("after " + name + " the grid shows" + text(shown) + "\ninstead of" + text(want),
                    r.log),
               false;
    return true;
}

Square fixture() {
    Square s;
    for (int i = 0; i < kSide * kSide; ++i)
        s.push_back(i % kSide < kSide / 2 ? kRed : kWhite);
    return s;
}

// The same steps on the square: a mirror left to right and a quarter turn
// clockwise (row r, column c goes to row c, column n - 1 - r).
Square mirrored(const Square& s) {
    Square out(s.size());
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            out[size_t(r * kSide + kSide - 1 - c)] = s[size_t(r * kSide + c)];
    return out;
}
Square turned(const Square& s) {
    Square out(s.size());
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            out[size_t(c * kSide + kSide - 1 - r)] = s[size_t(r * kSide + c)];
    return out;
}

int editor(Display* dpy, const std::string& displayName, const std::string& exe,
           const fs::path& shots, const fs::path& home) {
    Run r;
    r.dpy = dpy;
    r.shots = shots;
    if (!openEasel(dpy, displayName, exe, home, r.program, r.log, r.window, r.canvas)) return 1;
    const size_t from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line = readLine(r.program.out, "editor: open, grid ", r.log,
                                      Clock::now() + std::chrono::seconds(10), from);
    int side = 0;
    if (line.empty() ||
        std::sscanf(line.c_str(), "editor: open, grid %d,%d %dx%d, side %d", &r.grid.left,
                    &r.grid.top, &r.grid.width, &r.grid.height, &side) != 5 ||
        side != kSide || r.grid.width < kSide * 8)
        return fail("F5 did not open the stamp editor: " + line, r.log);

    Square want = fixture();
    if (!showsSquare(r, want, "open")) return 1;

    // Blue from the paint box; a cell, then a drag along the seventh row.
    r.press(pot(4, 2));
    r.press(r.cell(6, 1));
    want[1 * kSide + 6] = kBlue;
    drag(dpy, r.window, {r.cell(5, 6), r.cell(6, 6), r.cell(7, 6)});
    for (int c : {5, 6, 7})
        want[6 * kSide + c] = kBlue;
    if (!showsSquare(r, want, "painted")) return 1;

    // Fill: yellow poured into the empty part reaches every empty cell.
    r.press(kFill);
    r.press(pot(2, 2));
    r.press(r.cell(7, 0));
    const Square painted = want;
    for (uint32_t& p : want)
        if (p == kWhite) p = kYellow;
    if (!showsSquare(r, want, "filled")) return 1;
    // Undo takes the fill back; the same press fills again.
    r.press(kUndo);
    if (!showsSquare(r, painted, "undone")) return 1;
    r.press(r.cell(7, 0));
    if (!showsSquare(r, want, "filled_again")) return 1;

    r.press(kMirror);
    want = mirrored(want);
    if (!showsSquare(r, want, "mirrored")) return 1;
    r.press(kRotate);
    want = turned(want);
    if (!showsSquare(r, want, "turned")) return 1;

    // Revert gives the stamp as it came; two yellow cells, then Done.
    r.press(kRevert);
    want = fixture();
    if (!showsSquare(r, want, "reverted")) return 1;
    r.press(kPaint);
    r.press(r.cell(0, 0));
    r.press(r.cell(5, 5));
    want[0] = kYellow;
    want[5 * kSide + 5] = kYellow;
    if (!showsSquare(r, want, "done")) return 1;
    const size_t before = r.log.size();
    r.press(kDone);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    const std::string stored = readLine(r.program.out, "stamp: stored ", r.log, deadline, before);
    if (stored.find("stamp: stored 1 0") == std::string::npos)
        return fail("Done did not change the stamp in place: " + stored, r.log);
    const std::string pixels = readLine(r.program.out, "stamp: pixels", r.log, deadline, before);
    std::string expected = "stamp: pixels";
    for (uint32_t p : want) {
        char word[8];
        std::snprintf(word, sizeof word, "%06X", p);
        expected += p == kWhite ? std::string(" -") : std::string(" ") + word;
    }
    if (pixels.rfind(expected, 0) != 0)
        return fail("the edited stamp is\n" + pixels + "\ninstead of\n" + expected, r.log);
    if (readLine(r.program.out, "editor: closed", r.log, deadline, before).empty())
        return fail("Done did not close the editor", r.log);
    r.rest();
    savePixels(settled(dpy, r.window, kEditor, Clock::now() + std::chrono::seconds(10)), kEditor,
               shots / "stampeditor_closed.png");

    if (!closeProgram(dpy, r.window, r.program, r.log, Clock::now() + std::chrono::seconds(20)))
        return 1;
    std::printf("e2e: the stamp editor painted, filled, mirrored, turned and reverted by mouse, "
                "and Done gave the panel the expected stamp\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "stampeditor", "<stamp editor program> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return editor(dpy, displayName, args[0], args[1], home);
        });
}
