// End-to-end driver of the program keeping a child's work, under its own
// Xvfb, in a new home whose preferences log in without the dialog:
//
//   e2e_keepwork_driver <case> <bundle> <screenshot folder>
//
// door:     a line painted, the door (the quit button) asks "Save your
//           work before you stop?" with Save, Cancel and Don't Save
//           (keepwork_door_question.png); Escape keeps the program and the
//           picture (keepwork_door_stayed.png); the door again and "Don't
//           Save" end it with status 0.
// twocopies: a second copy of the program on its own Xvfb, on the same
//           home, paints and saves first; the first copy's Ctrl+S then
//           shows the picture-changed-outside message
//           (keepwork_twocopies_message.png), whose SAVE AS saves the work
//           under a new name in the same folder, the other copy's file
//           left as it was.
// print:    a picture printed in two copies by its Print button to "Save
//           as PDF": each of the PDF's two pages, rasterised by pdftoppm,
//           holds the canvas stretched over its printable area
//           (keepwork_print_page1.png, keepwork_print_page2.png).
// printfour: on a CUPS server of the driver's own with a cups-pdf queue,
//           File > Print… by mouse, the queue clicked in "Print to:", the
//           pane's "4 pages" clicked, the preview showing the picture on
//           four tiles (keepwork_printfour_pane.png), and Return: the
//           queue's PDF has four pages whose tiles join into the canvas.
// unfocused: a small window of the driver's own takes the keyboard focus;
//           a line drawn then appears beside the first on the white canvas
//           (keepwork_unfocused.png), and the door's question shows
//           (keepwork_unfocused_question.png) and ends the program by
//           "Don't Save".
// Every wait is for a log line, a file or the screen; every child it
// starts is ended before it returns.

// The paint screen's helpers before X11's headers, whose macros clash
// with the property lists'.
#include "paintzone/tests/e2e/e2e_easel_support.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "platform/display/tests/e2e_screenshot.h"
#include "platform/print/Spawner.h"
#include "platform/print/tests/CupsPdfQueue.h"
#include "platform/print/tests/PdfReadBack.h"

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace {

using namespace e2e;
using namespace e2e::easel;

// The floor's buttons, 56 x 56: save at (132, 538), print at (600, 538),
// the door at (730, 538).
constexpr int kSaveX = 160, kSaveY = 566;
constexpr int kPrintX = 628, kPrintY = 566;
constexpr int kDoorX = 758, kDoorY = 566;
// Where the pointer rests between strokes: the floor, left of the page
// number.
constexpr int kRestX = 240, kRestY = 590;
// How often the waits below look again, reading the log meanwhile.
constexpr int kLookMs = 50;

const std::vector<std::pair<double, double>> kLine = {
    {0.1, 0.3}, {0.3, 0.2}, {0.5, 0.5}, {0.7, 0.2}, {0.9, 0.3}};
const std::vector<std::pair<double, double>> kSecondLine = {
    {0.15, 0.8}, {0.35, 0.65}, {0.55, 0.85}, {0.75, 0.65}, {0.9, 0.8}};
const std::vector<std::pair<double, double>> kBox = {{0.2, 0.2}, {0.8, 0.2},  {0.8, 0.8},
                                                     {0.2, 0.8}, {0.2, 0.25}, {0.75, 0.75}};

struct Session {
    Display* dpy = nullptr;
    std::string displayName;
    Window window = 0;
    Child program;
    std::string log;
    Area canvas;
    fs::path shots;
};

// Reads what the program says for up to one look's time.
void listen(Session& s) {
    pollfd p{s.program.out, POLLIN, 0};
    if (s.program.out < 0 || poll(&p, 1, kLookMs) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(s.program.out, buffer, sizeof buffer);
    if (n > 0) {
        s.log.append(buffer, size_t(n));
    } else {
        // Its output has ended: the next looks are paced without it.
        close(s.program.out);
        s.program.out = -1;
    }
}

// Looks until the condition holds, reading the log meanwhile; false at the
// deadline.
bool waitUntil(Session& s, const std::function<bool()>& holds, int seconds = 20) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!holds()) {
        if (Clock::now() > deadline) return false;
        if (s.program.out >= 0)
            listen(s);
        else
            poll(nullptr, 0, kLookMs);
    }
    return true;
}

// Waits for `text` in the log at or after `from`.
bool awaitLog(Session& s, const std::string& text, size_t from, int seconds = 20) {
    return waitUntil(
        s, [&] { return s.log.find(text, from) != std::string::npos; }, seconds);
}

bool running(Session& s) {
    return s.program.pid > 0 && waitpid(s.program.pid, nullptr, WNOHANG) == 0;
}

// The middle of the screen, where the program's dialogs and questions
// stand.
Pixels middle(Session& s) {
    return shotOf(s.dpy, s.window, Area{200, 150, 400, 300});
}

// Waits until the middle of the screen differs from `before` (taken before
// a dialog was asked for) and has stopped changing (dialogs fade in).
bool awaitDialog(Session& s, const Pixels& before) {
    Pixels last;
    return waitUntil(s, [&] {
        Pixels now = middle(s);
        const bool shown = now != before && now == last;
        last = std::move(now);
        return shown;
    });
}

// The canvas once two looks in a row show the same picture for which
// `holds` is true; empty at the deadline.
Pixels awaitCanvas(Session& s, const std::function<bool(const Pixels&)>& holds) {
    Pixels last, now;
    const bool seen = waitUntil(s, [&] {
        now = shotOf(s.dpy, s.window, s.canvas);
        const bool steady = now == last && holds(now);
        last = now;
        return steady;
    });
    return seen ? now : Pixels();
}

bool allWhite(const Pixels& p) {
    return !p.empty() && whiteCount(p) == p.size();
}

// Starts the program on the session's display and waits for the easel's
// white canvas and the paint zone's menus; false after saying why.
bool start(Session& s, const fs::path& bundle, const fs::path& home,
           const std::vector<std::string>& environment = {}) {
    const auto deadline = Clock::now() + std::chrono::seconds(40);
    s.window = startProgram(s.dpy, s.displayName, bundle, home, s.program, s.log, deadline, {},
                            environment);
    if (!s.window) return false;
    if (!readCanvas(s.program, s.log, s.canvas, deadline))
        return fail("the easel did not open", s.log), false;
    if (!awaitLog(s, "menus: set 128\n", 0, 40))
        return fail("the easel did not reach the paint zone's menus", s.log), false;
    XSetInputFocus(s.dpy, s.window, RevertToParent, CurrentTime);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    if (awaitCanvas(s, allWhite).empty())
        return fail("the easel shows no white canvas", s.log), false;
    return true;
}

// A drag through the canvas's fractions; the canvas once it has changed
// from `before` (and `shows` holds for it, when given) and settled, empty
// when it did not.
Pixels stroke(Session& s, const std::vector<std::pair<double, double>>& at, const Pixels& before,
              const std::function<bool(const Pixels&)>& shows = {}) {
    std::vector<std::pair<int, int>> points;
    for (const auto& [x, y] : at)
        points.push_back({s.canvas.x(x), s.canvas.y(y)});
    drag(s.dpy, s.window, points);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    return awaitCanvas(
        s, [&](const Pixels& p) { return p != before && !p.empty() && (!shows || shows(p)); });
}

// Starts the program and paints the line through the canvas's fractions:
// the canvas then, empty after saying why.
Pixels startAndPaint(Session& s, const fs::path& bundle, const fs::path& home,
                     const std::vector<std::pair<double, double>>& at,
                     const std::vector<std::string>& environment = {}) {
    if (!start(s, bundle, home, environment)) return {};
    const Pixels painted = stroke(s, at, shotOf(s.dpy, s.window, s.canvas));
    if (painted.empty()) fail("the pencil drew nothing", s.log);
    return painted;
}

// The question's button with the label as the log gives it from `from`
// on, once the question is on the screen (awaitDialog); false after saying
// why.
bool awaitButton(Session& s, const std::string& label, size_t from, const Pixels& before, int& x,
                 int& y, std::string* labels = nullptr) {
    std::string seen;
    if (!findAlertButton(s.program, s.log, label, x, y, seen,
                         Clock::now() + std::chrono::seconds(20), from))
        return fail("no question with \"" + label + "\" (buttons: " + seen + ")", s.log), false;
    if (labels) *labels = seen;
    if (!awaitDialog(s, before))
        return fail("the question with \"" + label + "\" is not on the screen", s.log), false;
    return true;
}

void clickAt(Session& s, int x, int y) {
    moveTo(s.dpy, s.window, x, y);
    click(s.dpy);
}

void shot(Session& s, const char* name) {
    saveWindowPNG(s.dpy, s.window, (s.shots / name).string());
}

// The door clicked and its question (saved as `shotName` when given)
// answered by the button with the label, or no question for an empty one:
// the program ends with status 0; false after saying why.
bool leaveByTheDoor(Session& s, const std::string& label, const char* shotName = nullptr) {
    const size_t from = s.log.size();
    const Pixels before = middle(s);
    clickAt(s, kDoorX, kDoorY);
    if (!label.empty()) {
        int x = 0, y = 0;
        if (!awaitButton(s, label, from, before, x, y)) return false;
        if (shotName) shot(s, shotName);
        clickAt(s, x, y);
    }
    const std::string how = label.empty() ? "the door" : "\"" + label + "\"";
    int status = -1;
    if (!waitUntil(s, [&] { return (status = waitForExit(s.program, Clock::now())) != -1; }))
        return fail(how + " did not end the program", s.log), false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(how + " did not end the program with status 0", s.log), false;
    return true;
}

// ---- door ----

int door(Session& s, const fs::path& bundle, const fs::path& home) {
    const Pixels line = startAndPaint(s, bundle, home, kLine);
    if (line.empty()) return 1;

    size_t from = s.log.size();
    const Pixels before = middle(s);
    clickAt(s, kDoorX, kDoorY);
    int x = 0, y = 0;
    std::string labels;
    if (!awaitButton(s, "Don't Save", from, before, x, y, &labels)) return 1;
    if (labels != "Save, Cancel, Don't Save")
        return fail("the door's question answers " + labels, s.log);
    shot(s, "keepwork_door_question.png");

    // Escape: the question goes, the program and the picture stay, and
    // the pencil paints on.
    from = s.log.size();
    tap(s.dpy, keycodeNamed(s.dpy, "Escape"));
    if (!awaitLog(s, "easel: reply 258 answer ", from))
        return fail("Escape did not answer the door's question", s.log);
    moveTo(s.dpy, s.window, kRestX, kRestY);
    if (!waitUntil(s, [&] { return shotOf(s.dpy, s.window, s.canvas) == line; }))
        return fail("the picture is not on the canvas after Escape: " +
                        difference(line, shotOf(s.dpy, s.window, s.canvas), s.canvas),
                    s.log);
    shot(s, "keepwork_door_stayed.png");
    if (stroke(s, kSecondLine, line).empty() || !running(s) ||
        s.log.find("easel: quit", from) != std::string::npos)
        return fail("the program did not go on after Escape at the door's question", s.log);

    if (!leaveByTheDoor(s, "Don't Save")) return 1;
    std::printf("e2e: Escape at the door kept the program and the picture\n");
    return 0;
}

// ---- twocopies ----

// A dialog answerByReturn waits for: the log line that says it is asked
// for, the one that says it was answered, its screenshot's name, and what
// is typed into its focused field (one character rubbed out first) before
// Return, when anything.
struct Dialog {
    const char* said;
    const char* done;
    const char* shotName;
    const char* typed = nullptr;
};

// What came of it: the rest of the `done` line, and the middle of the
// screen with the dialog on it.
struct Answered {
    std::string rest;
    Pixels shown;
};

// A dialog asked for since the log was `from` long, on the screen
// (awaitDialog, from `before`) and answered by Return until its `done` line
// comes; nothing after saying why.
std::optional<Answered> answerByReturn(Session& s, const Dialog& d, const Pixels& before,
                                       size_t from) {
    const std::string said = d.said, done = d.done;
    if (!awaitLog(s, said, from)) return fail("no dialog: " + said, s.log), std::nullopt;
    if (!awaitDialog(s, before))
        return fail("the dialog is not on the screen: " + said, s.log), std::nullopt;
    Answered answered{{}, middle(s)};
    shot(s, d.shotName);
    if (d.typed) {
        tap(s.dpy, keycodeNamed(s.dpy, "BackSpace"));
        typeLetters(s.dpy, d.typed);
    }
    // Return again should the dialog not yet have taken the keys.
    auto next = Clock::now();
    const bool came = waitUntil(s, [&] {
        const size_t at = s.log.find(done, from);
        const size_t end = at == std::string::npos ? at : s.log.find('\n', at);
        if (end != std::string::npos) {
            answered.rest = s.log.substr(at + done.size(), end - at - done.size());
            return true;
        }
        if (Clock::now() >= next) {
            tap(s.dpy, keycodeNamed(s.dpy, "Return"));
            next = Clock::now() + std::chrono::seconds(3);
        }
        return false;
    });
    if (!came) return fail("Return did not answer the dialog: " + said, s.log), std::nullopt;
    return answered;
}

int twoCopies(Session& a, const fs::path& bundle, const fs::path& home) {
    const Pixels work = startAndPaint(a, bundle, home, kLine);
    if (work.empty()) return 1;

    // The second copy, on a screen of its own, saves first and ends.
    Session b;
    b.shots = a.shots;
    Child xvfb;
    b.dpy = openXvfb(xvfb, b.displayName, Clock::now() + std::chrono::seconds(25));
    if (!b.dpy) return 1;
    struct Closer {
        Display* dpy;
        ~Closer() { XCloseDisplay(dpy); }
    } closer{b.dpy};
    if (startAndPaint(b, bundle, home, kSecondLine).empty()) return 1;
    size_t from = b.log.size();
    const Pixels painted = middle(b);
    chord(b.dpy, "s");
    const auto save = answerByReturn(
        b, {"easel: save dialog for ", "easel: saved ", "keepwork_twocopies_other.png"}, painted,
        from);
    if (!save) return 1;
    const std::string theirs = save->rest;
    std::printf("e2e: the second copy saved %s\n", theirs.c_str());
    if (!quitAnswering(b.dpy, b.window, b.program, b.log, "Quit")) return 1;
    const auto theirWrite = fs::last_write_time(theirs);
    const auto theirSize = fs::file_size(theirs);

    // The first copy's save says why it cannot write there, and SAVE AS
    // keeps the work under a new name.
    from = a.log.size();
    const Pixels before = middle(a);
    clickAt(a, kSaveX, kSaveY);
    int x = 0, y = 0;
    const bool asked = awaitButton(a, "Save as…", from, before, x, y);
    shot(a, "keepwork_twocopies_message.png");
    if (!asked) return 1;
    from = a.log.size();
    const Pixels message = middle(a);
    clickAt(a, x, y);
    const auto saveAs = answerByReturn(
        a, {"easel: save dialog for ", "easel: saved ", "keepwork_twocopies_saveas.png"}, message,
        from);
    if (!saveAs) return 1;
    const std::string ours = saveAs->rest;
    std::printf("e2e: the first copy saved %s\n", ours.c_str());
    if (ours == theirs) return fail("the first copy saved over the second's file", a.log);
    if (fs::path(ours).parent_path() != fs::path(theirs).parent_path())
        return fail("the new name is not in the same folder", a.log);
    if (!fs::is_regular_file(ours)) return fail("nothing at " + ours, a.log);
    if (fs::last_write_time(theirs) != theirWrite || fs::file_size(theirs) != theirSize)
        return fail("the second copy's file changed", a.log);
    moveTo(a.dpy, a.window, kRestX, kRestY);
    if (!waitUntil(a, [&] { return shotOf(a.dpy, a.window, a.canvas) == work; }))
        return fail("the first copy's picture changed", a.log);
    if (!leaveByTheDoor(a, "")) return 1;
    std::printf("e2e: the first copy kept its work under a new name\n");
    return 0;
}

// ---- print ----

bool dark(uint32_t c) {
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x80;
}

// The share of dark pixels of `a` with a dark pixel of `b` within `reach`
// pixels (both of one size).
double darkMatched(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                   int height, int reach) {
    size_t darkOnes = 0, matched = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!dark(a[size_t(y * width + x)])) continue;
            ++darkOnes;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < width && v < height &&
                            dark(b[size_t(v * width + u)]);
                }
            matched += found ? 1 : 0;
        }
    return darkOnes ? double(matched) / double(darkOnes) : 0;
}

// The print dialog answered by Return (after `typed` into its copies
// field, when given) and the PDF's save dialog by Return; their
// screenshots keepwork_<name>_dialog.png and keepwork_<name>_save.png.
std::optional<Answered> printByReturn(Session& s, const std::string& name, const char* typed,
                                      const Pixels& before, size_t from) {
    const std::string dialogShot = "keepwork_" + name + "_dialog.png";
    const std::string saveShot = "keepwork_" + name + "_save.png";
    const auto print = answerByReturn(s,
                                      {"print: the print dialog is shown",
                                       "print: where the PDF goes, asked", dialogShot.c_str(), typed},
                                      before, from);
    if (!print) return std::nullopt;
    return answerByReturn(
        s, {"print: where the PDF goes, asked", "easel: printed ", saveShot.c_str()}, print->shown,
        from);
}

// The place the print dialog logs for its pane's item `id` ("print: pane
// item ID at X,Y"), read from `from`; false when none comes.
bool paneItem(Session& s, int id, size_t from, int& x, int& y) {
    const std::string said = "print: pane item " + std::to_string(id) + " at ";
    if (!awaitLog(s, said, from)) return false;
    return std::sscanf(s.log.c_str() + s.log.find(said, from) + said.size(), "%d,%d", &x, &y) == 2;
}

// The PDF in the home's Documents; empty when none.
fs::path documentPdf(const fs::path& home) {
    for (const fs::directory_entry& e : fs::directory_iterator(home / "Documents"))
        if (e.path().extension() == ".pdf") return e.path();
    return {};
}

// A page rasterised from a sheet standing up that printed a page lying
// across: the printer turned it a quarter anticlockwise, so it is turned
// back (its width becomes the height).
std::vector<uint32_t> turnedBack(const std::vector<uint32_t>& page, int& w, int& h) {
    std::vector<uint32_t> back(page.size());
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            back[size_t(y * h + x)] = page[size_t((h - 1 - x) * w + y)];
    std::swap(w, h);
    return back;
}

// The print dialog's "Print to:" row that the log names `name`: its place.
bool destinationAt(Session& s, const std::string& name, size_t from, int& x, int& y) {
    const std::string said = " (" + name + ") at ";
    if (!awaitLog(s, said, from)) return false;
    return std::sscanf(s.log.c_str() + s.log.find(said, from) + said.size(), "%d,%d", &x, &y) == 2;
}

// File > Print…: thirteen items and three separators down the File menu.
constexpr int kFileMenu = 2, kPrintItems = 13, kPrintSeparators = 3;

int printFour(Session& s, const fs::path& bundle, const fs::path& home) {
    plat::testing::CupsPdfQueue queue;
    if (!queue.usable()) {
        std::fprintf(stderr, "e2e: no CUPS queue: %s\n", queue.why().c_str());
        return geteuid() == 0 ? 1 : 77; // skipped where cups-pdf cannot run
    }
    const Pixels picture = startAndPaint(s, bundle, home, kBox, {queue.environment()});
    if (picture.empty()) return 1;
    const size_t from = s.log.size();
    const Pixels before = middle(s);
    if (!chooseFromMenuLive(s.dpy, s.window, s.program, s.log, kFileMenu, kPrintItems,
                            kPrintSeparators, "106"))
        return 1;
    if (!awaitLog(s, "print: the print dialog is shown", from))
        return fail("File > Print… showed no print dialog", s.log);
    int queueX = 0, queueY = 0, fourX = 0, fourY = 0, previewX = 0, previewY = 0;
    if (!destinationAt(s, queue.name(), from, queueX, queueY))
        return fail("the print dialog does not offer the queue " + queue.name(), s.log);
    if (!paneItem(s, 22, from, fourX, fourY) || !paneItem(s, 26, from, previewX, previewY))
        return fail("the print dialog shows no pane", s.log);
    if (!awaitDialog(s, before)) return fail("the print dialog is not on the screen", s.log);
    clickAt(s, queueX, queueY);
    // The preview, 112 x 84 around its middle, changes to four tiles.
    const Area preview{previewX - 56, previewY - 42, 112, 84};
    const Pixels one = shotOf(s.dpy, s.window, preview);
    clickAt(s, fourX, fourY);
    if (!awaitChange(s.dpy, s.window, preview, one, Clock::now() + std::chrono::seconds(20)))
        return fail("\"4 pages\" did not change the preview", s.log);
    const Pixels four = settled(s.dpy, s.window, preview, Clock::now() + std::chrono::seconds(5));
    shot(s, "keepwork_printfour_pane.png");
    // Four tiles on the preview's grey, each showing its part of the
    // picture: the middle of each is not the grey.
    constexpr uint32_t kPreviewGrey = 0xDCDCDC;
    for (const auto& [fx, fy] : {std::pair{0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}})
        if ((four[size_t(int(preview.height * fy) * preview.width + int(preview.width * fx))] &
             0xFFFFFF) == kPreviewGrey)
            return fail("the preview does not show four tiles", s.log);
    // The middle between them is the grey: four tiles, not one.
    if ((four[size_t(preview.height / 2 * preview.width + preview.width / 2)] & 0xFFFFFF) !=
        kPreviewGrey)
        return fail("the preview shows one tile, not four", s.log);

    const auto printed = answerByReturn(s,
                                        {"print: the print dialog is shown", "easel: printed ",
                                         "keepwork_printfour_dialog.png"},
                                        before, from);
    if (!printed) return 1;
    if (printed->rest.size() < 4 || printed->rest.compare(printed->rest.size() - 4, 4, " (0)") != 0)
        return fail("the picture was not printed", s.log);
    const std::vector<fs::path> out =
        queue.awaitOutput(1, Clock::now() + std::chrono::minutes(2));
    if (out.size() != 1)
        return fail("the queue wrote no PDF into " + queue.outputFolder().string() + "\n" +
                        queue.errorLog(),
                    s.log);
    const fs::path& pdf = out.front();
    const int pages = plat::testing::pdfPageCount(pdf);
    const plat::testing::PageSize sheet = plat::testing::pdfPageSize(pdf);
    double sheetW = sheet.width, sheetH = sheet.height;
    if (pages != 4 || sheetW <= 0)
        return fail("pdfinfo does not find four pages in " + pdf.string() + " (" +
                        std::to_string(pages) + ")",
                    s.log);
    // The pages lie across the sheet (a first user prints landscape); the
    // queue's printer stands the sheet up.
    const bool turned = sheetW < sheetH;
    if (turned) std::swap(sheetW, sheetH);

    // Each page is one quarter of the canvas (top left, top right, bottom
    // left, bottom right) stretched over the printable area, the sheet
    // within margins of 18 points. Rasterised at the quarter's scale across
    // (turned back when the printer turned it) and put back in its place,
    // the four join into the canvas.
    savePixels(picture, s.canvas, s.shots / "keepwork_printfour_canvas.png");
    const int quarterW = s.canvas.width / 2, quarterH = s.canvas.height / 2;
    const double margin = 18, areaW = sheetW - 2 * margin, areaH = sheetH - 2 * margin;
    const double dpi = 72.0 * quarterW / areaW;
    std::vector<uint32_t> joined(picture.size(), kWhite);
    for (int n = 1; n <= pages; ++n) {
        const std::string number = std::to_string(n);
        const auto rendered = plat::testing::renderPdfPage(pdf, n, dpi, home);
        if (!rendered)
            return fail("pdftoppm cannot rasterise page " + number + " of the PDF", s.log);
        int w = rendered->width, h = rendered->height;
        std::vector<uint32_t> page = rendered->pixels();
        if (turned) page = turnedBack(page, w, h);
        saveRGBPNG(page, w, h, (s.shots / ("keepwork_printfour_page" + number + ".png")).string());
        const int left = int(std::lround(margin * dpi / 72)), top = left;
        const double scaleY = areaH * dpi / 72 / quarterH;
        const int atX = (n - 1) % 2 * quarterW, atY = (n - 1) / 2 * quarterH;
        for (int y = 0; y < quarterH; ++y)
            for (int x = 0; x < quarterW; ++x) {
                const int u = left + x, v = top + int(y * scaleY);
                if (u < w && v < h)
                    joined[size_t((atY + y) * s.canvas.width + atX + x)] = page[size_t(v * w + u)];
            }
    }
    savePixels(joined, s.canvas, s.shots / "keepwork_printfour_joined.png");
    const double ofCanvas = darkMatched(picture, joined, s.canvas.width, s.canvas.height, 3);
    const double ofPages = darkMatched(joined, picture, s.canvas.width, s.canvas.height, 3);
    std::printf("e2e: four pages: %.3f of the canvas's ink is on them, %.3f of their ink on the "
                "canvas\n",
                ofCanvas, ofPages);
    if (ofCanvas < 0.95 || ofPages < 0.95)
        return fail("the four printed pages do not join into the canvas", s.log);
    if (!leaveByTheDoor(s, "Don't Save")) return 1;
    std::printf("e2e: the picture printed on four pages chosen in the print dialog's pane\n");
    return 0;
}

int print(Session& s, const fs::path& bundle, const fs::path& home) {
    Pixels picture = startAndPaint(s, bundle, home, kBox);
    if (picture.empty()) return 1;
    picture = stroke(s, kLine, picture);
    if (picture.empty()) return fail("the pencil drew no line", s.log);

    // The print button, two copies typed into the print dialog and its
    // "Save as PDF" by Return, and the PDF's save dialog by Return.
    const size_t from = s.log.size();
    const Pixels before = middle(s);
    clickAt(s, kPrintX, kPrintY);
    const auto save = printByReturn(s, "print", "2", before, from);
    if (!save) return 1;
    const std::string& printed = save->rest;
    if (printed.size() < 4 || printed.compare(printed.size() - 4, 4, " (0)") != 0)
        return fail("the picture was not printed", s.log);
    const fs::path pdf = documentPdf(home);
    if (pdf.empty()) return fail("no PDF in " + (home / "Documents").string(), s.log);

    // Two sheets, one for each copy; the printable area at the canvas's
    // scale across.
    const int pages = plat::testing::pdfPageCount(pdf);
    const plat::testing::PageSize sheet = plat::testing::pdfPageSize(pdf);
    const double sheetW = sheet.width, sheetH = sheet.height;
    if (pages != 2 || sheetW <= 0)
        return fail("pdfinfo does not find two pages (" + std::to_string(pages) + ")", s.log);
    if (sheetW <= sheetH)
        return fail("the sheet is not landscape: " + std::to_string(sheetW) + " x " +
                        std::to_string(sheetH),
                    s.log);
    savePixels(picture, s.canvas, s.shots / "keepwork_print_canvas.png");
    // The printable area is the sheet within margins of 18 points.
    const double margin = 18, areaW = sheetW - 2 * margin;
    const double dpi = 72.0 * s.canvas.width / areaW;
    for (int n = 1; n <= pages; ++n) {
        const std::string number = std::to_string(n);
        const auto rendered = plat::testing::renderPdfPage(pdf, n, dpi, home);
        if (!rendered)
            return fail("pdftoppm cannot rasterise page " + number + " of the PDF", s.log);
        const int w = rendered->width, h = rendered->height;
        const std::vector<uint32_t> page = rendered->pixels();
        saveRGBPNG(page, w, h, (s.shots / ("keepwork_print_page" + number + ".png")).string());
        // The canvas's place on the sheet, stretched over the printable area.
        const int left = int(std::lround(margin * dpi / 72)), top = left;
        const double scaleY = (sheetH - 2 * margin) * dpi / 72 / s.canvas.height;
        std::vector<uint32_t> placed(picture.size(), kWhite);
        for (int y = 0; y < s.canvas.height; ++y)
            for (int x = 0; x < s.canvas.width; ++x) {
                const int u = left + x, v = top + int(y * scaleY);
                if (u < w && v < h)
                    placed[size_t(y * s.canvas.width + x)] = page[size_t(v * w + u)];
            }
        savePixels(placed, s.canvas, s.shots / ("keepwork_print_placed" + number + ".png"));
        const double ofCanvas = darkMatched(picture, placed, s.canvas.width, s.canvas.height, 3);
        const double ofPage = darkMatched(placed, picture, s.canvas.width, s.canvas.height, 3);
        std::printf("e2e: page %d: %.3f of the canvas's ink is on it, %.3f of its ink on the "
                    "canvas\n",
                    n, ofCanvas, ofPage);
        if (ofCanvas < 0.95 || ofPage < 0.95)
            return fail("printed page " + number + " does not hold the canvas", s.log);
    }
    if (!leaveByTheDoor(s, "Don't Save")) return 1;
    return 0;
}

// ---- unfocused ----

int unfocused(Session& s, const fs::path& bundle, const fs::path& home) {
    const Pixels line = startAndPaint(s, bundle, home, kLine);
    if (line.empty()) return 1;

    // A small window of the driver's own, over the floor's left corner,
    // takes the keyboard focus.
    const Window other =
        XCreateSimpleWindow(s.dpy, DefaultRootWindow(s.dpy), 0, 580, 20, 20, 0, 0, 0xFF8000);
    XStoreName(s.dpy, other, "another program");
    XMapRaised(s.dpy, other);
    XSync(s.dpy, False);
    if (!waitUntil(s, [&] {
            XWindowAttributes a;
            return XGetWindowAttributes(s.dpy, other, &a) && a.map_state == IsViewable;
        }))
        return fail("the driver's window is not shown");
    XSetInputFocus(s.dpy, other, RevertToParent, CurrentTime);
    XSync(s.dpy, False);
    if (!waitUntil(s, [&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(s.dpy, &focus, &revert);
            return focus == other;
        }))
        return fail("the driver's window did not take the focus");

    // A line drawn meanwhile, after the focus went (the X server keeps the
    // order), appears beside the first on the white canvas: the easel is
    // composed, shown and takes clicks.
    const auto besideTheFirst = [&](const Pixels& p) {
        if (p.size() != line.size() || whiteCount(p) * 2 < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (line[i] != kWhite && p[i] != line[i]) return false;
        return true;
    };
    const Pixels drawn = stroke(s, kSecondLine, line, besideTheFirst);
    shot(s, "keepwork_unfocused.png");
    if (drawn.empty())
        return fail("the easel did not show a line drawn while another window has the focus: " +
                        difference(line, shotOf(s.dpy, s.window, s.canvas), s.canvas),
                    s.log);

    // The door's question shows.
    if (!leaveByTheDoor(s, "Don't Save", "keepwork_unfocused_question.png")) return 1;
    XDestroyWindow(s.dpy, other);
    std::printf("e2e: the easel stayed on screen and took clicks without the focus\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "keepwork", "<case> <bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            if (!hasXTest(dpy)) return 1;
            const std::string which = args[0];
            Session s;
            s.dpy = dpy;
            s.displayName = displayName;
            s.shots = args[2];
            fs::create_directories(s.shots);
            if (which == "door") return door(s, args[1], home);
            if (which == "twocopies") return twoCopies(s, args[1], home);
            if (which == "print") return print(s, args[1], home);
            if (which == "printfour") return printFour(s, args[1], home);
            if (which == "unfocused") return unfocused(s, args[1], home);
            return fail("no case " + which);
        });
}
