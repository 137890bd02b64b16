// Image records, each measured beside its reference in the same iteration:
// a 640 x 480 "jpeg" record decoded into a port against plat::decodeJpeg of
// the same bytes, and a lossless 1200 x 904 record written against libpng
// writing the same pixels as it does by default (level 6, each row's filter
// chosen); a 4032 x 3024
// photo imported onto a 1200 x 904 canvas (read, decoded, fitted and
// recorded) beside libjpeg-turbo decoding the same file at a quarter of its
// size, as "djpeg -scale 1/4" does, with the full-size decode the import
// used to make. Counters give both rates and "ratio" = reference time / ours
// (above 1: ours is faster).

#include "bench/BenchTiming.h"
#include "bench/JpegReference.h"
#include "documents/pictures/PictureFiles.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/image/ImagePixels.h"
#include "platform/image/JpegDecoder.h"

#include "platform/core/SafeFile.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::timeBoth;

using bench::photo;

// Both times are sums in seconds over all iterations, while pixels is the count for one. For 640 x
// 480, 100 iterations in 0.1 s give 307.2 Mpx/s.
void report(benchmark::State& state, double ours, double reference, double pixels) {
    const double n = double(state.iterations());
    state.counters["ours_Mpx/s"] = pixels * n / ours / 1e6;
    state.counters["ref_Mpx/s"] = pixels * n / reference / 1e6;
    state.counters["ratio"] = reference / ours;
}

void BM_JpegRecordIntoPort(benchmark::State& state) {
    memInit();
    bmInstallPortDrawing();
    // The record is made once from a generated photo, before the timing, so the loop measures
    // decoding only.
    plat::SurfaceRef s = photo(640, 480);
    memObject* record = CompressPixMapToJPEG(*s, nullptr, kPictureNormalQuality);
    // This pointer into the handle serves the whole loop, so the handle is freed only after the
    // last iteration.
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
    const uint32_t size = memGetHandleSize(record);
    // The JPEG stream starts 24 bytes into the record. Ours is given the whole record and the
    // reference the bare stream, so both decode the same data.
    const std::span<const uint8_t> jpeg(bytes + 24, size - 24);
    const uint16_t port = NewOffscreenPort(640, 480, 32, nullptr, 0);
    double ours = 0, reference = 0;
    for (auto _ : state)
        timeBoth(
            ours, reference,
            [&] { DecodeImageRecordToPort(bytes, size, port, {0, 0, 640, 480}, {}); },
            [&] {
                // Starts empty in each iteration, so the reference's time includes getting a
                // surface, while ours draws into a port made beforehand.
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
    // Clearing keeps the vector's capacity, so after the first iteration the output seldom has to
    // grow again.
    out->clear();
    // libpng hands its output over in pieces; the callback finds the vector through the io pointer
    // and appends each piece, so nothing touches the disk.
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
    // One packed row of three bytes a pixel, reused for each line: 3,600 bytes at a width of 1200.
    std::vector<uint8_t> row(size_t(s.width()) * 3);
    for (int y = 0; y < s.height(); ++y) {
        const uint8_t* p = s.row(y);
        // Drops the first of each pixel's four bytes and keeps the three colours. For x = 2, bytes
        // 9 to 11 of the source go to 6 to 8 of the row.
        for (int x = 0; x < s.width(); ++x)
            std::memcpy(&row[3 * size_t(x)], p + 4 * x + 1, 3);
        png_write_row(png, row.data());
    }
    // Must follow the last row: it finishes the file, and the structures can be released only
    // after it.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void BM_LosslessRecordWritten(benchmark::State& state) {
    memInit();
    plat::SurfaceRef s = photo(1200, 904);
    // Kept outside the loop so that its storage is reused. Our record, in contrast, is allocated
    // and freed within the timed part.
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

using bench::libjpegDecode;

void BM_PhotoImport(benchmark::State& state) {
    memInit();
    bmInstallPortDrawing();
    fileStartup();
    // The process number keeps two runs at the same time from sharing, and removing, one folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("daubery-import-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "photo.jpg";
    std::vector<uint8_t> jpeg;
    // The same bytes are kept in memory and written to the file: the import reads the file, while
    // both plain decodes work from memory.
    plat::encodeJpeg(*photo(4032, 3024), 90, &jpeg);
    plat::writeFileSafely(file, jpeg);
    const fileSpec spec(file.c_str(), fileEncodingPOSIX);
    double ours = 0, reference = 0, full = 0;
    for (auto _ : state) {
        timeBoth(
            ours, reference,
            [&] {
                // The caller owns the record that comes back, so it is freed here, inside the
                // timed part. A null record marks the run as failed.
                memObject* record = ImportPictureFile(
                    spec, nullptr, true, nullptr, {0, 0, 1200, 904}, nullptr, kPictureFit, 0, true);
                if (!record)
                    state.SkipWithError("the photo could not be imported");
                else
                    memFreeHandle(record);
            },
            [&] { benchmark::DoNotOptimize(libjpegDecode(jpeg, 2)); });
        // The full-size decode has a clock of its own and goes only into "full_decode_ms"; the
        // ratio compares the import with the quarter-size decode, which gives 1008 x 756.
        const auto t0 = bench::Clock::now();
        plat::SurfaceRef whole;
        plat::decodeJpeg(jpeg, &whole);
        benchmark::DoNotOptimize(whole);
        full += std::chrono::duration<double>(bench::Clock::now() - t0).count();
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = ours * 1000 / n;
    state.counters["djpeg_quarter_ms"] = reference * 1000 / n;
    state.counters["full_decode_ms"] = full * 1000 / n;
    state.counters["ratio"] = reference / ours;
    // The picture the import holds decoded, beside the whole one.
    plat::SurfaceRef scaled;
    // Decoded once more after the timing, with the canvas size as a limit, just to measure the
    // surface: its bytes per row times its height. Without a surface the counter is 0.
    plat::decodeJpeg(jpeg, &scaled, {1200, 904}, nullptr, nullptr);
    state.counters["decoded_MB"] = scaled ? double(scaled->rowBytes()) * scaled->height() / 1e6 : 0;
    // Four bytes a pixel make 48.8 MB for the whole photo.
    state.counters["full_MB"] = 4032.0 * 3024 * 4 / 1e6;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PhotoImport)->Unit(benchmark::kMillisecond);

} // namespace
