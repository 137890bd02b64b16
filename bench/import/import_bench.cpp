// The open dialog's preview of a 12-megapixel photo (4032 x 3024 JPEG):
// the file read, decoded at the scale the preview area needs, placed and
// drawn, with its four lines, beside libjpeg-turbo decoding the same file
// alone at the scale that reaches the area (1/8). "ratio" = ours /
// reference (the goal: 1.5 or less).

#include "bench/BenchTiming.h"
#include "media/import/RMediaImporter.h"
#include "platform/core/SafeFile.h"
#include "platform/image/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bench::timeBoth;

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

// libjpeg-turbo decoding the file at 1/8 into RGB rows, the file read as
// the preview reads it.
size_t libjpegDecode(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = 8;
    jpeg_start_decompress(&d);
    std::vector<uint8_t> row(size_t(d.output_width) * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
    }
    const size_t pixels = size_t(d.output_width) * d.output_height;
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

void BM_PhotoPreview(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("daubery-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "photo.jpg";
    std::vector<uint8_t> jpeg;
    plat::encodeJpeg(*photo(4032, 3024), 90, &jpeg);
    plat::writeFileSafely(file, jpeg);
    Pictorion::RMediaImporter job(nullptr, 0);
    Pictorion::RMediaImporter::SetPreviewOn(true);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        timeBoth(
            ours, reference,
            [&] {
                job.UpdatePreview(file.string(), 184, 208);
                if (!job.Preview().picture) state.SkipWithError("no preview");
            },
            [&] { benchmark::DoNotOptimize(libjpegDecode(file)); });
    }
    const double n = double(state.iterations());
    state.counters["preview_ms"] = ours * 1000 / n;
    state.counters["libjpeg_eighth_ms"] = reference * 1000 / n;
    state.counters["ratio"] = ours / reference;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PhotoPreview)->Unit(benchmark::kMillisecond);

} // namespace
