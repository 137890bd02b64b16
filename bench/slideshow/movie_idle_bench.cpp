// The show's idle pass on a slide with a 640 x 480 movie playing: the
// movie's stage step (its clock picks the picture, which is decoded) and
// its drawing scaled into the canvas of the stage port, with the clock one
// picture on at each pass (a new picture every pass, the dearest case).
// Beside it the same pictures decoded by the movie service and scaled into
// the same rectangle alone. Counters: ours_ms, alone_ms, ratio (alone /
// ours), frame_share (ours as a share of 1/60 s; aim 0.5 at most).

#include "bench/BenchTiming.h"
#include "documents/pages/RMoviePageObject.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "media/movie/MovieClock.h"
#include "media/movie/RMovie.h"
#include "media/movie/RMovieLayer.h"
#include "media/movie/RPageMovie.h"
#include "platform/movie/Movie.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace Pictorion;

constexpr int kWidth = 640, kHeight = 480, kPictures = 60, kRate = 30;
constexpr int16_t kStageW = 800, kStageH = 600;
const dcRect kCanvas{100, 74, 700, 526};

uint32_t gNow = 1000;
uint32_t now() { return gNow; }

// A moving picture of soft gradients and a block, as H.264, in a file
// that goes when the run ends.
struct MovieFile {
    std::string path =
        (std::filesystem::temp_directory_path() / "daubery-bench-show-movie.mov").string();
    MovieFile() {
        std::vector<plat::SurfaceRef> frames;
        for (int i = 0; i < kPictures; ++i) {
            plat::SurfaceRef s = plat::Surface::create(kWidth, kHeight, 32);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const bool block = std::abs(x - 10 * i - 20) < 40 && std::abs(y - 240) < 40;
                    s->setPixel(x, y, block ? 0xFFE03030u
                                            : 0xFF000000u | uint32_t((x + i) & 0xFF) << 16 |
                                                  uint32_t(y & 0xFF) << 8 |
                                                  uint32_t((x + y) / 5 & 0xFF));
                }
            frames.push_back(s);
        }
        std::vector<uint8_t> bytes;
        plat::writeMovie(frames, kRate, plat::MovieCodec::H264, &bytes);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~MovieFile() { std::filesystem::remove(path); }
};

std::unique_ptr<plat::Movie> openAlone(const std::string& path) {
    std::unique_ptr<plat::Movie> m;
    plat::Movie::openRange(path, 0, std::filesystem::file_size(path), {}, &m);
    return m;
}

void BM_ShowIdlePassWithAMovie(benchmark::State& state) {
    memInit();
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    const MovieFile file;
    const uint16_t stage = dcNewMemoryPort(kStageW, kStageH, 32, nullptr, 0);
    const uint16_t picture = dcNewMemoryPort(kWidth, kHeight, 32, nullptr, 0);
    RMovieClock::MillisecondsSource previous = RMovieClock::SetMillisecondsSource(now);
    std::unique_ptr<RPageMovie> movie(RMovieLayer::OpenFileMovie(file.path));
    if (!movie || !stage || !picture) {
        state.SkipWithError("no movie or no ports");
        return;
    }
    RMovie manager(stage, kCanvas);
    RMoviePageObject page(kMoviePageObjectType, 1, 0);
    page.SetBounds(kCanvas);
    MovieObj* object = manager.CreateMovieObject(movie.get(), &page, false);
    manager.SetMovieRect(object, kCanvas);
    manager.SetLoop(object, 1);
    manager.Play(object);
    std::unique_ptr<plat::Movie> alone = openAlone(file.path);
    const dcRect whole{0, 0, kWidth, kHeight};
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, theirs,
            [&] {
                gNow += 1000 / kRate;
                manager.Tick(object, nullptr);
                manager.Draw(object, {kCanvas.left, kCanvas.top}, stage);
            },
            [&] {
                plat::SurfaceRef frame;
                if (alone->nextFrame(&frame, nullptr) != plat::kStatusOK) {
                    alone = openAlone(file.path);
                    alone->nextFrame(&frame, nullptr);
                }
                if (dcPort* p = dcPortAt(picture); p && p->pixMap() && frame) {
                    plat::Surface* px = p->pixMap();
                    for (int y = 0; y < kHeight; ++y)
                        std::memcpy(px->row(y), frame->row(y), size_t(kWidth) * 4);
                }
                dcCopyBitsScaled(stage, picture, kCanvas, whole, 0, 0);
            });
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["alone_ms"] = theirs / n * 1e3;
    state.counters["ratio"] = theirs / ours;
    state.counters["frame_share"] = (ours / n) / (1.0 / 60);
    manager.RemoveMovieObject(object);
    RMovieClock::SetMillisecondsSource(previous);
    dcDisposePort(picture);
    dcDisposePort(stage);
}

BENCHMARK(BM_ShowIdlePassWithAMovie)->Unit(benchmark::kMillisecond);

} // namespace
