// End-to-end driver of the skinned alerts: starts Xvfb and the alerts
// program, and for each alert the program shows, looks at it (its first
// showing of each kind against a golden picture) and answers it as its
// step says; the program's answer must be the step's code.
//
//   e2e_alerts_driver <program> <golden folder> STEP...
//
// A step is KIND:ACTION:CODE with ACTION one of "return", "escape",
// "space", "ctrl+d", "click:N" (button N, or "box"), or several joined by
// "+" ("click:box+click:1"). With DAUBERY_WRITE_GOLDEN set, a missing golden
// picture is written.

#include "platform/display/png_frame.h"
#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_support.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace e2e;
namespace fs = std::filesystem;
constexpr auto kTimeout = std::chrono::seconds(90);

// Reads on until `text` stands in `output` at or after `from`; its place,
// or npos at the deadline.
size_t readPast(int out, const std::string& text, std::string& output, size_t from,
                Clock::time_point deadline) {
    while (output.find(text, from) == std::string::npos) {
        std::string more;
        if (!readUntil(out, "\n", more, deadline)) return std::string::npos;
        output += more;
    }
    return output.find(text, from);
}

struct Shown {
    int kind = 0, left = 0, top = 0, width = 0, height = 0;
    std::map<std::string, std::pair<int, int>> controls;
};

// Reads the next alert's lines after `from`.
bool readShown(int out, std::string& output, size_t& from, Shown& shown,
               Clock::time_point deadline) {
    const std::string line = readLine(out, "shown ", output, deadline, from);
    if (std::sscanf(line.c_str(), "shown %d %d %d %d %d", &shown.kind, &shown.left, &shown.top,
                    &shown.width, &shown.height) != 5)
        return fail("no alert was shown", output), false;
    from = output.find(line, from) + line.size();
    const size_t end = readPast(out, "controls end\n", output, from, deadline);
    if (end == std::string::npos) return fail("the alert's controls were not told", output), false;
    std::istringstream lines(output.substr(from, end - from));
    std::string word, name;
    int x = 0, y = 0;
    while (lines >> word >> name >> x >> y)
        if (word == "control") shown.controls[name] = {x, y};
    from = end + 13;
    return true;
}

// The alert's picture against its golden one.
bool looksRight(Display* dpy, Window window, const Shown& s, const fs::path& golden) {
    std::vector<uint8_t> pixels;
    for (uint32_t p : windowRGB(dpy, window, s.left, s.top, s.width, s.height))
        pixels.insert(pixels.end(), {0xFF, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    if (pixels.size() != size_t(s.width) * size_t(s.height) * 4)
        return fail("the alert's pixels could not be read"), false;
    const size_t rowBytes = size_t(s.width) * 4;
    plat::Frame expected;
    if (!plat::readFramePNG(golden.string(), &expected)) {
        if (std::getenv("DAUBERY_WRITE_GOLDEN") &&
            plat::writeFramePNG(golden.string(), pixels.data(), s.width, s.height, rowBytes)) {
            std::printf("e2e: wrote %s\n", golden.c_str());
            return true;
        }
        return fail("no golden picture " + golden.string()), false;
    }
    if (expected.width == s.width && expected.height == s.height && expected.pixels == pixels) {
        std::printf("e2e: alert %d matches %s\n", s.kind, golden.filename().c_str());
        return true;
    }
    const fs::path actual = fs::path(golden).replace_extension(".actual.png");
    plat::writeFramePNG(actual.string(), pixels.data(), s.width, s.height, rowBytes);
    return fail("alert " + std::to_string(s.kind) + " differs from " + golden.string() +
                "; wrote " + actual.string()),
           false;
}

bool act(Display* dpy, Window window, const std::string& action, const Shown& s) {
    std::stringstream parts(action);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part == "ctrl") continue; // joined to the key after it
        if (part.rfind("click:", 0) == 0) {
            auto it = s.controls.find(part.substr(6));
            if (it == s.controls.end()) return fail("no control " + part.substr(6)), false;
            moveTo(dpy, window, it->second.first, it->second.second);
            click(dpy);
            continue;
        }
        const bool withCtrl = action.rfind("ctrl+", 0) == 0 && part != "ctrl";
        const std::map<std::string, std::string> keys = {
            {"return", "Return"}, {"escape", "Escape"}, {"space", "space"}, {"d", "d"}};
        auto it = keys.find(part);
        if (it == keys.end()) return fail("a malformed action: " + action), false;
        tap(dpy, keycodeNamed(dpy, it->second),
            withCtrl ? XKeysymToKeycode(dpy, XK_Control_L) : 0);
    }
    return true;
}

} // namespace

// Answers the program's alerts by the steps of argv[3...].
static int runAlerts(Display* dpy, const std::string& displayName, const fs::path& home, int argc,
              char** argv) {
    const auto deadline = Clock::now() + kTimeout;
    if (!hasXTest(dpy)) return 1;
    Child program;
    std::string output;
    if (!startProgram(program, argv[1], programEnvironment(displayName, home), output, deadline))
        return 1;
    const Window window = waitForWindow(dpy, "Daubery alerts e2e", deadline);
    if (!window) return fail("no window was shown", output);
    size_t from = 0;
    std::set<int> looked;
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t a = step.find(':'), b = step.rfind(':');
        if (a == std::string::npos || b == a) return fail("a malformed step: " + step);
        const int kind = std::atoi(step.substr(0, a).c_str());
        const std::string action = step.substr(a + 1, b - a - 1);
        const std::string code = step.substr(b + 1);
        Shown shown;
        if (!readShown(program.out, output, from, shown, deadline)) return 1;
        if (shown.kind != kind)
            return fail("alert " + std::to_string(shown.kind) + " where " + step + " was due",
                        output);
        // Looked at with the pointer away from it, once the screen has it.
        moveTo(dpy, window, 2, 2);
        settledArea(dpy, window, shown.left, shown.top, shown.width, shown.height,
                    Clock::now() + std::chrono::seconds(20));
        if (!looked.count(kind)) {
            const fs::path golden = fs::path(argv[2]) / ("alert_" + std::to_string(kind) + ".png");
            if (!looksRight(dpy, window, shown, golden)) return 1;
            looked.insert(kind);
        }
        if (!act(dpy, window, action, shown)) return fail("the step " + step + " failed", output);
        const std::string answer = "answer " + std::to_string(kind) + " " + code + "\n";
        const size_t at = readPast(program.out, "answer ", output, from, deadline);
        if (at == std::string::npos || output.compare(at, answer.size(), answer) != 0)
            return fail("the alert did not answer " + code + " to " + action, output);
        from = at + answer.size();
        std::printf("e2e: %s answered %s\n", action.c_str(), code.c_str());
    }
    if (readPast(program.out, "done\n", output, from, deadline) == std::string::npos)
        return fail("the program did not finish its alerts", output);
    if (waitForExit(program, deadline) == -1) return fail("the program did not quit", output);
    std::printf("e2e: every alert answered\n");
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: e2e_alerts_driver <program> <golden folder> STEP...");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-alerts-XXXXXX", [&](Display* dpy, const std::string& name,
                                                          const fs::path& home) {
        return runAlerts(dpy, name, home, argc, argv);
    });
}
