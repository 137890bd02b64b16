// Bitmap tags and contours, each beside a reference in the same run:
//   a 640 x 480 JPEG2 (tables split off, merged back and decoded through
//   the host) beside plat::decodeJpeg of the same whole stream (aim: 1.1);
//   a 640 x 480 lossless bitmap (inflate, preparePixels) beside zlib's
//   uncompress of the same data (aim: 2);
//   a 1,000-point closed outline given as k fragments in shuffled order and
//   directions, through the contour builder, beside appending its points to
//   a plat::VectorPath (aim: k = 1,000 within 3 times k = 1).
// "ratio" is ours divided by the reference (1 = as fast); "heap_blocks" the
// 4096-byte blocks the builder took beyond the caller's 8 KB buffer.

#include "flash/host/host.h"
#include "flash/host/jpegStreams.h"
#include "flash/swf/contourBuilder.h"
#include "flash/swf/tagDefineBits.h"
#include "platform/gfx/VectorPath.h"
#include "platform/image/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void report(benchmark::State& state, double ours, double reference) {
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["ref_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
}

swf::mstream streamOver(const std::vector<uint8_t>& bytes) {
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return swf::mstream(block, uint32_t(bytes.size()), 0);
}

// A 640 x 480 photograph-like picture: smooth colour with some detail.
plat::SurfaceRef picture() {
    plat::SurfaceRef s = plat::Surface::create(640, 480, 32);
    std::mt19937 random(5);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t* p = s->row(y) + 4 * x;
            p[0] = 255;
            p[1] = uint8_t(128 + 100 * std::sin(x / 37.0) + random() % 16);
            p[2] = uint8_t(128 + 100 * std::cos(y / 23.0) + random() % 16);
            p[3] = uint8_t((x ^ y) & 0xFF);
        }
    return s;
}

void BM_Jpeg2Bitmap640x480(benchmark::State& state) {
    swf::setHost(&Pictorion::theHost());
    std::vector<uint8_t> jpeg;
    plat::encodeJpeg(*picture(), 85, &jpeg);
    uint32_t tablesLength = 0;
    const std::vector<uint8_t> split = swf::splitJpegTables(jpeg, &tablesLength);
    std::vector<uint8_t> body = {1, 0};
    body.insert(body.end(), split.begin(), split.end());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            swf::mstream s = streamOver(body);
            swf::tagDefineBitsJPEG2 bits;
            bits.read(s, uint32_t(body.size()));
            benchmark::DoNotOptimize(bits.pixels());
        }
        const auto t1 = Clock::now();
        plat::SurfaceRef decoded;
        benchmark::DoNotOptimize(plat::decodeJpeg(jpeg, &decoded));
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        reference += seconds(t1, t2);
    }
    report(state, ours, reference);
}

void BM_LosslessBitmap640x480(benchmark::State& state) {
    // Format 3: a 256-colour table and 640 index bytes a row.
    std::vector<uint8_t> raw(256 * 3 + 640 * 480);
    std::mt19937 random(9);
    for (size_t i = 0; i < 256 * 3; ++i) raw[i] = uint8_t(random());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) raw[256 * 3 + size_t(y) * 640 + x] = uint8_t((x / 8 + y / 8) % 256);
    std::vector<uint8_t> z(compressBound(uLong(raw.size())));
    uLongf zn = uLongf(z.size());
    compress(z.data(), &zn, raw.data(), uLong(raw.size()));
    z.resize(zn);
    std::vector<uint8_t> body = {1, 0, 3, 0x80, 0x02, 0xE0, 0x01, 255};
    body.insert(body.end(), z.begin(), z.end());
    std::vector<uint8_t> out(raw.size());
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            swf::mstream s = streamOver(body);
            swf::tagDefineBitsLossLess bits;
            bits.read(s, uint32_t(body.size()));
            benchmark::DoNotOptimize(bits.pixels());
        }
        const auto t1 = Clock::now();
        uLongf n = uLongf(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &n, z.data(), uLong(z.size())));
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        reference += seconds(t1, t2);
    }
    report(state, ours, reference);
}

struct Fragment {
    std::vector<swf::contourPoint> points;
};

// A closed outline of n points cut into k fragments, shuffled, every other
// one reversed.
std::vector<Fragment> outline(int n, int k) {
    std::vector<swf::contourPoint> ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        ring.push_back({int32_t(20000 * std::cos(a)), int32_t(20000 * std::sin(a) + (i % 3) * 40)});
    }
    std::vector<Fragment> out;
    for (int f = 0; f < k; ++f) {
        Fragment fr;
        for (int i = f * n / k; i <= (f + 1) * n / k; ++i) fr.points.push_back(ring[i % n]);
        if (f % 2) std::reverse(fr.points.begin(), fr.points.end());
        out.push_back(fr);
    }
    std::shuffle(out.begin(), out.end(), std::mt19937(4));
    return out;
}

void BM_Contours(benchmark::State& state) {
    const int k = int(state.range(0));
    const std::vector<Fragment> fragments = outline(1000, k);
    double ours = 0, reference = 0;
    int blocks = 0;
    plat::VectorPath path;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            alignas(16) uint8_t buffer[8192];
            swf::contourBuilder b;
            swf::contourBuilderInit(&b, buffer, sizeof buffer);
            for (const Fragment& f : fragments) {
                swf::contourMoveTo(&b, f.points[0].x, f.points[0].y);
                for (size_t i = 1; i < f.points.size(); ++i) swf::contourLineTo(&b, f.points[i].x, f.points[i].y);
            }
            int points = 0;
            swf::contourEmit(&b, [](int, const swf::contourPoint*, void* u) { ++*static_cast<int*>(u); }, &points);
            benchmark::DoNotOptimize(points);
            blocks = 0;
            for (void* block = b.arena.blocks; block; block = *static_cast<void**>(block)) ++blocks;
            swf::contourBuilderFree(&b);
        }
        const auto t1 = Clock::now();
        path.clear();
        for (const Fragment& f : fragments) {
            path.moveTo(f.points[0].x, f.points[0].y);
            for (size_t i = 1; i < f.points.size(); ++i) path.lineTo(f.points[i].x, f.points[i].y);
        }
        benchmark::DoNotOptimize(path);
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        reference += seconds(t1, t2);
    }
    report(state, ours, reference);
    state.counters["heap_blocks"] = blocks;
}

// 200 edges of one fill in the renderers' 8 KB buffer: no block from the heap.
void BM_Contours200Edges(benchmark::State& state) {
    const std::vector<Fragment> fragments = outline(200, 4);
    int blocks = 0;
    for (auto _ : state) {
        alignas(16) uint8_t buffer[8192];
        swf::contourBuilder b;
        swf::contourBuilderInit(&b, buffer, sizeof buffer);
        for (const Fragment& f : fragments) {
            swf::contourMoveTo(&b, f.points[0].x, f.points[0].y);
            for (size_t i = 1; i < f.points.size(); ++i) swf::contourLineTo(&b, f.points[i].x, f.points[i].y);
        }
        blocks = 0;
        for (void* block = b.arena.blocks; block; block = *static_cast<void**>(block)) ++blocks;
        swf::contourBuilderFree(&b);
    }
    state.counters["heap_blocks"] = blocks;
}

BENCHMARK(BM_Jpeg2Bitmap640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LosslessBitmap640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contours)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Contours200Edges)->Unit(benchmark::kMicrosecond);

} // namespace
