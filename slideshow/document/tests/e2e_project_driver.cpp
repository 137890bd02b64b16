// End-to-end driver of a slide show made from the easel, in the program
// itself under its own Xvfb:
//
//   e2e_project_driver <bundle> <screenshot folder>
//
// 1. The child paints a stroke and chooses "Add This Picture to the Slide
//    Show" (Shift+Ctrl+A); paints another and adds it too.
// 2. Ctrl+Q: the question about the slide show is answered with Save, the
//    save dialog's proposed name taken with Return, and Quit ends the
//    program.
// 3. The project file in her slide-show folder holds two pages, with the
//    default transitions (effect 4, sound 4, seven seconds).
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr auto kWait = std::chrono::seconds(20);

void addToSlideShow(Display* dpy) {
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    XTestFakeKeyEvent(dpy, shift, True, 0);
    chord(dpy, "a");
    XTestFakeKeyEvent(dpy, shift, False, 0);
    XSync(dpy, False);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);
    for (int picture = 1; picture <= 2; ++picture) {
        const Pixels before = settled(dpy, window, canvas, Clock::now() + kWait);
        const int y = canvas.y(0.2 * picture);
        drag(dpy, window, {{canvas.x(0.2), y}, {canvas.x(0.4), y + 10}, {canvas.x(0.6), y}});
        moveTo(dpy, window, kRestX, kRestY);
        if (!awaitChange(dpy, window, canvas, before, Clock::now() + kWait))
            return fail("the stroke did not show", log);
        const size_t from = log.size();
        addToSlideShow(dpy);
        const std::string added = readLine(child.out, "slide show: ", log, Clock::now() + kWait, from);
        if (added.find(", " + std::to_string(picture) + " slides") == std::string::npos)
            return fail("Shift+Ctrl+A did not add picture " + std::to_string(picture) + ": " + added,
                        log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "project_two_slides.png").string());

    // 2. Ctrl+Q asks about the slide show: Save, and the save dialog's
    // name as it is proposed (Return).
    const size_t quitAt = log.size();
    chord(dpy, "q");
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(child, log, "Save", x, y, labels, Clock::now() + kWait, quitAt) ||
        log.find("alert: Save your slide show?", quitAt) == std::string::npos)
        return fail("Ctrl+Q did not ask about the slide show (" + labels + ")", log);
    moveTo(dpy, window, x, y);
    click(dpy);
    const std::string dialog =
        readLine(child.out, "easel: save dialog for ", log, Clock::now() + kWait, quitAt);
    if (dialog.empty()) return fail("Save showed no save dialog", log);
    saveSettledWindowPNG(dpy, window, (shots / "project_save_dialog.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved =
        readLine(child.out, "slide show: saved ", log, Clock::now() + kWait, quitAt);
    if (saved.find("(0)") == std::string::npos) return fail("the slide show was not saved", log);
    // Then the program asks whether to stop now: Quit.
    const size_t savedAt = log.find(saved, quitAt);
    labels.clear();
    if (!findAlertButton(child, log, "Quit", x, y, labels, Clock::now() + kWait, savedAt))
        return fail("no Quit after saving (" + labels + ")", log);
    moveTo(dpy, window, x, y);
    click(dpy);
    const int status = waitForExit(child, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end after saving (status " + std::to_string(status) + ")",
                    log);

    // 3. The project in her slide-show folder: two pages with the default
    // transitions.
    const std::string path = saved.substr(std::string("slide show: saved ").size(),
                                          saved.find(" with ") - std::string("slide show: saved ").size());
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string project = text.str();
    if (path.find("/Slide Shows/") == std::string::npos || !path.ends_with(".dbp"))
        return fail("the project is not in the slide-show folder: " + path, log);
    if (project.find("Page_highnumber=2\r") == std::string::npos)
        return fail("the project does not hold two pages:\n" + project, log);
    for (const char* entry : {"Page1=", "Page2="}) {
        const size_t at = project.find(entry);
        if (at == std::string::npos) return fail(std::string("no ") + entry, log);
        const std::string line = project.substr(at, project.find('\r', at) - at);
        if (line.find(".dbx,1,1,7,0,4,4,0,7.0,4,4") == std::string::npos)
            return fail("not the default transitions: " + line, log);
        const std::string picture = line.substr(6, line.find(",") - 6);
        if (!fs::exists(picture)) return fail("the slide's picture is missing: " + picture, log);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_project_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-project-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     });
    if (result == 0)
        std::printf("e2e: two painted pictures added to the slide show make a project of two "
                    "slides\n");
    return result;
}
