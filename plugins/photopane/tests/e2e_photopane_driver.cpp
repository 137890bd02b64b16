// End-to-end driver of the photo panel, in the program itself under its
// own Xvfb:
//
//   e2e_photopane_driver <bundle> <screenshot folder> <archive tool> <check script>
//
// HOME's Pictures folder holds photos in two subfolders, "Beach" and
// "Garden" (Garden's second photo is twice as wide as tall: orange on its
// left half, blue on its right).
// 1. Add > A Photo from the Photo Library... by mouse shows the panel
//    with the albums, the album's thumbnails and the preview
//    (photopane_panel.png).
// 2. A click on "Garden", a click on its first photo and the Right arrow
//    choose the wide photo; "As the background" and "Fit it" from the two
//    popups (photopane_options.png); the zoom slider dragged to its left
//    end and its two buttons change the photos a row (photopane_zoom.png);
//    "Bring it in!" puts it on the canvas
//    as the background, fitted: white above and below, orange and blue
//    side by side as the photo scaled (photopane_background.png).
// 3. The panel again, Cancel: the canvas is as it was.
// 4. With the Pictures folder emptied, the panel's entry asks whether to
//    open it (photopane_empty.png); "Don't bring photos" goes back.
// 5. Ctrl+S and Return save the picture; its background record, taken out
//    of the file with the archive tool, is the wide photo fitted to the
//    canvas as the check script scales it. Ctrl+Q ends the program.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_tool_steps.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kAddMenu = 4;
constexpr auto kWait = std::chrono::seconds(30);

// The panel's content in the window and its parts (the panel's own
// coordinates, as its window description lays them out).
constexpr int kPanelLeft = 40, kPanelTop = 64, kPanelWidth = 720, kPanelHeight = 520;
// The albums' rows: all the photos, Beach, Garden.
constexpr int kAlbumsX = 60, kGardenY = 107;
// The grid's first cell.
constexpr int kFirstCellX = 246, kFirstCellY = 71;
// The two pop-up buttons' tops; their menus open with the chosen item
// over the button, items 18 pixels apart.
constexpr int kPopupX = 600, kImportAsTop = 248, kImportHowTop = 302, kItemHeight = 18;
constexpr int kOkX = 653, kOkY = 497, kCancelX = 533, kCancelY = 497;
// The zoom slider's thumb at 4 photos a row (its range 2..5 backwards,
// the thumb's centre travelling 251..461) and its end buttons.
constexpr int kSliderY = 461, kThumbAtFourX = 321, kSliderLeftEndX = 236;
constexpr int kZoomMinX = 224, kZoomMaxX = 488;
// The grid's items and the preview's box.
const Area kGrid{kPanelLeft + 213, kPanelTop + 47, 270, 390};
const Area kPreview{kPanelLeft + 515, kPanelTop + 45, 192, 145};

constexpr uint32_t kOrange = 0xF07828, kBlue = 0x2850C8, kGreen = 0x50B050, kYellow = 0xF0D040;

bool writePhoto(const fs::path& path, int w, int h, uint32_t left, uint32_t right) {
    Pixels p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = x < w / 2 ? left : right;
    return savePixels(p, {0, 0, w, h}, path);
}

bool writePictures(const fs::path& pictures) {
    fs::create_directories(pictures / "Beach");
    fs::create_directories(pictures / "Garden");
    return writePhoto(pictures / "Beach/sand.png", 300, 200, kYellow, kYellow) &&
           writePhoto(pictures / "Beach/sea.png", 300, 200, kBlue, kBlue) &&
           writePhoto(pictures / "Garden/a flower.png", 200, 200, kGreen, kYellow) &&
           writePhoto(pictures / "Garden/b wide.png", 600, 300, kOrange, kBlue) &&
           writePhoto(pictures / "Garden/c tree.png", 200, 300, kGreen, kGreen);
}

const Area kPanel{kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight};

void at(Display* dpy, Window window, int x, int y) {
    moveTo(dpy, window, kPanelLeft + x, kPanelTop + y);
}

void clickAt(Display* dpy, Window window, int x, int y) {
    at(dpy, window, x, y);
    click(dpy);
}

// A pop-up button's item: the press opens its menu with the chosen item
// over the button, the release on the item wanted chooses it.
void choosePopupItem(Display* dpy, Window window, int top, int chosen, int item) {
    at(dpy, window, kPopupX, top + kItemHeight / 2);
    button(dpy, true);
    awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(5));
    at(dpy, window, kPopupX, top + (item - chosen) * kItemHeight + kItemHeight / 2);
    awaitIdle(dpy, window, Clock::now() + std::chrono::seconds(5));
    at(dpy, window, kPopupX + 2, top + (item - chosen) * kItemHeight + kItemHeight / 2);
    button(dpy, false);
}

bool waitFor(CanvasSession& r, const std::string& line, size_t from) {
    if (readLine(r.program.out, line, r.log, Clock::now() + kWait, from).empty())
        return fail("no \"" + line + "\" from the program", r.log), false;
    return true;
}

bool openPanel(Display* dpy, CanvasSession& r) {
    const size_t from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 6, 1, "122")) return false;
    return waitFor(r, "photopane: shown with", from);
}

// Takes the background record (type "tBMP", id 1) out of the saved picture
// and has the script compare it with the photo fitted to the canvas.
bool backgroundIsThePhotoFitted(const std::string& tool, const std::string& script,
                                const std::string& picture, const std::string& photo, int width,
                                int height, const fs::path& home) {
    const fs::path record = home / "background.rec";
    Child extract;
    if (!spawn(extract, {tool, "extract", picture, "tBMP", "1", record.string()}, {}, STDERR_FILENO))
        return fail("the archive tool cannot be started"), false;
    int status = waitForExit(extract, Clock::now() + kWait);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the archive tool cannot take out the background of " + picture), false;
    Child check;
    if (!spawn(check, {"/usr/bin/python3", script, record.string(), photo, std::to_string(width),
                       std::to_string(height)},
               {}, STDOUT_FILENO))
        return fail("the check script cannot be started"), false;
    std::string said;
    readUntil(check.out, "\n", said, Clock::now() + kWait);
    status = waitForExit(check, Clock::now() + kWait);
    std::printf("e2e: the saved background: %s", said.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const std::string& tool, const std::string& script, const fs::path& home) {
    fs::create_directories(shots);
    if (!writePictures(home / "Pictures")) return fail("the photos were not written");
    CanvasSession r;
    if (!r.open(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, shots,
                "photopane"))
        return 1;
    r.rest();
    const Pixels blank = r.settledCanvas();

    // 1. The panel.
    size_t from = r.log.size();
    if (!openPanel(dpy, r)) return 1;
    const Pixels panel = settled(dpy, r.window, kPanel, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, r.window, (shots / "photopane_panel.png").string());

    // 2. Garden, its first photo, Right to the wide one.
    from = r.log.size();
    clickAt(dpy, r.window, kAlbumsX, kGardenY);
    if (!waitFor(r, "photopane: album \"Garden\" with 3 photos", from)) return 1;
    // The album shows its first photo chosen; a click on it gives the grid
    // the keys.
    if (r.log.find("photopane: photo 0 " + (home / "Pictures/Garden/a flower.png").string()) ==
        std::string::npos)
        return fail("the album's first photo is not chosen", r.log);
    clickAt(dpy, r.window, kFirstCellX, kFirstCellY);
    awaitIdle(dpy, r.window, Clock::now() + kWait);
    from = r.log.size();
    tap(dpy, keycodeNamed(dpy, "Right"));
    if (!waitFor(r, "photopane: photo 1 ", from)) return 1;
    from = r.log.size();
    choosePopupItem(dpy, r.window, kImportAsTop, 1, 2); // "As the background"
    if (!waitFor(r, "photopane: iPhotoImportOptionsImportAsKey 2", from)) return 1;
    // The panel starts on "Fit it": "Tile it", then "Fit it" again.
    from = r.log.size();
    choosePopupItem(dpy, r.window, kImportHowTop, 2, 4);
    if (!waitFor(r, "photopane: iPhotoImportOptionsImportHowKey 4", from)) return 1;
    from = r.log.size();
    choosePopupItem(dpy, r.window, kImportHowTop, 4, 2);
    if (!waitFor(r, "photopane: iPhotoImportOptionsImportHowKey 2", from)) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "photopane_options.png").string());
    // The thumbnails show Garden's photos; the preview the wide one as the
    // background, fitted: orange and blue side by side, white above.
    const Pixels grid = settled(dpy, r.window, kGrid, Clock::now() + kWait);
    const Pixels preview = settled(dpy, r.window, kPreview, Clock::now() + kWait);
    const auto count = [](const Pixels& p, uint32_t colour) {
        return size_t(std::count_if(p.begin(), p.end(), [&](uint32_t c) { return (c & 0xFFFFFF) == colour; }));
    };
    if (count(grid, kGreen) < 500 || count(grid, kOrange) < 300 || count(grid, kBlue) < 300)
        return fail("the grid does not show Garden's thumbnails", r.log);
    const size_t box = preview.size();
    if (count(preview, kOrange) < box / 4 || count(preview, kBlue) < box / 4 ||
        count(preview, 0xFFFFFF) < box / 8)
        return fail("the preview does not show the wide photo fitted", r.log);
    if ((preview[size_t(4 * kPreview.width + kPreview.width / 4)] & 0xFFFFFF) != 0xFFFFFF)
        return fail("the preview's fitted photo leaves no white above it", r.log);
    // The zoom slider dragged to its left end shows five a row; its right
    // button two, its left button five again.
    from = r.log.size();
    at(dpy, r.window, kThumbAtFourX, kSliderY);
    button(dpy, true);
    for (int i = 1; i <= 6; ++i)
        at(dpy, r.window, kThumbAtFourX + (kSliderLeftEndX - kThumbAtFourX) * i / 6, kSliderY);
    button(dpy, false);
    if (!waitFor(r, "photopane: iPhotoImportNumberOfItemsInRowKey 5", from)) return 1;
    from = r.log.size();
    clickAt(dpy, r.window, kZoomMaxX, kSliderY);
    if (!waitFor(r, "photopane: iPhotoImportNumberOfItemsInRowKey 2", from)) return 1;
    from = r.log.size();
    clickAt(dpy, r.window, kZoomMinX, kSliderY);
    if (!waitFor(r, "photopane: iPhotoImportNumberOfItemsInRowKey 5", from)) return 1;
    saveSettledWindowPNG(dpy, r.window, (shots / "photopane_zoom.png").string());

    clickAt(dpy, r.window, kOkX, kOkY);
    if (!r.changes(r.canvas, blank, "the photo did not come onto the canvas")) return 1;
    r.rest();
    const Pixels placed = r.settledCanvas();
    saveSettledWindowPNG(dpy, r.window, (shots / "photopane_background.png").string());
    // The photo scaled to the canvas's width, centred up and down.
    const int w = r.canvas.width, h = r.canvas.width / 2;
    const int top = (r.canvas.height - h) / 2;
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } probes[] = {
        {w / 2, top / 2, 0xFFFFFF, "white above"},
        {w / 2, top + h + (r.canvas.height - top - h) / 2, 0xFFFFFF, "white below"},
        {w / 4, top + h / 2, kOrange, "orange on the left"},
        {3 * w / 4, top + h / 2, kBlue, "blue on the right"},
        {w / 4, top + 3, kOrange, "orange at its top"},
        {3 * w / 4, top + h - 4, kBlue, "blue at its foot"},
    };
    for (const auto& p : probes)
        if ((r.at(placed, p.x, p.y) & 0xFFFFFF) != p.colour) {
            char text[160];
            std::snprintf(text, sizeof text, "the background is not the photo fitted: %s at %d,%d is %06x",
                          p.what, p.x, p.y, r.at(placed, p.x, p.y) & 0xFFFFFF);
            return fail(text, r.log);
        }

    // 3. Cancel changes nothing.
    if (!openPanel(dpy, r)) return 1;
    settled(dpy, r.window, kPanel, Clock::now() + kWait);
    clickAt(dpy, r.window, kCancelX, kCancelY);
    r.rest();
    if (r.settledCanvas() != placed) return fail("Cancel changed the canvas", r.log);

    // 4. No photos: the question about the Pictures folder.
    fs::remove_all(home / "Pictures/Beach");
    fs::remove_all(home / "Pictures/Garden");
    from = r.log.size();
    if (!chooseFromMenu(dpy, r.window, r.program, r.log, kAddMenu, 6, 1, "122")) return 1;
    int okX = 0, okY = 0;
    std::string labels;
    if (!findAlertButton(r.program, r.log, "Don't bring photos", okX, okY, labels,
                         Clock::now() + kWait, from))
        return fail("an empty Pictures folder asked nothing (buttons: " + labels + ")", r.log);
    if (r.log.find("alert: There are no photos in your Pictures folder yet.", from) ==
        std::string::npos)
        return fail("the empty Pictures folder's question is not about the folder", r.log);
    saveSettledWindowPNG(dpy, r.window, (shots / "photopane_empty.png").string());
    moveTo(dpy, r.window, okX, okY);
    click(dpy);
    r.rest();
    (void)panel;

    // 5. The saved picture's background record.
    from = r.log.size();
    chord(dpy, "s");
    if (!waitFor(r, "easel: save dialog for ", from)) return 1;
    // The log line comes before the dialog is drawn: Return goes to it once it shows.
    awaitSettled(dpy, r.window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string line = readLine(r.program.out, "easel: saved ", r.log, Clock::now() + kWait, from);
    const size_t said = line.find("easel: saved ");
    if (said == std::string::npos) return fail("the save dialog saved no picture", r.log);
    const std::string picture = line.substr(said + 13);
    // The wide photo again (step 4 took the folder away), for the script to scale.
    const fs::path wide = home / "wide.png";
    if (!writePhoto(wide, 600, 300, kOrange, kBlue)) return fail("the photo was not written again", r.log);
    if (!backgroundIsThePhotoFitted(tool, script, picture, wide.string(), r.canvas.width,
                                    r.canvas.height, home))
        return fail("the saved background is not the photo fitted", r.log);

    if (!quitAnswering(dpy, r.window, r.program, r.log, "Quit")) return 1;
    std::printf("e2e: a photo picked in the photo panel came in as the background, fitted\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(argc, argv, "photopane", "<bundle> <screenshot folder> <archive tool> <check script>",
                      [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
                          return run(dpy, displayName, args[0], args[1], args[2], args[3], home);
                      });
}
