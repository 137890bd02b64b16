// Bitmap copies, unpacking and blends on a 640 x 480 screen, each measured
// beside its reference in the same iteration: memcpy for the 8-bit copy,
// pixman_image_composite32 for the 32-bit copies and the blends, zlib's
// uncompress for LZ unpacking. Counters give both rates and "ratio" =
// ours / reference (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/tests/bitmaps/BitmapBuilders.h"
#include "platform/gfx/fast/FastCopy.h"
#include "platform/gfx/fast/FastRows.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using bench::timeBoth;

constexpr int kW = 640, kH = 480;

// Reports ours and the reference as rates of `unit` per second.
void report(benchmark::State& state, double ours, double reference, double amount,
            const char* unit) {
    const double n = double(state.iterations());
    state.counters[std::string("ours_") + unit] = amount * n / ours;
    state.counters[std::string("ref_") + unit] = amount * n / reference;
    state.counters["ratio"] = reference / ours;
}

// A screen-like picture: bands, blocks and some noise.
std::vector<uint8_t> picture8() {
    std::vector<uint8_t> p(size_t(kW) * kH);
    std::mt19937 random(3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t v = uint8_t((x / 40 + y / 30) % 6 * 40);
            if ((x - 320) * (x - 320) + (y - 240) * (y - 240) < 120 * 120) v = 215;
            if (random() % 50 == 0) v = uint8_t(random());
            p[size_t(y) * kW + x] = v;
        }
    return p;
}

// A locked off-screen port of the screen's size, disposed of at the end.
struct LockedPort {
    const uint16_t id;
    explicit LockedPort(uint16_t depth) : id(dcNewMemoryPort(kW, kH, depth, nullptr, 0)) {
        dcLockPort(id);
    }
    ~LockedPort() {
        dcUnlockPort(id);
        dcDisposePort(id);
    }
    LockedPort(const LockedPort&) = delete;
    LockedPort& operator=(const LockedPort&) = delete;
};

// ---- 8-bit copy mode 0: GB/s beside memcpy --------------------------------------------

void BM_Copy8(benchmark::State& state) {
    const LockedPort src(8), dst(8);
    const std::vector<uint8_t> pic = picture8();
    plat::Surface& s = *dcPortAt(src.id)->pixMap();
    for (int y = 0; y < kH; ++y)
        std::memcpy(s.row(y), &pic[size_t(y) * kW], kW);
    std::vector<uint8_t> a(pic), b(pic.size());
    const dcRect r{0, 0, kW, kH};
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref, [&] { dcCopyBits(dst.id, src.id, r, r, 0); },
            [&] {
                std::memcpy(b.data(), a.data(), a.size());
                benchmark::ClobberMemory();
            });
    report(state, ours, ref, double(kW) * kH / 1e9, "GBps");
}
BENCHMARK(BM_Copy8)->UseRealTime();

// ---- 32-bit copies beside pixman ------------------------------------------------------------

struct Images32 {
    plat::SurfaceRef src = plat::Surface::create(kW, kH, 32);
    plat::SurfaceRef dst = plat::Surface::create(kW, kH, 32);
    pixman_image_t* psrc;
    pixman_image_t* pdst;
    Images32() {
        std::mt19937 random(1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                src->setPixel(x, y,
                              (x / 16 + y / 16) % 3 == 0 ? 0xFFFFFFFF : 0xFF000000 | random());
        // pixman's fastest 32-bit format, a8r8g8b8, as the reference: the
        // same bytes per pixel, its own byte order.
        psrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                        reinterpret_cast<uint32_t*>(src->data()),
                                        int(src->rowBytes()));
        pdst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH,
                                        reinterpret_cast<uint32_t*>(dst->data()),
                                        int(dst->rowBytes()));
    }
    ~Images32() {
        pixman_image_unref(psrc);
        pixman_image_unref(pdst);
    }
    // The reference plain copy: all of the source onto the destination.
    void pixmanCopy() {
        pixman_image_composite32(PIXMAN_OP_SRC, psrc, nullptr, pdst, 0, 0, 0, 0, 0, 0, kW, kH);
    }
};

// mode: 0 copy (pixman SRC), 1 transparent (pixman OVER), 2 scaled 2x (SRC, nearest).
void BM_Copy32(benchmark::State& state) {
    const int mode = int(state.range(0));
    Images32 im;
    plat::CopyRequest q;
    q.srcRect = mode == 2 ? plat::Rect{0, 0, kW / 2, kH / 2} : plat::Rect{0, 0, kW, kH};
    q.dstRect = {0, 0, kW, kH};
    q.mode = mode == 1 ? plat::TransferMode::Transparent : plat::TransferMode::SrcCopy;
    if (mode == 2) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(im.psrc, &t);
        pixman_image_set_filter(im.psrc, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const pixman_op_t op = mode == 1 ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref, [&] { plat::fast::tryFastCopyBits(*im.src, *im.dst, q); },
            [&] {
                pixman_image_composite32(op, im.psrc, nullptr, im.pdst, 0, 0, 0, 0, 0, 0, kW, kH);
            });
    report(state, ours, ref, double(kW) * kH / 1e6, "Mpixps");
}
BENCHMARK(BM_Copy32)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"copy_transparent_scaled"})->UseRealTime();

// The 32-bit copy between two off-screen ports through dcCopyBits.
void BM_PortCopy32(benchmark::State& state) {
    Images32 im;
    const LockedPort src(32), dst(32);
    const dcRect r{0, 0, kW, kH};
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref, [&] { dcCopyBits(dst.id, src.id, r, r, 0); }, [&] { im.pixmanCopy(); });
    report(state, ours, ref, double(kW) * kH / 1e6, "Mpixps");
}
BENCHMARK(BM_PortCopy32)->UseRealTime();

// The same copies through the plain loops of the pixel layer, for scale.
void BM_Copy32PlainLoops(benchmark::State& state) {
    Images32 im;
    plat::CopyRequest q;
    q.srcRect = {0, 0, kW, kH};
    q.dstRect = {0, 0, kW, kH};
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref, [&] { plat::copyBits(*im.src, *im.dst, q); }, [&] { im.pixmanCopy(); });
    report(state, ours, ref, double(kW) * kH / 1e6, "Mpixps");
}
BENCHMARK(BM_Copy32PlainLoops)->UseRealTime();

// ---- LZ unpacking beside zlib
// --------------------------------------------------------------------

void BM_UnpackLZ(benchmark::State& state) {
    const std::vector<uint8_t> pic = picture8();
    static const std::vector<uint8_t> lz = bmtest::lzEncode(pic);
    uLongf zn = compressBound(uLong(pic.size()));
    std::vector<uint8_t> z(zn);
    compress2(z.data(), &zn, pic.data(), uLong(pic.size()), 6);
    z.resize(zn);
    std::vector<uint8_t> out(pic.size());
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref,
            [&] {
                bmLZDecode(out.data(), lz.data(), uint32_t(pic.size()), uint32_t(lz.size()));
                benchmark::ClobberMemory();
            },
            [&] {
                uLongf n = uLongf(out.size());
                uncompress(out.data(), &n, z.data(), uLong(z.size()));
                benchmark::ClobberMemory();
            });
    if (out != pic) state.SkipWithError("unpacked bytes differ");
    state.counters["lz_ratio"] = double(pic.size()) / double(lz.size());
    state.counters["zlib_ratio"] = double(pic.size()) / double(z.size());
    report(state, ours, ref, double(pic.size()) / 1e6, "MBps");
}
BENCHMARK(BM_UnpackLZ)->UseRealTime();

// ---- tinted and coverage blends beside pixman OVER with an a8 mask
// ------------------------------------

// kind 0: coverage blend, 1: tint mask.
void BM_Blend(benchmark::State& state) {
    const int kind = int(state.range(0));
    Images32 im;
    std::vector<uint8_t> mask(size_t(kW) * kH), tint(size_t(kW) * kH * 4);
    std::mt19937 random(9);
    for (size_t i = 0; i < mask.size(); ++i) {
        mask[i] = (i / 37) % 3 ? uint8_t(random()) : 0;
        tint[i * 4 + 1] = 20;
        tint[i * 4 + 2] = 200;
        tint[i * 4 + 3] = mask[i];
    }
    pixman_image_t* pmask =
        pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(mask.data()), kW);
    const pixman_color_t colour{0xC800, 0x2000, 0x6400, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    double ours = 0, ref = 0;
    for (auto _ : state)
        timeBoth(
            ours, ref,
            [&] {
                for (int y = 0; y < kH; ++y) {
                    uint8_t* d = im.dst->row(y);
                    if (kind == 0)
                        plat::fast::coverageRow(&mask[size_t(y) * kW], d, kW, 200, 32, 100,
                                                plat::fast::CoverageMode::Blend);
                    else
                        plat::fast::tintRow(&tint[size_t(y) * kW * 4], d, kW, 200, 32, 100);
                }
            },
            [&] {
                pixman_image_composite32(PIXMAN_OP_OVER, solid, pmask, im.pdst, 0, 0, 0, 0, 0, 0,
                                         kW, kH);
            });
    report(state, ours, ref, double(kW) * kH / 1e6, "Mpixps");
    pixman_image_unref(pmask);
    pixman_image_unref(solid);
}
BENCHMARK(BM_Blend)->Arg(0)->Arg(1)->ArgNames({"coverage_tint"})->UseRealTime();

} // namespace
