// One step of a transition between two pictures, half way through, for
// each kind, on 600 x 452 and 1200 x 904, beside three memcpy of the same
// picture (reading A and B and writing the result is at least that much
// memory traffic). "ratio" = the reference time / ours (above 1: ours is
// faster); "tick_share" = our step as a share of a 1/60 s tick, whose goal
// is at most a half (the step and the screen's blit share the tick).

#include "bench/BenchTiming.h"
#include "platform/movie/Effects.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using bench::timeBoth;
using namespace plat;

SurfaceRef filled(int w, int h, uint32_t seed) {
    SurfaceRef s = Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y, 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y) * seed) & 0xFFFFFF));
    return s;
}

void BM_EffectStep(benchmark::State& state) {
    const uint32_t kind = effectKinds()[size_t(state.range(0))].code;
    const int scale = int(state.range(1));
    const int w = 600 * scale, h = 452 * scale;
    const SurfaceRef a = filled(w, h, 7), b = filled(w, h, 13), dest = Surface::create(w, h, 32);
    const EffectFrame frame{a.get(), {0, 0, w, h}, b.get(), {0, 0, w, h}, dest.get(), {0, 0, w, h}};
    std::vector<uint8_t> copy(size_t(h) * a->rowBytes());
    double ours = 0, theirs = 0;
    for (auto _ : state)
        timeBoth(
            ours, theirs, [&] { drawEffectStep(kind, frame, 60, 120); },
            [&] {
                for (int i = 0; i < 3; ++i)
                    std::memcpy(copy.data(), (i == 1 ? b : a)->data(), copy.size());
                benchmark::DoNotOptimize(copy.data());
            });
    const double n = double(state.iterations());
    state.SetLabel(effectKinds()[size_t(state.range(0))].name);
    state.counters["ms"] = ours / n * 1e3;
    state.counters["ratio"] = theirs / ours;
    state.counters["tick_share"] = (ours / n) / (1.0 / 60);
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int64_t k = 0; k < int64_t(effectKinds().size()); ++k)
        for (int64_t scale : {1, 2})
            b->Args({k, scale});
}

BENCHMARK(BM_EffectStep)->Apply(kinds)->Unit(benchmark::kMillisecond);

} // namespace
