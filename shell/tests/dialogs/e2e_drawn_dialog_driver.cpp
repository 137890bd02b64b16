// End-to-end driver of a drawn dialog and its text scroller: the steps of
// the dialog drivers (e2e_dialog_support.h), and
//   modclick:MOD+NAME:TEXT  a click at "at NAME X Y" with the modifier key
//                           held (Control_L is the program's Command key)
//   wheel:NAME+up|down:TEXT the wheel turned once with the pointer there
//   shot:PATH:TEXT          the window saved as a PNG for a person to look at
//
//   e2e_drawn_dialog_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

namespace {

using namespace e2e;

// X's wheel buttons.
constexpr unsigned kWheelUp = 4, kWheelDown = 5;

int extraStep(Display* dpy, Window window, const Step& step, int out, std::string& output,
              Clock::time_point deadline) {
    const size_t plus = step.argument.find('+');
    if (step.kind == "modclick" || step.kind == "wheel") {
        if (plus == std::string::npos) return -fail("a malformed step: " + step.argument);
        const std::string first = step.argument.substr(0, plus),
                          second = step.argument.substr(plus + 1);
        const std::string place = step.kind == "wheel" ? first : second;
        int x = 0, y = 0;
        if (!placeOf(place, out, output, deadline, &x, &y)) return -1;
        moveTo(dpy, window, x, y);
        if (step.kind == "wheel") {
            const unsigned b = second == "up" ? kWheelUp : kWheelDown;
            XTestFakeButtonEvent(dpy, b, True, 0);
            XTestFakeButtonEvent(dpy, b, False, 0);
            XSync(dpy, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return 1;
        }
        const KeyCode modifier = keycodeNamed(dpy, first);
        if (!modifier) return -fail("no key " + first);
        XTestFakeKeyEvent(dpy, modifier, True, 0);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        click(dpy);
        XTestFakeKeyEvent(dpy, modifier, False, 0);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return 1;
    }
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runDialogDriver(argc, argv, {}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: the drawn dialog answered clicks, Return and Escape, and its text "
                    "scroller scrolled and selected by X mouse and wheel; exit status 0\n");
    return status;
}
