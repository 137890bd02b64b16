/*
 * Prints the pages that a source renders, with a base job that drives a whole run and a picture
 * job that spreads one picture over 1, 4 or 9 sheets. Run opens the job, shows the dialog, takes
 * the pane's choices, lists the wanted pages as sheets in copy order and then prints them. For
 * each page RenderPage sets the source port and canvas, ComputeBand picks the part to print and
 * PrintBand scales it onto the page, so the three must run in that order. The picture job's
 * preview uses the same grid as its printing, and clicks on it switch tiles on and off, which
 * decides the pages PageWanted lets through.
 */
#include "paintzone/print/RPrintJob.h"

#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/printing/dcPrint.h"
#include "framework/printing/dcPrintSession.h"
#include "framework/text/RParamText.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Pictorion {

namespace {

constexpr int16_t kAlertOK = 4;
constexpr dcColor kWhite = dcColorFromRGB(255, 255, 255);

// The optional parameter object is held in a local so that it lives until the alert has returned.
int16_t alert(const char* table, const char* key, const char* parameter = nullptr,
              const std::string& value = {}) {
    tString text;
    GetLocalizedString(text, table, key);
    std::unique_ptr<RParamText> named;
    if (parameter) named = std::make_unique<RParamText>(parameter, value.c_str());
    return VDriverRunAlert(text, kAlertOK, 0, nullptr, 0, 0);
}

// Multiplies before dividing and drops the remainder: 116 of 533 carried to a length of 800 gives
// 174. With nothing to divide by, the value comes back unscaled.
int16_t scaled(int32_t value, int32_t by, int32_t over) {
    return int16_t(over ? value * by / over : value);
}

// A file destination that exists but cannot be both read and written.
bool destinationRefused(const plat::PrintSettings& settings) {
    // Only a named file can be refused. A path that does not exist yet passes, and so does one
    // whose existence cannot be determined.
    if (settings.destination != plat::PrintDestination::File || settings.outputPath.empty())
        return false;
    std::error_code ec;
    if (!std::filesystem::exists(settings.outputPath, ec)) return false;
    return ::access(settings.outputPath.c_str(), R_OK | W_OK) != 0;
}

} // namespace

// Grows the canvas about its centre to the page's proportions, so the result covers the canvas and
// may reach into negative coordinates. A 400 by 300 canvas on a 600 by 800 page gets the height
// 400 * 800 / 600 = 533, from -116 to 417. The products are taken in 64 bits, and an empty canvas
// or page returns the canvas unchanged.
dcRect FitAround(const dcRect& canvas, const dcRect& page) {
    const int32_t cw = canvas.right - canvas.left, ch = canvas.bottom - canvas.top;
    const int32_t pw = page.right - page.left, ph = page.bottom - page.top;
    if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0) return canvas;
    dcRect area = canvas;
    if (int64_t(cw) * ph > int64_t(ch) * pw) {
        // The page is taller than the canvas: grow the height.
        const int32_t h = int32_t((int64_t(cw) * ph + pw / 2) / pw);
        area.top = int16_t(canvas.top - (h - ch) / 2);
        area.bottom = int16_t(area.top + h);
    } else {
        const int32_t w = int32_t((int64_t(ch) * pw + ph / 2) / ph);
        area.left = int16_t(canvas.left - (w - cw) / 2);
        area.right = int16_t(area.left + w);
    }
    return area;
}

// Scales the part into a scratch port of the cell's size, then copies the pixels to a surface of
// its own, because the scratch port is disposed of before returning. Null when the port, part or
// cell is empty, or when no 32-bit pixels can be had.
std::shared_ptr<const plat::Surface> PreviewPicture(uint16_t port, const dcRect& part,
                                                    const dcRect& cell, int turn) {
    const int16_t w = int16_t(cell.right - cell.left), h = int16_t(cell.bottom - cell.top);
    if (!port || w <= 0 || h <= 0 || rectIsEmpty(part)) return nullptr;
    const uint16_t scratch = dcNewMemoryPort(w, h, 32, nullptr, 0);
    if (!scratch) return nullptr;
    std::shared_ptr<plat::Surface> out;
    if (dcLockPort(scratch) == 0) {
        dcCopyBitsScaled(scratch, port, {0, 0, w, h}, part, 0, 0);
        const dcPort* p = dcPortAt(scratch);
        const plat::Surface* pixels = p ? const_cast<dcPort*>(p)->pixMap() : nullptr;
        if (pixels && pixels->depth() == 32 && (out = plat::Surface::create(w, h, 32))) {
            for (int y = 0; y < h; ++y) {
                // A turn of 2 reads the rows from the bottom and, below, the pixels from the
                // right, which is half a turn. Any other turn but 0 only swaps left and right.
                const int from = turn == 2 ? h - 1 - y : y;
                const auto* src = reinterpret_cast<const uint32_t*>(pixels->row(from));
                auto* dst = reinterpret_cast<uint32_t*>(out->row(y));
                if (turn == 0) {
                    std::memcpy(dst, src, size_t(w) * 4);
                } else {
                    for (int x = 0; x < w; ++x)
                        dst[x] = src[w - 1 - x];
                }
            }
        }
        dcUnlockPort(scratch);
    }
    dcDisposePort(scratch);
    return out;
}

RPrintJob::RPrintJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout,
                     uint16_t bandsPerSheet)
    : store_(store), source_(source), bandsPerSheet_(std::max<uint16_t>(bandsPerSheet, 1)),
      layout_(layout) {
    options_.layout = layout;
}

RPrintJob::~RPrintJob() = default;

// Keeps first_ <= last_ by pulling the last page along, and starts current_ over. With pages 1 to
// 4, a first page of 6 leaves the range 6 to 6 and a count of 1.
void RPrintJob::SetFirstPage(uint16_t n) {
    first_ = n;
    if (last_ < n) last_ = n;
    current_ = first_;
    count_ = uint16_t(last_ - first_ + 1);
}

// The counterpart of SetFirstPage: the first and current pages are pulled down so that neither
// lies beyond the new last page.
void RPrintJob::SetLastPage(uint16_t n) {
    last_ = n;
    if (first_ > n) first_ = n;
    if (current_ > n) current_ = n;
    count_ = uint16_t(last_ - first_ + 1);
}

// 0 lets the caller go on; for portrait the user is told to choose landscape and the answer is 1.
int16_t RPrintJob::OrientationCheck(int16_t landscape) {
    if (landscape) return 0;
    alert("PrintStrings", "chooseLandscape");
    return 1;
}

// The logical size can only be set once the printer port exists; the printable rectangle is
// recorded either way.
void RPrintJob::SetupPrinterPort(const dcPrintJob& job, bool landscape) {
    const dcPrintedPage printed = dcPrintedPageOf(job, landscape);
    if (printerPort_) dcSetLogicalSize(printed.width, printed.height);
    page_ = printed.rect;
}

// The source hands back both its port and its canvas here, and ComputeBand and PrintBand depend on
// them, so a page that fails to render must not reach those two.
bool RPrintJob::RenderPage(uint16_t page, int32_t) {
    return source_.RenderPage(page, &sourcePort_, &canvas_);
}

int32_t RPrintJob::PrintBand() {
    return dcCopyBitsScaled(printerPort_, sourcePort_, page_, band_, 0, 0);
}

// Replaces the job's options with the pane's, tiles included, so anything changed in the job alone
// while the dialog was up is lost here.
void RPrintJob::TakeChoices(const PrintPaneContext& context) {
    options_.copies = context.copies;
    options_.collate = context.collate;
    options_.layout = context.layout;
    std::copy(std::begin(context.tiles), std::end(context.tiles), std::begin(options_.tiles));
    orientation_ = context.orientation;
    layout_ = context.layout;
}

// Returns 0 when printed and 1 otherwise. Once the job is open, every way out goes through close,
// which closes it and tells the source the result; a job that cannot be opened returns without
// calling Finished.
int16_t RPrintJob::Run(int32_t mode) {
    const std::string name = source_.JobName();
    dcPrintJob job;
    if (dcOpenPrintJob(&job, name.empty() ? nullptr : name.c_str(), int16_t(first_), -1,
                       int16_t(count_), 1, 0, 0) != 0)
        return 1;
    auto* session = static_cast<dcPrintSession*>(job.session);

    // The store's page format and the mode's settings.
    const StoredPageFormat* stored = store_.PageFormat();
    bool landscape = true;
    if (stored) {
        session->pageFormat.paper = stored->format.paper;
        landscape = stored->format.orientation == plat::Orientation::Landscape;
    }
    dcSetPrintLandscape(&job, landscape);
    {
        // Works on a copy that takes its job name and page range from the session just opened,
        // since the stored ones may come from another job. If the mixture does not validate, the
        // session keeps the settings it had.
        plat::PrintSettings settings = store_.SettingsFor(mode);
        settings.jobName = job.jobName;
        settings.firstPage = session->settings.firstPage;
        settings.lastPage = session->settings.lastPage;
        if (settings.validate() == plat::kStatusOK) session->settings = settings;
    }
    PrintPaneContext* context = store_.GetExtensionContext();
    orientation_ = landscape ? 2 : 1;
    if (context) context->orientation = orientation_;
    SetOrientation(nullptr, orientation_);

    const auto close = [&](int32_t result) -> int16_t {
        // The name is copied first because Finished needs it after the job has been closed.
        const std::string printed = job.jobName;
        dcClosePrintJob(&job);
        source_.Finished(printed, result);
        return result == 0 ? 0 : 1;
    };
    if (dcGetLastError() != 0 || dcPrintDialog(&job) == 0) return close(1);
    if (destinationRefused(session->settings)) {
        alert("FileStrings", "CantSaveFile_FileAccess", "file",
              std::filesystem::path(session->settings.outputPath).filename().string());
        return close(1);
    }
    // The context is read only after the dialog was accepted, so a cancelled dialog leaves the
    // job's options as they were.
    if (context) TakeChoices(*context);
    // The pane's copies, or else the print dialog's, with their collating.
    if (options_.copies > 0) {
        session->settings.copies = options_.copies;
        session->settings.collate = options_.collate != 0;
    } else {
        options_.collate = session->settings.collate ? 1 : 0;
    }
    // A slide show prints in the orientation the pane shows.
    if (mode == kPrintModeSlideShows && orientation_ > 0)
        dcSetPrintLandscape(&job, orientation_ != 1);
    const int copies = std::max(session->settings.copies, 1);
    // The job lays out the copies itself; the session prints each sheet once.
    session->copies = 1;
    job.firstPage = 1;
    job.lastPage = -1;
    Prepare();

    // Read again, since the orientation may have changed after the stored format was applied.
    landscape = session->pageFormat.orientation == plat::Orientation::Landscape;
    const uint16_t previous = dcGetPort();
    printerPort_ = dcNewPrinterPort(&job);
    if (!printerPort_ || dcLockPort(printerPort_) != 0) {
        printerPort_ = 0;
        return close(1);
    }
    dcSetPort(printerPort_);
    SetupPrinterPort(job, landscape);

    int32_t result = 1;
    if (dcBeginPrintDocument(nullptr, nullptr, 0) != 0) {
        alert("PrintStrings", "unableToPrint");
    } else {
        // The sheets: the pages wanted, bands per sheet to a sheet.
        std::vector<std::vector<uint16_t>> sheets;
        bandNumber_ = 1;
        // The loop runs on current_ itself because PageWanted takes no argument and judges that
        // member. With two bands to a sheet and pages 1, 3 and 4 wanted, the sheets are {1, 3} and
        // {4}.
        for (current_ = first_; current_ - first_ + 1 <= count_; ++current_) {
            if (PageWanted()) {
                if (sheets.empty() || sheets.back().size() >= bandsPerSheet_) sheets.emplace_back();
                sheets.back().push_back(current_);
            }
        }
        // Points into sheets, which must not change from here on. Two copies of sheets A and B
        // come out as A B A B when collated and as A A B B when not; just one of the two loops
        // adds anything.
        std::vector<const std::vector<uint16_t>*> order;
        for (int c = 0; c < copies && options_.collate; ++c)
            for (const auto& sheet : sheets)
                order.push_back(&sheet);
        for (const auto& sheet : sheets)
            for (int c = 0; c < copies && !options_.collate; ++c)
                order.push_back(&sheet);

        bool failed = false;
        for (size_t i = 0; i < order.size() && !failed; ++i) {
            if (dcBeginPrintPage() != 0) {
                failed = true;
                break;
            }
            dcSetPort(printerPort_);
            // Adding the left edge to the right one reaches the far edge of the paper when the
            // margins match: a page from 18 to 774 is cleared up to 792.
            dcFillRect({0, 0, int16_t(page_.right + page_.left), int16_t(page_.bottom + page_.top)},
                       kWhite, 0);
            bandNumber_ = 1;
            for (const uint16_t page : *order[i]) {
                current_ = page;
                // Rendering may leave another port current, so the printer port is set again
                // before the band is printed.
                if (RenderPage(page, mode)) {
                    dcSetPort(printerPort_);
                    ComputeBand();
                    PrintBand();
                }
                // Counted even when the page did not render, so the bands after it keep their
                // places on the sheet.
                ++bandNumber_;
            }
            dcSetPort(printerPort_);
            // The argument is 1 for the last sheet in the order, copies included. The finished
            // code does not count as a failure.
            const int32_t ended = dcEndPrintPage(i + 1 == order.size() ? 1 : 0);
            if (ended != 0 && ended != dcErrPrintFinished) failed = true;
            if (job.cancelled) break;
        }
        dcSetPort(printerPort_);
        result = dcEndPrintDocument();
        // A run in which no page was wanted counts as not printed, so the store is not told to
        // remember its choices.
        if (result == 0 && sheets.empty()) result = 1;
    }
    if (result == 0) {
        StoredPageFormat format;
        format.format = session->pageFormat;
        // The layouts that chose their own orientation leave the child's.
        if (mode == kPrintModeSlideShows && (layout_ == 4 || layout_ == 7))
            format.format.orientation =
                landscape_ ? plat::Orientation::Landscape : plat::Orientation::Portrait;
        store_.JobFinished(layout_, format, mode, session->settings);
    }
    // The caller's port is made current again before the printer port goes away with the job.
    dcSetPort(previous);
    dcUnlockPort(printerPort_);
    printerPort_ = 0; // disposed of with the job
    return close(result);
}

// ---- pictures -----------------------------------------------------------------------------

RPictureJob::RPictureJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout)
    : RPrintJob(store, source, layout, 1) {
    SetLayout(layout);
}

// Layout 2 is a grid of 2 by 2 and layout 3 one of 3 by 3; any other value prints the picture on a
// single page. At most 9 pages result, which is what the tiles array holds.
void RPictureJob::SetLayout(int32_t layout) {
    layout_ = layout;
    grid_ = layout == 2 ? 2 : layout == 3 ? 3 : 1;
    pages_ = grid_ * grid_;
}

// The base class takes over only the layout number, so the grid and page count have to be worked
// out again.
void RPictureJob::TakeChoices(const PrintPaneContext& context) {
    RPrintJob::TakeChoices(context);
    SetLayout(context.layout);
}

// With no tile selected in the current grid, every page is wanted. Otherwise page n needs tile n -
// 1: in layout 2 with tiles[1] and tiles[2] set, only pages 2 and 3 print.
bool RPictureJob::PageWanted() {
    const bool any = std::any_of(options_.tiles, options_.tiles + pages_,
                                 [](uint8_t t) { return t != 0; });
    return !any || (current_ >= 1 && current_ <= pages_ && options_.tiles[current_ - 1] != 0);
}

namespace {

// The preview's margin inside its box and the gap around each cell.
constexpr int32_t kPreviewMargin = 2;
constexpr int32_t kPreviewCellGap = 2;

// Each edge is computed from the full width or height, so neighbouring tiles share their edges and
// no pixel is lost to rounding. A width of 100 in three columns is cut at 0, 33, 66 and 100.
dcRect tileOf(const dcRect& r, int32_t grid, int32_t column, int32_t row) {
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    return {int16_t(r.left + w * column / grid), int16_t(r.top + h * row / grid),
            int16_t(r.left + w * (column + 1) / grid), int16_t(r.top + h * (row + 1) / grid)};
}

} // namespace

void RPictureJob::ComputeBand() {
    // Pages count from 1, row by row: page 5 of a 3 by 3 grid has index 4, which is column 1, row
    // 1. Page 0 is treated as page 1.
    const int32_t index = std::max<int32_t>(current_, 1) - 1;
    band_ = tileOf(canvas_, grid_, index % grid_, index / grid_);
}

int32_t RPictureJob::PrintBand() {
    uint16_t source = sourcePort_;
    uint16_t mirrored = 0;
    // The memory port reaches to the canvas's right and bottom edges, so canvas coordinates hold
    // in it unchanged. Without such a port, source stays the unmirrored picture.
    if (mirror) {
        // The whole canvas turned left to right, then the tile taken from it.
        mirrored = dcNewMemoryPort(canvas_.right, canvas_.bottom, 32, nullptr, 0);
        if (mirrored && dcLockPort(mirrored) == 0) {
            // Column by column: the copies between ports do not turn pictures.
            for (int16_t x = canvas_.left; x < canvas_.right; ++x) {
                // On a canvas from 0 to 640, column 0 goes to 639 and column 639 to 0.
                const int16_t to = int16_t(canvas_.left + canvas_.right - 1 - x);
                dcCopyBits(mirrored, sourcePort_, {to, canvas_.top, int16_t(to + 1), canvas_.bottom},
                           {x, canvas_.top, int16_t(x + 1), canvas_.bottom}, 0);
            }
            source = mirrored;
        }
    }
    int32_t result = 0;
    if (stretch) {
        result = dcCopyBitsScaled(printerPort_, source, page_, band_, 0, 0);
    } else {
        // The picture keeps its proportions: the page's area around the
        // canvas is tiled, and the part of the tile the canvas covers printed.
        const int32_t index = std::max<int32_t>(current_, 1) - 1;
        // Tiling the enlarged area, not the canvas, gives each tile the page's proportions, so the
        // picture is not distorted.
        const dcRect tile = tileOf(FitAround(canvas_, page_), grid_, index % grid_, index / grid_);
        const dcRect part{std::max(tile.left, canvas_.left), std::max(tile.top, canvas_.top),
                          std::min(tile.right, canvas_.right), std::min(tile.bottom, canvas_.bottom)};
        const int32_t tw = tile.right - tile.left, th = tile.bottom - tile.top;
        const int32_t pw = page_.right - page_.left, ph = page_.bottom - page_.top;
        // A tile may lie wholly outside the canvas; nothing is copied then and the sheet stays
        // white.
        if (!rectIsEmpty(part) && tw > 0 && th > 0) {
            // Places the covered part where it lies within the tile. For a 400 by 300 canvas on
            // one 600 by 800 page, the tile runs from -116 to 417, so the picture takes rows 174
            // to 624 of the page and the rest stays white.
            const dcRect dst{int16_t(page_.left + scaled(part.left - tile.left, pw, tw)),
                             int16_t(page_.top + scaled(part.top - tile.top, ph, th)),
                             int16_t(page_.left + scaled(part.right - tile.left, pw, tw)),
                             int16_t(page_.top + scaled(part.bottom - tile.top, ph, th))};
            result = dcCopyBitsScaled(printerPort_, source, dst, part, 0, 0);
        }
    }
    if (mirrored) {
        dcUnlockPort(mirrored);
        dcDisposePort(mirrored);
    }
    return result;
}

// The tiles are cleared because the same number means another piece of the picture in a different
// grid. With none selected, all pages print.
void RPictureJob::ChooseLayout(int32_t layout) {
    SetLayout(layout);
    options_.layout = layout_;
    std::fill(std::begin(options_.tiles), std::end(options_.tiles), uint8_t(0));
}

// Works out the cells that ClickPreview tests against. They are emptied first, so that a preview
// without room leaves no old cell to click.
void RPictureJob::DrawPreview(void* pane) {
    const auto* record = static_cast<const PrintPane*>(pane);
    std::fill(std::begin(cells_), std::end(cells_), dcRect{});
    if (!record || rectIsEmpty(record->preview)) return;
    // The page as the session lays it: the stored format, else across the sheet.
    double pageW = 11, pageH = 8.5;
    if (const StoredPageFormat* stored = store_.PageFormat()) {
        const plat::RectD page = stored->format.pageRect();
        if (page.width() > 0 && page.height() > 0) {
            pageW = page.width();
            pageH = page.height();
        }
    }
    const dcRect& box = record->preview;
    const int32_t bw = box.right - box.left - 2 * kPreviewMargin;
    const int32_t bh = box.bottom - box.top - 2 * kPreviewMargin;
    if (bw <= 0 || bh <= 0) return;
    // Fits the width first and falls back to the height if that is too tall. A box of 204 by 204
    // leaves 200 by 200, and an 11 by 8.5 page becomes 200 by 154, centred 25 below the top.
    int32_t w = bw, h = int32_t(bw * pageH / pageW);
    if (h > bh) {
        h = bh;
        w = int32_t(bh * pageW / pageH);
    }
    const int16_t left = int16_t(box.left + (box.right - box.left - w) / 2);
    const int16_t top = int16_t(box.top + (box.bottom - box.top - h) / 2);
    const dcRect area{left, top, int16_t(left + w), int16_t(top + h)};
    for (int32_t i = 0; i < pages_; ++i) {
        dcRect cell = tileOf(area, grid_, i % grid_, i / grid_);
        // Each cell shrinks on all four sides, so neighbours stand 4 apart and a click between
        // them selects nothing.
        cell = {int16_t(cell.left + kPreviewCellGap), int16_t(cell.top + kPreviewCellGap),
                int16_t(cell.right - kPreviewCellGap), int16_t(cell.bottom - kPreviewCellGap)};
        cells_[i] = cell;
    }
}

// Relies on the cells of the last DrawPreview. The switched tile is also written to the context,
// because TakeChoices later copies the context's tiles over the job's and the click would
// otherwise be lost.
void RPictureJob::ClickPreview(int16_t x, int16_t y) {
    PrintPaneContext* context = store_.GetExtensionContext();
    for (int32_t i = 0; i < pages_; ++i)
        if (rectContainsPoint(cells_[i], {x, y})) {
            options_.tiles[i] = options_.tiles[i] ? 0 : 1;
            if (context) context->tiles[i] = options_.tiles[i];
            return;
        }
}

} // namespace Pictorion
