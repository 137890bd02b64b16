// A 640 x 480 animated frame through the default renderer: 20 characters
// moving (about 5,000 edges), beginFrame, swf::player::render, endFrame,
// beside cairo filling and stroking the same paths directly (plat::Canvas)
// in the same run. "share" is the time as a share of a 60 Hz frame;
// "ratio" ours over the direct drawing. Cached: the characters replayed
// from their caches (aim: share <= 0.25, ratio <= 1.3); first: every
// cache dropped before each drawing (aim: share <= 1).

#include "tools/swfc/SwfCompiler.h"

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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 20, kPoints = 250, kW = 640, kH = 480;

// A wobbly star of kPoints corners around (0, 0), radius about r.
std::vector<std::pair<double, double>> star(int k, double r) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * M_PI * i / kPoints;
        const double rr = r * (0.75 + 0.25 * std::sin(a * (5 + k % 4)));
        p.emplace_back(rr * std::cos(a), rr * std::sin(a));
    }
    return p;
}

struct Scene {
    std::vector<uint8_t> movie;
    std::vector<plat::VectorPath> paths;
    Scene() {
        const fs::path dir = fs::temp_directory_path() / ("bench-render-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream src(dir / "scene.swfs");
        src << "movie " << kW << " " << kH << " 30\n";
        for (int k = 0; k < kCharacters; ++k) {
            std::ofstream svg(dir / ("c" + std::to_string(k) + ".svg"));
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M";
            for (auto [x, y] : star(k, 40)) svg << " " << x << " " << y;
            svg << " Z\" fill=\"#" << (k % 2 ? "ff8040" : "40a0ff") << "\" stroke=\"#202020\" stroke-width=\"3\"/></svg>\n";
            src << "shape c" << k << " c" << k << ".svg\n";
        }
        src << "frame\n";
        for (int k = 0; k < kCharacters; ++k)
            src << "place c" << k << " depth " << k + 1 << " at " << 60 + (k % 5) * 130 << " " << 60 + (k / 5) * 110 << "\n";
        for (int k = 0; k < kCharacters; ++k) src << "tween depth " << k + 1 << " to " << 60 + ((k + 1) % 5) * 120 << " " << 60 + (k / 5) * 110 << " rotate 90 frames 60\n";
        for (int f = 1; f < 60; ++f) src << "frame\n";
        src.close();
        movie = swfc::compileMovie(dir / "scene.swfs", dir / "work");
        fs::remove_all(dir);
        for (int k = 0; k < kCharacters; ++k) {
            plat::VectorPath p;
            bool first = true;
            for (auto [x, y] : star(k, 40)) {
                if (first) p.moveTo(x, y), first = false;
                else p.lineTo(x, y);
            }
            p.closePath();
            paths.push_back(std::move(p));
        }
    }
};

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
