// BM_WheelStep: the thumbnail grid (6 columns, 1,000 cells, a 100 x 100
// image each, already in memory) scrolled by one wheel step, the scroll
// bar's change redrawing the grid at once, beside cairo painting the same
// visible images scaled into their cells on an image surface. "frame" =
// our time over a 60 Hz frame (the goal: 0.25 or less), "ratio" = ours /
// reference.

#include "bench/BenchTiming.h"
#include "frameworks/albumport/XWindow.h"
#include "plugins/photopane/XIconBrowser.h"

#include "platform/core/runloop/RunLoop.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// At six to a row, 1,000 cells make 167 rows, the last with only four cells, so the visible part
// is a small slice of the whole.
constexpr int kCells = 1000;
constexpr int kImageSide = 100;

// Plays all three roles the grid asks for, so one object supplies the items, draws them and hears
// of selection changes. It owns the images and the grid gets bare pointers to them, so it has to
// outlive the grid.
struct Thumbnails : XIconBrowser::XDataSource, XIconBrowser::XRenderer, XIconBrowser::XDelegate {
    Thumbnails() {
        for (int i = 0; i < 16; ++i) {
            auto image = plat::makeImage(kImageSide, kImageSide, plat::CGImageAlphaInfo::NoneSkipFirst);
            for (size_t p = 0; p < image->pixels.size(); p += 4) {
                // Byte 0 of a pixel is the skipped one; the next three hold the image's number,
                // the column and the row. At p = 1000, pixel 250 is column 50 of row 2, giving 100
                // and 4. The largest values are 240 and 198, so none wraps.
                image->pixels[p + 1] = uint8_t(i * 16);
                image->pixels[p + 2] = uint8_t(p / 4 % kImageSide * 2);
                image->pixels[p + 3] = uint8_t(p / 4 / kImageSide * 2);
            }
            images.push_back(image);
        }
    }
    int GetIconCount() override { return kCells; }
    // Sixteen images serve all the cells by wrapping the index: cell 20 shows image 4.
    const void* GetIconAtIndex(int index) override { return images[size_t(index) % images.size()].get(); }
    bool IsIconEnabled(int) override { return true; }
    void IconSelectionDidChange() override {}
    void DrawIcon(plat::DrawContext& cg, const plat::CGRect& cell, XIconBrowser::IconState,
                  const void* item) override {
        // The image is inset by 4 on each side, hence 8 off the width and height. The reference
        // uses the same inset, so both scale to the same size.
        cg.drawImage({{cell.origin.x + 4, cell.origin.y + 4}, {cell.size.width - 8, cell.size.height - 8}},
                     *static_cast<const plat::CGImage*>(item));
    }
    std::vector<std::shared_ptr<plat::CGImage>> images;
};

void BM_WheelStep(benchmark::State& state) {
    // The run loop, events and window server are global, so they are set afresh here: the library
    // may call this function several times while it settles on an iteration count.
    plat::RunLoop::resetMain(std::make_shared<plat::VirtualClock>());
    plat::resetEvents();
    plat::resetWindowServer(640, 480);
    plat::registerStandardControlClasses();
    std::unique_ptr<plat::InterfaceFile> nib;
    if (plat::InterfaceFile::open(DAUBERY_PANEL_E2E_NIB, nib) != 0) {
        state.SkipWithError("no interface file");
        return;
    }
    auto window = std::make_unique<XWindow>(nullptr, nib.get(), "Grid");
    window->Show(true);
    Thumbnails thumbnails;
    {
        // The inner block ends the grid's life before its window is reset below.
        XIconBrowser grid(window.get(), plat::osType("GRID"), 1);
        grid.SetItemsPerRow(6);
        grid.AttachDataSource(&thumbnails);
        grid.AttachRenderer(&thumbnails);
        grid.AttachDelegate(&thumbnails);
        // The source, renderer and delegate are attached first, so the reload finds the items.
        grid.ReloadIcons();
        XControl* bar = grid.GetScrollBar();
        bar->SetValue(6000);
        grid.ScrollBarChanged(bar);
        const plat::CGRect items = grid.GetItemsRect();
        const double cell = grid.GetCellWidth();

        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(items.size.width), int(items.size.height));
        cairo_t* cr = cairo_create(surface);
        std::vector<cairo_surface_t*> sources;
        // These surfaces borrow the images' pixels without copying, so they must be destroyed
        // before the images are.
        for (const auto& image : thumbnails.images)
            sources.push_back(cairo_image_surface_create_for_data(
                image->pixels.data(), CAIRO_FORMAT_RGB24, image->width, image->height, image->width * 4));
        // One row more than fits, because a scrolled grid shows parts of rows at both edges: a
        // height of 400 with cells of 100 gives 5 rows.
        const int rows = int(std::ceil(items.size.height / cell)) + 1;

        double ours = 0, reference = 0;
        int direction = 1;
        for (auto _ : state) {
            bench::timeBoth(
                ours, reference,
                [&] {
                    // The step changes sign after each iteration, so the bar goes 10 on and 10
                    // back and doesn't drift to an end of its range during a long run.
                    bar->SetValue(bar->GetValue() + direction * 10);
                    grid.ScrollBarChanged(bar);
                },
                [&] {
                    cairo_set_source_rgb(cr, 1, 1, 1);
                    cairo_paint(cr);
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < 6; ++c) {
                            cairo_save(cr);
                            // The 5 taken off puts the rows partly above the top edge, as in a
                            // scrolled grid, and the 4 is the inset. With cells of 100, row 1
                            // starts at 99.
                            cairo_translate(cr, c * cell + 4, r * cell - 5 + 4);
                            cairo_scale(cr, (cell - 8) / kImageSide, (cell - 8) / kImageSide);
                            cairo_set_source_surface(cr, sources[size_t(r * 6 + c) % sources.size()], 0, 0);
                            cairo_paint(cr);
                            cairo_restore(cr);
                        }
                    // Finishes any pending drawing while the reference's clock is still running.
                    cairo_surface_flush(surface);
                });
            direction = -direction;
        }
        for (cairo_surface_t* s : sources)
            cairo_surface_destroy(s);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        const double perStep = ours / double(state.iterations());
        state.counters["ours_ms"] = perStep * 1000;
        state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
        // Seconds times 60 gives the share of a frame: a step of 0.004 s is 0.24.
        state.counters["frame"] = perStep * 60.0;
        state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    }
    window.reset();
    plat::resetWindowServer();
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
