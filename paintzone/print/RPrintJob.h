#pragma once
// Print jobs: one command's printing. The job opens a print session with
// the store's page format and the mode's settings, runs the print dialog,
// takes the pane's choices, and prints its pages: each sheet is a printer
// port the size of the printed page, and each band a part of the source's
// canvas copied onto it. RPictureJob prints the picture on 1, 4 or 9 sheets
// (the tiles the child selected, or all), stretched or kept in proportion,
// mirrored when asked.

#include "framework/graphics/dcPrintJob.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
class Surface;
}

namespace Pictorion {

class PrintSettingsStore;
struct PrintPaneContext;

// What a job prints: its name and, for each page, a port holding the page's
// picture over the canvas rectangle.
class RPrintSource {
  public:
    virtual ~RPrintSource() = default;
    virtual std::string JobName() = 0;
    // Draws the page; false when there is none. The port stays valid until
    // the next call or the source goes.
    virtual bool RenderPage(uint16_t page, uint16_t* port, dcRect* canvas) = 0;
    // After the job (printed or not): the job's name and the document's
    // result, 0 when it was printed.
    virtual void Finished(const std::string& /*jobName*/, int32_t /*result*/) {}
    // The first slide the child sees (0-based), where a slide range starts
    // when none was chosen.
    virtual int32_t FirstVisibleSlide() { return 0; }
};

struct PrintOptions {
    int32_t copies = 1;
    uint8_t collate = 0;
    int32_t layout = 1;
    uint8_t tiles[9] = {};
};

class RPrintJob {
  public:
    RPrintJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout,
              uint16_t bandsPerSheet);
    virtual ~RPrintJob();
    RPrintJob(const RPrintJob&) = delete;
    RPrintJob& operator=(const RPrintJob&) = delete;

    // 0 when the document was printed.
    virtual int16_t Run(int32_t mode);
    virtual void SetFirstPage(uint16_t n);
    virtual void SetLastPage(uint16_t n);
    virtual void SetLandscape(int16_t landscape) { landscape_ = landscape; }
    virtual void LayoutChanged(void*) {}
    virtual void SetOrientation(void*, int32_t) {}
    virtual void DrawPreview(void*) {}
    virtual bool PageWanted() { return true; }
    virtual bool RenderPage(uint16_t page, int32_t mode);
    virtual int32_t PrintBand();
    virtual void ComputeBand() { band_ = canvas_; }
    // 1 (after the alert) when the flag is 0.
    virtual int16_t OrientationCheck(int16_t landscape);

    uint16_t FirstPage() const { return first_; }
    uint16_t LastPage() const { return last_; }
    uint16_t Count() const { return count_; }
    uint16_t CurrentPage() const { return current_; }
    int32_t Layout() const { return layout_; }
    const PrintOptions& Options() const { return options_; }
    PrintOptions& Options() { return options_; }

    // Sizes the printer port to the printed page and centres the print
    // across the sheet; the page rectangle is the result.
    void SetupPrinterPort(const dcPrintJob& job, bool landscape);
    const dcRect& PageRect() const { return page_; }

  protected:
    // Takes the pane's choices into the job (nothing without a context).
    virtual void TakeChoices(const PrintPaneContext& context);
    // Called once the document is set up: the last page may follow the layout.
    virtual void Prepare() {}

    PrintSettingsStore& store_;
    RPrintSource& source_;
    uint16_t printerPort_ = 0;
    dcRect page_{};
    dcRect band_{};
    dcRect canvas_{};
    uint16_t sourcePort_ = 0;
    uint16_t current_ = 1, first_ = 1, last_ = 1;
    uint16_t bandsPerSheet_ = 1;
    uint16_t count_ = 1;
    uint16_t bandNumber_ = 1;
    int16_t landscape_ = 1;
    int32_t layout_ = 1;
    PrintOptions options_;
    int32_t orientation_ = 2;
};

class RPictureJob : public RPrintJob {
  public:
    RPictureJob(PrintSettingsStore& store, RPrintSource& source, int32_t layout);

    // Layouts 1 one sheet, 2 four (2 x 2), 3 nine (3 x 3), others one.
    void SetLayout(int32_t layout);
    // The layout the child chose in the pane: no tiles selected.
    void ChooseLayout(int32_t layout);
    bool PageWanted() override;
    // Lays the preview's cells out in the pane's preview area: the page's
    // proportions fitted inside it, one cell per tile.
    void DrawPreview(void* pane) override;
    void ComputeBand() override;
    int32_t PrintBand() override;
    // The cell at the point toggles its tile, in the job and in the pane's
    // context.
    void ClickPreview(int16_t x, int16_t y);
    const dcRect* Cells() const { return cells_; }

    uint8_t stretch = 1;
    uint8_t mirror = 0;
    int32_t Pages() const { return pages_; }
    int32_t Grid() const { return grid_; }

  protected:
    void TakeChoices(const PrintPaneContext& context) override;
    void Prepare() override { SetLastPage(uint16_t(pages_)); }

  private:
    int32_t pages_ = 1;
    int32_t grid_ = 1;
    dcRect cells_[9] = {};
};

// The canvas rectangle grown in one direction to the page's proportions,
// centred on it.
dcRect FitAround(const dcRect& canvas, const dcRect& page);

// The part of the port scaled to the cell's size for a preview: turn 0 as
// it is, 1 mirrored left to right, 2 turned half round. None when it could
// not be made.
std::shared_ptr<const plat::Surface> PreviewPicture(uint16_t port, const dcRect& part,
                                                    const dcRect& cell, int turn);

} // namespace Pictorion
