// A 60-item backgrounds library opened into the library panel's entries
// (its header read, each 48 x 48 JPEG thumbnail read and decoded into a
// 40 x 40 cell), beside the reference: libjpeg-turbo (plat::decodeJpeg)
// decoding the same 60 thumbnails from memory and pixman scaling each to
// 40 x 40. Counters: both times in milliseconds, "ratio" = reference /
// ours (the goal: above 1 / 1.5), and "frames" = our time in 60 Hz frames
// (the goal: under 6).

#include "bench/BenchTiming.h"
#include "documents/library/RLibrary.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/memory/memory.h"
#include "panels/RLibPanel.h"
#include "platform/image/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

constexpr int kItems = 60;
constexpr int kThumb = 48;
constexpr int kCell = 40;

// A different picture for each seed. The sine stays within 28 to 228, and seed * 4 reaches 236 for
// the last of 60 items; from seed 64 on it would wrap in the uint8_t.
plat::SurfaceRef picture(int w, int h, int seed) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y, plat::packARGB({uint8_t(128 + 100 * std::sin((x + seed) * 0.2)),
                                              uint8_t(y * 255 / h), uint8_t(seed * 4)}));
    return s;
}

// The library file and the thumbnails' JPEG bodies.
struct Library {
    fs::path folder;
    std::string path;
    std::vector<std::vector<uint8_t>> jpegs;
    Library() {
        // The process id keeps runs at the same time out of each other's folder, which the
        // destructor removes whole.
        folder = fs::temp_directory_path() / ("daubery-bench-lib-" + std::to_string(getpid()));
        fs::create_directories(folder);
        path = (folder / "Bench.dlb").string();
        RLibrary library(fileSpec(path.c_str(), fileEncodingPOSIX), fourCC("tBMP"), false, true);
        library.CreateFile();
        for (int i = 0; i < kItems; ++i) {
            uint32_t size = 0;
            // Each item is a 64 x 48 picture with a separate 48 x 48 thumbnail of the same seed.
            // The lengths used below come from the handles, not from size.
            memObject* item = CompressPixMapToJPEG(*picture(64, 48, i), &size, kPictureNormalQuality);
            memObject* thumb =
                CompressPixMapToJPEG(*picture(kThumb, kThumb, i), &size, kPictureNormalQuality);
            int16_t id = 0;
            // AddItem must come first: it fills in the id under which the thumbnail is then
            // stored.
            library.AddItem(0, fourCC("tBMP"), nullptr, memDerefHandle(item),
                            uint32_t(memGetHandleSize(item)), {0, 0, 64, 48}, int16_t(i + 1),
                            nullptr, &id);
            const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(thumb));
            const uint32_t length = uint32_t(memGetHandleSize(thumb));
            library.WriteItemResource(id, id, fourCC("tTHM"), bytes, length);
            // The file gets the whole record, but the reference needs a bare JPEG stream, so the
            // 24 bytes in front of it are dropped. The bytes are copied here, before the handle
            // they point into is freed.
            jpegs.emplace_back(bytes + 24, bytes + length);
            memFreeHandle(item);
            memFreeHandle(thumb);
        }
        // The benchmark opens the library again by its path, so the contents have to be written
        // out by now.
        library.Flush();
    }
    ~Library() {
        // The error_code form reports a failed removal without throwing, which matters inside a
        // destructor.
        std::error_code e;
        fs::remove_all(folder, e);
    }
};

// The library is made once, before the loop, so compressing and writing it are not timed. Both
// sides then run in each iteration, and timeBoth adds their times to separate sums.
void BM_OpenASixtyItemLibrary(benchmark::State& state) {
    memInit();
    bmInstallPortDrawing();
    Library made;
    RLibPanel panel(nullptr, nullptr, nullptr, RLibPanel::kSenderId);
    std::vector<uint32_t> cells(size_t(kCell) * kCell);
    double ours = 0, reference = 0;
    size_t entries = 0;
    for (auto _ : state)
        bench::timeBoth(
            ours, reference,
            [&] {
                // Opening the library anew in each round puts the header and thumbnail reads into
                // our time.
                RLibrary library(fileSpec(made.path.c_str(), fileEncodingPOSIX), fourCC("tBMP"),
                                 true, false);
                panel.LoadLibrary(library, true);
                // Reset each round, so the counter shows the thumbnails of the last load rather
                // than a sum over rounds; 60 means that every entry got one.
                entries = 0;
                for (const RLibItemEntry& e : panel.Entries())
                    entries += e.thumbnail ? 1 : 0;
            },
            [&] {
                for (const std::vector<uint8_t>& jpeg : made.jpegs) {
                    plat::SurfaceRef out;
                    plat::decodeJpeg(jpeg, &out);
                    if (!out) continue;
                    // pixman uses the surface's pixels in place, so out has to live until src is
                    // released at the end of this pass.
                    pixman_image_t* src = pixman_image_create_bits(
                        PIXMAN_a8r8g8b8, out->width(), out->height(),
                        reinterpret_cast<uint32_t*>(out->data()), int(out->rowBytes()));
                    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCell, kCell,
                                                                   cells.data(), kCell * 4);
                    pixman_transform_t scale;
                    // pixman's transform maps target positions back to the source, so shrinking
                    // takes a factor above 1: 48 / 40 = 1.2, and target x = 10 samples near source
                    // x = 12.
                    pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(kThumb) / kCell),
                                                pixman_double_to_fixed(double(kThumb) / kCell));
                    pixman_image_set_transform(src, &scale);
                    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
                    // SRC replaces the target's pixels, so the one cells buffer serves all
                    // thumbnails without being cleared between them.
                    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0,
                                             kCell, kCell);
                    pixman_image_unref(src);
                    pixman_image_unref(dst);
                    benchmark::DoNotOptimize(cells.data());
                }
            });
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["ref_ms"] = reference / n * 1e3;
    // Higher is better here: 10 ms for the reference against 12 ms for ours gives 0.83, above the
    // goal of about 0.67.
    state.counters["ratio"] = reference / ours;
    // Mean seconds times 60: a load of 0.05 s counts as 3 frames.
    state.counters["frames"] = ours / n * 60.0;
    state.counters["thumbnails"] = double(entries);
}
BENCHMARK(BM_OpenASixtyItemLibrary)->Unit(benchmark::kMillisecond);

} // namespace
