// End-to-end driver of the paint screen's buttons and colour picker in the
// program itself, under its own Xvfb, logged in without the dialog:
//
//   e2e_easelbuttons_driver <case> <bundle> <screenshot folder>
//
// pagecounter: the easel opens on a new picture whose page counter reads
//           "Page 1 of 1", its text centred in the plate; after a pencil
//           line saved with Ctrl+S through the save dialog it still reads
//           so (easelbuttons_open.png, easelbuttons_saved.png).
// slideshow: the slide-show button, with the builder behind it, does not
//           look dimmed, and a click on it opens the slide-show builder
//           (easelbuttons_slideshow.png).
// picker:   the colour button opens the picker (easelbuttons_picker.png);
//           a click on red closes it and the swatch and the next line are
//           red (easelbuttons_red.png). Opened again, Escape closes it;
//           opened again, the colour button closes it. After a press at
//           the window's top edge the coaching turn comes and shows no
//           empty box over the tray (easelbuttons_idle.png).
// smallkids: Small Kids Mode chosen from the grown-ups' menu: its undo
//           button takes the last line back and its redo button brings it
//           again (easelbuttons_small.png); leaving the mode keeps the
//           history, so Ctrl+Z still takes the line back.
// Each case ends with Ctrl+Q's question answered ("Quit" on a picture
// saved or unchanged, else "Don't Save") and the program's status 0.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_menubar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;

// Where the pointer rests: the floor, left of the page counter.
constexpr int kRestX = 240, kRestY = 590;
// The page counter's plate, 216 x 44.
constexpr Area kPlate{292, 544, 216, 44};
// The colour button (the swatch) and, on the open picker's palette, a red.
constexpr int kSwatchX = 762, kSwatchY = 84;
constexpr int kRedX = 140, kRedY = 285;
// The palette's place over the canvas, and the top of the tool tray where
// a coaching hint would stand.
constexpr Area kPalette{88, 108, 626, 386};
constexpr Area kTrayTop{0, 40, 300, 110};
// The undo and redo buttons, 56 x 56.
constexpr int kUndoX = 762, kUndoY = 424, kRedoX = 762, kRedoY = 482;
// The dimmed look's fill, and the slide-show button.
constexpr uint32_t kDimFill = 0xE6E6EF;
constexpr Area kSlideShowButton{662, 538, 56, 56};

const std::vector<std::pair<double, double>> kLine = {
    {0.15, 0.3}, {0.3, 0.25}, {0.5, 0.35}, {0.7, 0.25}, {0.85, 0.3}};
const std::vector<std::pair<double, double>> kRedLine = {
    {0.2, 0.7}, {0.4, 0.8}, {0.6, 0.7}, {0.8, 0.8}};

struct Easel {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    fs::path shots;

    void shot(const char* name) { saveWindowPNG(dpy, window, (shots / name).string()); }
    void rest() { moveTo(dpy, window, kRestX, kRestY); }
    Pixels settledAt(const Area& a) {
        return settled(dpy, window, a, Clock::now() + std::chrono::seconds(10));
    }
    // The log from `from` on reaches a line starting with `text`.
    bool logs(const std::string& text, size_t from, int seconds = 15) {
        return !readLine(program.out, text, log, Clock::now() + std::chrono::seconds(seconds),
                         from)
                    .empty();
    }
    bool logged(const std::string& text, size_t from) const {
        return log.find(text, from) != std::string::npos;
    }
};

// A drag through the canvas's fractions; the canvas once settled.
Pixels stroke(Easel& e, const std::vector<std::pair<double, double>>& at) {
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : at)
        points.push_back({e.canvas.x(x), e.canvas.y(y)});
    drag(e.dpy, e.window, points);
    e.rest();
    return e.settledAt(e.canvas);
}

bool isRed(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 170 && g < 110 && b < 110;
}

size_t redCount(const Pixels& p) {
    size_t n = 0;
    for (uint32_t c : p)
        n += isRed(c) ? 1 : 0;
    return n;
}

// The box around the dark text of the plate: its centre, false when the
// plate holds no text.
bool textCentre(const Pixels& plate, double& x, double& y) {
    int left = kPlate.width, right = -1, top = kPlate.height, bottom = -1;
    for (int row = 0; row < kPlate.height; ++row)
        for (int column = 0; column < kPlate.width; ++column) {
            const uint32_t c = plate[size_t(row * kPlate.width + column)];
            // The counter's ink is (10, 50, 60); the plate's dots are bright.
            if ((c >> 16 & 0xFF) > 0x60 || (c >> 8 & 0xFF) > 0x80 || (c & 0xFF) > 0x90) continue;
            left = std::min(left, column), right = std::max(right, column);
            top = std::min(top, row), bottom = std::max(bottom, row);
        }
    if (right < 0) return false;
    x = kPlate.left + (left + right) / 2.0;
    y = kPlate.top + (top + bottom) / 2.0;
    return true;
}

// The page counter of a new picture, and after a save.
bool pageCounter(Easel& e) {
    if (!e.logs("easel: page number ", 0))
        return fail("the easel drew no page counter", e.log), false;
    const std::string line = readLine(e.program.out, "easel: page number ", e.log, Clock::now());
    if (line != "easel: page number \"Page 1 of 1\"")
        return fail("a new picture's counter is not Page 1 of 1: " + line, e.log), false;
    e.rest();
    const Pixels plate = e.settledAt(kPlate);
    e.shot("easelbuttons_open.png");
    double x = 0, y = 0;
    if (!textCentre(plate, x, y)) return fail("the plate shows no page counter", e.log), false;
    const double cx = kPlate.left + kPlate.width / 2.0, cy = kPlate.top + kPlate.height / 2.0;
    std::printf("e2e: page counter centred at %.1f,%.1f in a plate centred at %.1f,%.1f\n", x, y,
                cx, cy);
    if (std::abs(x - cx) > 3 || std::abs(y - cy) > 3)
        return fail("the page counter is not centred in its plate", e.log), false;

    const Pixels line1 = stroke(e, kLine);
    if (whiteCount(line1) + 300 > line1.size()) return fail("the pencil drew no line", e.log), false;
    const size_t from = e.log.size();
    chord(e.dpy, "s");
    if (!e.logs("easel: save dialog for ", from))
        return fail("Ctrl+S showed no save dialog", e.log), false;
    tap(e.dpy, keycodeNamed(e.dpy, "Return"));
    if (!e.logs("easel: saved ", from)) return fail("the save dialog saved nothing", e.log), false;
    e.rest();
    // The dialog gone, the plate reads as it did.
    if (!awaitPicture(e.dpy, e.window, kPlate, plate, Clock::now() + std::chrono::seconds(10))) {
        e.shot("easelbuttons_saved.png");
        return fail("after the save the page counter changed", e.log), false;
    }
    e.shot("easelbuttons_saved.png");
    for (size_t at = e.log.find("easel: page number ", from); at != std::string::npos;
         at = e.log.find("easel: page number ", at + 1))
        if (e.log.compare(at, 33, "easel: page number \"Page 1 of 1\"") != 0)
            return fail("after the save the counter reads otherwise", e.log), false;
    return true;
}

// The slide-show button is live: not dimmed, and it opens the builder.
bool slideShowButton(Easel& e) {
    const Area& b = kSlideShowButton;
    e.settledAt(b);
    // Left of its picture, below the button's shine.
    const uint32_t fill = windowColourAt(e.dpy, e.window, b.x(0.1), b.y(0.62));
    if (fill == kDimFill) {
        e.shot("easelbuttons_slideshow.png");
        return fail("the slide-show button looks dimmed", e.log), false;
    }
    const size_t from = e.log.size();
    moveTo(e.dpy, e.window, b.x(0.5), b.y(0.5));
    click(e.dpy);
    if (!e.logs("builder: open with ", from))
        return fail("the slide-show button did not open the builder", e.log), false;
    e.rest();
    e.shot("easelbuttons_slideshow.png");
    return true;
}

// The picker's palette shows over the canvas, or is gone and the canvas
// under it is `under` again.
bool awaitPicker(Easel& e, bool shown, const Pixels& under) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    if (!shown) return awaitPicture(e.dpy, e.window, kPalette, under, deadline);
    return waitUntil([&] { return isRed(windowColourAt(e.dpy, e.window, kRedX, kRedY)); }, deadline);
}

// The colour button opens the picker: as the pointer comes onto it, or,
// where that does not (after a pick), by a press. (A press once it has
// opened would close it again.)
bool openPicker(Easel& e, const Pixels& under, const char* shot = nullptr) {
    moveTo(e.dpy, e.window, kSwatchX, kSwatchY);
    settled(e.dpy, e.window, kPalette, Clock::now() + std::chrono::seconds(20));
    if (!isRed(windowColourAt(e.dpy, e.window, kRedX, kRedY))) click(e.dpy);
    moveTo(e.dpy, e.window, 400, 300);
    if (!awaitPicker(e, true, under)) {
        e.shot("easelbuttons_picker.png");
        return fail("the colour button does not open the picker", e.log), false;
    }
    // Its eyedropper button comes when the opening has ended.
    settled(e.dpy, e.window, kPalette, Clock::now() + std::chrono::seconds(20));
    if (shot) e.shot(shot);
    return true;
}

// The colour picker closes on a pick, on Escape and on the colour
// button; no empty coaching box shows when the coaching turn comes.
bool colourPicker(Easel& e) {
    e.rest();
    const Pixels under = e.settledAt(kPalette);
    if (!openPicker(e, under, "easelbuttons_picker.png")) return false;
    moveTo(e.dpy, e.window, kRedX, kRedY);
    click(e.dpy);
    if (!awaitPicker(e, false, under)) {
        e.shot("easelbuttons_red.png");
        return fail("a pick on red leaves the picker open", e.log), false;
    }
    if (!isRed(windowColourAt(e.dpy, e.window, kSwatchX, kSwatchY)))
        return fail("the swatch does not show the red picked", e.log), false;
    const Pixels red = stroke(e, kRedLine);
    e.shot("easelbuttons_red.png");
    if (redCount(red) < 200) return fail("the line after the pick is not red", e.log), false;

    const Pixels now = e.settledAt(kPalette);
    if (!openPicker(e, now)) return false;
    tap(e.dpy, keycodeNamed(e.dpy, "Escape"));
    if (!awaitPicker(e, false, now)) return fail("Escape leaves the picker open", e.log), false;
    if (!openPicker(e, now)) return false;
    moveTo(e.dpy, e.window, kSwatchX, kSwatchY);
    click(e.dpy);
    e.rest();
    if (!awaitPicker(e, false, now))
        return fail("the colour button leaves the picker open", e.log), false;
    // No second opening follows the closing press.
    const Pixels closed = e.settledAt(kPalette);
    if (closed != now) return fail("the colour button opened the picker again", e.log), false;

    // A press at the top edge, then the coaching turn after the idle delay.
    const Pixels tray = e.settledAt(kTrayTop);
    const size_t from = e.log.size();
    moveTo(e.dpy, e.window, 400, 1);
    click(e.dpy);
    e.rest();
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    while (readLine(e.program.out, "coach: hint ", e.log,
                    Clock::now() + std::chrono::milliseconds(200), from)
               .empty()) {
        if (shotOf(e.dpy, e.window, kTrayTop) != tray) {
            e.settledAt(kTrayTop);
            e.shot("easelbuttons_idle.png");
            return fail("a box appeared over the top of the tray", e.log), false;
        }
        if (Clock::now() > deadline) return fail("the coaching turn never came", e.log), false;
    }
    // The turn's screen drawn: the tray top as it was.
    const Pixels after = e.settledAt(kTrayTop);
    e.shot("easelbuttons_idle.png");
    if (after != tray) return fail("the coaching turn drew over the tray", e.log), false;
    if (e.logged("coach: hint 0 shown", from))
        return fail("a coaching hint without words was shown", e.log), false;
    return true;
}

// The grown-ups' menu pulled down with the button held and the item below
// `items` items and `separators` separators chosen.
bool chooseGrownUps(Easel& e, int items, int separators) {
    if (!revealBar(e.dpy, e.window, e.log)) return false;
    const std::vector<std::pair<int, int>> titles = titleSpans(e.dpy, e.window, 800);
    if (titles.size() < 2) return fail("the bar shows no grown-ups' menu", e.log), false;
    const int x = (titles[1].first + titles[1].second) / 2;
    const size_t from = e.log.size();
    moveTo(e.dpy, e.window, x, kBarRow);
    button(e.dpy, true);
    if (!e.logs("menus: menu ", from, 5))
        return fail("a press does not pull the grown-ups' menu down", e.log), false;
    moveTo(e.dpy, e.window, x + 30,
           kFirstItemY + items * kItemHeight + separators * kSeparatorHeight);
    button(e.dpy, false);
    return true;
}

// A click at the point, and the canvas shows the picture.
bool clickShows(Easel& e, int x, int y, const Pixels& picture) {
    moveTo(e.dpy, e.window, x, y);
    click(e.dpy);
    e.rest();
    return awaitPicture(e.dpy, e.window, e.canvas, picture,
                        Clock::now() + std::chrono::seconds(10));
}

// Small Kids Mode: its undo and redo buttons, and the history kept.
bool smallKids(Easel& e) {
    e.rest();
    const Pixels before = e.settledAt(e.canvas);
    const Pixels line = stroke(e, kLine);
    if (line == before) return fail("the last line drew nothing", e.log), false;
    size_t from = e.log.size();
    // Small Kids Mode: below About, Copy, Tell Us and Preferences.
    if (!chooseGrownUps(e, 4, 4)) return false;
    if (!e.logs("menus: command 219", from))
        return fail("Small Kids Mode was not chosen", e.log), false;
    e.rest();
    e.settledAt({0, 0, 800, 600});
    e.shot("easelbuttons_small.png");
    if (!clickShows(e, kUndoX, kUndoY, before))
        return fail("the undo button does not take the line back in Small Kids Mode", e.log),
               false;
    if (!clickShows(e, kRedoX, kRedoY, line))
        return fail("the redo button does not bring the line again in Small Kids Mode", e.log),
               false;
    // Out of the mode again: the history is still there.
    from = e.log.size();
    if (!chooseGrownUps(e, 4, 4)) return false;
    if (!e.logs("menus: command 219", from))
        return fail("Small Kids Mode was not left", e.log), false;
    e.rest();
    chord(e.dpy, "z");
    if (!awaitPicture(e.dpy, e.window, e.canvas, before, Clock::now() + std::chrono::seconds(10)))
        return fail("leaving Small Kids Mode lost the history: Ctrl+Z undoes nothing", e.log),
               false;
    return true;
}

int run(Display* dpy, const std::string& displayName, const std::string& which,
        const fs::path& bundle, const fs::path& shots, const fs::path& home) {
    // Each case, and the answer to the quit question its picture wants.
    const struct {
        const char* name;
        bool (*body)(Easel&);
        const char* quit;
    } cases[] = {{"pagecounter", pageCounter, "Quit"},
                 {"slideshow", slideShowButton, "Quit"},
                 {"picker", colourPicker, "Don't Save"},
                 {"smallkids", smallKids, "Don't Save"}};
    const auto* chosen = std::find_if(std::begin(cases), std::end(cases),
                                      [&](const auto& c) { return which == c.name; });
    if (chosen == std::end(cases)) return fail("no case " + which);
    Easel e;
    e.dpy = dpy;
    e.shots = shots;
    fs::create_directories(shots);
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    e.window = startProgram(dpy, displayName, bundle, home, e.program, e.log, deadline);
    if (!e.window) return 1;
    if (!readCanvas(e.program, e.log, e.canvas, deadline))
        return fail("the easel did not open", e.log);
    XSetInputFocus(dpy, e.window, RevertToParent, CurrentTime);
    if (!chosen->body(e)) return 1;
    if (!quitAnswering(dpy, e.window, e.program, e.log, chosen->quit)) return 1;
    std::printf("e2e: %s\n", which.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "easelbuttons", "<case> <bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            if (!hasXTest(dpy)) return 1;
            return run(dpy, displayName, args[0], args[1], args[2], home);
        });
}
