// End-to-end driver of the slide-show builder, in the program itself under
// its own Xvfb:
//
//   e2e_builder_driver <bundle> <screenshot folder>
//
// 1. Ann logs in, paints two pictures and saves each (Ctrl+S, the save
//    dialog's name taken by Return; Ctrl+N between them), then clicks the
//    easel's slide-show button: the builder shows a new show with an empty
//    strip and the tray (builder_empty.png).
// 2. Slide Show > Add a Picture… twice, each picture chosen in the open
//    dialog by keyboard; the dialog's preview column shows the picture
//    picked (builder_add_preview.png); each comes into the next cell with
//    its thumbnail, transition icon and "7.0 sec" (builder_one_slide.png,
//    builder_two_slides.png).
// 3. She drags slide 2 before slide 1 (builder_reordered.png), cuts the
//    first slide with Ctrl+X (the trash flaps its lid and the sign on the
//    cork board hops, builder_cut.png) and
//    brings it back with Ctrl+Z, and picks
//    purple in Slide Show > Background Colour… (builder_colour.png).
// 4. Ctrl+S saves the show under the name the save dialog proposes; Ctrl+Q
//    and QUIT end the program.
// 5. Started again and logged in, the slide-show button opens the same show: the strip
//    shows what it showed before quitting, pixel for pixel
//    (builder_reopened.png), and the project holds both pages in their new
//    order and the purple background (colour 6). Ctrl+O's open dialog
//    previews the show picked by its first slide (builder_open_preview.png);
//    Escape leaves the show as it is.
// 6. A double click on slide 2 opens its picture in the easel, "Page 2 of
//    2" (builder_slide_in_easel.png).
// 7. The slide-show button again; the show dragged from the tray onto the
//    trash asks to be thrown away (builder_delete_question.png), Delete
//    removes its file and the builder shows a new, empty show
//    (builder_show_thrown_away.png).
// 8. The help button starts help mode; the paint button pointed at shows its
//    help balloon (builder_help.png); a click ends it; Ctrl+Q ends the
//    program.
// Every child it starts is ended before it returns.

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"
#include "slideshow/player/tests/e2e_show_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr auto kWait = std::chrono::seconds(60);
// The builder's strip: card n of 4 x 3 (120 x 96, 130 across and 104 down
// from 40, 30).
const Area kStrip{40, 30, 520, 304};
int cardX(int n) { return 40 + 130 * (n % 4) + 60; }
int cardY(int n) { return 30 + 104 * (n / 4) + 40; }

// The tray's first show and the trash beside the strip.
constexpr int kTrayCellX = 122, kTrayCellY = 405, kTrashX = 612, kTrashY = 160;
const Area kTrashArea{584, 118, 56, 76};
// The help button in the floor's corner and the paint button on the shelf.
constexpr int kHelpButtonX = 628, kHelpButtonY = 574, kPaintButtonX = 722, kPaintButtonY = 160;
// The background-colour dialog: the purple blob (colour 6) and OK.
constexpr int kPurpleX = 474, kPurpleY = 252, kColourOKX = 530, kColourOKY = 438;
// The open dialog's preview column: the area its picture fills.
const Area kPreviewArea{134, 334, 156, 120};
// How many of the preview's pixels a picture shown there changes at least.
constexpr size_t kPreviewShown = 400;
// The Slide Show menu, seventh on the bar: its rows.
constexpr int kSlideShowMenu = 6;
constexpr int kAddAPictureRow = 2, kBackgroundColourRow = 4;

// The Slide Show menu pulled down by a press on its title and the row
// `row` chosen by the release (one separator above rows past the second);
// false (reported) when its command does not come.
bool chooseSlideShowItem(Display* dpy, Window window, Child& program, std::string& log, int row,
                         const std::string& command) {
    if (!revealBar(dpy, window, Clock::now() + kWait))
        return fail("Control does not show the menu bar", log), false;
    const std::vector<std::pair<int, int>> titles = titleSpans(dpy, window, 800);
    if (titles.size() <= size_t(kSlideShowMenu)) return fail("the menu bar lacks a menu", log), false;
    const int x = (titles[kSlideShowMenu].first + titles[kSlideShowMenu].second) / 2;
    const size_t from = log.size();
    const int y = kFirstItemY + row * kItemHeight + (row >= 2 ? kSeparatorHeight : 0);
    if (!pullDown(dpy, window, program, log, x, x + 30, y, Clock::now() + kWait))
        return fail("the Slide Show menu did not come down", log), false;
    button(dpy, false);
    if (readLine(program.out, "menus: command " + command, log, Clock::now() + kWait, from).empty())
        return fail("the menu item " + command + " did not run", log), false;
    return true;
}

// Presses at one point, moves in steps and lets go at another.
void slowDrag(Display* dpy, Window window, int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k <= 12; ++k)
        points.push_back({x0 + (x1 - x0) * k / 12, y0 + (y1 - y0) * k / 12});
    drag(dpy, window, points);
}


// After the keys that pick a file in the open dialog: waits until its
// preview column shows a picture over what it showed before; saves the
// window as `shot`. False (reported) when none comes.
bool previewShown(Display* dpy, Window window, std::string& log, const Pixels& before,
                  const fs::path& shot, const std::string& what) {
    const bool shown = awaitArea(
        dpy, window, kPreviewArea.left, kPreviewArea.top, kPreviewArea.width, kPreviewArea.height,
        [&](const Pixels& p) {
            size_t changed = 0;
            for (size_t i = 0; i < p.size() && i < before.size(); ++i) changed += p[i] != before[i];
            return changed >= kPreviewShown;
        },
        Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, shot.string());
    if (!shown) fail("the open dialog's preview did not show " + what, log);
    return shown;
}

// Started in the home (its log-in dialog on) and logged in as Ann by
// keyboard: the window and the easel's canvas; false after saying why.
bool startAndLogIn(Display* dpy, const std::string& displayName, const fs::path& bundle,
                   const fs::path& home, Child& child, std::string& log, Window& window,
                   Area& canvas) {
    const auto deadline = Clock::now() + kWait;
    window = startProgram(dpy, displayName, bundle, home, child, log, deadline);
    if (!window) return false;
    if (!readUntil(child.out, "content: RDlgLogin opened", log, deadline))
        return fail("the log-in dialog did not open", log), false;
    if (!focusWindow(dpy, window, deadline)) return false;
    moveTo(dpy, window, 700, 560);
    typeLetters(dpy, "Ann");
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (!readCanvas(child, log, canvas, deadline))
        return fail("the easel did not open after the log-in", log), false;
    if (!readUntil(child.out, "menus: set 128\n", log, deadline))
        return fail("the log-in did not reach the paint zone's menus", log), false;
    moveTo(dpy, window, kRestX, kRestY);
    return awaitSettled(dpy, window, deadline);
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!startAndLogIn(dpy, displayName, bundle, home, child, log, window, canvas)) return 1;

    // 1. Two pictures, each saved; a new picture between them.
    moveTo(dpy, window, kRestX, kRestY);
    std::vector<std::string> pictures;
    for (int picture = 1; picture <= 2; ++picture) {
        const Pixels before = settled(dpy, window, canvas, Clock::now() + kWait);
        const int y = canvas.y(0.2 * picture + 0.1);
        drag(dpy, window, {{canvas.x(0.2), y}, {canvas.x(0.5), y + 30 * picture}, {canvas.x(0.8), y}});
        moveTo(dpy, window, kRestX, kRestY);
        const Pixels painted = settled(dpy, window, canvas, Clock::now() + kWait);
        if (painted == before) return fail("the stroke did not show", log);
        size_t from = log.size();
        chord(dpy, "s");
        if (readLine(child.out, "easel: save dialog for ", log, Clock::now() + kWait, from).empty())
            return fail("Ctrl+S showed no save dialog", log);
        awaitSettled(dpy, window, Clock::now() + kWait);
        tap(dpy, keycodeNamed(dpy, "Return"));
        const std::string saved = readLine(child.out, "easel: saved ", log, Clock::now() + kWait, from);
        if (saved.empty()) return fail("picture " + std::to_string(picture) + " was not saved", log);
        pictures.push_back(saved.substr(saved.find("easel: saved ") + 13));
        if (picture == 2) break;
        // A new, white picture.
        chord(dpy, "n");
        if (!awaitChange(dpy, window, canvas, painted, Clock::now() + kWait))
            return fail("Ctrl+N did not start a new picture", log);
    }

    // 2. The builder: a new show, an empty strip.
    std::string opened = e2e::show::openBuilder(dpy, window, child, log);
    if (opened.find("with 0 slides") == std::string::npos)
        return fail("the builder did not start a new show: " + opened, log);
    // The sign on the cork board comes up and rests.
    if (readLine(child.out, "builder: the sign rests after 5005", log, Clock::now() + kWait, 0).empty())
        return fail("the builder's sign did not come up", log);
    const Pixels empty = settled(dpy, window, kStrip, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "builder_empty.png").string());
    // An empty card shows the placeholder page, light grey, the first and
    // the last alike.
    for (int n : {0, 11}) {
        const Area picture{cardX(n) - 40, cardY(n) - 5, 50, 20};
        size_t grey = 0;
        const Pixels card = settled(dpy, window, picture, Clock::now() + kWait);
        for (uint32_t c : card) {
            bool near = true;
            for (int shift : {0, 8, 16}) near = near && std::abs(int((c >> shift) & 0xFF) - 214) <= 8;
            grey += near ? 1 : 0;
        }
        if (grey * 10 < card.size() * 9)
            return fail("empty card " + std::to_string(n + 1) + " does not show the grey placeholder page", log);
    }

    // Slide Show > Add a Picture… twice: the open dialog, Down to the
    // picture and Return.
    Pixels strip = empty;
    std::vector<std::string> added;
    for (int slide = 1; slide <= 2; ++slide) {
        const size_t from = log.size();
        if (!chooseSlideShowItem(dpy, window, child, log, kAddAPictureRow, "116")) return 1;
        if (readLine(child.out, "builder: open dialog for pictures", log, Clock::now() + kWait, from)
                .empty())
            return fail("Add a Picture… showed no open dialog", log);
        awaitSettled(dpy, window, Clock::now() + kWait);
        const Pixels noPreview = settled(dpy, window, kPreviewArea, Clock::now() + kWait);
        for (int down = 0; down < slide; ++down) tap(dpy, keycodeNamed(dpy, "Down"));
        if (slide == 1 && !previewShown(dpy, window, log, noPreview, shots / "builder_add_preview.png",
                                        "the picture"))
            return 1;
        tap(dpy, keycodeNamed(dpy, "Return"));
        const std::string line = readLine(child.out, "builder: ", log, Clock::now() + kWait,
                                          log.find("builder: open dialog for pictures", from) + 10);
        const std::string cell = " added as slide " + std::to_string(slide) + " (\"7.0 sec\")";
        if (line.find(cell) == std::string::npos)
            return fail("picture " + std::to_string(slide) + " did not come into cell " +
                            std::to_string(slide) + " with 7.0 sec: " + line,
                        log);
        added.push_back(line.substr(line.find("builder: ") + 9, line.find(cell) - line.find("builder: ") - 9));
        moveTo(dpy, window, kRestX + 600, kRestY + 500);
        if (!awaitChange(dpy, window, kStrip, strip, Clock::now() + kWait))
            return fail("the strip did not show slide " + std::to_string(slide), log);
        strip = settled(dpy, window, kStrip, Clock::now() + kWait);
        saveSettledWindowPNG(
            dpy, window, (shots / (slide == 1 ? "builder_one_slide.png" : "builder_two_slides.png")).string());
    }
    std::vector<std::string> expected = pictures, got = added;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    if (got != expected) return fail("the slides are not the two saved pictures", log);
    const std::string firstSlide = added[0], secondSlide = added[1];

    // 3. Slide 2 dragged before slide 1.
    size_t from = log.size();
    slowDrag(dpy, window, cardX(1), cardY(1), cardX(0) - 40, cardY(0));
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    if (readLine(child.out, "builder: slide 2 moved to 1", log, Clock::now() + kWait, from).empty())
        return fail("dragging slide 2 before slide 1 moved nothing", log);
    const Pixels reordered = settled(dpy, window, kStrip, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "builder_reordered.png").string());
    if (reordered == strip) return fail("the strip did not change after the move", log);

    // Ctrl+X cuts the first slide (selected by a click), Ctrl+Z brings it back.
    // The trash flaps its lid and closes it again.
    const Pixels trashClosed = settled(dpy, window, kTrashArea, Clock::now() + kWait);
    moveTo(dpy, window, cardX(0), cardY(0));
    click(dpy);
    from = log.size();
    chord(dpy, "x");
    if (readLine(child.out, "builder: slide 1 cut", log, Clock::now() + kWait, from).empty())
        return fail("Ctrl+X did not cut slide 1", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    if (!awaitChange(dpy, window, kStrip, reordered, Clock::now() + kWait))
        return fail("the cut slide stayed in the strip", log);
    if (!awaitChange(dpy, window, kTrashArea, trashClosed, Clock::now() + kWait))
        return fail("the trash did not flap its lid", log);
    saveWindowPNG(dpy, window, (shots / "builder_cut.png").string());
    if (!awaitPicture(dpy, window, kTrashArea, trashClosed, Clock::now() + kWait))
        return fail("the trash did not close its lid again", log);
    if (readLine(child.out, "builder: the sign rests after 5006", log, Clock::now() + kWait, from).empty())
        return fail("the sign did not hop for the cut slide", log);
    chord(dpy, "z");
    if (!awaitPicture(dpy, window, kStrip, reordered, Clock::now() + kWait))
        return fail("Ctrl+Z did not bring the slide back\n" +
                        difference(shotOf(dpy, window, kStrip), reordered, kStrip),
                    log);

    // Background Colour…: purple, and OK.
    if (!chooseSlideShowItem(dpy, window, child, log, kBackgroundColourRow, "216")) return 1;
    if (readLine(child.out, "builder: background colour dialog open", log, Clock::now() + kWait,
                 from)
            .empty())
        return fail("no background colour dialog", log);
    awaitSettled(dpy, window, Clock::now() + kWait);
    moveTo(dpy, window, kPurpleX, kPurpleY);
    click(dpy);
    saveSettledWindowPNG(dpy, window, (shots / "builder_colour.png").string());
    from = log.size();
    moveTo(dpy, window, kColourOKX, kColourOKY);
    click(dpy);
    if (readLine(child.out, "builder: background colour 6", log, Clock::now() + kWait, from).empty())
        return fail("purple was not taken", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);

    // 4. Saved under the proposed name; the program ends.
    from = log.size();
    chord(dpy, "s");
    if (readLine(child.out, "builder: save dialog for ", log, Clock::now() + kWait, from).empty())
        return fail("Ctrl+S showed no save dialog", log);
    // The dialog's name field takes the Return once the dialog is drawn (its
    // text cursor blinks: the window is still between blinks).
    awaitSettled(dpy, window, Clock::now() + kWait);
    tap(dpy, keycodeNamed(dpy, "Return"));
    const std::string saved = readLine(child.out, "builder: saved ", log, Clock::now() + kWait, from);
    if (saved.find("with 2 slides") == std::string::npos) return fail("Ctrl+S did not save: " + saved, log);
    const std::string path =
        saved.substr(std::string("builder: saved ").size(),
                     saved.find(" with ") - std::string("builder: saved ").size());
    const Pixels before = settled(dpy, window, kStrip, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "builder_saved.png").string());
    from = log.size();
    chord(dpy, "q");
    int x = 0, y = 0;
    std::string labels;
    if (!findAlertButton(child, log, "Quit", x, y, labels, Clock::now() + kWait, from))
        return fail("Ctrl+Q did not ask to quit (" + labels + ")", log);
    moveTo(dpy, window, x, y);
    click(dpy);
    int status = waitForExit(child, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end (status " + std::to_string(status) + ")", log);

    // The project: both pages, the second picture first.
    const std::string project = e2e::show::readText(path);
    if (project.find("Page_highnumber=2\r") == std::string::npos)
        return fail("the project does not hold two pages:\n" + project, log);
    const std::string first = e2e::show::pagePicture(project, 1), second = e2e::show::pagePicture(project, 2);
    if (first.empty() || second.empty() || !fs::exists(first) || !fs::exists(second))
        return fail("the slides' pictures are missing:\n" + project, log);
    if (first != secondSlide || second != firstSlide)
        return fail("the second slide is not the first one now:\n" + project, log);
    if (project.find("BackgroundColor=6\r") == std::string::npos)
        return fail("the project is not purple:\n" + project, log);

    // 5. Again: the slide-show button opens the same show.
    Child again;
    std::string log2;
    Window window2 = 0;
    Area canvas2;
    if (!startAndLogIn(dpy, displayName, bundle, home, again, log2, window2, canvas2)) return 1;
    opened = e2e::show::openBuilder(dpy, window2, again, log2);
    if (opened.find("with 2 slides") == std::string::npos)
        return fail("the builder did not reopen the show: " + opened, log2);
    const bool same = awaitPicture(dpy, window2, kStrip, before, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window2, (shots / "builder_reopened.png").string());
    if (!same)
        return fail("the reopened strip differs\n" +
                        difference(shotOf(dpy, window2, kStrip), before, kStrip),
                    log2);

    // Ctrl+O: the open dialog lists the saved show; picked, its preview
    // shows its first slide. Escape keeps the show open.
    from = log2.size();
    chord(dpy, "o");
    if (readLine(again.out, "import: dialog 101 in ", log2, Clock::now() + kWait, from).empty())
        return fail("Ctrl+O showed no open dialog for shows", log2);
    awaitSettled(dpy, window2, Clock::now() + kWait);
    const Pixels noShowPreview = settled(dpy, window2, kPreviewArea, Clock::now() + kWait);
    // The list holds the folder's folders first, then its one show.
    int rows = 1;
    std::error_code listing;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), listing))
        rows += entry.is_directory() && entry.path().filename().string()[0] != '.';
    for (int down = 0; down < rows; ++down) tap(dpy, keycodeNamed(dpy, "Down"));
    if (!previewShown(dpy, window2, log2, noShowPreview, shots / "builder_open_preview.png",
                      "the show's first slide"))
        return 1;
    tap(dpy, keycodeNamed(dpy, "Escape"));
    moveTo(dpy, window2, kRestX + 600, kRestY + 500);
    if (!awaitPicture(dpy, window2, kStrip, before, Clock::now() + kWait))
        return fail("the strip changed after the open dialog was cancelled", log2);

    // 6. A double click on slide 2 opens its picture in the easel.
    from = log2.size();
    moveTo(dpy, window2, cardX(1), cardY(1));
    click(dpy);
    click(dpy);
    if (readLine(again.out, "builder: slide 2 opens in the easel", log2, Clock::now() + kWait, from)
            .empty())
        return fail("a double click on slide 2 did not open it", log2);
    if (readLine(again.out, "easel: page number \"Page 2 of 2\"", log2, Clock::now() + kWait, from)
            .empty())
        return fail("the easel did not show slide 2 of 2", log2);
    moveTo(dpy, window2, kRestX, kRestY);
    saveSettledWindowPNG(dpy, window2, (shots / "builder_slide_in_easel.png").string());

    // 7. Back in the builder, the show dragged from the tray onto the trash
    // and Delete: its file goes and a new, empty show takes its place.
    opened = e2e::show::openBuilder(dpy, window2, again, log2);
    if (opened.find("with 2 slides") == std::string::npos)
        return fail("the builder did not come back with the show: " + opened, log2);
    awaitSettled(dpy, window2, Clock::now() + kWait);
    from = log2.size();
    slowDrag(dpy, window2, kTrayCellX, kTrayCellY, kTrashX, kTrashY);
    moveTo(dpy, window2, kRestX + 600, kRestY + 500);
    std::string deleteLabels;
    if (!findAlertButton(again, log2, "Delete", x, y, deleteLabels, Clock::now() + kWait, from))
        return fail("the show dropped on the trash was not asked about (" + deleteLabels + ")", log2);
    saveSettledWindowPNG(dpy, window2, (shots / "builder_delete_question.png").string());
    moveTo(dpy, window2, x, y);
    click(dpy);
    if (readLine(again.out, "builder: " + path + " thrown away", log2, Clock::now() + kWait, from)
            .empty())
        return fail("Delete did not throw the show away", log2);
    if (fs::exists(path)) return fail("the thrown-away show's file is still there", log2);
    moveTo(dpy, window2, kRestX + 600, kRestY + 500);
    if (!awaitChange(dpy, window2, kStrip, before, Clock::now() + kWait))
        return fail("the strip still shows the thrown-away show", log2);
    saveSettledWindowPNG(dpy, window2, (shots / "builder_show_thrown_away.png").string());

    // 8. The help button in the floor's corner: help mode, and the paint
    // button pointed at tells what it does; a click ends it.
    from = log2.size();
    moveTo(dpy, window2, kHelpButtonX, kHelpButtonY);
    click(dpy);
    if (readLine(again.out, "builder: help mode", log2, Clock::now() + kWait, from).empty() ||
        readLine(again.out, "help: help mode on", log2, Clock::now() + kWait, from).empty())
        return fail("the help button did not start help mode", log2);
    moveTo(dpy, window2, kPaintButtonX, kPaintButtonY);
    if (readLine(again.out, "help: help balloon 521 shown", log2, Clock::now() + kWait, from).empty())
        return fail("pointing at the paint button in help mode told nothing", log2);
    saveSettledWindowPNG(dpy, window2, (shots / "builder_help.png").string());
    click(dpy);
    if (readLine(again.out, "help: help mode off", log2, Clock::now() + kWait, from).empty())
        return fail("a click did not end help mode", log2);
    moveTo(dpy, window2, kRestX + 600, kRestY + 500);
    from = log2.size();
    chord(dpy, "q");
    status = awaitQuit(dpy, window2, again, log2, from, Clock::now() + std::chrono::seconds(90));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the program did not end the second time", log2);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: e2e_builder_driver <bundle> <screenshot folder>");
    signal(SIGPIPE, SIG_IGN);
    const fs::path bundle = argv[1], shots = argv[2];
    const int result =
        runUnderXvfb("/tmp/daubery-builder-e2e-XXXXXX",
                     [&](Display* dpy, const std::string& displayName, const fs::path& home) {
                         return run(dpy, displayName, bundle, shots, home);
                     },
                     true);
    if (result == 0)
        std::printf("e2e: two pictures arranged in the builder are saved and found again\n");
    return result;
}
