// Ten seconds of stereo float sound at 22050 Hz brought to 44100 Hz: by the
// streaming converter, pulled in the output hub's slices of 512 frames, and
// by one whole-buffer plat::resample of the same sound in the same
// iteration (bench::timeBoth). Counters: "ratio" = reference time / ours
// (above 1: ours is faster), "realtime" = seconds of sound ours makes per
// second of work, for one voice.

#include "bench/BenchTiming.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/StreamConverter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kFrom = 22050, kTo = 44100, kChannels = 2;
constexpr size_t kFrames = size_t(kFrom) * 10;
constexpr size_t kSlice = 512;

std::vector<float> tone() {
    std::vector<float> samples(kFrames * kChannels);
    for (size_t i = 0; i < kFrames; ++i) {
        const double t = double(i) / kFrom;
        samples[2 * i] = float(0.4 * std::sin(2 * std::numbers::pi * 440 * t));
        samples[2 * i + 1] = float(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
    }
    return samples;
}

// Every frame of the sound through the converter in slices; frames made.
size_t convertInSlices(const std::vector<float>& input, int quality) {
    size_t at = 0;
    plat::PcmFormat from, to;
    from.rate = kFrom;
    to.rate = kTo;
    std::unique_ptr<plat::StreamConverter> converter;
    plat::StreamConverter::create(
        from, to, quality,
        [&](size_t frames, const void** planes) {
            const size_t n = std::min(frames, kFrames - at);
            planes[0] = input.data() + at * kChannels;
            at += n;
            return n;
        },
        converter);
    std::vector<float> slice(kSlice * kChannels);
    void* planes[1] = {slice.data()};
    size_t made = 0, got = 0;
    while (converter->fill(planes, kSlice, got) == plat::kAudioOK)
        made += got;
    return made;
}

void BM_ConverterInSlices(benchmark::State& state) {
    const std::vector<float> input = tone();
    const int quality = int(state.range(0));
    double ours = 0, reference = 0;
    size_t made = 0;
    std::vector<float> whole;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference, [&] { made = convertInSlices(input, quality); },
            [&] { plat::resample(input, kChannels, kFrom, kTo, whole); });
        benchmark::DoNotOptimize(made);
        benchmark::DoNotOptimize(whole.data());
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = reference / ours;
    state.counters["realtime"] = n * double(made) / kTo / ours;
    state.counters["ref_realtime"] = n * double(whole.size() / kChannels) / kTo / reference;
}
BENCHMARK(BM_ConverterInSlices)->Arg(127)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
