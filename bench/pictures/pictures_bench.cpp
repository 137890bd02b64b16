// Image records, each measured beside its reference in the same iteration:
// a 640 x 480 "jpeg" record decoded into a port against plat::decodeJpeg of
// the same bytes, and a lossless 1200 x 904 record written against libpng
// writing the same pixels at the same compression level (6). Counters give
// both rates and "ratio" = reference time / ours (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using bench::timeBoth;

// A photo-like picture: smooth gradients with some detail.
plat::SurfaceRef photo(int w, int h) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y,
                        plat::packARGB({uint8_t(128 + 100 * std::sin(x * 0.02)),
                                        uint8_t(y * 255 / h),
                                        uint8_t(((x / 16 + y / 16) & 1) ? 200 : 60)}));
    return s;
}

void report(benchmark::State& state, double ours, double reference, double pixels) {
    const double n = double(state.iterations());
    state.counters["ours_Mpx/s"] = pixels * n / ours / 1e6;
    state.counters["ref_Mpx/s"] = pixels * n / reference / 1e6;
    state.counters["ratio"] = reference / ours;
}

void BM_JpegRecordIntoPort(benchmark::State& state) {
    memInit();
    bmInstallPortDrawing();
    plat::SurfaceRef s = photo(640, 480);
    memObject* record = CompressPixMapToJPEG(*s, nullptr, kPictureNormalQuality);
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    const uint32_t size = memGetHandleSize(record);
    const std::span<const uint8_t> jpeg(bytes + 24, size - 24);
    const uint16_t port = NewOffscreenPort(640, 480, 32, nullptr, 0);
    double ours = 0, reference = 0;
    for (auto _ : state)
        timeBoth(
            ours, reference,
            [&] { DecodeImageRecordToPort(bytes, size, port, {0, 0, 640, 480}, {}); },
            [&] {
                plat::SurfaceRef out;
                plat::decodeJpeg(jpeg, &out);
                benchmark::DoNotOptimize(out);
            });
    report(state, ours, reference, 640.0 * 480);
    memFreeHandle(record);
}
BENCHMARK(BM_JpegRecordIntoPort)->Unit(benchmark::kMillisecond);

void writeWithLibpng(const plat::Surface& s, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    out->clear();
    png_set_write_fn(
        png, out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, png_uint_32(s.width()), png_uint_32(s.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(s.width()) * 3);
    for (int y = 0; y < s.height(); ++y) {
        const uint8_t* p = s.row(y);
        for (int x = 0; x < s.width(); ++x)
            std::memcpy(&row[3 * size_t(x)], p + 4 * x + 1, 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void BM_LosslessRecordWritten(benchmark::State& state) {
    memInit();
    plat::SurfaceRef s = photo(1200, 904);
    std::vector<uint8_t> file;
    double ours = 0, reference = 0;
    for (auto _ : state)
        timeBoth(
            ours, reference,
            [&] { memFreeHandle(CompressPixMapToJPEG(*s, nullptr, kPictureLosslessQuality)); },
            [&] { writeWithLibpng(*s, &file); });
    report(state, ours, reference, 1200.0 * 904);
}
BENCHMARK(BM_LosslessRecordWritten)->Unit(benchmark::kMillisecond);

} // namespace
