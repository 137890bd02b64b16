// The stamp tool's printing step beside pixman, in the same run, on a
// 128 x 128 stamp (a disc with a ring cut out, on white, as the stamps are
// drawn):
//   - RegionFromPixels building the stamp's mask from its pixels;
//   - one masked print of the stamp tool (the port's clip cut to the mask,
//     the stamp's copy drawn through it into a 600 x 452 canvas);
// each in MPix/s of the stamp's area beside pixman's OVER of the same
// 128 x 128 picture through an a8 mask of the same size. "ratio" = the
// reference time / ours (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "painting/stamps/RSimpleBitmap.h"
#include "painting/tools/ToolHelpers.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/gfx/Surface.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

namespace {

using bench::timeBoth;
using namespace Pictorion;

constexpr int kSide = 128;
constexpr dcRect kCanvas{0, 0, 600, 452};

// The stamp's pixel at (x, y): a green disc with a white ring cut out.
uint32_t stampPixel(int x, int y) {
    const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
    const int d = dx * dx + dy * dy;
    const bool ring = d > 60 * 60 && d < 76 * 76;
    return d <= 120 * 120 && !ring ? 0xFF30A050u : 0xFFFFFFFFu;
}

// A locked plain 32-bit record of the stamp, as a library hands it.
void* stampRecord() {
    const uint32_t rowBytes = kSide * 4;
    auto* record = static_cast<uint8_t*>(memAllocLockedPtr(bmHeaderSize + rowBytes * kSide));
    bmWriteHeader(record, {kSide, kSide, uint16_t(rowBytes), bmDepth32});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            bmWrite32(record + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4, stampPixel(x, y));
    return record;
}

// The graphics layer with a white canvas port, gone at the end.
struct Ports {
    Ports() {
        memInit();
        dcGetGlobals().defaultDepth = 32;
        bmInstallPortDrawing();
        SetCanvasRect(kCanvas);
        canvas = dcNewMemoryPort(kCanvas.right, kCanvas.bottom, 32, nullptr, 0);
        dcLockPort(canvas);
        const int32_t previous = dcSetPort(canvas);
        dcFillRect(kCanvas, dcColorWhite, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    ~Ports() {
        dcSetPort(0);
        while (dcUnlockPort(canvas) == 0) {
        }
        dcDisposePort(canvas);
        SetCanvasRect({});
    }
    uint16_t canvas = 0;
};

// pixman's OVER of the stamp through an a8 mask of its see-through pixels
// into a 128 x 128 destination.
struct PixmanStamp {
    PixmanStamp() : source(kSide * kSide), mask(kSide * kSide), destination(kSide * kSide, ~0u) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t p = stampPixel(x, y);
                // pixman's b8g8r8a8 is our A, R, G, B in memory on little-endian.
                source[size_t(y) * kSide + x] = __builtin_bswap32(p);
                mask[size_t(y) * kSide + x] = p == 0xFFFFFFFFu ? 0 : 255;
            }
        src = pixman_image_create_bits(PIXMAN_b8g8r8a8, kSide, kSide, source.data(), kSide * 4);
        msk = pixman_image_create_bits(PIXMAN_a8, kSide, kSide,
                                       reinterpret_cast<uint32_t*>(mask.data()), kSide);
        dst = pixman_image_create_bits(PIXMAN_b8g8r8a8, kSide, kSide, destination.data(), kSide * 4);
    }
    ~PixmanStamp() {
        pixman_image_unref(src);
        pixman_image_unref(msk);
        pixman_image_unref(dst);
    }
    void composite() {
        pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    std::vector<uint32_t> source;
    std::vector<uint8_t> mask;
    std::vector<uint32_t> destination;
    pixman_image_t *src = nullptr, *msk = nullptr, *dst = nullptr;
};

// Ours and pixman's composite timed in each iteration, in MPix/s of the
// stamp's area.
template <typename Ours>
void besidePixman(benchmark::State& state, Ours&& ours) {
    PixmanStamp reference;
    double oursTotal = 0, theirs = 0;
    for (auto _ : state)
        timeBoth(oursTotal, theirs, ours, [&] { reference.composite(); });
    const double mpix = double(kSide) * kSide * double(state.iterations()) / 1e6;
    state.counters["ours_MPix_s"] = mpix / oursTotal;
    state.counters["pixman_MPix_s"] = mpix / theirs;
    state.counters["ratio"] = theirs / oursTotal;
}

void BM_StampMaskFromPixels(benchmark::State& state) {
    const Ports ports;
    void* record = stampRecord();
    const uint16_t port = NewOffscreenPortForRect({0, 0, kSide, kSide}, 32, nullptr, 0);
    {
        const int32_t previous = dcSetPort(port);
        dcDrawBitmap(record, 0, 0, 0);
        dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    }
    besidePixman(state, [&] {
        memObject* mask = RegionFromPixels(port, {0, 0, kSide, kSide}, nullptr);
        benchmark::DoNotOptimize(mask);
        rgnDispose(mask);
    });
    dcUnlockPort(port);
    dcDisposePort(port);
    memFreePtr(record);
}
BENCHMARK(BM_StampMaskFromPixels)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StampMaskedPrint(benchmark::State& state) {
    const Ports ports;
    void* record = stampRecord();
    RStampSimpleBitmap stamp;
    stamp.BeginUseRect(ports.canvas, -1, kCanvas);
    stamp.ChooseSize(2);
    if (stamp.SetBitmap(record) != 0) state.SkipWithError("the stamp was refused");
    memObject* update = rgnNew();
    besidePixman(state, [&] {
        stamp.Draw(kSide / 2, kSide / 2, update);
        benchmark::ClobberMemory();
    });
    rgnDispose(update);
    memFreePtr(record);
}
BENCHMARK(BM_StampMaskedPrint)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
