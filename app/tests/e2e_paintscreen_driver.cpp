// End-to-end driver of the paint screen in the program itself, under its
// own Xvfb, in a new home whose preferences leave the log-in dialog on:
//
//   e2e_paintscreen_driver <bundle> <screenshot folder>
//
// 1. A new child logs in: her name typed over the default one, the log-in
//    button pressed by mouse. The easel opens with its canvas, tool
//    buttons, swatch and page number (paintscreen_open.png).
// 2. The pencil, chosen at open, paints a line across the canvas
//    (paintscreen_pencil.png).
// 3. A click on the tray's eraser button chooses it (its chosen look), and
//    a drag across the line rubs part of it out (paintscreen_erased.png).
// 4. A click on the pencil button chooses the pencil again, and it paints
//    a second line (paintscreen_again.png).
// 5. Ctrl+Q on the changed picture asks with three answers, Save, Cancel
//    and Don't Save (paintscreen_question.png); "Don't Save" ends the
//    program with status 0.
// Every change the tools make stays inside the canvas: the screen outside
// it is the same before and after each stroke.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;

// The log-in button's centre on the stage.
constexpr int kLogInX = 540, kLogInY = 294;
// The tray's buttons, 44 x 44: the pencil at (8, 56), the eraser at
// (52, 56).
constexpr int kPencilX = 30, kPencilY = 78;
constexpr int kEraserX = 74, kEraserY = 78;
// Where the pointer rests between strokes: the floor, left of the page
// number.
constexpr int kRestX = 240, kRestY = 590;

const std::vector<std::pair<double, double>> kLine = {
    {0.15, 0.4}, {0.3, 0.35}, {0.5, 0.45}, {0.7, 0.35}, {0.85, 0.4}};
const std::vector<std::pair<double, double>> kAcross = {
    {0.5, 0.2}, {0.5, 0.35}, {0.52, 0.5}, {0.52, 0.65}};
const std::vector<std::pair<double, double>> kSecondLine = {
    {0.2, 0.75}, {0.4, 0.8}, {0.6, 0.72}, {0.8, 0.8}};

struct Screen {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    fs::path shots;
};

// The stage outside the canvas: the bands above, left of and below it
// (the board on its right holds the undo and redo buttons, which wake up
// after a stroke).
Pixels outsideCanvas(Screen& s) {
    const Area& c = s.canvas;
    const Area bands[] = {{0, 0, 800, c.top},
                          {0, c.top, c.left, c.height},
                          {0, c.top + c.height, 800, 600 - c.top - c.height}};
    Pixels p;
    for (const Area& band : bands) {
        const Pixels part = shotOf(s.dpy, s.window, band);
        p.insert(p.end(), part.begin(), part.end());
    }
    return p;
}

// A drag through the canvas's fractions, the pointer back at rest, the
// canvas once it has settled (saved as `name`); false when the screen
// outside the canvas changed.
bool stroke(Screen& s, const std::vector<std::pair<double, double>>& at, const char* name,
            Pixels& canvas) {
    const Pixels before = outsideCanvas(s);
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : at)
        points.push_back({s.canvas.x(x), s.canvas.y(y)});
    drag(s.dpy, s.window, points);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    canvas = settled(s.dpy, s.window, s.canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(canvas, s.canvas, s.shots / name);
    if (outsideCanvas(s) != before)
        return fail(std::string("the stroke of ") + name + " changed the screen outside the canvas",
                    s.log),
               false;
    return true;
}

// A click on a tray button, which then wears its chosen look.
bool choose(Screen& s, int x, int y, const char* name) {
    const Area button{x - 22, y - 22, 44, 44};
    moveTo(s.dpy, s.window, x, y);
    const Pixels before = settled(s.dpy, s.window, button, Clock::now() + std::chrono::seconds(20));
    click(s.dpy);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    const Pixels after = settled(s.dpy, s.window, button, Clock::now() + std::chrono::seconds(10));
    if (after == before)
        return fail(std::string("the ") + name + " button does not look chosen", s.log), false;
    return true;
}

int paintScreen(Display* dpy, const std::string& displayName, const fs::path& bundle,
                const fs::path& shots, const fs::path& home) {
    Screen s;
    s.dpy = dpy;
    s.shots = shots;
    fs::create_directories(shots);
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    s.window = startProgram(dpy, displayName, bundle, home, s.program, s.log, deadline);
    if (!s.window) return 1;
    if (!readUntil(s.program.out, "content: RDlgLogin opened", s.log, deadline))
        return fail("the log-in dialog did not open", s.log);

    // 1. A new child logs in.
    typeLetters(dpy, "Poppy");
    moveTo(dpy, s.window, kLogInX, kLogInY);
    click(dpy);
    if (!readCanvas(s.program, s.log, s.canvas, deadline))
        return fail("the easel did not open after the log-in", s.log);
    moveTo(dpy, s.window, kRestX, kRestY);
    saveSettledWindowPNG(dpy, s.window, (shots / "paintscreen_open.png").string());
    const Pixels blank = settled(dpy, s.window, s.canvas, Clock::now() + std::chrono::seconds(20));
    if (blank.empty() || whiteCount(blank) != blank.size())
        return fail("the canvas is not white at open", s.log);

    // 2. The pencil chosen at open.
    Pixels line;
    if (!stroke(s, kLine, "paintscreen_pencil.png", line)) return 1;
    if (whiteCount(line) + 300 > line.size()) return fail("the pencil drew no line", s.log);

    // 3. The eraser by its button.
    if (!choose(s, kEraserX, kEraserY, "eraser")) return 1;
    Pixels erased;
    if (!stroke(s, kAcross, "paintscreen_erased.png", erased)) return 1;
    if (whiteCount(erased) <= whiteCount(line)) return fail("the eraser rubbed nothing out", s.log);

    // 4. The pencil again.
    if (!choose(s, kPencilX, kPencilY, "pencil")) return 1;
    Pixels again;
    if (!stroke(s, kSecondLine, "paintscreen_again.png", again)) return 1;
    if (whiteCount(again) + 300 > whiteCount(erased))
        return fail("the pencil chosen again drew no line", s.log);

    // (A colour picked from the swatch and the stickers button's alert
    // with the stickers library missing go here.)

    // 5. Ctrl+Q asks with three answers; "Don't Save" ends the program.
    const size_t asked = s.log.size();
    chord(dpy, "q");
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(s.program, s.log, "Don't Save", x, y, labels,
                         Clock::now() + std::chrono::seconds(10), asked))
        return fail("Ctrl+Q did not ask about the changed picture (buttons: " + labels + ")",
                    s.log);
    if (labels != "Save, Cancel, Don't Save")
        return fail("the question's answers are " + labels, s.log);
    saveSettledWindowPNG(dpy, s.window, (shots / "paintscreen_question.png").string());
    moveTo(dpy, s.window, x, y);
    click(dpy);
    const int status = waitForExit(s.program, Clock::now() + std::chrono::seconds(10));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("\"Don't Save\" did not end the program with status 0", s.log);
    std::printf("e2e: logged in, painted, erased, painted again and quit without saving\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "paintscreen", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return paintScreen(dpy, displayName, args[0], args[1], home);
        }, true);
}
