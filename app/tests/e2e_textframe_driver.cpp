// End-to-end driver of the text edit frame in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_textframe_driver <text frame program> <screenshot folder>
//
// F5 makes the test hook put "Hello there friends" at (60, 80) of the
// canvas, 160 x 40, with its text frame, through the program's own text
// engine (e2e_textframe_app.cpp).
// 1. The frame shows its purple title strip over the text.
// 2. The strip is dragged far upwards: it stops at the canvas's top, the
//    text 10 pixels below; Ctrl+Z.
// 3. The bottom-right corner is dragged in until the text cannot fit: the
//    frame snaps back and the picture is as it was.
// 4. The corner is dragged out: the frame grows; Ctrl+Z.
// 5. A click on the text itself is the text tool's (the easel's tool): the
//    tool hears it at the clicked point and the text stays where it was.
// 6. F5 again lets go of the frames before the picture goes; Ctrl+Q and
//    "Don't Save" (the tool's press counts as work on the picture).
// Screenshots are written into the folder for a person to look at; every
// child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr uint32_t kStrip = 0x5000FF, kHandle = 0x1E6EDC;
// The text on the canvas.
constexpr int kLeft = 60, kTop = 80, kRight = 220, kBottom = 120;

using Run = CanvasSession;

// The dark pixels of the text in the rows from top, between the text's
// left and right.
size_t inkIn(const Run& r, const Pixels& p, int top, int bottom) {
    size_t n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = kLeft + 1; x < kRight - 1; ++x) {
            const uint32_t c = r.at(p, x, y);
            n += (c >> 16 & 0xFF) < 96 && (c >> 8 & 0xFF) < 96 && (c & 0xFF) < 96 ? 1 : 0;
        }
    return n;
}

int textFrame(Display* dpy, const std::string& displayName, const std::string& exe,
              const fs::path& shots, const fs::path& home) {
    Run r;
    if (!r.open(dpy, displayName, exe, home, shots, "textframe")) return 1;
    if (r.canvas.width < 300 || r.canvas.height < 200) return fail("the canvas is too small");

    // 1. The text with its frame and strip.
    const size_t from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(r.program.out, "text ", r.log, Clock::now() + std::chrono::seconds(10), from);
    if (line.find("text ready") == std::string::npos)
        return fail("F5 did not put the text: " + line, r.log);
    const Pixels placed = r.settledCanvas();
    r.save(placed, "placed");
    const int stripX = (kLeft + kRight) / 2, stripY = kTop - 5;
    if (r.at(placed, stripX, stripY) != kStrip) return fail("no title strip", r.log);
    const size_t ink = inkIn(r, placed, kTop, kBottom);
    if (ink < 20) return fail("the text is not shown: " + std::to_string(ink), r.log);

    // 2. Dragged by the strip far past the canvas's top.
    r.dragBy(stripX, stripY, 0, -200);
    const Pixels up = r.settledCanvas();
    r.save(up, "dragged_up");
    if (r.at(up, stripX, 5) != kStrip || r.at(up, stripX, stripY) == kStrip)
        return fail("the strip did not stop at the canvas's top", r.log);
    if (inkIn(r, up, 10, 10 + kBottom - kTop) < ink / 2 || inkIn(r, up, kTop + 12, kBottom) > 0)
        return fail("the text did not follow its strip", r.log);
    if (!r.undoesTo(placed, "move")) return 1;

    // 3. Shrunk until the words cannot fit: refused, back as it was.
    r.dragBy(kRight, kBottom, kLeft + 14 - kRight, kTop + 12 - kBottom);
    const Pixels refused = r.settledCanvas();
    r.save(refused, "refused");
    if (refused != placed)
        return fail("the refused size did not snap back: " + difference(placed, refused, r.canvas),
                    r.log);

    // 4. Grown by the corner.
    r.dragBy(kRight, kBottom, 60, 40);
    const Pixels grown = r.settledCanvas();
    r.save(grown, "grown");
    // The handles' outer edges, which the text inside does not reach.
    if (r.at(grown, kRight + 60 + 4, kBottom + 40 + 4) != kHandle ||
        r.at(grown, kRight + 4, kBottom + 4) == kHandle)
        return fail("the corner did not grow the frame", r.log);
    if (!r.undoesTo(placed, "resize")) return 1;

    // 5. A click on the text goes to the text tool, not to the frame.
    const int textX = (kLeft + kRight) / 2, textY = (kTop + kBottom) / 2;
    const size_t beforeClick = r.log.size();
    r.to(textX, textY);
    button(dpy, true);
    button(dpy, false);
    const std::string heard = readLine(r.program.out, "text tool ", r.log,
                                       Clock::now() + std::chrono::seconds(10), beforeClick);
    int toolX = -1, toolY = -1;
    if (std::sscanf(heard.c_str(), "text tool %d %d", &toolX, &toolY) != 2)
        return fail("the click on the text did not reach the text tool: " + heard, r.log);
    if (toolX != textX || toolY != textY)
        return fail("the text tool heard the click elsewhere: " + heard, r.log);
    const Pixels clicked = r.settledCanvas();
    r.save(clicked, "text_clicked");
    if (clicked != placed)
        return fail("the click on the text changed the picture: " + difference(placed, clicked, r.canvas),
                    r.log);

    // 6. The hook's frames go before the picture does; the tool's press
    // counts as work on the picture, so the program asks to save it.
    const size_t beforeClear = r.log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string cleared = readLine(r.program.out, "text frames", r.log,
                                         Clock::now() + std::chrono::seconds(10), beforeClear);
    if (cleared.find("text frames cleared") == std::string::npos)
        return fail("F5 did not let go of the text's frames: " + cleared, r.log);
    if (!quitAnswering(dpy, r.window, r.program, r.log, "Don't Save"))
        return fail("Ctrl+Q did not end the program with status 0", r.log);
    std::printf("e2e: the text frame's strip stopped at the canvas's top, a size too small for "
                "the text snapped back, a larger one was taken, Ctrl+Z took each back, and a "
                "click on the text reached the text tool\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_textframe_driver <program> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-textframe-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return textFrame(dpy, displayName, argv[1], argv[2], home);
                        });
}
