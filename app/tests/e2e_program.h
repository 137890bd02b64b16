#pragma once
// What the end-to-end drivers of the program itself share: the program's
// environment in a temporary home folder, its start up to its window, and
// its end by the close box.

#include "platform/display/tests/e2e_support.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {

// X errors (a window gone while it is looked at) are not the driver's end.
inline int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The desktop's openers as stand-ins in `home`/bin, first on the
// program's PATH: each writes its arguments, one a line, to
// `home`/<name>.args and ends with 0, so that nothing the program opens
// (a finished movie, a new mail) starts a real application.
inline bool writeDesktopStandIns(const std::filesystem::path& home) {
    std::error_code error;
    std::filesystem::create_directories(home / "bin", error);
    for (const char* name : {"xdg-open", "xdg-email"}) {
        const std::filesystem::path script = home / "bin" / name;
        FILE* out = std::fopen(script.c_str(), "w");
        if (!out) return false;
        std::fprintf(out, "#!/bin/sh\nprintf '%%s\\n' \"$@\" > \"%s/%s.args.part\"\n"
                          "mv \"%s/%s.args.part\" \"%s/%s.args\"\n",
                     home.c_str(), name, home.c_str(), name, home.c_str(), name);
        std::fclose(out);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all, error);
        if (error) return false;
    }
    return true;
}

// The debug log on, the null sound device, the home and XDG folders in
// `home`, and the desktop's stand-ins first on the PATH. The sound server's
// client (which the speech engine starts) keeps its runtime folder in
// `home` too: in a home of its own it would make a new one in the
// temporary folder for every run.
inline std::vector<std::string> programEnvironment(const std::string& display,
                                                   const std::filesystem::path& home) {
    return {"DISPLAY=" + display,
            "PATH=" + (home / "bin").string() + ":/usr/local/bin:/usr/bin:/bin",
            "DAUBERY_DEBUG=1",
            "DAUBERY_AUDIO=null",
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_STATE_HOME=" + (home / "state").string(),
            "PULSE_RUNTIME_PATH=" + (home / "pulse").string()};
}

// The program's global preferences in `home` set to log in without the
// log-in dialog, under the computer's account, as a family may set it up.
inline bool writeLoginlessPreferences(const std::filesystem::path& home) {
    const std::filesystem::path folder = home / "config/daubery";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / "org.daubery.Daubery.plist", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>Loginless</key>\n\t<integer>1</integer>\n"
           "</dict>\n</plist>\n";
    return bool(out.flush());
}

// A copy of the bundle at `copy` (hard links where the file system allows)
// without its installed library folder `kind` (Resources/Library/<kind>);
// false after a failure (reported).
inline bool copyBundleWithoutLibrary(const std::filesystem::path& bundle,
                                     const std::filesystem::path& copy, const std::string& kind) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(copy.parent_path());
    fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             error);
    if (error) fs::copy(bundle, copy, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the bundle: " + error.message()), false;
    // The folder goes with the libraries in it (the copy's hard links only).
    if (fs::remove_all(copy / "Contents/Resources/Library" / kind, error) == 0 || error)
        return fail("the bundle has no installed " + kind + " library to take away"), false;
    return true;
}

// Types the text by keyboard: letters (capitals with Shift) and the keys
// named by the characters.
inline void typeLetters(Display* dpy, const std::string& text) {
    const KeyCode shift = keycodeNamed(dpy, "Shift_L");
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        const std::string name(1, upper ? char(c - 'A' + 'a') : c);
        tap(dpy, keycodeNamed(dpy, name), upper ? shift : 0);
    }
}

// Starts the program of the bundle (with the arguments, and the "NAME=value"
// entries of `extraEnvironment` added to its environment) and waits for its
// start and its window "Daubery"; the window, or 0 after a failure
// (reported).
inline Window startProgram(Display* dpy, const std::string& displayName,
                           const std::filesystem::path& bundle, const std::filesystem::path& home,
                           Child& program, std::string& log, Clock::time_point deadline,
                           const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> argv = {(bundle / "Contents/MacOS/daubery").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = programEnvironment(displayName, home);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    if (!spawn(program, argv, environment, STDERR_FILENO))
        return fail("cannot start the program"), Window(0);
    if (!readUntil(program.out, "start-up: the start\n", log, deadline))
        return fail("the program did not start", log), Window(0);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) fail("no window was shown", log);
    return window;
}

// A quit asked for since the log was `from` long: when the paint screen
// asks whether to stop, its "Quit" is clicked where the log says that
// button stands. The program's status, -1 when it did not end by the
// deadline.
inline int awaitQuit(Display* dpy, Window window, Child& program, std::string& log, size_t from,
                     Clock::time_point deadline) {
    const std::string asked = "alert: button 1 \"Quit\" at ";
    int status = -1;
    bool ended = false;
    waitUntil(
        [&] {
            ended = waitpid(program.pid, &status, WNOHANG) != 0;
            if (ended) return true;
            drainOutput(program.out, log);
            const size_t at = log.find(asked, from);
            return at != std::string::npos && log.find('\n', at) != std::string::npos;
        },
        deadline);
    if (ended) {
        program.pid = -1;
        return status;
    }
    const std::string line = readLine(program.out, asked, log, deadline, from);
    int x = 0, y = 0;
    if (!line.empty() && std::sscanf(line.c_str() + line.find(" at "), " at %d,%d", &x, &y) == 2) {
        moveTo(dpy, window, x, y);
        click(dpy);
    }
    return waitForExit(program, deadline);
}

// Closes the window by its close box and waits for the program to end with
// status 0 (awaitQuit), its log read to the end; false after a failure
// (reported).
inline bool closeProgram(Display* dpy, Window window, Child& program, std::string& log,
                         Clock::time_point deadline) {
    const size_t from = log.size();
    requestClose(dpy, window);
    const int status = awaitQuit(dpy, window, program, log, from, deadline);
    readUntil(program.out, "shutdown: the program's fonts\n", log,
              Clock::now() + std::chrono::seconds(2));
    if (status == -1) return fail("the program did not quit", log), false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not exit with status 0", log), false;
    return true;
}

// Runs `body` (display, display name, home folder) under an Xvfb of its own
// in a new temporary home folder made from `pattern` ("/tmp/x-XXXXXX"),
// which goes afterwards; the body's result, 1 when Xvfb cannot be had.
// Unless `withLogin`, the home's program logs in without the dialog.
template <class Body> int runUnderXvfb(const char* pattern, Body body, bool withLogin = false) {
    std::string home = pattern;
    if (!mkdtemp(home.data())) return fail("no temporary folder");
    if (!writeDesktopStandIns(home)) return fail("cannot write the desktop's stand-ins");
    if (!withLogin && !writeLoginlessPreferences(home)) return fail("cannot write the preferences");
    int result = 1;
    {
        Child xvfb;
        std::string displayName;
        Display* dpy = openXvfb(xvfb, displayName, Clock::now() + std::chrono::seconds(25));
        if (dpy) {
            XSetErrorHandler(ignoreXErrors);
            result = body(dpy, displayName, std::filesystem::path(home));
            XCloseDisplay(dpy);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return result;
}

// The main of a driver named e2e_<name>_driver whose arguments `usage`
// names ("<program> <screenshot folder>", one "<" each): checks their
// count, ignores SIGPIPE and runs `body` (display, display name, the
// arguments, home folder) as runUnderXvfb does.
template <class Body>
int driverMain(int argc, char** argv, const std::string& name, const std::string& usage,
               Body body, bool withLogin = false) {
    const auto wanted = std::count(usage.begin(), usage.end(), '<');
    if (argc - 1 != wanted) return fail("usage: e2e_" + name + "_driver " + usage);
    signal(SIGPIPE, SIG_IGN);
    const std::string pattern = "/tmp/daubery-" + name + "-e2e-XXXXXX";
    return runUnderXvfb(
        pattern.c_str(),
        [&](Display* dpy, const std::string& displayName, const std::filesystem::path& home) {
            return body(dpy, displayName, argv + 1, home);
        },
        withLogin);
}

} // namespace e2e
