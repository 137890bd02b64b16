// A 640 x 480 animated frame through the default renderer: 20 characters
// moving (about 5,000 edges), beginFrame, swf::player::render, endFrame,
// beside cairo filling and stroking the same paths directly (plat::Canvas)
// in the same run. "share" is the time as a share of a 60 Hz frame;
// "ratio" ours over the direct drawing. Cached: the characters replayed
// from their caches (aim: share <= 0.25, ratio <= 1.3); first: every
// cache dropped before each drawing (aim: share <= 1).

#include "bench/flash/RenderScene.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "platform/gfx/Canvas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace benchscene;
using Clock = std::chrono::steady_clock;

struct Played {
    explicit Played(const std::vector<uint8_t>& bytes) {
        void* block = std::malloc(bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        input = std::make_unique<swf::mstream>(block, uint32_t(bytes.size()), 0);
        def.readHeader(*input);
        def.readTags();
        def.releaseInput();
        p = std::make_unique<swf::player>(&def);
        p->resume(0);
    }
    std::unique_ptr<swf::mstream> input;
    swf::movieDef def;
    std::unique_ptr<swf::player> p;
};

void run(benchmark::State& state, bool cached) {
    static Scene scene;
    Played m(scene.movie);
    std::vector<uint32_t> px(size_t(kW) * kH);
    std::unique_ptr<swf::swfQuartzRenderingContext> ctx(swf::swfQuartzRenderingContext::create());
    ctx->attachPixels(px.data(), kW, kH, kW * 4);
    const swf::rect f = m.def.frameRect;
    uint32_t now = 0;
    double ours = 0, direct = 0;
    for (auto _ : state) {
        if (!cached) m.def.dropRenderCaches();
        now += 33;
        const auto a = Clock::now();
        ctx->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 1);
        m.p->forceRedraw();
        m.p->render(ctx.get(), now);
        ctx->endFrame();
        const auto b = Clock::now();
        {
            plat::Canvas c(px.data(), kW, kH, kW * 4);
            c.setAntialias(true); // as beginFrame sets it
            c.setRoundCapsAndJoins();
            c.setLineWidth(3);
            for (int k = 0; k < kCharacters; ++k) {
                c.save();
                c.concat(1, 0, 0, -1, 60 + (k % 5) * 125, kH - 60 - (k / 5) * 110.0);
                c.setColor(1, 0.5, 0.25, 1);
                c.appendPath(scene.paths[size_t(k)]);
                c.fillEvenOdd();
                c.setColor(0.1, 0.1, 0.1, 1);
                c.appendPath(scene.paths[size_t(k)]);
                c.stroke();
                c.restore();
            }
        }
        const auto e = Clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        direct += std::chrono::duration<double>(e - b).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["direct_ms"] = direct / n * 1e3;
    state.counters["share"] = ours / n * 60;
    state.counters["ratio"] = ours / direct;
}

void BM_RenderCached(benchmark::State& s) { run(s, true); }
void BM_RenderFirst(benchmark::State& s) { run(s, false); }
BENCHMARK(BM_RenderCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFirst)->Unit(benchmark::kMillisecond);

} // namespace
