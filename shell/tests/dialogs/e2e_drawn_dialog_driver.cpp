// End-to-end driver of a drawn dialog and its text scroller: the steps of
// the dialog drivers (e2e_dialog_support.h), and
//   modclick:MOD+NAME:TEXT  a click at "at NAME X Y" with the modifier key
//                           held (Control_L is the program's Command key)
//   wheel:NAME+up|down:TEXT the wheel turned once with the pointer there
//   shot:PATH:TEXT          the window saved as a PNG for a person to look at
//   alertclick:N=LABEL:TEXT a click on button N of the newest skinned alert,
//                           which must say LABEL, where the alert front
//                           end's log says it stands (its "alert: button N
//                           "LABEL" at X,Y" after the newest title line)
//
//   e2e_drawn_dialog_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

namespace {

using namespace e2e;

// The log's lines of a shown alert: its title, then each button.
constexpr const char* kAlertLine = "] alert: ";
constexpr const char* kButtonLine = "] alert: button ";

// Where the log of the newest alert says its button `n` stands, reading on
// until it has said so; false after saying why, also when the button does
// not say `label`.
bool alertButtonAt(const std::string& n, const std::string& label, int out, std::string& output,
                   Clock::time_point deadline, int* x, int* y) {
    // The newest title line: an alert line that is not a button's.
    size_t title = std::string::npos;
    for (size_t at = output.rfind(kAlertLine); at != std::string::npos && title == std::string::npos;
         at = at == 0 ? std::string::npos : output.rfind(kAlertLine, at - 1))
        if (output.compare(at, std::strlen(kButtonLine), kButtonLine) != 0) title = at;
    if (title == std::string::npos) return fail("no alert was logged", output), false;
    const std::string prefix = kButtonLine + n + " ";
    for (;;) {
        const size_t at = output.find(prefix, title);
        const size_t end = at == std::string::npos ? at : output.find('\n', at);
        if (end != std::string::npos) {
            const std::string line = output.substr(at, end - at);
            if (line.find(" \"" + label + "\" at ") == std::string::npos)
                return fail("alert button " + n + " does not say " + label + ": " + line, output),
                       false;
            const size_t place = line.rfind(" at ");
            if (place != std::string::npos && std::sscanf(line.c_str() + place, " at %d,%d", x, y) == 2)
                return true;
            return fail("a malformed alert line: " + line, output), false;
        }
        std::string more;
        if (!readUntil(out, "\n", more, deadline)) break;
        output += more;
    }
    return fail("the alert has no button " + n, output), false;
}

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
            awaitInputTaken(dpy, window);
            return 1;
        }
        const KeyCode modifier = keycodeNamed(dpy, first);
        if (!modifier) return -fail("no key " + first);
        pressKey(dpy, modifier, true);
        click(dpy);
        pressKey(dpy, modifier, false);
        return 1;
    }
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    if (step.kind == "alertclick") {
        const size_t equals = step.argument.find('=');
        if (equals == std::string::npos) return -fail("a malformed step: " + step.argument);
        int x = 0, y = 0;
        if (!alertButtonAt(step.argument.substr(0, equals), step.argument.substr(equals + 1), out, output, deadline, &x, &y)) return -1;
        moveTo(dpy, window, x, y);
        click(dpy);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The alert front end logs its alerts when debugging is on.
    const int status = runDialogDriver(argc, argv, {"DAUBERY_DEBUG=1"}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: the drawn dialog answered clicks, Return and Escape, and its text "
                    "scroller scrolled and selected by X mouse and wheel, and the deleter's alert was "
                    "answered by keys and mouse; exit status 0\n");
    return status;
}
