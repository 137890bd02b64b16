// The slide strip's redraw while a slide is dragged: every pass the dragged
// slide moves and the strip's 12 cards are drawn again (thumbnails scaled
// into their areas, numbers, names, the note buttons and their glows), in
// ms beside pixman scaling the same 12 thumbnails into a 640 x 480 picture.
// "ratio" = pixman / ours.

#include "bench/BenchTiming.h"
#include "framework/bitmaps/bmRecord.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "interface/tests/BuilderFixture.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>
#include <vector>

namespace {

class Strip : public buildertest::BuilderTest {
  public:
    void TestBody() override {}
    void open() {
        SetUp();
        std::vector<void*> thumbnails = bitmaps(buildertest::kSlides, buildertest::kThumbnails);
        for (void* t : thumbnails)
            kept.push_back(t);
        strip = std::make_unique<Pictorion::RBMOBitmapScroller>(&owner, 0);
        strip->SetupStrip(buildertest::kStripLayout, buildertest::kStripArrows,
                          buildertest::kCardHovers, buildertest::kCardMarkers, thumbnails, 0);
        strip->SetupSlideControls(LoadBitmapResource(buildertest::kNoteBadge),
                                  buildertest::kNotePlaces, buildertest::kNoteHovers,
                                  bitmaps(buildertest::kSlides, buildertest::kTransitionIcon, true));
        strip->ShowSlideControls(Pictorion::RBMOBitmapScroller::kButtonsOnAll);
        shell.mouse = buildertest::cardPoint(2);
        shell.buttonDown = true;
        inputs.OfferMouseDown(0, shell.mouse, 0, 0);
        run(20);
    }
    // The dragged slide one step further, and the strip drawn again.
    void step(int k) {
        shell.mouse = buildertest::cardPoint(k % 12);
        vdInvalidateRect(strip->GetBounds());
        run(10);
    }
    void close() {
        strip.reset();
        TearDown();
    }
    std::unique_ptr<Pictorion::RBMOBitmapScroller> strip;
    std::vector<void*> kept; // owned by the strip
};

void BM_StripRedrawDuringADrag(benchmark::State& state) {
    Strip strip;
    strip.open();
    // pixman's images over the thumbnails' pixels, scaled into the cards'
    // picture areas.
    std::vector<uint32_t> picture(640 * 480);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, picture.data(), 640 * 4);
    struct Source {
        pixman_image_t* image;
        dcRect area;
    };
    std::vector<Source> sources;
    for (int n = 0; n < 12; ++n) {
        const bmHeader h = bmReadHeader(strip.kept[size_t(n)]);
        auto* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(strip.kept[size_t(n)]) +
                                                   bmHeaderSize);
        pixman_image_t* image =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, h.width, h.height, pixels, h.rowBytes);
        const dcRect area = strip.strip->AreaInCell(int16_t(n), strip.strip->LayoutRect(0));
        pixman_transform_t t;
        pixman_transform_init_scale(
            &t, pixman_double_to_fixed(double(h.width) / (area.right - area.left)),
            pixman_double_to_fixed(double(h.height) / (area.bottom - area.top)));
        pixman_image_set_transform(image, &t);
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        sources.push_back({image, area});
    }
    double ours = 0, reference = 0;
    int k = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { strip.step(++k); },
            [&] {
                for (const Source& s : sources)
                    pixman_image_composite32(PIXMAN_OP_OVER, s.image, nullptr, target, 0, 0, 0, 0,
                                             s.area.left, s.area.top, s.area.right - s.area.left,
                                             s.area.bottom - s.area.top);
                benchmark::DoNotOptimize(picture.data());
            });
    }
    for (const Source& s : sources)
        pixman_image_unref(s.image);
    pixman_image_unref(target);
    const double n = double(state.iterations());
    state.counters["strip_ms"] = ours * 1000 / n;
    state.counters["pixman_ms"] = reference * 1000 / n;
    state.counters["ratio"] = reference / ours;
    strip.close();
}
BENCHMARK(BM_StripRedrawDuringADrag)->Unit(benchmark::kMillisecond);

} // namespace
