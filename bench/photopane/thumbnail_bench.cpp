// BM_MakeThumbnails: twenty shared thumbnails made from 12-megapixel
// JPEGs (4000 x 3000, written by the benchmark), each read, decoded at
// libjpeg's 1/8 scale, shrunk to 128 pixels, written as PNG with its text
// chunks and renamed into place, beside libjpeg-turbo's plain 1/8 decode
// of the same files from memory. "ratio" = ours / reference (the goal: 2
// or less).
//
// BM_DrawCachedScreen: the photo grid of the panel's own window showing
// 20 photos (4 per row) whose thumbnails are already in its cache, drawn
// once with their names. "frame" = that time over a 60 Hz frame (the
// goal: 0.25 or less).

#include "bench/BenchTiming.h"
#include "bench/JpegReference.h"

#include "frameworks/albumport/XThumbnail.h"
#include "frameworks/albumport/XWindow.h"
#include "plugins/photopane/Photopane.h"
#include "plugins/photopane/PhotopaneButton.h"

#include "platform/core/SafeFile.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/InterfaceFile.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/Slider.h"
#include "platform/hitoolbox/StandardControls.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngCodec.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own, removed at the end.
struct Scratch {
    Scratch() {
        // mkdtemp replaces the six X's in place, so it needs a writable string and not a constant.
        std::string pattern = (fs::temp_directory_path() / "daubery-bench-XXXXXX").string();
        // The path is taken only when the folder was made. The cache home is then moved inside it,
        // so whatever is cached there goes away with the folder and the user's own cache is left
        // alone.
        if (::mkdtemp(pattern.data())) path = pattern;
        ::setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
    }
    ~Scratch() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

void write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes have left its
    // buffer before the caller goes on to read the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_MakeThumbnails(benchmark::State& state) {
    Scratch scratch;
    std::vector<uint8_t> jpeg;
    // Encoded once, outside the timing. The twenty files hold the same bytes but have different
    // names, so each has a thumbnail path of its own.
    plat::encodeJpeg(*bench::photo(4000, 3000), 90, &jpeg);
    std::vector<std::string> photos;
    for (int i = 0; i < 20; ++i) {
        photos.push_back((scratch.path / ("photo" + std::to_string(i) + ".jpg")).string());
        write(photos.back(), jpeg);
    }
    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                // Any result but Made marks the run as failed, so that a quick failure isn't
                // reported as a good time.
                for (const std::string& photo : photos)
                    if (XThumbnail::Make(photo, XThumbnail::PathFor(photo)) != XThumbnail::Result::Made)
                        state.SkipWithError("no thumbnail");
            },
            [&] {
                // The scale counts eighths, so 1 decodes 4000 x 3000 to 500 x 375. The bytes come
                // from memory: unlike ours, the reference reads no file.
                for (size_t i = 0; i < photos.size(); ++i)
                    benchmark::DoNotOptimize(bench::libjpegDecode(jpeg, 1));
            });
    }
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["reference_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
// The count is fixed at five, which is already a hundred thumbnails and a hundred reference
// decodes.
BENCHMARK(BM_MakeThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A photo that is its own thumbnail: both URLs name the same small PNG, so the grid has a ready
// picture to load and nothing to shrink.
class Photo : public iAppsFileView::File {
  public:
    std::string path;
    CFURLRef GetFileURL() override { return plat::FileURL::fromPath(path); }
    CFDictionaryRef GetInfo() override { return nullptr; }
    CFURLRef GetThumbURL() override { return plat::FileURL::fromPath(path); }
    CFStringRef GetDisplayName() override { return plat::makeString("A photo of the sea"); }
    bool HasAccessibleURL() override { return true; }
};

// Holds the photos by value and hands out pointers into the vector, so the vector must not grow
// once a grid uses it.
class Album : public iAppsFileView::DataSource {
  public:
    std::vector<Photo> photos;
    int GetNumberOfFiles() override { return int(photos.size()); }
    iAppsFileView::File* GetFileAtIndex(int i) override { return &photos[size_t(i)]; }
};

void BM_DrawCachedScreen(benchmark::State& state) {
    Scratch scratch;
    plat::RunLoop::resetMain(std::make_shared<plat::VirtualClock>());
    plat::resetEvents();
    plat::resetWindowServer(800, 600);
    // The control classes are registered before the window is built from the interface file.
    plat::registerStandardControlClasses();
    plat::registerPopupButtonClass();
    plat::registerDataBrowserClass();
    plat::registerSliderClass();
    registerPhotopaneButtonClass();
    std::unique_ptr<plat::InterfaceFile> nib;
    if (plat::InterfaceFile::open(fs::path(DAUBERY_PHOTOPANE_BUNDLE) / "Contents/Resources/MainWindow.plist",
                                  nib) != 0) {
        state.SkipWithError("no interface file");
        return;
    }
    auto window = std::make_unique<XWindow>(nullptr, nib.get(), kPhotoMainWindow);
    window->Show(true);
    Album album;
    std::vector<uint8_t> png;
    plat::encodePng(*bench::photo(128, 96), {}, &png);
    // Forty photos at four to a row make ten rows, twice the twenty that the screen shows. The
    // size is set before the grid takes any pointer.
    album.photos.resize(40);
    for (size_t i = 0; i < album.photos.size(); ++i) {
        album.photos[i].path = (scratch.path / ("t" + std::to_string(i) + ".png")).string();
        write(album.photos[i].path, png);
    }
    double ours = 0;
    {
        iPhotoFileView grid(window.get(), plat::osType("BWSR"), 1);
        grid.SetItemsPerRow(4);
        grid.SetDataSource(&album);
        // This first draw is outside the timing and fills the cache, so the loop measures drawing
        // alone.
        grid.Draw(nullptr);
        int shown = 0;
        // The cache is asked by the URL's string, not by the plain path. The sum becomes the
        // "cells" counter, which tells how many thumbnails were really cached when the timing
        // began.
        for (int i = 0; i < 40; ++i) shown += grid.GetRenderer().IsCached(
            plat::FileURL::fromPath(album.photos[size_t(i)].path)->string());
        for (auto _ : state) {
            // There is no reference here, so the clock is read by hand around the draw.
            const auto t0 = bench::Clock::now();
            grid.Draw(nullptr);
            ours += std::chrono::duration<double>(bench::Clock::now() - t0).count();
        }
        state.counters["cells"] = shown;
    }
    const double perScreen = ours / double(state.iterations());
    state.counters["ours_ms"] = perScreen * 1000;
    // A screen drawn in 0.004 s gives 0.24 of a frame.
    state.counters["frame"] = perScreen * 60.0;
    // The grid is already gone with its block; the window follows, and only then is the window
    // server reset.
    window.reset();
    plat::resetWindowServer();
}
BENCHMARK(BM_DrawCachedScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
