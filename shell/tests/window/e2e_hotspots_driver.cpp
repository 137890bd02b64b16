// End-to-end driver of the hot spots, buttons and popups: the steps of the
// dialog drivers (e2e_dialog_support.h), and
//   move:NAME:TEXT     the pointer to the program's "at NAME X Y"
//   cursor:X,Y:TEXT    waits until the display's cursor, read back through
//                      XFixes, is a 32 x 32 picture with its hot spot at
//                      (X, Y): the program's pointing hand is (11, 2), its
//                      arrow (3, 2)
//   shot:PATH:TEXT     the window saved as a PNG for a person to look at
//
//   e2e_hotspots_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include "platform/display/tests/e2e_cursor.h"

namespace {

using namespace e2e;

constexpr int kCursorSide = 32;

int extraStep(Display* dpy, Window window, const Step& step, int out, std::string& output,
              Clock::time_point deadline) {
    if (step.kind == "move") {
        int x = 0, y = 0;
        if (!placeOf(step.argument, out, output, deadline, &x, &y)) return -1;
        moveTo(dpy, window, x, y);
        return 1;
    }
    if (step.kind == "cursor") {
        int x = 0, y = 0;
        if (std::sscanf(step.argument.c_str(), "%d,%d", &x, &y) != 2)
            return -fail("a malformed cursor step: " + step.argument);
        const std::string want = std::to_string(kCursorSide) + " x " + std::to_string(kCursorSide) +
                                 " at " + step.argument;
        if (!waitUntil([&] { return cursorLook(dpy) == want; }, deadline))
            return -fail("the cursor is " + cursorLook(dpy) + ", not " + want, output);
        std::printf("e2e: the cursor has its hot spot at %s\n", step.argument.c_str());
        return 1;
    }
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runDialogDriver(argc, argv, {}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: hover, cursors, the push button's looks, radio buttons, the toggle, "
                    "bare hot spots and the popup worked by X mouse; exit status 0\n");
    return status;
}
