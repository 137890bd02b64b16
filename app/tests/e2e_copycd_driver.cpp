// End-to-end driver of the disc copy, under its own Xvfb:
//
//   e2e_copycd_driver <program> <bundle> <screenshot folder>
//
// A copy of the bundle without its installed libraries, and a disc
// "Daubery Studio" whose Library holds the six library folders and 244
// files, 250 items in all. The program (e2e_copycd_app.cpp) starts on them
// with 'CpCD' enabled; F8 sends the command:
//   1. the question shows (copycd_ask.png) and Return answers it;
//   2. the progress dialog shows, its bar's maximum 250; two screenshots a
//      moment apart (copycd_progress.png, copycd_progress_later.png) show the
//      spinner turned and the bar grown; the bar reaches 250;
//   3. "All done!" shows (copycd_success.png) and Return dismisses it;
//   4. 'CpCD' is disabled, the libraries are in the data folder with their
//      ".Copy_Done" and all 250 items, and no partial copy is left.
// Every child it starts is ended before it returns.

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kKinds[] = {"Backgrounds", "Stickers", "Animations",
                                  "Sounds",      "Stamps",   "Movies"};
constexpr int kFiles = 244;
constexpr int kItems = kFiles + 6;
// The spinner's and the bar's places in the dialog's content.
constexpr int kSpinnerLeft = 75, kSpinnerTop = 86, kSpinnerSize = 28;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// "modal N at L T R B" read from the program; false at the deadline.
bool awaitModal(int out, int n, std::string& log, Clock::time_point deadline, Box& box) {
    const std::string prefix = "modal " + std::to_string(n) + " at ";
    const std::string line = readLine(out, prefix, log, deadline);
    if (line.empty()) return false;
    std::istringstream in(line.substr(prefix.size()));
    return bool(in >> box.left >> box.top >> box.right >> box.bottom);
}

// The bar's value of the last "bar V/M" line after `from`.
int lastBarValue(const std::string& log, size_t from) {
    const size_t at = log.rfind("bar ");
    if (at == std::string::npos || at < from) return -1;
    return std::atoi(log.c_str() + at + 4);
}

// Reads until the bar stands at `value` or more; its value then, -1 at the
// deadline.
int awaitBar(int out, int value, std::string& log, Clock::time_point deadline, size_t from) {
    for (;;) {
        const int now = lastBarValue(log, from);
        if (now >= value) return now;
        std::string more;
        if (!readUntil(out, "\n", more, deadline)) return -1;
        log += more;
    }
}

void shot(Display* dpy, Window window, const fs::path& path) {
    awaitIdle(dpy, window, Clock::now() + kInputTimeout);
    saveWindowPNG(dpy, window, path.string());
}

bool layOut(const fs::path& bundle, const fs::path& copy, const fs::path& disc) {
    std::error_code error;
    fs::create_directories(copy.parent_path());
    fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             error);
    if (error) fs::copy(bundle, copy, fs::copy_options::recursive, error);
    if (error) return fail("cannot copy the bundle: " + error.message()), false;
    if (!fs::remove_all(copy / "Contents/Resources/Library", error))
        return fail("the bundle has no installed libraries to take away"), false;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path file = disc / "Library" / kKinds[i % 6] / ("item" + std::to_string(i));
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "painting " << i << "\n";
    }
    return true;
}

size_t countItems(const fs::path& folder) {
    size_t n = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        ++n;
    return n;
}

int run(Display* dpy, const std::string& displayName, const fs::path& program,
        const fs::path& bundle, const fs::path& shots, const fs::path& home) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const fs::path copy = home / "NoLibraries" / "Daubery.app";
    const fs::path disc = home / "discs" / "Daubery Studio";
    if (!layOut(bundle, copy, disc)) return 1;

    std::vector<std::string> env = programEnvironment(displayName, home);
    env.push_back("DAUBERY_E2E_BUNDLE=" + copy.string());
    env.push_back("DAUBERY_E2E_DISC=" + disc.string());
    Child child;
    if (!spawn(child, {program.string()}, env, STDERR_FILENO))
        return fail("cannot start the program");
    std::string log;
    if (!readUntil(child.out, "ready\n", log, deadline))
        return fail("the program did not start", log);
    const Window window = waitForWindow(dpy, "Daubery", deadline);
    if (!window) return fail("no window was shown", log);
    if (!focusWindow(dpy, window, deadline)) return 1;

    tap(dpy, keycodeNamed(dpy, "F8"));
    if (!readUntil(child.out, "CpCD enabled\n", log, deadline))
        return fail("'CpCD' is not enabled before the copy", log);
    Box ask, progress, success;
    if (!awaitModal(child.out, 1, log, deadline, ask)) return fail("no question was asked", log);
    shot(dpy, window, shots / "copycd_ask.png");
    tap(dpy, keycodeNamed(dpy, "Return"));

    if (!awaitModal(child.out, 2, log, deadline, progress))
        return fail("no progress dialog was shown", log);
    const size_t shown = log.size();
    const std::string first = readLine(child.out, "bar ", log, deadline, shown);
    if (first.find("/" + std::to_string(kItems)) == std::string::npos)
        return fail("the bar's maximum is not " + std::to_string(kItems) + ": " + first, log);
    const auto spinner = [&] {
        return windowRGB(dpy, window, progress.left + kSpinnerLeft, progress.top + kSpinnerTop,
                         kSpinnerSize, kSpinnerSize);
    };
    // Looks a moment apart while the copy runs: the spinner shows more than
    // one of its pictures, and the bar grows.
    awaitBar(child.out, 40, log, deadline, shown);
    shot(dpy, window, shots / "copycd_progress.png");
    const int barBefore = awaitBar(child.out, 0, log, deadline, shown);
    std::vector<std::vector<uint32_t>> frames;
    // Under load (or the sanitizers) the window repaints slowly.
    const auto lookUntil = std::min(deadline, Clock::now() + std::chrono::seconds(20));
    waitUntil(
        [&] {
            const std::vector<uint32_t> frame = spinner();
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
            return frames.size() >= 2;
        },
        lookUntil, std::chrono::milliseconds(20));
    shot(dpy, window, shots / "copycd_progress_later.png");
    const int barAfter = awaitBar(child.out, barBefore + 1, log, deadline, shown);
    if (frames.size() < 2) return fail("the spinner did not turn", log);
    std::fprintf(stderr, "the spinner showed %zu pictures while the copy ran\n", frames.size());
    if (barAfter <= barBefore || barAfter >= kItems)
        return fail("the bar did not grow while the copy ran (" + std::to_string(barBefore) +
                        ", then " + std::to_string(barAfter) + ")",
                    log);
    const std::string full = "copy: ended with the bar at " + std::to_string(kItems) + " of " +
                             std::to_string(kItems) + ", status 0\n";
    if (!readUntil(child.out, full, log, deadline)) return fail("the bar did not reach 250", log);

    if (!awaitModal(child.out, 3, log, deadline, success))
        return fail("no report followed the copy", log);
    shot(dpy, window, shots / "copycd_success.png");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!readUntil(child.out, "CpCD done\nCpCD disabled\n", log, deadline))
        return fail("'CpCD' is still enabled after the copy", log);

    const fs::path copied = home / "data/daubery/Library";
    if (!fs::exists(copied / ".Copy_Done")) return fail("no .Copy_Done in " + copied.string(), log);
    if (countItems(copied) != size_t(kItems) + 1)
        return fail("the copy holds " + std::to_string(countItems(copied)) + " items", log);
    if (fs::exists(home / "data/daubery/.Library.partial"))
        return fail("a partial copy was left behind", log);
    if (!closeProgram(dpy, window, child, log, deadline)) return 1;
    std::printf("%s", log.c_str());
    std::error_code error;
    fs::remove_all(copy.parent_path(), error);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "copycd", "<program> <bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return run(dpy, displayName, args[0], args[1], args[2], home);
        });
}
