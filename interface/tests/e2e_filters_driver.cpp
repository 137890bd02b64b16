// End-to-end driver of the edit-key filters: the dialog driver's steps
// (e2e_dialog_support.h), typed, chorded and clicked into the program's
// filtered fields, and one of its own:
//   shot:PATH:   save a screenshot of the window as PNG
//
//   e2e_filters_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

int main(int argc, char** argv) {
    const auto shot = [](Display* dpy, Window window, const e2e::Step& step, int,
                         std::string&, e2e::Clock::time_point) {
        if (step.kind != "shot") return 0;
        if (e2e::saveWindowPNG(dpy, window, step.argument)) return 1;
        return e2e::fail("no screenshot " + step.argument), -1;
    };
    const int status = e2e::runDialogDriver(argc, argv, {}, nullptr, shot);
    if (status == 0) std::printf("e2e: the filtered fields kept what they allow; exit status 0\n");
    return status;
}
