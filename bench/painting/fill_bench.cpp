// The flood fill's hot paths beside their references, in the same run:
//   - FloodFillMask over a whole 1200 x 904 canvas of one colour and over
//     a comb of one-pixel teeth and inside a disc, in ns per pixel beside
//     memset and memcpy of the canvas (goals: the whole-canvas fill within
//     4x the memcpy, the comb within 8x);
//   - the outline of 12,000 spans traced, smoothed and painted into the
//     mask, in ms;
//   - the composite through the mask over the whole canvas in MPix/s
//     beside pixman's OVER with an a8 mask;
//   - the pattern fill's drag step: the backup copied into a 1200 x 904
//     fill port and a 64 x 64 see-through pattern tiled over it in the
//     transparent mode, in MPix/s beside pixman's OVER of the same tiles.

#include "bench/BenchTiming.h"
#include "painting/fill/FloodFill.h"
#include "painting/fill/Lines.h"
#include "platform/gfx/CoverageMask.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using bench::timeBoth;

constexpr int kW = 1200, kH = 904;

enum class Scene { OneColour, Comb, Disc };

plat::SurfaceRef canvas(Scene scene) {
    auto s = plat::Surface::create(kW, kH, 32);
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = s->row(y);
        for (int x = 0; x < kW; ++x) {
            const int dx = x - kW / 2, dy = y - kH / 2;
            const bool wall = (scene == Scene::Comb && y > 0 && x % 2 == 1) ||
                              (scene == Scene::Disc && dx * dx + dy * dy >= 440 * 440);
            const uint8_t v = wall ? 0 : 255;
            row[x * 4] = 255;
            row[x * 4 + 1] = row[x * 4 + 2] = row[x * 4 + 3] = v;
        }
    }
    return s;
}

// Seeded at the top-left, or at the middle for the disc.
void fillBeside(benchmark::State& state, Scene scene) {
    const int seedX = scene == Scene::Disc ? kW / 2 : 0, seedY = scene == Scene::Disc ? kH / 2 : 0;
    const auto s = canvas(scene);
    auto mask = plat::CoverageMask::create(kW, kH);
    const size_t bytes = s->rowBytes() * size_t(kH);
    std::vector<uint8_t> copy(bytes);
    double ours = 0, copyTime = 0, setTime = 0;
    for (auto _ : state) {
        timeBoth(
            ours, copyTime,
            [&] {
                plat::Rect area = s->bounds(), maskRect = mask->bounds();
                Pictorion::FloodFillMask(*s, *mask, area, maskRect, seedX, seedY, 2);
                benchmark::DoNotOptimize(mask->data());
            },
            [&] {
                std::memcpy(copy.data(), s->data(), bytes);
                benchmark::ClobberMemory();
            });
        const auto t0 = bench::Clock::now();
        std::memset(copy.data(), 0x5A, bytes);
        benchmark::ClobberMemory();
        setTime += std::chrono::duration<double>(bench::Clock::now() - t0).count();
    }
    const double pixels = double(kW) * kH * double(state.iterations());
    state.counters["fill_ns_per_px"] = ours * 1e9 / pixels;
    state.counters["memcpy_ns_per_px"] = copyTime * 1e9 / pixels;
    state.counters["memset_ns_per_px"] = setTime * 1e9 / pixels;
    state.counters["fill_over_memcpy"] = ours / copyTime;
}

void BM_FloodFillOneColour(benchmark::State& state) {
    fillBeside(state, Scene::OneColour);
}
BENCHMARK(BM_FloodFillOneColour)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FloodFillComb(benchmark::State& state) {
    fillBeside(state, Scene::Comb);
}
BENCHMARK(BM_FloodFillComb)->UseRealTime()->Unit(benchmark::kMillisecond);

// A disc as high as the canvas: 880 spans whose round edge the outline
// builder follows in long slanted runs.
void BM_FloodFillDisc(benchmark::State& state) {
    fillBeside(state, Scene::Disc);
}
BENCHMARK(BM_FloodFillDisc)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1200 rows of ten bricks each, every row shifted against the last, so
// the bricks join into ten wavy columns: 12,000 spans.
void BM_SmoothTwelveThousandSpans(benchmark::State& state) {
    auto mask = plat::CoverageMask::create(kW, kH + 300);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        Pictorion::BezierCurves curves(4);
        curves.SetRowCount(1200);
        curves.SetTolerance(0.99f);
        for (int r = 0; r < 1200; ++r)
            for (int k = 0; k < 10; ++k)
                curves.AddSpan(r, k * 110 + (r % 7), k * 110 + 90 + (r % 5));
        curves.Build();
        curves.Draw(*mask, 0, 0);
        benchmark::DoNotOptimize(mask->data());
        total += std::chrono::duration<double>(bench::Clock::now() - t0).count();
    }
    state.counters["ms"] = total * 1e3 / double(state.iterations());
}
BENCHMARK(BM_SmoothTwelveThousandSpans)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CompositeBesidePixman(benchmark::State& state) {
    auto dst = canvas(Scene::OneColour), fill = canvas(Scene::Comb);
    auto mask = plat::CoverageMask::create(kW, kH);
    std::mt19937 random(9);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            mask->row(y)[x] = (x / 64 + y / 64) % 3 == 0 ? 255 : uint8_t(random());
    auto ref = canvas(Scene::OneColour);
    // pixman's b8g8r8a8 is our A, R, G, B in memory on little-endian.
    pixman_image_t* psrc = pixman_image_create_bits(PIXMAN_b8g8r8a8, kW, kH,
                                                    reinterpret_cast<uint32_t*>(fill->data()),
                                                    int(fill->rowBytes()));
    pixman_image_t* pmask = pixman_image_create_bits(
        PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(mask->data()), int(mask->rowBytes()));
    pixman_image_t* pdst = pixman_image_create_bits(PIXMAN_b8g8r8a8, kW, kH,
                                                    reinterpret_cast<uint32_t*>(ref->data()),
                                                    int(ref->rowBytes()));
    const plat::Region clip(dst->bounds());
    double ours = 0, theirs = 0;
    for (auto _ : state)
        timeBoth(
            ours, theirs,
            [&] {
                plat::compositeThroughMask(*dst, dst->bounds(), *fill, {0, 0}, *mask, {0, 0},
                                           &clip);
                benchmark::ClobberMemory();
            },
            [&] {
                pixman_image_composite32(PIXMAN_OP_OVER, psrc, pmask, pdst, 0, 0, 0, 0, 0, 0, kW,
                                         kH);
                benchmark::ClobberMemory();
            });
    pixman_image_unref(psrc);
    pixman_image_unref(pmask);
    pixman_image_unref(pdst);
    const double mpix = double(kW) * kH * double(state.iterations()) / 1e6;
    state.counters["ours_MPix_s"] = mpix / ours;
    state.counters["pixman_MPix_s"] = mpix / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_CompositeBesidePixman)->UseRealTime()->Unit(benchmark::kMillisecond);

// The pattern: soft-edged dots, opaque in the middle, see-through between.
constexpr int kTile = 64, kPortW = kW, kPortH = kH;

uint32_t patternPixel(int x, int y) {
    const int dx = 2 * (x % 32) - 31, dy = 2 * (y % 32) - 31;
    const int d = dx * dx + dy * dy;
    const uint32_t alpha = d < 20 * 20 ? 255 : d < 28 * 28 ? uint32_t(255 - (d - 400) / 2) : 0;
    return alpha << 24 | 0xE04080u;
}

void BM_PatternDragStepBesidePixman(benchmark::State& state) {
    memInit();
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    const uint32_t rowBytes = kTile * 4;
    auto* record = static_cast<uint8_t*>(memAllocLockedPtr(bmHeaderSize + rowBytes * kTile));
    bmWriteHeader(record, {kTile, kTile, uint16_t(rowBytes), bmDepth32});
    std::vector<uint32_t> tile(size_t(kTile) * kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const uint32_t p = patternPixel(x, y);
            bmWrite32(record + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4, p);
            // pixman's premultiplied b8g8r8a8 of the same pixel.
            const uint32_t a = p >> 24;
            auto mul = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
            tile[size_t(y) * kTile + x] =
                __builtin_bswap32(a << 24 | mul(16) << 16 | mul(8) << 8 | mul(0));
        }
    const dcRect area{0, 0, kPortW, kPortH};
    const uint16_t backup = dcNewMemoryPort(kPortW, kPortH, 32, nullptr, 0);
    const uint16_t fill = dcNewMemoryPort(kPortW, kPortH, 32, nullptr, 0);
    dcLockPort(backup);
    dcLockPort(fill);
    dcSetPort(backup);
    dcFillRect(area, dcColorWhite, 0);
    dcSetPort(fill);

    std::vector<uint32_t> refBackup(size_t(kPortW) * kPortH, ~0u), ref(refBackup.size());
    pixman_image_t* psrc = pixman_image_create_bits(PIXMAN_b8g8r8a8, kTile, kTile, tile.data(),
                                                    kTile * 4);
    pixman_image_set_repeat(psrc, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* pdst =
        pixman_image_create_bits(PIXMAN_b8g8r8a8, kPortW, kPortH, ref.data(), kPortW * 4);
    double ours = 0, theirs = 0;
    for (auto _ : state)
        timeBoth(
            ours, theirs,
            [&] {
                dcCopyBits(fill, backup, area, area, 0);
                for (int y = 0; y < kPortH; y += kTile)
                    for (int x = 0; x < kPortW; x += kTile)
                        dcDrawBitmap(record, int16_t(x), int16_t(y), 8);
                benchmark::ClobberMemory();
            },
            [&] {
                std::memcpy(ref.data(), refBackup.data(), ref.size() * 4);
                pixman_image_composite32(PIXMAN_OP_OVER, psrc, nullptr, pdst, 0, 0, 0, 0, 0, 0,
                                         kPortW, kPortH);
                benchmark::ClobberMemory();
            });
    pixman_image_unref(psrc);
    pixman_image_unref(pdst);
    dcSetPort(0);
    dcUnlockPort(fill);
    dcUnlockPort(backup);
    dcDisposePort(fill);
    dcDisposePort(backup);
    memFreePtr(record);
    const double mpix = double(kPortW) * kPortH * double(state.iterations()) / 1e6;
    state.counters["ms_per_step"] = ours * 1e3 / double(state.iterations());
    state.counters["ours_MPix_s"] = mpix / ours;
    state.counters["pixman_MPix_s"] = mpix / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_PatternDragStepBesidePixman)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
