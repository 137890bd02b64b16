// End-to-end driver of the 3-D picture export in the program itself,
// under its own Xvfb:
//
//   e2e_picture3d_driver <export program> <checker script> <screenshot folder>
//
// F5 hands the easel the pencil (e2e_export_app.cpp) and a drag draws a
// zig-zag; File > Export... by mouse opens the export panel on JPEG, a click
// ticks its 3-D box (picture3d_panel.png) and Return writes the picture.
// The checker reads the JPEG back with Pillow: its red is the luminance of
// the canvas as the window shows it, its green and blue the canvas moved 7
// pixels left. Then the kinds list's Movie entry, reached by the arrow
// key, writes the page as a movie: ffprobe finds one H.264 stream of the
// canvas's size in 1/600 s, one AAC stream, and five seconds. The close box
// ends the program.

#include "platform/core/Status.h" // before X11, whose Status is a macro
#include "platform/display/png_frame.h"

#include "app/tests/e2e_export_steps.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// The export panel's 3-D box, in the window.
constexpr int kOptionBoxX = 127, kOptionBoxY = 359;
// The list of kinds: the centre of its first row, and a row's height.
constexpr int kKindsX = 300, kKindsY = 315, kKindRow = 16, kKindsScrollX = 520;
constexpr int kFileMenu = 2;

std::string check(const std::string& script, const std::string& first, const fs::path& second) {
    return runChecker(script, {first, second});
}

int export3D(Display* dpy, const std::string& displayName, const std::string& exe,
             const std::string& script, const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;

    const fs::path shot = shots / "picture3d_canvas.png";
    Pixels drawn;
    if (!drawZigzag(dpy, window, program, log, canvas, restX, restY, shot, &drawn)) return 1;

    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, 7, 2, "105")) return 1;
    moveTo(dpy, window, kOptionBoxX, kOptionBoxY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "picture3d_panel.png").string());
    size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string wrote =
        readLine(program.out, "export: wrote ", log, Clock::now() + std::chrono::seconds(20), from);
    if (wrote.size() < 4 || wrote.substr(wrote.size() - 4) != ".jpg")
        return fail("the export panel wrote no JPEG: " + wrote, log);
    const fs::path picture(wrote.substr(std::string("export: wrote ").size()));
    std::error_code copied;
    fs::copy_file(picture, shots / "picture3d.jpg", fs::copy_options::overwrite_existing, copied);

    const std::string verdict = check(script, shot, picture);
    if (verdict != "ok")
        return fail("the 3-D picture is not the canvas in red and cyan: " + verdict, log);

    // Again, with the list of kinds taken down to its last entry, the
    // movie: the page as a movie.
    moveTo(dpy, window, restX, restY);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, 7, 2, "105")) return 1;
    // Its scroll bar's down arrow four times brings TIFF and Movie up.
    for (int i = 0; i < 4; ++i) {
        moveTo(dpy, window, kKindsScrollX, kKindsY + kKindRow + 7);
        click(dpy);
        saveSettledWindowPNG(
            dpy, window,
            (shots / ("picture3d_movie_scroll" + std::to_string(i) + ".png")).string());
    }
    moveTo(dpy, window, kKindsX, kKindsY + kKindRow);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "picture3d_movie_panel.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string movie =
        readLine(program.out, "export: wrote ", log, Clock::now() + std::chrono::seconds(20), from);
    if (movie.size() < 4 || movie.substr(movie.size() - 4) != ".mov")
        return fail("the Movie entry wrote no movie: " + movie, log);
    const fs::path moviePath(movie.substr(std::string("export: wrote ").size()));
    fs::copy_file(moviePath, shots / "picture3d_page.mov", fs::copy_options::overwrite_existing,
                  copied);
    const std::string seen = check(script, "movie", moviePath);
    if (seen != "ok") return fail("the page's movie is not as asked: " + seen, log);

    requestClose(dpy, window);
    const int status = waitForExit(program, Clock::now() + std::chrono::seconds(30));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the close box did not end the program with status 0", log);
    std::printf("e2e: File > Export... with the 3-D box ticked wrote a JPEG whose red is the "
                "canvas's luminance and whose green and blue are the canvas moved 7 pixels "
                "left, and its Movie entry wrote the page as an H.264 movie with its sound "
                "track\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "picture3d", "<export program> <checker> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return export3D(dpy, displayName, args[0], args[1], args[2], home);
        });
}
