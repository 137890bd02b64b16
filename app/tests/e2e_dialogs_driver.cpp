// End-to-end driver of the small drawn dialogs, under its own Xvfb, with the
// program (e2e_dialogs_app.cpp) in a new home that logs in without the
// log-in dialog:
//
//   e2e_dialogs_driver <program> <window title> STEP...
//
// The steps of the dialog drivers (e2e_dialog_support.h), and
//   shot:PATH:TEXT   the window saved as a PNG for a person to look at.

#include "app/tests/e2e_program.h"
#include "framework/tests/dialogs/e2e_dialog_support.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace e2e;

int extraStep(Display* dpy, Window window, const Step& step, int, std::string& output,
              Clock::time_point) {
    if (step.kind == "shot") return saveShotStep(dpy, window, step.argument, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string home = "/tmp/daubery-dialogs-XXXXXX";
    if (!mkdtemp(home.data())) return fail("no temporary folder");
    if (!writeLoginlessPreferences(home)) return fail("cannot write the preferences");
    // The program's environment but its display, which the steps' Xvfb gives.
    std::vector<std::string> env;
    for (std::string& v : programEnvironment("", home))
        if (v.rfind("DISPLAY=", 0) != 0) env.push_back(std::move(v));
    const int status = runDialogDriver(argc, argv, env, nullptr, extraStep);
    std::error_code error;
    std::filesystem::remove_all(home, error);
    if (status == 0)
        std::printf("e2e: the sound name, page name, background colour, flatten and alphabet "
                    "dialogs were typed into and answered by X keyboard and mouse; exit status 0\n");
    return status;
}
