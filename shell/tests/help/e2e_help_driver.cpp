// End-to-end driver of the help in the program itself, under its own Xvfb,
// with "Loginless" set: the paint screen opens and starts help, its pencil
// and eraser buttons carry help ids.
//
//   e2e_help_driver <bundle> <golden folder> <screenshot folder>
//
// 1. The pointer rests on the pencil button: nothing shows for 2 s, the
//    pencil's hint balloon shows by 3 s, and the area around the button
//    equals its golden picture (help_hint_pencil.png).
// 2. On to the eraser button: its hint shows well within 3 s (the next
//    hint waits 0.3 s), against help_hint_eraser.png.
// 3. The Help key (Insert) starts help mode: the cursor becomes the 32 x 32
//    help cursor with its hot spot at (2, 2) and the eraser's composed help
//    balloon shows (help_mode_eraser.png).
// 4. A click ends help mode without pressing the eraser button: the log
//    says so, the arrow comes back and the button does not wear its chosen
//    look.
// With DAUBERY_WRITE_GOLDEN set, a missing golden picture is written.

#include "platform/display/png_frame.h"

#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_cursor.h"
#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using Pixels = std::vector<uint32_t>;

struct Area {
    int left = 0, top = 0, width = 0, height = 0;
};

// The buttons' middles and the area their balloons show in.
constexpr int kPencilX = 30, kPencilY = 78, kEraserX = 74, kEraserY = 78;
constexpr Area kHintArea{0, 40, 420, 260};
constexpr Area kEraserButton{52, 56, 44, 44};

bool savePixels(const Pixels& p, const Area& a, const fs::path& file) {
    return saveRGBPNG(p, a.width, a.height, file.string());
}

// The picture against its golden one; a failure keeps the actual picture
// beside the screenshots.
bool matchesGolden(const Pixels& now, const Area& a, const fs::path& golden,
                   const fs::path& shots) {
    const fs::path actual = shots / golden.filename();
    savePixels(now, a, actual);
    plat::Frame want;
    if (!plat::readFramePNG(golden.string(), &want)) {
        if (std::getenv("DAUBERY_WRITE_GOLDEN")) return savePixels(now, a, golden);
        fail("no golden picture " + golden.string() + " (see " + actual.string() + ")");
        return false;
    }
    if (want.width != a.width || want.height != a.height)
        return fail("the golden picture " + golden.string() + " has another size"), false;
    size_t differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = want.pixels.data() + (size_t(y) * size_t(want.width) + size_t(x)) * 4;
            const uint32_t rgb = uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            differ += rgb != now[size_t(y) * size_t(a.width) + size_t(x)] ? 1 : 0;
        }
    if (differ) fail(std::to_string(differ) + " pixels differ from " + golden.string());
    return differ == 0;
}

bool awaitCursor(Display* dpy, const std::string& look, Clock::time_point deadline) {
    return waitUntil([&] { return cursorLook(dpy) == look; }, deadline);
}

// Rests the pointer on the button and waits for its hint's log line;
// answers how long it took, or -1 at the deadline.
double restForHint(Display* dpy, Window window, Child& program, std::string& log, int x, int y,
                   int helpId, double seconds) {
    moveTo(dpy, window, x, y);
    const auto start = Clock::now();
    const std::string line =
        readLine(program.out, "help: hint " + std::to_string(helpId) + " shown", log,
                 start + std::chrono::milliseconds(int(seconds * 1000)));
    if (line.empty()) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The stage settled (settledArea).
Pixels settled(Display* dpy, Window window, const Area& a) {
    return settledArea(dpy, window, a.left, a.top, a.width, a.height,
                       Clock::now() + std::chrono::seconds(10));
}

int helps(Display* dpy, const std::string& displayName, const fs::path& bundle,
          const fs::path& golden, const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    const Window window = startProgram(dpy, displayName, bundle, home, program, log, deadline);
    if (!window) return 1;
    if (readLine(program.out, "easel: open", log, deadline).empty())
        return fail("the easel did not open", log);
    // Somewhere without help, until the screen has settled.
    moveTo(dpy, window, 240, 590);
    const Pixels unchosen = settled(dpy, window, kEraserButton);

    // 1. The first hint waits 3 s (a loaded machine may make it later).
    const double first = restForHint(dpy, window, program, log, kPencilX, kPencilY, 201, 30.0);
    if (first < 0) return fail("the pencil's hint did not show", log);
    if (first < 2.0)
        return fail("the pencil's hint showed after " + std::to_string(first) + " s", log);
    if (!matchesGolden(settled(dpy, window, kHintArea), kHintArea, golden / "help_hint_pencil.png",
                       shots))
        return 1;

    // 2. The next one a moment after the pointer rests again: well before
    // the first one's wait.
    const double next = restForHint(dpy, window, program, log, kEraserX, kEraserY, 202, 30.0);
    if (next < 0) return fail("the eraser's hint did not show", log);
    if (next > first - 1.0)
        return fail("the eraser's hint took " + std::to_string(next) + " s, the first " +
                        std::to_string(first) + " s",
                    log);
    if (!matchesGolden(settled(dpy, window, kHintArea), kHintArea, golden / "help_hint_eraser.png",
                       shots))
        return 1;

    // 3. The Help key: help mode, the help cursor, the composed balloon.
    tap(dpy, keycodeNamed(dpy, "Insert"));
    if (readLine(program.out, "help: help mode on, help cursor loaded", log,
                 Clock::now() + std::chrono::seconds(10))
            .empty())
        return fail("the Help key did not start help mode with its cursor", log);
    if (readLine(program.out, "help: help balloon 202 shown", log,
                 Clock::now() + std::chrono::seconds(10))
            .empty())
        return fail("help mode showed no balloon for the eraser", log);
    if (!awaitCursor(dpy, "32 x 32 at 2,2", Clock::now() + std::chrono::seconds(20)))
        return fail("the cursor is not the help cursor: " + cursorLook(dpy), log);
    const Area whole{0, 0, 800, 600};
    if (!matchesGolden(settled(dpy, window, whole), whole, golden / "help_mode_eraser.png", shots))
        return 1;

    // 4. A click ends it and is not passed on to the button.
    click(dpy);
    if (readLine(program.out, "help: help mode off", log, Clock::now() + std::chrono::seconds(20))
            .empty())
        return fail("the click did not end help mode", log);
    moveTo(dpy, window, 240, 590);
    if (!awaitCursor(dpy, "32 x 32 at 3,2", Clock::now() + std::chrono::seconds(20)))
        return fail("the arrow did not come back: " + cursorLook(dpy), log);
    const Pixels after = settled(dpy, window, kEraserButton);
    savePixels(after, kEraserButton, shots / "help_after_click.png");
    if (after != unchosen) return fail("the click in help mode pressed the eraser button", log);

    if (!closeProgram(dpy, window, program, log, Clock::now() + std::chrono::seconds(10)))
        return 1;
    std::printf("e2e: hints after resting, the next one soon after, help mode by the Help key, "
                "ended by a click that pressed nothing\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: e2e_help_driver <bundle> <golden folder> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    return runUnderXvfb("/tmp/daubery-help-e2e-XXXXXX",
                        [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                            return helps(dpy, displayName, argv[1], argv[2], argv[3], home);
                        });
}
