// The mixer's picture effects and effect brushes beside memcpy of the
// canvas's bytes, in the same run, on canvases of 600 x 452 and 1200 x 904
// holding a colourful picture:
//   - BM_PixelEffect/<side>/<effect>: one press of XRay, Sepia or Emboss
//     (the copy and the pixel pass); goal: within 8 times memcpy;
//   - BM_Warp/<side>/<effect>: one press of Whirl, Kaleidoscope or Flip;
//     goal at 600 x 452: within two frames of 60 Hz (frame_share <= 2);
//   - BM_EffectBrushFinish/<side>/<option>: the emboss brush's final pass
//     at the release of a stroke across the canvas, without and with the
//     option key (which embosses everything but the stroke); goal: within
//     4 times memcpy.
// "ratio" = our time / memcpy's (below the goal is good).

#include "bench/BenchTiming.h"
#include "bench/painting/QuietToolServices.h"
#include "painting/tools/ToolServices.h"
#include "painting/wacky/REffectBrushes.h"
#include "painting/wacky/WackyMaker.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using bench::Clock;
using bench::timeBoth;
using namespace Pictorion;

constexpr double kFrameMs = 1000.0 / 60;
constexpr int16_t kPadId = 1001;
constexpr int kPadSide = 64;

memObject* padRecord() {
    memObject* h = memAllocHandle(bmHeaderSize + kPadSide * kPadSide);
    auto* p = static_cast<uint8_t*>(memLockHandle(h));
    bmWriteHeader(p, {kPadSide, kPadSide, kPadSide, bmDepth8});
    std::memset(p + bmHeaderSize, 255, kPadSide * kPadSide);
    memUnlockHandle(h);
    return h;
}

// The graphics layer with a canvas port of the size holding colour bands
// and squares, the tools' services and the brushes' pad.
class Canvas : public QuietToolServices {
  public:
    explicit Canvas(int16_t width, int16_t height) : rect{0, 0, width, height} {
        memInit();
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        SetCanvasRect(rect);
        port = dcNewMemoryPort(width, height, 32, nullptr, 0);
        dcLockPort(port);
        dcSetPort(port);
        for (int16_t y = 0; y < height; y += 16)
            for (int16_t x = 0; x < width; x += 16)
                dcFillRect({x, y, int16_t(x + 16), int16_t(y + 16)},
                           dcColorFromRGB(uint8_t(x * 3), uint8_t(y * 5), uint8_t((x + y) * 7)),
                           0);
        previous_ = SetToolServices(this);
        forward_ = SetResourceHandleSource(serve);
    }
    ~Canvas() override {
        SetResourceHandleSource(forward_);
        SetToolServices(previous_);
        dcSetPort(0);
        while (dcUnlockPort(port) == 0) {
        }
        dcDisposePort(port);
        SetCanvasRect({});
    }
    static memObject* serve(uint32_t type, uint16_t id) {
        return type == kBitmapResourceType && id == uint16_t(kPadId) ? padRecord() : nullptr;
    }
    size_t Bytes() const { return size_t(rect.right) * size_t(rect.bottom) * 4; }

    uint16_t CanvasPort() override { return port; }

    dcRect rect;
    uint16_t port = 0;

  private:
    RToolServices* previous_ = nullptr;
    ResourceHandleSource forward_ = nullptr;
};

// memcpy of the canvas's bytes, the reference.
struct CanvasCopy {
    explicit CanvasCopy(size_t bytes) : from(bytes, 0x5A), to(bytes) {}
    void run() {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    std::vector<uint8_t> from, to;
};

// One press of the effect per iteration beside memcpy: ours / memcpy's.
void pressEffect(benchmark::State& state, int16_t id) {
    const int16_t w = int16_t(600 * state.range(0)), h = int16_t(452 * state.range(0));
    Canvas canvas(w, h);
    std::unique_ptr<RTool> effect = MakeWackyTool(id);
    effect->BeginUseRect(canvas.port, -1, canvas.rect);
    memObject* update = rgnNew();
    tToolParams params;
    params.sizeSelector = 2;
    CanvasCopy reference(canvas.Bytes());
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        timeBoth(ours, theirs, [&] {
            effect->MouseDown(PackPoint(int16_t(w / 2), int16_t(h / 2)), update, &params);
            benchmark::ClobberMemory();
        }, [&] { reference.run(); });
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["memcpy_ms"] = theirs * 1000 / n;
    state.counters["ratio"] = ours / theirs;
    state.counters["frame_share"] = ours * 1000 / n / kFrameMs;
    rgnDispose(update);
}

void BM_PixelEffect(benchmark::State& state) {
    pressEffect(state, int16_t(state.range(1)));
}
BENCHMARK(BM_PixelEffect)
    ->ArgsProduct({{1, 2}, {65, 69, 67}})
    ->ArgNames({"scale", "effect"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Warp(benchmark::State& state) {
    pressEffect(state, int16_t(state.range(1)));
}
BENCHMARK(BM_Warp)
    ->ArgsProduct({{1, 2}, {81, 86, 85}})
    ->ArgNames({"scale", "effect"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The emboss brush with the option key of its press set by hand (there is
// no keyboard here).
struct BenchEmboss : REmbossBrush {
    void SetOption(bool on) { mInvertTexture = on ? 1 : 0; }
};

// A stroke across the canvas's middle (untimed), then its release, the
// final pass, beside memcpy.
void BM_EffectBrushFinish(benchmark::State& state) {
    const int16_t w = int16_t(600 * state.range(0)), h = int16_t(452 * state.range(0));
    const bool option = state.range(1) != 0;
    Canvas canvas(w, h);
    memObject* update = rgnNew();
    tToolParams params;
    params.sizeSelector = 1;
    CanvasCopy reference(canvas.Bytes());
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        BenchEmboss brush;
        brush.BeginUseRect(canvas.port, -1, canvas.rect);
        brush.Settings().brushID = kPadId;
        brush.Settings().spacing = 8;
        brush.MouseDown(PackPoint(int16_t(w / 8), int16_t(h / 2)), update, &params);
        brush.MoveTo(PackPoint(int16_t(w * 7 / 8), int16_t(h / 2)), update);
        brush.SetOption(option);
        timeBoth(ours, theirs, [&] {
            brush.MouseUp(brush.LastPoint(), update);
            benchmark::ClobberMemory();
        }, [&] { reference.run(); });
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours * 1000 / n;
    state.counters["memcpy_ms"] = theirs * 1000 / n;
    state.counters["ratio"] = ours / theirs;
    rgnDispose(update);
}
BENCHMARK(BM_EffectBrushFinish)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scale", "option"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
