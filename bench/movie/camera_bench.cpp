// The recording window's live preview: one 640 x 480 picture of the test
// camera (libavfilter's testsrc through libavdevice) decoded and scaled
// into the window's 480 x 360 preview box, beside libswscale converting a
// picture of the same size and kind (RGB24 to 32-bit) alone. "ratio" = the
// reference time / ours; "frame_share" = our picture as a share of a 1/60 s
// frame, whose goal is at most a quarter.

#include "bench/BenchTiming.h"
#include "platform/image/ImageScale.h"
#include "platform/movie/Camera.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 640, kHeight = 480, kBoxWidth = 480, kBoxHeight = 360;

void BM_CameraPreview(benchmark::State& state) {
    std::unique_ptr<plat::CameraStream> camera;
    if (plat::CameraStream::open("lavfi:testsrc", kWidth, kHeight, 25, &camera) != plat::kStatusOK) {
        state.SkipWithError("the test camera does not open");
        return;
    }
    plat::SurfaceRef box = plat::Surface::create(kBoxWidth, kBoxHeight, 32);
    plat::ScaleOptions replace;
    replace.over = false;
    // The reference: an RGB24 picture of the camera's size into 32 bits.
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3, 0x80);
    std::vector<uint8_t> argb(size_t(kWidth) * kHeight * 4);
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_ARGB,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    double mine = 0, theirs = 0;
    for (auto _ : state) {
        bench::timeBoth(
            mine, theirs,
            [&] {
                plat::SurfaceRef picture;
                camera->read(&picture);
                plat::drawScaled(*picture, *box, box->bounds(), box->bounds(), replace);
                benchmark::DoNotOptimize(box->data());
            },
            [&] {
                const uint8_t* in[4] = {rgb.data(), nullptr, nullptr, nullptr};
                const int inStride[4] = {kWidth * 3, 0, 0, 0};
                uint8_t* out[4] = {argb.data(), nullptr, nullptr, nullptr};
                const int outStride[4] = {kWidth * 4, 0, 0, 0};
                sws_scale(sws, in, inStride, 0, kHeight, out, outStride);
                benchmark::DoNotOptimize(argb.data());
            });
    }
    sws_freeContext(sws);
    const double n = double(state.iterations());
    state.counters["ms"] = mine / n * 1e3;
    state.counters["ratio"] = theirs / mine;
    state.counters["frame_share"] = (mine / n) / (1.0 / 60);
}

BENCHMARK(BM_CameraPreview)->Unit(benchmark::kMillisecond);

} // namespace
