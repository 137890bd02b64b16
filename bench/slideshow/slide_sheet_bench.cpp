// One sheet of 24 slides at 300 dots an inch, as the slide-show job prints
// it: each band's cell of the page, the slide fitted inside it, and the
// slide's picture copied scaled onto the sheet. Beside it cairo scaling
// the same 24 pictures into one surface of the sheet's size (the fast
// filter, as our copy takes the nearest pixel).
// Counters: ours_ms, cairo_ms, ratio (aim: 2 or less).

#include "bench/BenchTiming.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RSlideShowJob.h"
#include "platform/gfx/Surface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>

namespace {

using namespace Pictorion;

// Letter paper at 300 dpi inside half-inch margins; the show's 800 x 600
// slides.
constexpr int16_t kSheetW = 2250, kSheetH = 3000;
constexpr int16_t kSlideW = 800, kSlideH = 600;
constexpr int kSlides = 24;

struct NoSource final : RPrintSource {
    std::string JobName() override { return "Bench"; }
    bool RenderPage(uint16_t, uint16_t*, dcRect*) override { return false; }
};

// The job's own band steps on a sheet of our making.
class SheetJob final : public RSlideShowJob {
  public:
    SheetJob(PrintSettingsStore& store, RPrintSource& source)
        : RSlideShowJob(store, source, kSlideLayoutTwentyFour) {}
    void PrintSheet(uint16_t sheet, uint16_t slide) {
        printerPort_ = sheet;
        sourcePort_ = slide;
        page_ = {0, 0, kSheetW, kSheetH};
        canvas_ = {0, 0, kSlideW, kSlideH};
        for (bandNumber_ = 1; bandNumber_ <= kSlides; ++bandNumber_) {
            ComputeBand();
            PrintBand();
        }
    }
};

void BM_TwentyFourSlideSheet(benchmark::State& state) {
    PrintSettingsStore store;
    NoSource source;
    SheetJob job(store, source);
    const uint16_t sheet = dcNewMemoryPort(kSheetW, kSheetH, 32, nullptr, 0);
    const uint16_t slide = dcNewMemoryPort(kSlideW, kSlideH, 32, nullptr, 0);
    if (!sheet || !slide || dcLockPort(sheet) != 0 || dcLockPort(slide) != 0) {
        state.SkipWithError("no ports");
        return;
    }
    plat::Surface* pixels = dcPortAt(slide)->pixMap();
    for (int y = 0; y < kSlideH; ++y)
        for (int x = 0; x < kSlideW; ++x) {
            const uint32_t v = 0xFF000000u | uint32_t(x * 3 & 0xFF) << 16 |
                               uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
            std::memcpy(pixels->row(y) + size_t(x) * 4, &v, 4);
        }
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        pixels->row(0), CAIRO_FORMAT_ARGB32, kSlideW, kSlideH, int(pixels->rowBytes()));
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetW, kSheetH);
    cairo_t* cr = cairo_create(out);
    const SlideSheetLayout layout = SlideSheetLayoutOf(kSlideLayoutTwentyFour, false);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, theirs,
            [&] {
                job.PrintSheet(sheet, slide);
                benchmark::ClobberMemory();
            },
            [&] {
                for (int band = 1; band <= kSlides; ++band) {
                    const dcRect cell = SheetCell({0, 0, kSheetW, kSheetH}, layout, band - 1);
                    const dcRect to = FitInside({0, 0, kSlideW, kSlideH}, cell);
                    cairo_save(cr);
                    cairo_translate(cr, to.left, to.top);
                    cairo_scale(cr, double(to.right - to.left) / kSlideW,
                                double(to.bottom - to.top) / kSlideH);
                    cairo_set_source_surface(cr, picture, 0, 0);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
                cairo_surface_flush(out);
                benchmark::ClobberMemory();
            });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(out);
    cairo_surface_destroy(picture);
    dcUnlockPort(slide);
    dcDisposePort(slide);
    dcUnlockPort(sheet);
    dcDisposePort(sheet);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["cairo_ms"] = theirs * 1000 / n;
    state.counters["ratio"] = ours / theirs;
}

BENCHMARK(BM_TwentyFourSlideSheet)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
