// One step of a slide transition, as the show draws it 120 times in its
// two seconds: the effect runner composes the outgoing and the incoming
// picture into the stage's port, then the canvas rectangle is copied out
// as the window blit copies it. Beside it cairo's dissolve of the same two
// pictures: the incoming one painted over the outgoing one with an alpha.
// Counters: ours_ms, cairo_ms, ratio, frame_share (of 1/60 s; aim 0.5).

#include "framework/media/tQTEffect.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/movie/Effects.h"
#include "slideshow/player/TransitionKinds.h"

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kStageW = 800, kStageH = 600;
// 600 x 452 pixels, centred on the stage: 100 are left at each side and 74 above and below.
const dcRect kCanvas{100, 74, 700, 526};

// The seed shifts red and green, so the pictures differ: pixel (0, 0) is 0xFF010100 for seed 1 and
// 0xFF5A5A00 for seed 90. Alpha is full everywhere, so cairo's premultiplied format can take the
// same bytes unchanged.
std::unique_ptr<plat::GraphicsPort> picture(uint32_t seed) {
    auto port = plat::GraphicsPort::createOffscreen(kStageW, kStageH, 32);
    plat::Surface& s = port->surface();
    for (int y = 0; y < kStageH; ++y)
        for (int x = 0; x < kStageW; ++x) {
            const uint32_t v = 0xFF000000u | ((x * 3 + seed) & 0xFF) << 16 |
                               ((y * 5 + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF);
            std::memcpy(s.row(y) + size_t(x) * 4, &v, 4);
        }
    return port;
}

// Packs four characters with the first in the highest byte: "push" gives 0x70757368. The string
// must hold at least four, and the uint8_t casts stop a negative char from spreading its sign over
// the other bytes.
uint32_t code(const char* c) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

void BM_TransitionStep(benchmark::State& state, const char* kind) {
    Pictorion::InstallTransitionKinds();
    // The runner gets bare pointers to these ports; declared before it, they are destroyed after
    // it.
    auto from = picture(1), to = picture(90), stage = picture(0);
    const int w = kCanvas.right - kCanvas.left, h = kCanvas.bottom - kCanvas.top;
    std::vector<uint8_t> window(size_t(w) * h * 4);
    tQTEffect runner;
    const dcPoint origin{kCanvas.left, kCanvas.top};
    // Nothing of cairo's exists yet, so this early return has nothing to destroy.
    if (runner.Setup(from.get(), to.get(), code(kind), 120, &kCanvas, &origin, nullptr, 0) != 0 ||
        runner.SetDestination(stage.get(), &kCanvas) != 0) {
        state.SkipWithError("the runner refused the effect");
        return;
    }
    // cairo's pictures, the same pixels.
    cairo_surface_t* a = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* b = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    for (auto [surface, port] : {std::pair{a, from.get()}, std::pair{b, to.get()}}) {
        // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards; otherwise it may go on using what it held before. Rows are placed by cairo's
        // stride, which may be wider than w * 4.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y)
            std::memcpy(data + size_t(y) * stride,
                        port->surface().row(kCanvas.top + y) + size_t(kCanvas.left) * 4,
                        size_t(w) * 4);
        cairo_surface_mark_dirty(surface);
    }
    cairo_t* cr = cairo_create(out);
    double ours = 0, theirs = 0;
    int step = 1;
    for (auto _ : state) {
        bench::timeBoth(ours, theirs, [&] {
            runner.DrawStep(step);
            const plat::Surface& s = stage->surface();
            for (int y = 0; y < h; ++y)
                std::memcpy(window.data() + size_t(y) * w * 4,
                            s.row(kCanvas.top + y) + size_t(kCanvas.left) * 4, size_t(w) * 4);
            benchmark::ClobberMemory();
        }, [&] {
            // SOURCE replaces whatever the last pass left in "out"; OVER then mixes in the second
            // picture. At step 30 alpha is 0.25, so the result is a quarter of b and three
            // quarters of a.
            cairo_set_source_surface(cr, a, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_set_source_surface(cr, b, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_paint_with_alpha(cr, step / 120.0);
            cairo_surface_flush(out);
            benchmark::ClobberMemory();
        });
        // Runs 1, 2 ... 119 and back to 1, as 119 % 119 + 1 = 1. Steps 0 and 120 never come up, so
        // alpha stays strictly between 0 and 1. It moves on after both sides are timed, so they
        // share one step.
        step = step % 119 + 1;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(out);
    cairo_surface_destroy(b);
    cairo_surface_destroy(a);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["cairo_ms"] = theirs * 1000 / n;
    state.counters["ratio"] = ours / theirs;
    // Milliseconds per step over the 16.67 of a frame: 4 ms gives 0.24.
    state.counters["frame_share"] = ours * 1000 / n / kFrameMs;
}

// The string picks only our effect; cairo's side is the same dissolve for all five kinds, so the
// ratios of push, zoom and spiral are against a dissolve as well.
BENCHMARK_CAPTURE(BM_TransitionStep, dissolve, "dslv")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionStep, fade, "fade")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionStep, push, "push")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionStep, zoom, "zoom")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransitionStep, spiral, "sprl")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
