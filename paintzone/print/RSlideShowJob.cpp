/*
 * Lays a range of slides out on sheets and prints each one as a band scaled into its own grid
 * cell. A layout number and an orientation choose the grid, and the band number then gives the
 * cell and whether the slide is turned. Pane events and the choices taken when the job runs go
 * through the same private setters, which keep the grid, the bands per sheet and the pane record
 * in step. For each band, ComputeBand has to run before PrintBand, which copies to the destination
 * it left behind. The preview uses the same cell arithmetic as printing, so a change to the
 * helpers shows in both.
 */
#include "paintzone/print/RSlideShowJob.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "painting/brushes/BrushPixels.h"
#include "paintzone/print/PrintSettingsStore.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

// In every case rows times columns equals the slide count, so each band of a sheet gets a cell of
// its own. Unknown layouts fall back to one slide on the sheet.
SlideSheetLayout SlideSheetLayoutOf(int32_t layout, bool landscape) {
    switch (layout) {
    case kSlideLayoutSix:
        return landscape ? SlideSheetLayout{6, 2, 3} : SlideSheetLayout{6, 3, 2};
    case kSlideLayoutCard:
        return {4, 2, 2};
    case kSlideLayoutTwentyFour:
        return {24, 6, 4};
    case kSlideLayoutTwo:
        return landscape ? SlideSheetLayout{2, 1, 2} : SlideSheetLayout{2, 2, 1};
    default:
        return {1, 1, 1};
    }
}

int32_t SlideCellOfBand(int32_t layout, int32_t band) {
    if (layout == kSlideLayoutCard) {
        // Folded twice, the card's front is the top left, its inside the
        // bottom half, its back the top right.
        static constexpr int32_t kCardCells[] = {0, 2, 3, 1};
        if (band >= 1 && band <= 4) return kCardCells[band - 1];
    }
    // Bands count from 1 and cells from 0, so band 3 goes to cell 2; a band below 1 is treated as
    // the first.
    return std::max(band, 1) - 1;
}

// Bands 1 and 4 are the ones the card table puts in cells 0 and 1, the top row. A change to that
// table must be matched here.
bool SlideBandTurned(int32_t layout, int32_t band) {
    return layout == kSlideLayoutCard && (band == 1 || band == 4);
}

int32_t SlideSpanOf(int32_t layout) {
    switch (layout) {
    case kSlideLayoutCard:
        return 4;
    case kSlideLayoutSix:
        return 6;
    case kSlideLayoutTwentyFour:
        return 24;
    case kSlideLayoutTwo:
        return 2;
    default:
        return 0;
    }
}

// The full cell width is tried first, and the height takes over when the result is too tall. An
// 800 x 600 picture in a 400 x 200 cell would need height 300, so it becomes 266 x 200, moved in
// by 67. An empty picture or cell gives the cell back, which also avoids dividing by zero.
dcRect FitInside(const dcRect& picture, const dcRect& cell) {
    const int32_t pw = picture.right - picture.left, ph = picture.bottom - picture.top;
    const int32_t cw = cell.right - cell.left, ch = cell.bottom - cell.top;
    if (pw <= 0 || ph <= 0 || cw <= 0 || ch <= 0) return cell;
    int32_t w = cw, h = int32_t(int64_t(cw) * ph / pw);
    if (h > ch) {
        h = ch;
        w = int32_t(int64_t(ch) * pw / ph);
    }
    const int16_t left = int16_t(cell.left + (cw - w) / 2);
    const int16_t top = int16_t(cell.top + (ch - h) / 2);
    return {left, top, int16_t(left + w), int16_t(top + h)};
}

dcRect SheetCell(const dcRect& page, const SlideSheetLayout& layout, int32_t cell) {
    const int32_t rows = std::max(layout.rows, 1), columns = std::max(layout.columns, 1);
    const int32_t column = cell % columns, row = (cell / columns) % rows;
    const int32_t w = page.right - page.left, h = page.bottom - page.top;
    // Each edge is multiplied before dividing, so neighbours share it exactly and rounding leaves
    // no gap: a width of 100 in three columns has edges at 0, 33, 66 and 100.
    return {int16_t(page.left + w * column / columns), int16_t(page.top + h * row / rows),
            int16_t(page.left + w * (column + 1) / columns),
            int16_t(page.top + h * (row + 1) / rows)};
}

uint16_t TurnedHalfRound(uint16_t source, const dcRect& canvas) {
    if (rectIsEmpty(canvas)) return 0;
    // Sized to the canvas's right and bottom rather than its width and height, so canvas
    // coordinates can be used unchanged in the copy.
    const uint16_t port = dcNewMemoryPort(canvas.right, canvas.bottom, 32, nullptr, 0);
    if (!port) return 0;
    if (dcLockPort(port) != 0) {
        dcDisposePort(port);
        return 0;
    }
    dcCopyBits(port, source, canvas, canvas, 0);
    BrushPixels pixels(port);
    if (!pixels.IsOpen() || pixels.Depth() != 32) {
        dcUnlockPort(port);
        dcDisposePort(port);
        return 0;
    }
    // Pixel (x, y) and its opposite about the centre trade places.
    const int32_t w = canvas.right - canvas.left, h = canvas.bottom - canvas.top;
    const int64_t total = int64_t(w) * h;
    // Stopping at half the total swaps each pair once; going further would undo the turn. With an
    // odd total the middle pixel stays where it is.
    for (int64_t i = 0; i < total / 2; ++i) {
        const int64_t j = total - 1 - i;
        uint8_t* a = pixels.At(canvas.left + int32_t(i % w), canvas.top + int32_t(i / w));
        uint8_t* b = pixels.At(canvas.left + int32_t(j % w), canvas.top + int32_t(j / w));
        uint32_t t;
        std::memcpy(&t, a, 4);
        std::memcpy(a, b, 4);
        std::memcpy(b, &t, 4);
    }
    // The port is returned still locked, so the caller unlocks it before disposing of it.
    return port;
}

RSlideShowJob::RSlideShowJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout)
    : RPrintJob(store, source, layout, 1) {
    setLayout(layout);
}

PrintPane* RSlideShowJob::record(void* pane) const {
    return static_cast<PrintPane*>(pane);
}

void RSlideShowJob::setLayout(int32_t layout) {
    layout_ = layout;
    options_.layout = layout;
    sheet_ = SlideSheetLayoutOf(layout, orientation_ != 1);
    bandsPerSheet_ = uint16_t(sheet_.slidesPerPage);
}

// The chosen first slide is kept, or the first visible one is used, and the last follows from the
// span: first 5 on a card gives 8, while first 95 with six a sheet is cut to 96. The first field
// is set before the last because the last is limited relative to it.
void RSlideShowJob::LayoutChanged(void* pane) {
    setLayout(layout_);
    int32_t first = firstSlide_ > 0 ? firstSlide_ : source_.FirstVisibleSlide() + 1;
    first = std::clamp(first, 1, kMostPrintedSlide);
    int32_t last = 0;
    // Taken from the page format's flag rather than the orientation now shown, so leaving a layout
    // that forces one brings the format's own back.
    int32_t orientation = landscape_ ? 2 : 1;
    bool orientationFree = true;
    switch (layout_) {
    case kSlideLayoutOne:
        orientation = 2;
        orientationFree = false;
        break;
    case kSlideLayoutSix:
    case kSlideLayoutCard:
    case kSlideLayoutTwo:
        last = first + SlideSpanOf(layout_) - 1;
        break;
    case kSlideLayoutTwentyFour:
        last = first + 23;
        orientation = 1;
        orientationFree = false;
        break;
    default:
        first = 0;
        break;
    }
    last = std::min(last, kMostPrintedSlide);
    if (PrintPane* r = record(pane)) r->orientationEnabled = orientationFree;
    showOrientation(pane, orientation);
    SetFirstSlideField(pane, first, true);
    SetLastSlideField(pane, last, true);
}

void RSlideShowJob::ChooseLayout(void* pane, int32_t layout) {
    if (layout == layout_) return;
    setLayout(layout);
    LayoutChanged(pane);
}

void RSlideShowJob::SetOrientation(void* pane, int32_t orientation) {
    if (!pane) {
        // The page format's own orientation, as the job starts.
        landscape_ = orientation != 1 ? 1 : 0;
    }
    showOrientation(pane, orientation);
}

// The landscape flag is left alone here; the grid is rebuilt because some layouts swap rows and
// columns with the orientation.
void RSlideShowJob::showOrientation(void* pane, int32_t orientation) {
    orientation_ = orientation == 1 ? 1 : 2;
    sheet_ = SlideSheetLayoutOf(layout_, orientation_ != 1);
    if (PrintPane* r = record(pane)) r->orientation = orientation_;
    if (PrintPaneContext* context = store_.GetExtensionContext()) context->orientation = orientation_;
}

void RSlideShowJob::SetFirstSlideField(void* pane, int32_t n, bool update) {
    firstSlide_ = std::max(n, 0);
    if (PrintPane* r = record(pane); r && update) r->firstSlide = firstSlide_;
    // With no first slide shown, the page range still needs a start, so it begins at the current
    // last page.
    SetFirstPage(uint16_t(firstSlide_ > 0 ? firstSlide_ : last_));
}

void RSlideShowJob::SetLastSlideField(void* pane, int32_t n, bool update) {
    if (PrintPane* r = record(pane); r && update) r->lastSlide = std::max(n, 0);
    if (n <= 0) {
        SetLastPage(first_);
        return;
    }
    // At most one sheet's worth from the first page: first 3 with two a sheet allows 4 at most.
    const int32_t most = first_ + sheet_.slidesPerPage - 1;
    SetLastPage(uint16_t(std::clamp(n, int32_t(first_), most)));
}

// The fields are written back at the end from the settled range, so a last slide typed below the
// first shows as the first. Zero or negative entries leave the earlier values standing.
void RSlideShowJob::RangeChanged(void* pane, int32_t first, int32_t last) {
    if (layout_ == kSlideLayoutOne) last = first;
    PrintPane* r = record(pane);
    if (first > 0) {
        first = std::min(first, kMostPrintedSlide);
        SetFirstSlideField(pane, first, false);
    }
    if (last > 0) {
        // From the first slide on, as far as the layout's span allows.
        const int32_t span = SlideSpanOf(layout_);
        last = std::max(last, int32_t(first_));
        if (span > 0) last = std::min(last, first_ + span - 1);
        SetLastSlideField(pane, last, false);
    }
    if (r) {
        r->firstSlide = first_;
        r->lastSlide = layout_ == kSlideLayoutOne ? 0 : last_;
    }
}

void RSlideShowJob::TakeChoices(const PrintPaneContext& context) {
    const int32_t before = layout_;
    // Saved first because showing an orientation writes to the store's context, which may be this
    // same object.
    const int32_t chosen = context.orientation;
    RPrintJob::TakeChoices(context);
    if (layout_ != before) {
        // A layout chosen without the pane's own controls: its range now.
        LayoutChanged(nullptr);
        if (layout_ != kSlideLayoutOne && layout_ != kSlideLayoutTwentyFour && chosen > 0)
            showOrientation(nullptr, chosen);
    }
    // One slide a page lies across the sheet, twenty-four stand up.
    if (layout_ == kSlideLayoutOne) showOrientation(nullptr, 2);
    if (layout_ == kSlideLayoutTwentyFour) showOrientation(nullptr, 1);
    setLayout(layout_);
}

void RSlideShowJob::Prepare() {
    setLayout(layout_);
}

void RSlideShowJob::ComputeBand() {
    band_ = canvas_;
    const dcRect cell = SheetCell(page_, sheet_, SlideCellOfBand(layout_, bandNumber_));
    destination_ = FitInside(canvas_, cell);
}

int32_t RSlideShowJob::PrintBand() {
    if (!SlideBandTurned(layout_, bandNumber_))
        return dcCopyBitsScaled(printerPort_, sourcePort_, destination_, band_, 0, 0);
    const uint16_t turned = TurnedHalfRound(sourcePort_, canvas_);
    if (!turned) return -1;
    // The turned copy uses the same canvas coordinates as the source, so the band rectangle fits
    // both.
    const int32_t result = dcCopyBitsScaled(printerPort_, turned, destination_, band_, 0, 0);
    dcUnlockPort(turned);
    dcDisposePort(turned);
    return result;
}

void RSlideShowJob::DrawPreview(void* pane) {
    // Cleared before the checks, so without a pane or a preview area no old cells remain.
    preview_.clear();
    const PrintPane* r = record(pane);
    if (!r || rectIsEmpty(r->preview)) return;
    // The sheet as it will lie, inside the preview's box.
    double pageW = orientation_ == 1 ? 8.5 : 11, pageH = orientation_ == 1 ? 11 : 8.5;
    if (const StoredPageFormat* stored = store_.PageFormat()) {
        plat::PageFormat format = stored->format;
        format.orientation =
            orientation_ == 1 ? plat::Orientation::Portrait : plat::Orientation::Landscape;
        const plat::RectD page = format.pageRect();
        if (page.width() > 0 && page.height() > 0) {
            pageW = page.width();
            pageH = page.height();
        }
    }
    constexpr int16_t kInset = 5;
    const dcRect box{int16_t(r->preview.left + kInset), int16_t(r->preview.top + kInset),
                     int16_t(r->preview.right - kInset), int16_t(r->preview.bottom - kInset)};
    // The page's proportions in 16-bit sides.
    const double unit = 30000.0 / std::max(pageW, pageH);
    const dcRect sheet = FitInside({0, 0, int16_t(pageW * unit), int16_t(pageH * unit)}, box);
    for (int32_t band = 1; band <= sheet_.slidesPerPage; ++band) {
        PreviewCell c;
        c.cell = SheetCell(sheet, sheet_, SlideCellOfBand(layout_, band));
        const int32_t slide = int32_t(first_) + band - 1;
        // Cells past the last slide stay in the list with slide 0: slides 5 to 6 on a card fill
        // bands 1 and 2 and leave 3 and 4 empty.
        c.slide = first_ > 0 && slide <= last_ ? slide : 0;
        c.turned = SlideBandTurned(layout_, band);
        preview_.push_back(c);
    }
}

} // namespace Pictorion
