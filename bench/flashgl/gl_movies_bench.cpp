// RFlashMovie::Draw of the 640 x 480 scene (20 characters, about 5,000
// edges, tweening) through the OpenGL wrapper and through the cairo
// wrapper, in the same run: prepare, render, read back and byte swap of
// the drawn area, copy out into a 32-bit port. "share" is the OpenGL time
// as a share of a 60 Hz frame (aim <= 0.5), "cairo_share" the cairo one,
// "gl_over_cairo" the ratio. Placed at 640 x 480 on a 1200 x 904 canvas:
// only the movie's area moves.

#include "bench/flash/RenderScene.h"

#include "flash/movie/RFlashMovie.h"
#include "flash/swf/player.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace Pictorion;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 1000.0 / 60.0;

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

void BM_DrawThroughOpenGLAndCairo(benchmark::State& state) {
    static benchscene::Scene scene;
    const dcRect canvas{0, 0, 1200, 904};
    auto gl = CreateFlashRenderContext(canvas, 32, 1);
    if (gl->Kind() != kFlashOpenGLKind) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    RFlashMovie viaGL(std::move(gl)), viaCairo(CreateFlashRenderContext(canvas, 32, 2));
    for (RFlashMovie* m : {&viaGL, &viaCairo}) {
        if (m->LoadData(scene.movie.data(), uint32_t(scene.movie.size()), fourCC("tSWF")) != 0) {
            state.SkipWithError("the scene cannot be read");
            return;
        }
        m->SetPlacement({0, 0}, {benchscene::kW, benchscene::kH});
        m->Player()->resume(0);
    }
    const uint16_t port = newPort(1200, 904);
    dcSetPort(port);
    uint32_t now = 0;
    double glMs = 0, cairoMs = 0;
    for (auto _ : state) {
        now += 33;
        auto a = Clock::now();
        viaGL.Draw(0, nullptr, now);
        auto b = Clock::now();
        viaCairo.Draw(0, nullptr, now);
        auto c = Clock::now();
        glMs += std::chrono::duration<double, std::milli>(b - a).count();
        cairoMs += std::chrono::duration<double, std::milli>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["gl_ms"] = glMs / n;
    state.counters["share"] = glMs / n / kFrameMs;
    state.counters["cairo_ms"] = cairoMs / n;
    state.counters["cairo_share"] = cairoMs / n / kFrameMs;
    state.counters["gl_over_cairo"] = cairoMs > 0 ? glMs / cairoMs : 0;
    dcSetPort(0);
    dcUnlockPort(port);
    dcDisposePort(port);
}
BENCHMARK(BM_DrawThroughOpenGLAndCairo)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace
