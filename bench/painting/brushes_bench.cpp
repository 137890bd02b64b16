// The real-media brushes' dab beside pixman, in the same run, on a white
// 600 x 452 canvas with a soft round pad of 8, 32, 64 and 128 pixels:
//   - BM_Dab/<side>/<kind>: one dab of the kind (0 plain, 1 through a
//     paper texture, 2 with shadow and glint, 3 the bristle brush, 4 the
//     blur brush), in MPix/s of the pad's area beside pixman's OVER of a
//     solid colour through an a8 mask of the same rectangle (goal: the plain
//     dab within 4 times pixman's time);
//   - BM_FastSegment: one idle pass that carries the brush 50 pixels at
//     once with 64-pixel dabs, shadow and glint, one dab a pixel, as a share
//     of a 60 Hz frame (goal: 0.25 or less).
// "ratio" = the reference time / ours (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "painting/brushes/RBlurBrush.h"
#include "painting/brushes/RBristleBrush.h"
#include "painting/brushes/RRealMedia.h"
#include "bench/painting/QuietToolServices.h"
#include "painting/tools/ToolServices.h"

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
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using bench::Clock;
using bench::timeBoth;
using namespace Pictorion;

constexpr double kFrameMs = 1000.0 / 60;
constexpr dcRect kCanvas{0, 0, 600, 452};
constexpr int16_t kPadId = 1001;
constexpr int16_t kTextureId = RRealMedia::kTextureBase + 1;
enum Kind { kPlain, kTextured, kShadowGlint, kBristle, kBlur };

// The coverage of a soft round pad of the side at (x, y).
uint8_t roundCoverage(int side, int x, int y) {
    const double r = side / 2.0, dx = x + 0.5 - r, dy = y + 0.5 - r;
    const double d = std::sqrt(dx * dx + dy * dy) / r;
    return d >= 1 ? 0 : d < 0.6 ? 255 : uint8_t(255 * (1 - d) / 0.4);
}

// An 8-bit coverage record.
memObject* coverageRecord(int w, int h, uint8_t (*byte)(int, int, int), int side) {
    memObject* h8 = memAllocHandle(bmHeaderSize + uint32_t(w) * uint32_t(h));
    auto* p = static_cast<uint8_t*>(memLockHandle(h8));
    bmWriteHeader(p, {uint16_t(w), uint16_t(h), uint16_t(w), bmDepth8});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[bmHeaderSize + size_t(y) * w + x] = byte(side, x, y);
    memUnlockHandle(h8);
    return h8;
}

// The graphics layer with a white canvas port, the tools' services (the
// colour, the texture choice, the content files always there), and the
// pad and texture records served as the archives would.
class Canvas : public QuietToolServices {
  public:
    explicit Canvas(bool textured) : textured_(textured) {
        memInit();
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        SetCanvasRect(kCanvas);
        port = dcNewMemoryPort(kCanvas.right, kCanvas.bottom, 32, nullptr, 0);
        dcLockPort(port);
        dcSetPort(port);
        dcFillRect(kCanvas, dcColorWhite, 0);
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
        if (type != kBitmapResourceType) return nullptr;
        if (id == uint16_t(kTextureId))
            return coverageRecord(kCanvas.right, kCanvas.bottom,
                                  [](int, int x, int y) { return uint8_t((x / 7 + y / 7) % 2 ? 255 : 64); },
                                  0);
        const int side = padSide();
        if (id == uint16_t(kPadId) && side > 0)
            return coverageRecord(side, side, roundCoverage, side);
        return nullptr;
    }
    static int& padSide() {
        static int side = 0;
        return side;
    }

    uint16_t CanvasPort() override { return port; }
    int16_t TextureChoice() override { return textured_ ? 1 : 0; }

    uint16_t port = 0;

  private:
    bool textured_;
    RToolServices* previous_ = nullptr;
    ResourceHandleSource forward_ = nullptr;
};

// pixman's OVER of a solid colour through an a8 mask of the pad's
// rectangle into a 32-bit destination of the same size.
struct PixmanDab {
    explicit PixmanDab(int side)
        : side(side), mask(size_t(side) * side), destination(size_t(side) * side, ~0u) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                mask[size_t(y) * side + x] = roundCoverage(side, x, y);
        const pixman_color_t blue{0x1E1E, 0x5A5A, 0xC8C8, 0xFFFF};
        src = pixman_image_create_solid_fill(&blue);
        // a8 rows are padded to 4 bytes.
        const int stride = (side + 3) & ~3;
        padded.assign(size_t(stride) * side, 0);
        for (int y = 0; y < side; ++y)
            std::memcpy(&padded[size_t(y) * stride], &mask[size_t(y) * side], size_t(side));
        msk = pixman_image_create_bits(PIXMAN_a8, side, side,
                                       reinterpret_cast<uint32_t*>(padded.data()), stride);
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, destination.data(), side * 4);
    }
    ~PixmanDab() {
        pixman_image_unref(src);
        pixman_image_unref(msk);
        pixman_image_unref(dst);
    }
    void composite() {
        pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, 0, 0, 0, 0, side, side);
        benchmark::ClobberMemory();
    }
    int side;
    std::vector<uint8_t> mask, padded;
    std::vector<uint32_t> destination;
    pixman_image_t *src = nullptr, *msk = nullptr, *dst = nullptr;
};

std::unique_ptr<RRealMedia> brushOf(int kind) {
    switch (kind) {
    case kBristle:
        return std::make_unique<RBristleBrush>();
    case kBlur:
        return std::make_unique<RBlurBrush>();
    default:
        return std::make_unique<RRealMedia>(4, 0);
    }
}

// The brush bound to the canvas, its parameters the kind's, pressed in the
// canvas's middle: its pad loaded, its first dab laid.
void press(RRealMedia& brush, int kind, const Canvas& canvas, memObject* update) {
    brush.BeginUseRect(canvas.port, -1, kCanvas);
    RRealMedia::Parameters& p = brush.Settings();
    p = {};
    p.brushID = kPadId;
    if (kind == kShadowGlint) {
        p.shadowOffset = 2;
        p.shadowBias = 2;
        p.glintOffset = 1;
        p.glintBias = 2;
    }
    if (kind == kBristle) {
        p.spatter = 1;
        p.smearBias = 25;
    }
    tToolParams params;
    params.sizeSelector = 1;
    brush.MouseDown(PackPoint(300, 226), update, &params);
}

void BM_Dab(benchmark::State& state) {
    const int side = int(state.range(0)), kind = int(state.range(1));
    Canvas::padSide() = side;
    const Canvas canvas(kind == kTextured);
    std::unique_ptr<RRealMedia> brush = brushOf(kind);
    memObject* update = rgnNew();
    press(*brush, kind, canvas, update);
    if (brush->PadPort() == 0) state.SkipWithError("no pad");
    if (kind == kTextured && !brush->TextureOn()) state.SkipWithError("no texture");
    PixmanDab reference(side);
    double ours = 0, theirs = 0;
    int32_t dx = 1;
    for (auto _ : state) {
        timeBoth(ours, theirs, [&] {
            rgnSetEmpty(update);
            brush->Draw(dx, 0, update);
            benchmark::ClobberMemory();
        }, [&] { reference.composite(); });
        dx = -dx;
    }
    const double mpix = double(side) * side * double(state.iterations()) / 1e6;
    state.counters["ours_MPix_s"] = mpix / ours;
    state.counters["pixman_MPix_s"] = mpix / theirs;
    state.counters["ratio"] = theirs / ours;
    rgnDispose(update);
}
BENCHMARK(BM_Dab)
    ->ArgsProduct({{8, 32, 64, 128}, {kPlain, kTextured, kShadowGlint, kBristle, kBlur}})
    ->ArgNames({"pad", "kind"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FastSegment(benchmark::State& state) {
    Canvas::padSide() = 64;
    const Canvas canvas(false);
    RRealMedia brush(4, 0);
    memObject* update = rgnNew();
    press(brush, kShadowGlint, canvas, update);
    if (brush.PadPort() == 0) state.SkipWithError("no pad");
    double total = 0;
    int16_t x = 300;
    for (auto _ : state) {
        const int16_t to = x == 300 ? 350 : 300;
        rgnSetEmpty(update);
        const auto t0 = Clock::now();
        brush.MoveTo(PackPoint(to, 226), update);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        x = to;
    }
    const double ms = total * 1000 / double(state.iterations());
    state.counters["segment_ms"] = ms;
    state.counters["frame_share"] = ms / kFrameMs;
    rgnDispose(update);
}
BENCHMARK(BM_FastSegment)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
