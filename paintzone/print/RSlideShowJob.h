#pragma once
// The slide-show print job: the slides from the first to the last, laid
// out 1, 2, 4, 6 or 24 to a sheet. Layout 6 is a folded card: four slides
// on one sheet, the top two turned upside down so that each reads the right
// way up once the sheet is folded twice.

#include "paintzone/print/RPrintJob.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

struct PrintPane;

// The slide layouts the pane offers.
inline constexpr int32_t kSlideLayoutOne = 4;
inline constexpr int32_t kSlideLayoutSix = 5;
inline constexpr int32_t kSlideLayoutCard = 6;
inline constexpr int32_t kSlideLayoutTwentyFour = 7;
inline constexpr int32_t kSlideLayoutTwo = 8;
inline constexpr int32_t kMostPrintedSlide = 96;

struct SlideSheetLayout {
    int32_t slidesPerPage = 1;
    int32_t rows = 1;
    int32_t columns = 1;
};
// Layouts 5 and 8 lie the other way round in portrait.
SlideSheetLayout SlideSheetLayoutOf(int32_t layout, bool landscape);
// The cell (0-based, row by row) the band of the sheet (1-based) goes to.
int32_t SlideCellOfBand(int32_t layout, int32_t band);
// Whether the band is turned upside down on the sheet.
bool SlideBandTurned(int32_t layout, int32_t band);
// How many slides the first and last fields may span; 0 for one slide.
int32_t SlideSpanOf(int32_t layout);
// The picture's proportions fitted inside the cell, centred.
dcRect FitInside(const dcRect& picture, const dcRect& cell);
// The cell of the page (rows x columns, row by row).
dcRect SheetCell(const dcRect& page, const SlideSheetLayout& layout, int32_t cell);

class RSlideShowJob : public RPrintJob {
  public:
    RSlideShowJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout);

    // The layout the pane shows: the first and last slides follow it, and
    // the orientation for the layouts that need one.
    void LayoutChanged(void* pane) override;
    // The layout chosen in the pane (nothing for the current one).
    void ChooseLayout(void* pane, int32_t layout);
    // 1 portrait, 2 landscape: without a pane only the landscape flag.
    void SetOrientation(void* pane, int32_t orientation) override;
    // The first slide (0: none shown) and the last one, cut to the
    // layout's span.
    void SetFirstSlideField(void* pane, int32_t n, bool update);
    void SetLastSlideField(void* pane, int32_t n, bool update);
    // The pane's slide fields changed: the range follows them.
    void RangeChanged(void* pane, int32_t first, int32_t last);
    // The sheets as the slides lie on them, drawn into the pane's preview.
    void DrawPreview(void* pane) override;
    void ComputeBand() override;
    int32_t PrintBand() override;

    int32_t SlidesPerPage() const { return sheet_.slidesPerPage; }
    int32_t Rows() const { return sheet_.rows; }
    int32_t Columns() const { return sheet_.columns; }
    int32_t FirstSlide() const { return firstSlide_; }
    int32_t Orientation() const { return orientation_; }
    bool Landscape() const { return landscape_ != 0; }
    // Where the band last computed goes on the sheet.
    const dcRect& Destination() const { return destination_; }

    // The preview: one entry per sheet cell of the first sheet, the slide in
    // it (0 none) and whether it is turned.
    struct PreviewCell {
        dcRect cell;
        int32_t slide = 0;
        bool turned = false;
    };
    const std::vector<PreviewCell>& Preview() const { return preview_; }

  protected:
    void TakeChoices(const PrintPaneContext& context) override;
    void Prepare() override;

  private:
    void setLayout(int32_t layout);
    // The orientation the sheet is printed in, shown in the pane.
    void showOrientation(void* pane, int32_t orientation);
    PrintPane* record(void* pane) const;

    SlideSheetLayout sheet_;
    int32_t firstSlide_ = 0;
    dcRect destination_{};
    std::vector<PreviewCell> preview_;
};

// A copy of the port's canvas area turned half round (a new port the
// caller disposes of); 0 when it could not be made.
uint16_t TurnedHalfRound(uint16_t port, const dcRect& canvas);

} // namespace Pictorion
