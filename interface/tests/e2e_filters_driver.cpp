// End-to-end driver of the edit-key filters: the dialog driver's steps
// (e2e_dialog_support.h), and two more:
//   chord:MODIFIER+KEY:TEXT  press a key with a modifier held, by X keysym
//                            names (Control_L is the program's Command key)
//   shot:PATH:               save a screenshot of the window as PNG
//
//   e2e_filters_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/png_frame.h"

#include <vector>

namespace {

using namespace e2e;

bool screenshot(Display* dpy, Window window, const std::string& path) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a)) return false;
    std::vector<uint8_t> pixels;
    for (uint32_t p : windowRGB(dpy, window, 0, 0, a.width, a.height))
        pixels.insert(pixels.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return plat::writeFramePNG(path, pixels.data(), a.width, a.height, size_t(a.width) * 4);
}

bool runOwnStep(Display* dpy, Window window, const std::string& text, int out,
                std::string& output, size_t& from, Clock::time_point deadline) {
    Step step;
    if (!parseStep(text, step)) return false;
    if (step.kind == "shot") {
        if (!screenshot(dpy, window, step.argument)) return fail("no screenshot " + step.argument);
        std::printf("e2e: screenshot %s\n", step.argument.c_str());
        return true;
    }
    const size_t plus = step.argument.find('+');
    if (plus == std::string::npos) return fail("a chord needs MODIFIER+KEY: " + text);
    const KeyCode modifier = keycodeNamed(dpy, step.argument.substr(0, plus));
    const KeyCode key = keycodeNamed(dpy, step.argument.substr(plus + 1));
    if (!modifier || !key) return fail("no keys for " + step.argument);
    tap(dpy, key, modifier);
    return awaitAnswer(text, step, out, output, from, deadline);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: e2e_filters_driver <program> <window title> STEP...");
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = Clock::now() + kTimeout;
    Child xvfb;
    std::string displayName;
    Display* dpy = openXvfb(xvfb, displayName, deadline);
    if (!dpy || !hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, argv[1], {"DISPLAY=" + displayName, "LC_ALL=C.UTF-8"}, output,
                      deadline))
        return 1;
    const Window window = waitForWindow(dpy, argv[2], deadline);
    if (!window) return fail("no window was shown", output);
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    size_t from = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        const bool own = step.rfind("chord:", 0) == 0 || step.rfind("shot:", 0) == 0;
        const bool ok = own ? runOwnStep(dpy, window, step, program.out, output, from, deadline)
                            : runStep(dpy, window, step, program.out, output, from, deadline);
        if (!ok) return 1;
    }
    const bool exited = closeAndAwaitExit(dpy, window, program, output, deadline);
    XCloseDisplay(dpy);
    if (!exited) return 1;
    std::printf("e2e: the filtered fields kept what they allow; exit status 0\n");
    return 0;
}
