// End-to-end driver of printing a slide show from the builder, in the
// program itself under its own Xvfb:
//
//   e2e_builder_print_driver <bundle> <screenshot folder>
//
// 1. On the paint screen File > Page Setup… (Shift+Ctrl+P) opens the
//    page-setup dialog; the child clicks "Portrait" and OK
//    (builder_print_setup.png).
// 2. The child paints three pictures and adds each to the slide show; the
//    easel's slide-show button opens the builder.
// 3. File > Print… (Ctrl+P) opens the print dialog with the slides' pane;
//    the child clicks "6 a page" and the preview shows the slides
//    (builder_print_pane.png). Return prints, the PDF's save dialog is
//    answered by Return.
// 4. The PDF has one page, standing up as page setup said; the three
//    slides are in the first three of its six places, the others white
//    (builder_print_sheet.png is the page as printed).
// Every child it starts is ended before it returns.

// The program's own headers come before X's, whose macros (Status) they
// would meet otherwise.
#include "platform/core/PropertyList.h"
#include "platform/display/png_frame.h"
#include "platform/print/Spawner.h"

#include "paintzone/tests/e2e/e2e_easel_support.h"
#include "slideshow/player/tests/e2e_show_steps.h"
#include "app/tests/e2e_program.h"
#include "app/tests/e2e_tool_steps.h"

#include "platform/display/tests/e2e_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace e2e;
using namespace e2e::easel;
namespace fs = std::filesystem;

constexpr int kRestX = 20, kRestY = 40;
constexpr int kSlideShowButtonX = 690, kSlideShowButtonY = 566;
constexpr auto kWait = std::chrono::seconds(20);
constexpr int kSlides = 3;
// The pane's "6 a page" and its preview; the page-setup dialog's
// "Portrait" and OK.
constexpr int kSixAPage = 31, kPreviewItem = 26;
constexpr int kPortrait = 2, kOK = 1000;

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

// A binary PPM's size and pixels as 0xRRGGBB; false when it is none.
bool readPPM(const fs::path& file, int& width, int& height, std::vector<uint32_t>& rgb) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int most = 0;
    in >> magic >> width >> height >> most;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || most != 255) return false;
    std::vector<unsigned char> bytes(size_t(width) * size_t(height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    rgb.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return true;
}

int run(Display* dpy, const std::string& displayName, const fs::path& bundle,
        const fs::path& shots, const fs::path& home) {
    Child child;
    std::string log;
    Window window = 0;
    Area canvas;
    if (!openEasel(dpy, displayName, (bundle / "Contents/MacOS/daubery").string(), home, child, log,
                   window, canvas, {"DAUBERY_AUDIO=null"}))
        return 1;
    moveTo(dpy, window, kRestX, kRestY);

    // 1. Page setup: the page stands up.
    size_t from = log.size();
    e2e::show::shiftChord(dpy, "p");
    int x = 0, y = 0, okX = 0, okY = 0;
    if (!itemAt(child, log, "print: page setup item ", kPortrait, from, x, y) ||
        !itemAt(child, log, "print: page setup item ", kOK, from, okX, okY))
        return fail("Shift+Ctrl+P did not open the page-setup dialog", log);
    const Area setupArea{x - 40, y - 40, 260, 140};
    const Pixels setupBefore = settled(dpy, window, setupArea, Clock::now() + kWait);
    moveTo(dpy, window, x, y);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (!awaitChange(dpy, window, setupArea, setupBefore, Clock::now() + kWait))
        return fail("\"Portrait\" did not show chosen", log);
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
    if (readLine(child.out, "builder: open with 3 slides", log, Clock::now() + kWait, from).empty())
        return fail("the easel's slide-show button did not open the builder", log);
    moveTo(dpy, window, kRestX + 600, kRestY + 500);
    settled(dpy, window, canvas, Clock::now() + kWait);

    // 3. File > Print…: six slides a page, chosen in the pane.
    from = log.size();
    chord(dpy, "p");
    if (readLine(child.out, "print: the print dialog is shown", log, Clock::now() + kWait, from)
            .empty())
        return fail("Ctrl+P showed no print dialog in the builder", log);
    int sixX = 0, sixY = 0, previewX = 0, previewY = 0;
    if (!itemAt(child, log, "print: pane item ", kSixAPage, from, sixX, sixY) ||
        !itemAt(child, log, "print: pane item ", kPreviewItem, from, previewX, previewY))
        return fail("the print dialog shows no slides' pane", log);
    const Area preview{previewX - 56, previewY - 42, 112, 84};
    const Pixels one = settled(dpy, window, preview, Clock::now() + kWait);
    moveTo(dpy, window, sixX, sixY);
    click(dpy);
    moveTo(dpy, window, kRestX, kRestY);
    if (!awaitChange(dpy, window, preview, one, Clock::now() + kWait))
        return fail("\"6 a page\" did not change the preview", log);
    settled(dpy, window, preview, Clock::now() + kWait);
    saveSettledWindowPNG(dpy, window, (shots / "builder_print_pane.png").string());
    from = log.size();
    tap(dpy, keycodeNamed(dpy, "Return"));
    if (readLine(child.out, "print: where the PDF goes, asked", log, Clock::now() + kWait, from)
            .empty())
        return fail("Return in the print dialog did not ask where the PDF goes", log);
    // The save dialog takes Return once it is up: press until it is gone.
    const std::string printed = [&] {
        for (int tries = 0; tries < 40; ++tries) {
            tap(dpy, keycodeNamed(dpy, "Return"));
            const std::string line = readLine(child.out, "builder: printed ", log,
                                              Clock::now() + std::chrono::milliseconds(500), from);
            if (!line.empty()) return line;
        }
        return std::string();
    }();
    if (printed.size() < 4 || printed.compare(printed.size() - 4, 4, " (0)") != 0)
        return fail("the slide show was not printed: " + printed, log);

    // 4. One page, standing up, three slides in six places.
    const fs::path pdf = documentPdf(home);
    if (pdf.empty()) return fail("no PDF in " + (home / "Documents").string(), log);
    const plat::SpawnResult info = plat::systemSpawner().run({"pdfinfo", pdf.string()});
    int pages = 0;
    double w = 0, h = 0;
    const size_t pagesAt = info.output.find("Pages:");
    const size_t sizeAt = info.output.find("Page size:");
    if (info.exitCode != 0 || pagesAt == std::string::npos || sizeAt == std::string::npos ||
        std::sscanf(info.output.c_str() + pagesAt, "Pages: %d", &pages) != 1 ||
        std::sscanf(info.output.c_str() + sizeAt, "Page size: %lf x %lf", &w, &h) != 2)
        return fail("pdfinfo cannot read the PDF: " + info.output, log);
    if (pages != 1) return fail("the PDF has " + std::to_string(pages) + " pages, not 1", log);
    if (!(h > w)) return fail("the page does not stand up as page setup chose", log);
    const fs::path prefix = home / "sheet";
    const plat::SpawnResult drawn =
        plat::systemSpawner().run({"pdftoppm", "-r", "36", pdf.string(), prefix.string()});
    fs::path ppm;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(home, ec))
        if (e.path().extension() == ".ppm") ppm = e.path();
    int pw = 0, ph = 0;
    std::vector<uint32_t> rgb;
    if (drawn.exitCode != 0 || ppm.empty() || !readPPM(ppm, pw, ph, rgb))
        return fail("pdftoppm did not draw the page", log);
    std::vector<uint8_t> argb;
    for (uint32_t c : rgb)
        argb.insert(argb.end(), {0xFF, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    plat::writeFramePNG((shots / "builder_print_sheet.png").string(), argb.data(), pw, ph,
                        size_t(pw) * 4);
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
                const uint32_t c = rgb[size_t(py) * size_t(pw) + size_t(px)];
                if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x80) ++darkOnes;
            }
        if ((cell < kSlides) != (darkOnes > 0))
            return fail("place " + std::to_string(cell + 1) + " of the sheet has " +
                            std::to_string(darkOnes) + " dark pixels",
                        log);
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
                std::printf("e2e: the builder printed three slides six a page, standing up\n");
            return result;
        });
}
