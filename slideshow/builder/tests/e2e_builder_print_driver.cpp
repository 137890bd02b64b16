// End-to-end driver of printing a slide show from the builder, in the
// program itself under its own Xvfb:
//
//   e2e_builder_print_driver <bundle> <screenshot folder>
//
// 1. On the paint screen File > Page Setup…, chosen by mouse, opens the
//    page-setup dialog; the child clicks "Portrait", "US Letter" and OK
//    (builder_print_setup.png).
// 2. The child paints four pictures and adds each to the slide show; the
//    easel's slide-show button opens the builder.
// 3. File > Print… (Ctrl+P) opens the print dialog with the slides' pane;
//    the child clicks "6 a page" and the preview shows the slides
//    (builder_print_pane.png). Return prints, the PDF's save dialog is
//    answered by Return.
// 4. The PDF has one Letter page, standing up as page setup said; the four
//    slides are in the first four of its six places, the others white
//    (builder_print_sheet.png is the page as printed).
// 5. File > Print… again, to a cups-pdf queue on a CUPS server of the
//    driver's own (clicked in "Print to:"), "folded card": the queue's PDF
//    has one Letter page (lp asked for it) of four places, slide 1 top left and 4 top right upside
//    down, 2 bottom left and 3 bottom right the right way up
//    (builder_print_card.png). Where cups-pdf cannot run (it runs only as
//    root) the card goes to a PDF file instead. Slide n holds n strokes, each
//    dipping in its middle, so a slide upside down has its top stroke bulge
//    up.
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/print/Spawner.h"
#include "platform/print/tests/CupsPdfQueue.h"
#include "platform/print/tests/PdfReadBack.h"

#include "app/tests/e2e_menubar.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"
#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr auto kWait = std::chrono::seconds(20);
constexpr int kSlides = 4;
// The pane's "6 a page" and its preview; the page-setup dialog's
// "Portrait" and OK.
constexpr int kSixAPage = 31, kCard = 30, kPreviewItem = 26;
constexpr int kPortrait = 2, kLetter = 10, kOK = 1000;
// US Letter in points.
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Where the program logged the item ("<said>ID at X,Y"), from `from`.
bool itemAt(Child& child, std::string& log, const std::string& said, int id, size_t from, int& x,
            int& y) {
    const std::string line = said + std::to_string(id) + " at ";
    const std::string found = readLine(child.out, line, log, Clock::now() + kWait, from);
    return !found.empty() && std::sscanf(found.c_str() + line.size(), "%d,%d", &x, &y) == 2;
}

// The PDF in the home's Documents; empty when none.
fs::path documentPdf(const fs::path& home) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(home / "Documents", ec))
        if (e.path().extension() == ".pdf") return e.path();
    return {};
}

// The print dialog's "Print to:" row for PDF files.
const std::string kSaveAsPdf = "Save as PDF";

// File > Print… (Ctrl+P) in the builder, the row `destination` clicked in
// "Print to:", the pane's layout `item` clicked and seen in the preview
// (`shot`), Return, and for "Save as PDF" the PDF's save dialog by Return:
// false (reported) when the slide show was not printed.
bool printWith(Display* dpy, Window window, Child& child, std::string& log, int item,
               const std::string& named, const fs::path& shot, const std::string& destination) {
    size_t from = log.size();
    chord(dpy, "p");
    if (readLine(child.out, "print: the print dialog is shown", log, Clock::now() + kWait, from)
            .empty())
        return fail("Ctrl+P showed no print dialog in the builder", log), false;
    int itemX = 0, itemY = 0, previewX = 0, previewY = 0;
    if (!itemAt(child, log, "print: pane item ", item, from, itemX, itemY) ||
        !itemAt(child, log, "print: pane item ", kPreviewItem, from, previewX, previewY))
        return fail("the print dialog shows no slides' pane", log), false;
    const Area preview{previewX - 56, previewY - 42, 112, 84};
    const Pixels one = settled(dpy, window, preview, Clock::now() + kWait);
    const std::string row = " (" + destination + ") at ";
    const std::string found = readLine(child.out, row, log, Clock::now() + kWait, from);
    int rowX = 0, rowY = 0;
    if (found.empty() || std::sscanf(found.c_str() + row.size(), "%d,%d", &rowX, &rowY) != 2)
        return fail("the print dialog does not offer " + destination, log), false;
    moveTo(dpy, window, rowX, rowY);
    click(dpy);
    moveTo(dpy, window, itemX, itemY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (!awaitChange(dpy, window, preview, one, Clock::now() + kWait))
        return fail(named + " did not change the preview", log), false;
    settled(dpy, window, preview, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, shot.string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    const bool toFile = destination == kSaveAsPdf;
    if (toFile &&
        readLine(child.out, "print: where the PDF goes, asked", log, Clock::now() + kWait, from)
            .empty())
        return fail("Return in the print dialog did not ask where the PDF goes", log), false;
    // The save dialog takes Return once it is up: press until it is gone.
    const std::string printed = [&] {
        if (!toFile)
            return readLine(child.out, "builder: printed ", log, Clock::now() + 3 * kWait, from);
        for (int tries = 0; tries < 40; ++tries) {
            tap(dpy, keycodeNamed(dpy, "Return"));
            const std::string line = readLine(child.out, "builder: printed ", log,
                                              Clock::now() + std::chrono::milliseconds(500), from);
            if (!line.empty()) return line;
        }
        return std::string();
    }();
    if (printed.size() < 4 || printed.compare(printed.size() - 4, 4, " (0)") != 0)
        return fail("the slide show was not printed: " + printed, log), false;
    return true;
}

// The one page of the PDF, drawn by pdftoppm at `dpi` (saved as `shot`)
// in `home`, and the page's size in points: false (reported) when the PDF
// has not one page. The PDF is removed.
bool onePage(const fs::path& pdf, const fs::path& home, int dpi, const fs::path& shot,
             std::string& log, std::vector<uint32_t>& rgb, int& pw, int& ph, double& w,
             double& h) {
    if (pdf.empty()) return fail("no PDF was printed", log), false;
    const int pages = plat::testing::pdfPageCount(pdf);
    const plat::testing::PageSize size = plat::testing::pdfPageSize(pdf);
    w = size.width;
    h = size.height;
    if (pages < 0 || w <= 0) return fail("pdfinfo cannot read " + pdf.string(), log), false;
    if (pages != 1)
        return fail("the PDF has " + std::to_string(pages) + " pages, not 1", log), false;
    const auto page = plat::testing::renderPdfPage(pdf, 1, dpi, home);
    // The next print saves under the same name: this one goes.
    std::error_code ec;
    fs::remove(pdf, ec);
    if (!page) return fail("pdftoppm did not draw the page", log), false;
    pw = page->width;
    ph = page->height;
    rgb = page->pixels();
    std::vector<uint8_t> argb;
    for (uint32_t c : rgb)
        argb.insert(argb.end(), {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    plat::writeFramePNG(shot.string(), argb.data(), pw, ph, size_t(pw) * 4);
    return true;
}

bool isDark(uint32_t c) {
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x80;
}

// A slide of the card as printed: how many strokes cross its middle, and
// whether it stands upside down (its top stroke rises in its middle, where
// the right way up it dips).
struct CardSlide {
    int strokes = 0;
    bool turned = false;
};

// The slide in the rectangle; nothing when it holds none.
std::optional<CardSlide> cardSlide(const std::vector<uint32_t>& rgb, int pw, int left, int top,
                                   int right, int bottom) {
    const auto darkAt = [&](int px, int py) {
        return isDark(rgb[size_t(py) * size_t(pw) + size_t(px)]);
    };
    int xmin = right, xmax = left - 1;
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px)
            if (darkAt(px, py)) {
                xmin = std::min(xmin, px);
                xmax = std::max(xmax, px);
            }
    if (xmax < xmin + 8) return std::nullopt;
    // The topmost dark pixel in a narrow band of columns.
    const auto topmost = [&](int at) {
        for (int py = top; py < bottom; ++py)
            for (int px = std::max(left, at - 1); px <= std::min(right - 1, at + 1); ++px)
                if (darkAt(px, py)) return py;
        return bottom;
    };
    const int centre = (xmin + xmax) / 2;
    const int end = topmost(xmin + (xmax - xmin) / 10);
    const int middle = topmost(centre);
    if (end == bottom || middle == bottom || middle == end) return std::nullopt;
    CardSlide slide;
    slide.turned = middle < end;
    for (int py = top; py < bottom; ++py)
        if (darkAt(centre, py) && (py == top || !darkAt(centre, py - 1))) ++slide.strokes;
    return slide;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle, const fs::path& shots,
        const fs::path& home) {
    plat::testing::CupsPdfQueue queue;
    if (!queue.usable()) {
        if (geteuid() == 0) return fail("no CUPS queue: " + queue.why());
        std::printf("e2e: the card goes to a PDF file: %s\n", queue.why().c_str());
    }
    std::vector<std::string> environment{"DAUBERY_AUDIO=null"};
    if (queue.usable()) environment.push_back(queue.environment());
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, environment))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);

    // 1. Page setup: the page stands up.
    size_t from = log.size();
    // Twelve items and three separators down the File menu.
    if (!chooseFromMenuLive(dpy, window, child, log, 2, 12, 3, "117")) return 1;
    int x = 0, y = 0, letterX = 0, letterY = 0, okX = 0, okY = 0;
    if (!itemAt(child, log, "print: page setup item ", kPortrait, from, x, y) ||
        !itemAt(child, log, "print: page setup item ", kLetter, from, letterX, letterY) ||
        !itemAt(child, log, "print: page setup item ", kOK, from, okX, okY))
        return fail("File > Page Setup… did not open the page-setup dialog", log);
    for (const auto& [at, named] : {std::pair{std::pair{x, y}, "\"Portrait\""},
                                    std::pair{std::pair{letterX, letterY}, "\"US Letter\""}}) {
        // The button with its round mark at its left end.
        const Area around{at.first - 56, at.second - 10, 112, 20};
        const Pixels before = settled(dpy, window, around, Clock::now() + kWait);
        moveTo(dpy, window, at.first, at.second);
        click(dpy);
        moveTo(dpy, window, kRestX, kRestY);
        if (!awaitChange(dpy, window, around, before, Clock::now() + kWait))
            return fail(std::string(named) + " did not show chosen", log);
    }
    saveSettledWindowPNG(dpy, window, (shots / "builder_print_setup.png").string());
    from = log.size();
    moveTo(dpy, window, okX, okY);
    click(dpy);
    if (readLine(child.out, "print: page setup accepted", log, Clock::now() + kWait, from).empty())
        return fail("OK did not accept the page setup", log);
    moveTo(dpy, window, kRestX, kRestY);
    saveSettledWindowPNG(dpy, window, (shots / "builder_print_after_setup.png").string());

    // 2. Three pictures in the slide show, and the builder.
    for (int picture = 1; picture <= kSlides; ++picture)
        if (e2e::show::addStrokeToShow(dpy, window, canvas, child, log, 0.2 * picture).empty())
            return 1;
    from = log.size();
    moveTo(dpy, window, kSlideShowButtonX, kSlideShowButtonY);
    click(dpy);
    if (readLine(child.out, "builder: open with 4 slides", log, Clock::now() + kWait, from).empty())
        return fail("the easel's slide-show button did not open the builder", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    settled(dpy, window, canvas, Clock::now() + kWait);

    // 3. File > Print…: six slides a page, chosen in the pane.
    if (!printWith(dpy, window, child, log, kSixAPage, "\"6 a page\"",
                   shots / "builder_print_pane.png", kSaveAsPdf))
        return 1;

    // 4. One page, standing up, four slides in six places.
    std::vector<uint32_t> rgb;
    int pw = 0, ph = 0;
    double w = 0, h = 0;
    if (!onePage(documentPdf(home), home, 36, shots / "builder_print_sheet.png", log, rgb, pw, ph,
                 w, h))
        return 1;
    if (!(h > w)) return fail("the page does not stand up as page setup chose", log);
    if (std::abs(w - kLetterWidth) > 0.5 || std::abs(h - kLetterHeight) > 0.5)
        return fail("the page is " + std::to_string(w) + " x " + std::to_string(h) +
                        " points, not the US Letter page setup chose",
                    log);
    // The printable area (half an inch in from each edge at most) in three
    // rows of two: a painted slide has dark pixels, an empty place none.
    const int margin = 18 / 2; // 18 points at 36 dpi
    for (int cell = 0; cell < 6; ++cell) {
        const int column = cell % 2, row = cell / 2;
        const int left = margin + column * (pw - 2 * margin) / 2;
        const int top = margin + row * (ph - 2 * margin) / 3;
        const int right = margin + (column + 1) * (pw - 2 * margin) / 2;
        const int bottom = margin + (row + 1) * (ph - 2 * margin) / 3;
        int darkOnes = 0;
        for (int py = top + 2; py < bottom - 2; ++py)
            for (int px = left + 2; px < right - 2; ++px) {
                if (isDark(rgb[size_t(py) * size_t(pw) + size_t(px)])) ++darkOnes;
            }
        if ((cell < kSlides) != (darkOnes > 0))
            return fail("place " + std::to_string(cell + 1) + " of the sheet has " +
                            std::to_string(darkOnes) + " dark pixels",
                        log);
    }

    // 5. The folded card: slides 1 to 4 on one page, the top row turned.
    if (!printWith(dpy, window, child, log, kCard, "\"folded card\"",
                   shots / "builder_print_card_pane.png",
                   queue.usable() ? queue.name() : kSaveAsPdf))
        return 1;
    fs::path card = documentPdf(home);
    if (queue.usable()) {
        const std::vector<fs::path> out = queue.awaitOutput(1, Clock::now() + std::chrono::minutes(2));
        if (out.size() != 1)
            return fail("the queue wrote no PDF into " + queue.outputFolder().string() + "\n" +
                            queue.errorLog(),
                        log);
        card = out.front();
    }
    if (!onePage(card, home, 72, shots / "builder_print_card.png", log, rgb, pw, ph, w, h))
        return 1;
    if (std::abs(w - kLetterWidth) > 0.5 || std::abs(h - kLetterHeight) > 0.5)
        return fail("the card is " + std::to_string(w) + " x " + std::to_string(h) +
                        " points, not on US Letter",
                    log);
    const int cardMargin = 18; // 18 points at 72 dpi
    struct Place {
        int cell, slide;
        bool turned;
    };
    for (const Place& p :
         {Place{0, 1, true}, Place{1, 4, true}, Place{2, 2, false}, Place{3, 3, false}}) {
        const int column = p.cell % 2, row = p.cell / 2;
        const int left = cardMargin + column * (pw - 2 * cardMargin) / 2;
        const int top = cardMargin + row * (ph - 2 * cardMargin) / 2;
        const int right = cardMargin + (column + 1) * (pw - 2 * cardMargin) / 2;
        const int bottom = cardMargin + (row + 1) * (ph - 2 * cardMargin) / 2;
        const std::optional<CardSlide> slide =
            cardSlide(rgb, pw, left + 2, top + 2, right - 2, bottom - 2);
        const std::string place = "place " + std::to_string(p.cell + 1) + " of the card";
        if (!slide) return fail(place + " shows no slide", log);
        // Slide n holds the strokes of the n pictures painted so far.
        if (slide->strokes != p.slide)
            return fail(place + " shows " + std::to_string(slide->strokes) +
                            " strokes, not slide " + std::to_string(p.slide),
                        log);
        if (slide->turned != p.turned)
            return fail(place + " is " + (slide->turned ? "upside down" : "the right way up"), log);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return driverMain(
        argc, argv, "builder_print", "<bundle> <screenshot folder>",
        [](Display* dpy, const std::string& displayName, char** args, const fs::path& home) {
            const int result = run(dpy, displayName, args[0], args[1], home);
            if (result == 0)
                std::printf("e2e: the builder printed four slides six a page, standing up, and as "
                            "a folded card\n");
            return result;
        });
}
