// End-to-end driver of the slide-show builder's scrollers: the steps of the
// dialog drivers (e2e_dialog_support.h), and
//   press:NAME:TEXT     the pointer to the program's "at NAME X Y", the
//                       button pressed there
//   drag:NAME:TEXT      the pointer moved there in small steps, the button
//                       held
//   release:NAME:TEXT   the button let go where the pointer is
//   hold:KEYSYM:TEXT    the key held down; letgo:KEYSYM:TEXT lets it go
//   shot:PATH:TEXT      the window saved as a PNG for a person to look at
//
//   e2e_builder_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

namespace {

using namespace e2e;

int extraStep(Display* dpy, Window window, const Step& step, int out, std::string& output,
              Clock::time_point deadline) {
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    if (step.kind == "release") {
        button(dpy, false);
        return 1;
    }
    if (step.kind == "hold" || step.kind == "letgo") {
        const KeyCode code = keycodeNamed(dpy, step.argument);
        if (!code) return fail("no key " + step.argument), -1;
        XTestFakeKeyEvent(dpy, code, step.kind == "hold" ? True : False, 0);
        XSync(dpy, False);
        return 1;
    }
    const bool press = step.kind == "press", drag = step.kind == "drag";
    if (!press && !drag) return 0;
    int x = 0, y = 0;
    if (!placeOf(step.argument, out, output, deadline, &x, &y)) return -1;
    if (press) {
        moveTo(dpy, window, x, y);
        button(dpy, true);
        return 1;
    }
    // From where the pointer is, in eight steps, as a hand moves.
    int fromX = 0, fromY = 0, rootX = 0, rootY = 0;
    unsigned mask = 0;
    Window root, child;
    XQueryPointer(dpy, window, &root, &child, &rootX, &rootY, &fromX, &fromY, &mask);
    for (int k = 1; k <= 8; ++k)
        moveTo(dpy, window, fromX + (x - fromX) * k / 8, fromY + (y - fromY) * k / 8);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runDialogDriver(argc, argv, {}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: slides were dragged to the front and copied with Shift, Command-Down "
                    "reached the last page and a picture was dragged onto the trash, by X mouse "
                    "and keyboard; exit status 0\n");
    return status;
}
