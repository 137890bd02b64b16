// The OpenGL tools on a 1200 x 904 canvas through the real context (the
// GPU, or llvmpipe without one), each step beside a memcpy of the whole
// canvas in the same iteration and against one 60 Hz frame (16.7 ms):
// - one TriSpin step (the triangle stamped and turned);
// - one drag step of the radial gradient fill over the whole canvas;
// - one particle frame with 1,000 particles alive.
// A frame copies only what the step can touch in and out of OpenGL.

#include "bench/BenchTiming.h"
#include "flash/gl/openGLRenderingContext.h"
#include "painting/gl/RGradientFill.h"
#include "painting/gl/RParticle.h"
#include "painting/gl/RTriSpin.h"
#include "painting/gl/swfOpenGLRenderingContext.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace Pictorion;

constexpr double kFrameMs = 1000.0 / 60;
constexpr dcRect kCanvas{0, 0, 1200, 904};

// A white 1200 x 904 canvas port, the layout and the OpenGL maker.
class GLCanvas {
  public:
    GLCanvas() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        memInit();
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        layout_.windowRect = layout_.pictureRect = layout_.visibleStageRect = kCanvas;
        layout_.layoutRect = layout_.displayRect = layout_.canvasRect = kCanvas;
        SetDriverLayout(&layout_);
        SetCanvasRect(kCanvas);
        port_ = dcNewMemoryPort(kCanvas.right, kCanvas.bottom, 32, nullptr, 0);
        dcLockPort(port_);
        const int32_t previous = dcSetPort(port_);
        dcFillRect(kCanvas, dcColorWhite, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
        swf::InstallOpenGLRenderingContext();
        copy_.resize(bytes());
    }
    ~GLCanvas() {
        ReleaseSharedGLContext();
        swf::swfOpenGLRenderingContext::setMaker(nullptr);
        dcSetPort(0);
        dcUnlockPort(port_);
        dcDisposePort(port_);
        SetDriverLayout(nullptr);
        SetCanvasRect({});
    }
    uint16_t port() const { return port_; }
    size_t bytes() const { return dcPortAt(port_)->pixMap()->rowBytes() * size_t(kCanvas.bottom); }
    // The reference: the whole canvas copied once.
    void copyCanvas() {
        std::memcpy(copy_.data(), dcPortAt(port_)->pixMap()->data(), copy_.size());
        benchmark::ClobberMemory();
    }

  private:
    RDriverLayout layout_;
    uint16_t port_ = 0;
    std::vector<uint8_t> copy_;
};

void report(benchmark::State& state, double ours, double copy) {
    const double n = double(state.iterations());
    state.counters["step_ms"] = ours * 1000 / n;
    state.counters["memcpy_ms"] = copy * 1000 / n;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["frame_share"] = ours * 1000 / n / kFrameMs;
}

void BM_TriSpinStep(benchmark::State& state) {
    GLCanvas canvas;
    double ours = 0, copy = 0;
    {
        RTriSpin tool;
        tool.BeginUseRect(canvas.port(), -1, kCanvas);
        tool.SetToolRect({540, 392, 660, 512}); // size 20's rectangle at (600, 452)
        int16_t dx = 0;
        for (auto _ : state) {
            dx = int16_t((dx + 7) % 200);
            bench::timeBoth(
                ours, copy, [&] { tool.Step(PackPoint(int16_t(500 + dx), 452), nullptr); },
                [&] { canvas.copyCanvas(); });
        }
    }
    report(state, ours, copy);
}
BENCHMARK(BM_TriSpinStep)->Unit(benchmark::kMillisecond);

// One radial record of three stops, served as the "grad" resource.
memObject* radialGradient(uint32_t type, uint16_t id) {
    if (type != RGradientFill::kGradientType || id != 21300) return nullptr;
    const uint8_t record[] = {0, 0, 0, 3, 0, 0, 255, 246, 165, 255, 0, 40,
                              255, 201, 60, 255, 0, 100, 255, 122, 61, 255};
    memObject* h = nullptr;
    NewHandleFromData(&h, record, sizeof record);
    return h;
}

void BM_GradientDragStep(benchmark::State& state) {
    GLCanvas canvas;
    const ResourceHandleSource previous = SetResourceHandleSource(radialGradient);
    double ours = 0, copy = 0;
    {
        RGradientFill fill;
        fill.SetFillResource(21300);
        fill.BeginUseRect(canvas.port(), -1, kCanvas);
        fill.MouseDown(PackPoint(600, 452), nullptr, nullptr);
        int16_t dx = 0;
        for (auto _ : state) {
            dx = int16_t((dx + 5) % 100);
            const int32_t at = PackPoint(int16_t(550 + dx), 452);
            bench::timeBoth(
                ours, copy,
                [&] {
                    fill.RenderFill(at);
                    fill.Draw(PackedX(at), PackedY(at), nullptr);
                },
                [&] { canvas.copyCanvas(); });
        }
        fill.FreeFillBuffers();
    }
    SetResourceHandleSource(previous);
    report(state, ours, copy);
}
BENCHMARK(BM_GradientDragStep)->Unit(benchmark::kMillisecond);

void BM_ParticleFrame(benchmark::State& state) {
    GLCanvas canvas;
    double ours = 0, copy = 0;
    {
        RParticle tool;
        tool.BeginUseRect(canvas.port(), -1, kCanvas);
        for (auto _ : state) {
            state.PauseTiming();
            while (tool.Emitter().liveCount < RParticle::kPoolSize)
                tool.MoveTo(PackPoint(600, 452), nullptr);
            state.ResumeTiming();
            bench::timeBoth(ours, copy, [&] { tool.Animate(0); }, [&] { canvas.copyCanvas(); });
        }
        state.counters["alive"] = double(tool.Emitter().liveCount);
    }
    report(state, ours, copy);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);

} // namespace
