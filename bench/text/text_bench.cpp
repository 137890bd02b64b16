// A paragraph in the bundle's font at 14 pixels: laid out to 320 pixels, and
// laid out and drawn into a 32-bit surface, each measured beside HarfBuzz
// shaping the same text once (hb_shape over the same face file) in the same
// iteration. Counters give both rates in paragraphs a second and "ratio" =
// ours / reference (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "platform/gfx/Surface.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"

#include <benchmark/benchmark.h>
#include <hb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double kSize = 14;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

const std::string kParagraph =
    "Once upon a time a little painter found a box of colours under her bed. "
    "She mixed the blue with the yellow and the whole sky turned green, so she "
    "painted a sun in the corner to make it friendly again. Her cat walked "
    "across the page and left small purple footprints, which she decided were "
    "flowers. By dinner the picture had a house, three trees, a rainbow and a "
    "very surprised dog.";

void report(benchmark::State& state, double ours, double reference) {
    const double n = double(state.iterations());
    state.counters["ours_paragraphs"] = n / ours;
    state.counters["ref_paragraphs"] = n / reference;
    state.counters["ratio"] = reference / ours;
}

std::shared_ptr<plat::Font> benchFont() {
    // The headless library over the bundle's fonts, as the tests use.
    setenv("DAUBERY_TESTING", "1", 1);
    auto library = plat::FontLibrary::shared();
    return library ? library->font(library->systemFamily(), kSize) : nullptr;
}

// HarfBuzz on its own: the face file shaped at the same size.
class PlainShaper {
  public:
    explicit PlainShaper(const plat::Font& font) {
        hb_blob_t* blob = hb_blob_create_from_file(font.file().c_str());
        hb_face_t* face = hb_face_create(blob, 0);
        font_ = hb_font_create(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        hb_font_set_scale(font_, int(kSize * 64), int(kSize * 64));
        buffer_ = hb_buffer_create();
    }
    ~PlainShaper() {
        hb_buffer_destroy(buffer_);
        hb_font_destroy(font_);
    }
    PlainShaper(const PlainShaper&) = delete;
    PlainShaper& operator=(const PlainShaper&) = delete;

    unsigned shape(const std::string& text) {
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf8(buffer_, text.data(), int(text.size()), 0, int(text.size()));
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(font_, buffer_, nullptr, 0);
        return hb_buffer_get_length(buffer_);
    }

  private:
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
};

// Times `ours` on the font and a text, and the plain shaping of the same
// text, one after the other in each iteration; `text` gives the text of
// each iteration.
template <typename Ours, typename Text>
void measure(benchmark::State& state, Ours&& ours, Text&& text) {
    auto font = benchFont();
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    PlainShaper shaper(*font);
    double mine = 0, reference = 0;
    for (auto _ : state) {
        const std::string& t = text();
        bench::timeBoth(
            mine, reference, [&] { ours(*font, t); },
            [&] { benchmark::DoNotOptimize(shaper.shape(t)); });
    }
    report(state, mine, reference);
}

template <typename Ours> void measure(benchmark::State& state, Ours&& ours) {
    measure(state, [&](const plat::Font& font, const std::string&) { ours(font); },
            []() -> const std::string& { return kParagraph; });
}

void BM_LayoutParagraph(benchmark::State& state) {
    measure(state, [](const plat::Font& font) {
        benchmark::DoNotOptimize(plat::layoutText(font, kParagraph, kWidth));
    });
}
BENCHMARK(BM_LayoutParagraph)->UseRealTime();

// A paragraph not seen before in every iteration (its last word changes),
// so that no shaped run is found kept: what a first layout costs.
void BM_LayoutNewParagraph(benchmark::State& state) {
    uint64_t n = 0;
    std::string text;
    measure(
        state,
        [](const plat::Font& font, const std::string& t) {
            benchmark::DoNotOptimize(plat::layoutText(font, t, kWidth));
        },
        [&]() -> const std::string& { return text = kParagraph + " " + std::to_string(n++); });
}
BENCHMARK(BM_LayoutNewParagraph)->UseRealTime();

void BM_DrawParagraph(benchmark::State& state) {
    auto surface = plat::Surface::create(kWidth, kHeight, 32);
    const plat::Rect bounds{0, 0, kWidth, kHeight};
    const plat::TextBox box{bounds, plat::TextAlign::Left, true};
    measure(state, [&](const plat::Font& font) {
        plat::drawBox(*surface, font, kParagraph, box, plat::TextColor{20, 40, 160, 255}, bounds);
    });
    benchmark::DoNotOptimize(surface->pixel(0, 0));
}
BENCHMARK(BM_DrawParagraph)->UseRealTime();

} // namespace
