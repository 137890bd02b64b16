// End-to-end driver of the main window's input dispatch: the steps of the
// dialog drivers (e2e_dialog_support.h), and
//   double:NAME:TEXT   two presses in a row at the program's "at NAME X Y"
//   chord:KEYSYM:TEXT  the key with Control (the command key) held
//   shot:PATH@X,Y=RRGGBB:TEXT
//                      the window saved as a PNG for a person to look at,
//                      once it shows that colour at that point
//
//   e2e_input_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/png_frame.h"

namespace {

using namespace e2e;

int extraStep(Display* dpy, Window window, const Step& step, int out, std::string& output,
               Clock::time_point deadline) {
    if (step.kind == "double") {
        int x = 0, y = 0;
        if (!placeOf(step.argument, out, output, deadline, &x, &y)) return -1;
        // Far enough from any earlier press not to make a triple click.
        awaitDoubleClickTimePassed();
        moveTo(dpy, window, x, y);
        click(dpy);
        click(dpy);
        return 1;
    }
    if (step.kind == "chord") {
        tap(dpy, keycodeNamed(dpy, step.argument), keycodeNamed(dpy, "Control_L"));
        return 1;
    }
    if (step.kind == "shot") {
        // PATH@X,Y=RRGGBB: saved once the window shows that colour there (the
        // program puts its screen up a moment after it changed it).
        const size_t atSign = step.argument.rfind('@');
        const std::string path = step.argument.substr(0, atSign);
        int x = 0, y = 0;
        unsigned want = 0;
        if (atSign == std::string::npos ||
            std::sscanf(step.argument.c_str() + atSign + 1, "%d,%d=%x", &x, &y, &want) != 3)
            return -fail("a malformed shot: " + step.argument);
        XWindowAttributes a;
        XGetWindowAttributes(dpy, window, &a);
        std::vector<uint32_t> rgb;
        if (!awaitArea(
                dpy, window, 0, 0, a.width, a.height,
                [&](const std::vector<uint32_t>& p) {
                    return x < a.width && y < a.height && p[size_t(y) * size_t(a.width) + size_t(x)] == want;
                },
                deadline, &rgb))
            return -fail("the window never showed " + step.argument, output);
        std::vector<uint8_t> argb;
        for (uint32_t p : rgb)
            argb.insert(argb.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        plat::writeFramePNG(path, argb.data(), a.width, a.height, size_t(a.width) * 4);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int status = runDialogDriver(argc, argv, {}, nullptr, extraStep);
    if (status == 0)
        std::printf("e2e: presses, double clicks, keys and typed text reached the input objects "
                    "in order; Control alone showed and hid the menu bar; exit status 0\n");
    return status;
}
