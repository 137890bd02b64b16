// End-to-end driver of the picture export in the program itself, under its
// own Xvfb, with "Loginless" set and the window at the size of the screen
// it shows (scale 1):
//
//   e2e_export_driver <export program> <checker script> <screenshot folder>
//
// 1. F5 hands the easel the pencil (e2e_export_app.cpp); an XTest drag
//    draws a zig-zag over the canvas.
// 2. File > Export... by mouse opens the export panel (export_panel.png):
//    a new child's panel starts on JPEG with both boxes off, the small-movie
//    box dimmed; Return takes its proposed JPEG name. Again with BMP clicked
//    in its list of kinds and the 3-D box ticked (export_panel_bmp.png):
//    the name ends in .bmp. Opened a third time (export_panel_again.png)
//    the panel is on BMP with the box ticked, and Return writes a .bmp.
// 3. F5 exports the page as BMP and PDF as the command's writer does (and
//    JPEG and TIFF, replaced by the panel's for the check).
// 4. The checker reads the files back with Pillow, pdfinfo and pdftoppm:
//    BMP and TIFF equal to the window's canvas pixel for pixel, the JPEG
//    within a PSNR, the PDF one page of the canvas's size at 72 dpi that
//    draws close to the canvas.
// 5. Add > A Background... brings the BMP back in as the background with
//    the dialog's box ticked that keeps it in the child's backgrounds: the
//    canvas is the same, pixel for pixel, and her background library
//    (read back by the program's library reader) holds it. A second
//    import, the box still ticked from the first, adds a second item.
// 6. Add > A Picture... brings a PNG in at its own size in its edit frame;
//    it is dragged, put down by a click beside the canvas and taken back
//    with Ctrl+Z. The close box ends the program, asking nothing.
// The canvas's screenshot is kept in the folder for a person to look at.

#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_export_steps.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

// Runs the checker; its verdict line.
std::string check(const std::string& script, const fs::path& canvas, const fs::path& exports,
                  const fs::path& scratch) {
    return runChecker(script, {canvas, exports, scratch});
}

// The export panel's list of kinds: the centre of its first row (BMP),
// and the height of a row, in the window (the save dialog stands where its
// layout puts it); the 3-D box below it.
constexpr int kKindsX = 300, kKindsY = 315, kKindRow = 16;
constexpr int kOptionBoxX = 127, kOptionBoxY = 359;
// The open dialog's box that keeps a background in the child's library (in
// its preview column, right of the preview).
constexpr int kLibraryBoxX = 380, kLibraryBoxY = 355;

// The menus' places in the bar, after the program's and Grown-ups.
constexpr int kFileMenu = 2, kAddMenu = 4;
// The open dialog's list of files: the centre of its first row (its rows
// are as tall as the kinds').
constexpr int kFilesX = 330, kFilesY = 75;

int exportPicture(Display* dpy, const std::string& displayName, const std::string& exe,
                  const std::string& script, const fs::path& shots, const fs::path& home) {
    Child program;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, exe, home, program, log, window, canvas)) return 1;
    const int restX = canvas.left + canvas.width + 40, restY = canvas.top + canvas.height - 10;

    const fs::path shot = shots / "export_canvas.png";
    Pixels drawn;
    if (!drawZigzag(dpy, window, program, log, canvas, restX, restY, shot, &drawn)) return 1;

    // The export panel from the menu, its proposed JPEG name taken by Return.
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, 7, 2, "105")) return 1;
    saveWindowPNG(dpy, window, (shots / "export_panel.png").string());
    // The inside of the 3-D box, clear in a new child's panel: its dark
    // pixels are the box's edge alone.
    const Area optionBox{kOptionBoxX - 4, kOptionBoxY - 4, 9, 9};
    const auto darkIn = [&](const Area& a) {
        const Pixels p = shotOf(dpy, window, a);
        return size_t(std::count_if(p.begin(), p.end(), [](uint32_t c) {
            return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 100;
        }));
    };
    const size_t clearBox = darkIn(optionBox);
    size_t from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string wrote =
        readLine(program.out, "export: wrote ", log, Clock::now() + std::chrono::seconds(20), from);
    if (wrote.empty()) return fail("the export panel wrote no picture", log);
    if (wrote.size() < 4 || wrote.substr(wrote.size() - 4) != ".jpg")
        return fail("the export panel's JPEG is not named .jpg: " + wrote, log);
    // Again, with BMP chosen in the panel's list of kinds and the 3-D box
    // ticked: the name follows the kind.
    const auto endsIn = [](const std::string& line, const char* ending) {
        const std::string e(ending);
        return line.size() >= e.size() && line.substr(line.size() - e.size()) == e;
    };
    moveTo(dpy, window, restX, restY);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, 7, 2, "105")) return 1;
    moveTo(dpy, window, kKindsX, kKindsY);
    click(dpy);
    moveTo(dpy, window, kOptionBoxX, kOptionBoxY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "export_panel_bmp.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string bmp =
        readLine(program.out, "export: wrote ", log, Clock::now() + std::chrono::seconds(20), from);
    if (!endsIn(bmp, ".bmp"))
        return fail("BMP chosen in the panel wrote no .bmp file: " + bmp, log);
    // A third time: the panel remembers BMP (and the box), so Return alone
    // writes a BMP again (in place of the last one).
    moveTo(dpy, window, restX, restY);
    if (!chooseFromMenu(dpy, window, program, log, kFileMenu, 7, 2, "105")) return 1;
    saveWindowPNG(dpy, window, (shots / "export_panel_again.png").string());
    if (const size_t ticked = darkIn(optionBox); ticked < clearBox + 6)
        return fail("the panel opened again does not show the 3-D box ticked (" +
                        std::to_string(ticked) + " dark pixels, " + std::to_string(clearBox) +
                        " when clear)",
                    log);
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    // The BMP of the last export is there: Return again replaces it (the
    // question is up once the first Return has been taken).
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string again =
        readLine(program.out, "export: wrote ", log, Clock::now() + std::chrono::seconds(20), from);
    if (!endsIn(again, ".bmp"))
        return fail("the panel opened again did not keep BMP: " + again, log);
    moveTo(dpy, window, restX, restY);

    from = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    const std::string line =
        readLine(program.out, "exported ", log, Clock::now() + std::chrono::seconds(20), from);
    if (line.find("exported 4") == std::string::npos)
        return fail("the page was not exported: " + line, log);

    // The checker reads the panel's JPEG in place of the hook's (the
    // panel's BMP has the 3-D look, which e2e_picture3d_driver checks).
    const auto pathAfter = [](const std::string& line) {
        return fs::path(line.substr(std::string("export: wrote ").size()));
    };
    std::error_code copied;
    fs::copy_file(pathAfter(wrote), home / "exports/picture.jpg",
                  fs::copy_options::overwrite_existing, copied);
    if (copied) return fail("the panel's pictures cannot be copied: " + copied.message(), log);

    const fs::path scratch = home / "check";
    fs::create_directories(scratch);
    const std::string verdict = check(script, shot, home / "exports", scratch);
    if (verdict != "ok") return fail("the exported pictures are not the canvas: " + verdict, log);

    // The canvas painted white, then Add > A Background... and a double
    // click on the BMP in the open dialog, where the panel's pictures are
    // (its third row, after the two folders there).
    const size_t before = log.size();
    tap(dpy, keycodeNamed(dpy, "F5"));
    readLine(program.out, "erased", log, Clock::now() + std::chrono::seconds(20), before);
    fs::copy_file(home / "exports/picture.bmp", pathAfter(wrote).parent_path() / "My Picture1.bmp",
                  fs::copy_options::overwrite_existing, copied);
    if (copied) return fail("the BMP cannot be put beside the panel's pictures", log);
    // The background and the library's count after it, by F5.
    const auto backgrounds = [&]() {
        const size_t mark = log.size();
        tap(dpy, keycodeNamed(dpy, "F5"));
        const std::string line = readLine(program.out, "backgrounds ", log,
                                          Clock::now() + std::chrono::seconds(10), mark);
        const size_t at = line.find("backgrounds ");
        return at == std::string::npos ? -2 : std::atoi(line.c_str() + at + 12);
    };
    const auto importBackground = [&](bool tickBox, const char* shot) {
        if (!chooseFromMenu(dpy, window, program, log, kAddMenu, 1, 0, "115")) return false;
        if (tickBox) {
            saveWindowPNG(dpy, window, (shots / "export_import_dialog.png").string());
            moveTo(dpy, window, kLibraryBoxX, kLibraryBoxY);
            click(dpy);
        }
        moveTo(dpy, window, kFilesX, kFilesY + 2 * kKindRow);
        click(dpy);
        saveSettledWindowPNG(dpy, window, (shots / shot).string());
        tap(dpy, keycodeNamed(dpy, "Return"));
        moveTo(dpy, window, restX, restY);
        return true;
    };
    if (!importBackground(true, "export_import_chosen.png")) return 1;
    if (!awaitPicture(dpy, window, canvas, drawn, Clock::now() + std::chrono::seconds(10))) {
        savePixels(shotOf(dpy, window, canvas), canvas, shots / "export_imported.png");
        return fail("the BMP imported as the background is not the canvas", log);
    }
    if (const int n = backgrounds(); n != 1)
        return fail("the child's backgrounds hold " + std::to_string(n) + " items, not 1", log);
    if (!importBackground(false, "export_import_again.png")) return 1;
    if (const int n = backgrounds(); n != 2)
        return fail("a second background kept makes " + std::to_string(n) + " items, not 2", log);

    // Add > A Picture...: a PNG beside the panel's pictures (sorted first
    // of the files there) comes in at its own size, centred in its edit
    // frame; a drag moves it, a click beside the canvas paints it into the
    // picture, and Ctrl+Z takes it away again.
    constexpr uint32_t kSun = 0xF07828;
    constexpr int kSunWidth = 120, kSunHeight = 90;
    const Pixels background = shotOf(dpy, window, canvas);
    if (!savePixels(Pixels(size_t(kSunWidth * kSunHeight), kSun), {0, 0, kSunWidth, kSunHeight},
                    pathAfter(wrote).parent_path() / "A Sun.png"))
        return fail("the PNG to bring in cannot be written", log);
    if (!chooseFromMenu(dpy, window, program, log, kAddMenu, 0, 0, "111")) return 1;
    moveTo(dpy, window, kFilesX, kFilesY + 2 * kKindRow);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "import_picture_chosen.png").string());
    tap(dpy, keycodeNamed(dpy, "Return"));
    moveTo(dpy, window, restX, restY);
    const auto sunAt = [&](const Pixels& p, int x, int y) {
        return p[size_t((y - canvas.top) * canvas.width + (x - canvas.left))] == kSun;
    };
    const auto sunCount = [&](const Pixels& p) {
        return size_t(std::count(p.begin(), p.end(), kSun));
    };
    const int midX = canvas.left + canvas.width / 2, midY = canvas.top + canvas.height / 2;
    // The picture is read and put in its frame after the dialog goes.
    const auto cameIn = [&](const Pixels& p) {
        return sunCount(p) >= size_t(kSunWidth * kSunHeight * 9 / 10) && sunAt(p, midX, midY);
    };
    awaitArea(dpy, window, canvas.left, canvas.top, canvas.width, canvas.height, cameIn,
              Clock::now() + std::chrono::seconds(20));
    Pixels placed = settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(placed, canvas, shots / "import_picture_placed.png");
    if (!cameIn(placed)) return fail("the PNG did not come in at its own size in the middle", log);
    // The body dragged 100 right and 60 down.
    moveTo(dpy, window, midX, midY);
    button(dpy, true);
    for (int step = 1; step <= 10; ++step)
        moveTo(dpy, window, midX + 10 * step, midY + 6 * step);
    button(dpy, false);
    moveTo(dpy, window, restX, restY);
    const Pixels moved = settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    savePixels(moved, canvas, shots / "import_picture_moved.png");
    if (!sunAt(moved, midX + 100, midY + 60) || sunAt(moved, midX - 50, midY - 35))
        return fail("the dragged picture is not where it was dropped", log);
    // A click beside the canvas puts it into the picture.
    size_t mark = log.size();
    click(dpy);
    if (readLine(program.out, "canvas: placing ends (committed)", log,
                 Clock::now() + std::chrono::seconds(10), mark)
            .empty())
        return fail("a click beside the canvas did not put the picture down", log);
    const Pixels committed = settled(dpy, window, canvas, Clock::now() + std::chrono::seconds(10));
    if (!sunAt(committed, midX + 100, midY + 60))
        return fail("the picture put down is not in the painting", log);
    tap(dpy, keycodeNamed(dpy, "z"), keycodeNamed(dpy, "Control_L"));
    if (!awaitPicture(dpy, window, canvas, background, Clock::now() + std::chrono::seconds(10))) {
        savePixels(shotOf(dpy, window, canvas), canvas, shots / "import_picture_undone.png");
        return fail("Ctrl+Z did not take the picture away", log);
    }

    // The window's close box ends the program with status 0, asking
    // nothing.
    {
        const size_t asked = log.size();
        requestClose(dpy, window);
        const int status = waitForExit(program, Clock::now() + std::chrono::seconds(30));
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return fail("the close box did not end the program with status 0", log);
        readUntil(program.out, "shutdown: the program's fonts\n", log,
                  Clock::now() + std::chrono::seconds(20));
        if (log.find("alert: button ", asked) != std::string::npos)
            return fail("the close box asked a question", log);
    }
    std::printf("e2e: the pencil's zig-zag exported as JPEG, BMP, TIFF and PDF, each read back "
                "as the canvas, the panel keeping BMP for the next export, and the BMP brought "
                "back as the same background and kept twice in the child's backgrounds; a PNG "
                "brought in with Add > A Picture was dragged, put down and taken back with "
                "Ctrl+Z\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "export", "<export program> <checker> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            return exportPicture(dpy, displayName, args[0], args[1], args[2], home);
        });
}
