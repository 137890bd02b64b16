// The open dialog's preview of a 12-megapixel photo (4032 x 3024 JPEG):
// the file read, decoded at the scale the preview area needs, placed and
// drawn, with its four lines, beside libjpeg-turbo decoding the same file
// alone at the scale that reaches the area (1/8). "ratio" = ours /
// reference (the goal: 1.5 or less).

#include "bench/BenchTiming.h"
#include "bench/JpegReference.h"
#include "media/import/RMediaImporter.h"
#include "platform/core/SafeFile.h"
#include "platform/image/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bench::timeBoth;

// The file read as the preview reads it, then decoded alone.
size_t libjpegDecode(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return bench::libjpegDecode(jpeg, 1);
}

void BM_PhotoPreview(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("daubery-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "photo.jpg";
    std::vector<uint8_t> jpeg;
    plat::encodeJpeg(*bench::photo(4032, 3024), 90, &jpeg);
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
