// End-to-end driver of the colour and texture pickers: the steps of the
// dialog drivers (e2e_dialog_support.h), and
//   press:NAME:TEXT     the pointer to the program's "at NAME X Y", the
//                       button pressed there
//   drag:NAME:TEXT      the pointer moved there with the button held
//   release:NAME:TEXT   moved there and the button let go
//   double:NAME:TEXT    a double click there
//   shot:PATH:TEXT      the window saved as a PNG for a person to look at
//
//   e2e_pickers_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

namespace {

using namespace e2e;

int extraStep(Display* dpy, Window window, const Step& step, int out, std::string& output,
              Clock::time_point deadline) {
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    const bool press = step.kind == "press", drag = step.kind == "drag",
               release = step.kind == "release", twice = step.kind == "double";
    if (!press && !drag && !release && !twice) return 0;
    int x = 0, y = 0;
    if (!placeOf(step.argument, out, output, deadline, &x, &y)) return -1;
    if (drag) {
        // In small steps, as a hand moves.
        for (int k = 1; k <= 4; ++k) moveTo(dpy, window, x - (4 - k) * 3, y);
        return 1;
    }
    moveTo(dpy, window, x, y);
    if (press) button(dpy, true);
    if (release) button(dpy, false);
    if (twice) {
        click(dpy);
        click(dpy);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runDialogDriver(argc, argv, {}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: the colour picker opened, took a swatch, a drag and the eyedropper, and "
                    "the texture picker took a double click, by X mouse and keyboard; exit "
                    "status 0\n");
    return status;
}
