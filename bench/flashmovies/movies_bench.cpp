// Drawing the program's Flash movies on the canvas.
//
// Draw640: RFlashMovie::Draw of the bouncing ball at 640 x 480 (prepare,
// render, byte swap, copy out into a 32-bit port), beside the same frame
// drawn by the cairo context alone into a buffer and a 640 x 480 memcpy, in
// the same run. "share" is the time as a share of a 60 Hz frame (aim
// <= 0.3).
// SixStickers: six ladybirds (160 x 160) on a 1200 x 904 canvas port, each
// drawn again and copied out, beside compositing the same six areas with
// the canvas's own alpha blending (aim <= 0.5 of a frame).

#include "flash/movie/RFlashMovie.h"

#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/quartzRenderingContext.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "platform/gfx/fast/FastBlend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;

std::vector<uint8_t> readMovie(const std::string& name) {
    std::ifstream in(std::string(DAUBERY_FLASH_CONTENT_MOVIES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint16_t newPort(int16_t w, int16_t h) {
    static bool ready = false;
    if (!ready) {
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        ready = true;
    }
    const uint16_t port = dcNewMemoryPort(w, h, 32, nullptr, 0);
    dcLockPort(port);
    return port;
}

template <class F> double millisecondsOf(F&& f, int rounds) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

void BM_Draw640(benchmark::State& state) {
    const std::vector<uint8_t> ball = readMovie("ball.swf");
    const dcRect area{0, 0, 640, 480};
    RFlashMovie movie(CreateFlashRenderContext(area, 32, 2));
    if (movie.LoadData(ball.data(), uint32_t(ball.size()), fourCC("tSWF")) != 0) {
        state.SkipWithError("the ball cannot be read");
        return;
    }
    movie.SetPlacement({0, 0}, {640, 480});
    const uint16_t port = newPort(640, 480);
    dcSetPort(port);
    auto ours = [&] {
        movie.MarkForRedraw();
        movie.Draw(0, nullptr, 1);
    };
    // The cairo context alone over a buffer of its own.
    swf::movieDef def;
    std::vector<uint8_t> copy = ball;
    void* block = std::malloc(copy.size());
    std::memcpy(block, copy.data(), copy.size());
    swf::mstream input(block, uint32_t(copy.size()), 0);
    def.readHeader(input);
    def.readTags();
    def.releaseInput();
    swf::player player(&def);
    player.advance();
    player.clearFlags(swf::player::flagBackground);
    std::vector<uint32_t> pixels(640 * 480);
    std::unique_ptr<swf::swfQuartzRenderingContext> cairo(swf::swfQuartzRenderingContext::create());
    cairo->attachPixels(pixels.data(), 640, 480, 640 * 4);
    auto plain = [&] {
        std::memset(pixels.data(), 0, pixels.size() * 4);
        const swf::rect& f = def.frameRect;
        cairo->beginFrame(f.xmin, f.ymin, f.xmax, f.ymax, 1);
        player.forceRedraw();
        player.render(cairo.get(), 1);
        cairo->endFrame();
    };
    std::vector<uint32_t> target(640 * 480);
    auto copyOnly = [&] { std::memcpy(target.data(), pixels.data(), target.size() * 4); };
    for (auto _ : state) ours();
    const double o = millisecondsOf(ours, 20), p = millisecondsOf(plain, 20),
                 m = millisecondsOf(copyOnly, 50);
    state.counters["ms"] = o;
    state.counters["share"] = o / kFrameMs;
    state.counters["cairo_ms"] = p;
    state.counters["memcpy_ms"] = m;
    state.counters["over_cairo"] = p > 0 ? o / p : 0;
    dcSetPort(0);
    dcUnlockPort(port);
    dcDisposePort(port);
}
BENCHMARK(BM_Draw640)->Unit(benchmark::kMillisecond);

void BM_SixStickers(benchmark::State& state) {
    const std::vector<uint8_t> ladybird = readMovie("ladybird.swf");
    const dcRect canvas{0, 0, 1200, 904};
    std::vector<std::unique_ptr<RFlashMovie>> movies;
    for (int k = 0; k < 6; ++k) {
        movies.push_back(std::make_unique<RFlashMovie>(CreateFlashRenderContext(canvas, 32, 2)));
        if (movies.back()->LoadData(ladybird.data(), uint32_t(ladybird.size()), fourCC("tSWF")) != 0) {
            state.SkipWithError("the ladybird cannot be read");
            return;
        }
        const int16_t x = int16_t(60 + (k % 3) * 380), y = int16_t(80 + (k / 3) * 420);
        movies.back()->SetPlacement({x, y}, {int16_t(x + 160), int16_t(y + 160)});
    }
    const uint16_t port = newPort(1200, 904);
    dcSetPort(port);
    auto ours = [&] {
        for (auto& m : movies) {
            m->MarkForRedraw();
            m->Draw(0, nullptr, 1);
        }
    };
    // The same six areas blended over a canvas-sized buffer.
    std::vector<uint8_t> canvasPixels(1200 * 904 * 4, 0xFF), sticker(160 * 160 * 4, 0x80);
    auto composite = [&] {
        for (int k = 0; k < 6; ++k) {
            const int x = 60 + (k % 3) * 380, y = 80 + (k / 3) * 420;
            for (int row = 0; row < 160; ++row)
                plat::fast::alphaOverRow32(&sticker[size_t(row) * 160 * 4],
                                           &canvasPixels[(size_t(y + row) * 1200 + size_t(x)) * 4], 160,
                                           true);
        }
    };
    for (auto _ : state) ours();
    const double o = millisecondsOf(ours, 10), c = millisecondsOf(composite, 50);
    state.counters["ms"] = o;
    state.counters["share"] = o / kFrameMs;
    state.counters["composite_ms"] = c;
    dcSetPort(0);
    dcUnlockPort(port);
    dcDisposePort(port);
}
BENCHMARK(BM_SixStickers)->Unit(benchmark::kMillisecond);

} // namespace
