// End-to-end driver of the log-in dialog's name field, under its own Xvfb,
// in a new home whose preferences leave the log-in dialog on:
//
//   e2e_loginfield_driver <bundle> <screenshot folder>
//
// 1. The field emptied (Ctrl+A, BackSpace) and the log-in button pressed
//    by mouse: the program refuses with its refusal sound (the log says
//    so), the dialog stays (loginfield_empty.png) and no user is made; the
//    quit button ends the program with status 0.
// 2. Started again: a click into the field while it shows the default
//    name selects all of it, so "Mia" typed takes its place
//    (loginfield_typed.png); the log-in button logs Mia in and her folder
//    is made, and none for the default name with her name after it.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace e2e;
using namespace e2e::easel;

// The log-in and quit buttons' centres and a point in the name field,
// right of the default name, on the 800 x 600 stage.
constexpr int kLogInX = 540, kLogInY = 294;
constexpr int kQuitX = 540, kQuitY = 428;
constexpr int kNameX = 620, kNameY = 218;
// The name field, from (440, 196).
constexpr Area kField{440, 196, 200, 44};
// Where the pointer rests away from the buttons.
constexpr int kRestX = 700, kRestY = 560;

struct Dialog {
    Display* dpy = nullptr;
    Window window = 0;
    Child program;
    std::string log;
};

// Starts the program into its log-in dialog, drawn and still; false after
// saying why.
bool startIntoDialog(Dialog& d, const std::string& displayName, const fs::path& bundle,
                     const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    d.window = startProgram(d.dpy, displayName, bundle, home, d.program, d.log, deadline);
    if (!d.window) return false;
    if (!readUntil(d.program.out, "content: RDlgLogin opened", d.log, deadline))
        return fail("the log-in dialog did not open", d.log), false;
    XSetInputFocus(d.dpy, d.window, RevertToParent, CurrentTime);
    moveTo(d.dpy, d.window, kRestX, kRestY);
    // The dialog drawn whole.
    settled(d.dpy, d.window, {0, 0, 800, 600}, Clock::now() + std::chrono::seconds(10));
    return true;
}

bool endsCleanly(Dialog& d, const char* what) {
    const int status = waitForExit(d.program, Clock::now() + std::chrono::seconds(15));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(std::string(what) + " did not end the program with status 0", d.log), false;
    return true;
}

// 1. An empty name is refused with the refusal sound.
bool emptyNameRefused(Display* dpy, const std::string& displayName, const fs::path& bundle,
                      const fs::path& shots, const fs::path& home) {
    Dialog d;
    d.dpy = dpy;
    if (!startIntoDialog(d, displayName, bundle, home)) return false;
    const Pixels shown = shotOf(dpy, d.window, kField);
    tap(dpy, keycodeNamed(dpy, "a"), keycodeNamed(dpy, "Control_L"));
    tap(dpy, keycodeNamed(dpy, "BackSpace"));
    const Pixels emptied = settled(dpy, d.window, kField, Clock::now() + std::chrono::seconds(20));
    if (emptied == shown) return fail("Ctrl+A and BackSpace did not empty the field", d.log), false;
    const size_t from = d.log.size();
    moveTo(dpy, d.window, kLogInX, kLogInY);
    click(dpy);
    moveTo(dpy, d.window, kRestX, kRestY);
    if (readLine(d.program.out, "login: refused", d.log, Clock::now() + std::chrono::seconds(10),
                 from)
            .empty())
        return fail("the log-in button with no name does not say why nothing happens", d.log),
               false;
    saveWindowPNG(dpy, d.window, (shots / "loginfield_empty.png").string());
    if (d.log.find("menus: set 128", from) != std::string::npos)
        return fail("an empty name logged in", d.log), false;
    if (fs::exists(home / "Documents/Daubery/Artists"))
        for (const auto& entry : fs::directory_iterator(home / "Documents/Daubery/Artists"))
            return fail("an empty name made the user " + entry.path().filename().string(), d.log),
                   false;
    moveTo(dpy, d.window, kQuitX, kQuitY);
    click(dpy);
    return endsCleanly(d, "the quit button");
}

// 2. A click on the default name selects it, and "Mia" takes its place.
bool clickAndType(Display* dpy, const std::string& displayName, const fs::path& bundle,
                  const fs::path& shots, const fs::path& home) {
    Dialog d;
    d.dpy = dpy;
    if (!startIntoDialog(d, displayName, bundle, home)) return false;
    moveTo(dpy, d.window, kNameX, kNameY);
    click(dpy);
    moveTo(dpy, d.window, kRestX, kRestY);
    typeLetters(dpy, "Mia");
    settled(dpy, d.window, kField, Clock::now() + std::chrono::seconds(20));
    saveWindowPNG(dpy, d.window, (shots / "loginfield_typed.png").string());
    moveTo(dpy, d.window, kLogInX, kLogInY);
    click(dpy);
    const fs::path artists = home / "Documents/Daubery/Artists";
    if (readLine(d.program.out, "menus: set 128", d.log, Clock::now() + std::chrono::seconds(15))
            .empty())
        return fail("the log-in button did not log in", d.log), false;
    std::string users;
    if (fs::exists(artists))
        for (const auto& entry : fs::directory_iterator(artists))
            users += " \"" + entry.path().filename().string() + "\"";
    if (users != " \"Mia\"")
        return fail("typing after a click on the default name made the users" + users, d.log),
               false;
    return quitAnswering(dpy, d.window, d.program, d.log, "Quit");
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    fs::create_directories(shots);
    if (!emptyNameRefused(dpy, displayName, bundle, shots, home)) return 1;
    if (!clickAndType(dpy, displayName, bundle, shots, home)) return 1;
    std::printf("e2e: an empty name refused; a click on the default name, then Mia, logs Mia in\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "loginfield", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            if (!hasXTest(dpy)) return 1;
            return run(dpy, displayName, args[0], args[1], home);
        },
        true);
}
