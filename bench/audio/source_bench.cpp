// The buffer unit on the render thread. BufferRead512: a 512-frame render
// from a full ring beside memcpy of the same bytes (counter "ratio", aim
// within 2). WorstRenderMiss: a position write far outside a 15 s queue of
// an MP3 file and the render right after it, which fills the low mark on
// the render thread, beside plat::SoundFile seeking and reading the same
// frames alone (counters "ratio", and "slices": ours as a share of one
// 11.6 ms slice of 512 frames at 44.1 kHz, aim at most 0.5).

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "bench/BenchTiming.h"
#include "bench/audio/StereoOut.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/tests/AudioTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFrames = 512;

using Out = bench::StereoOut;

struct Steady {
    static plat::UnitStatus render(void*, uint32_t&, const plat::UnitTimeStamp& time, uint32_t,
                                   uint32_t frames, plat::UnitBufferList& io) {
        for (uint32_t b = 0; b < io.count; ++b)
            for (uint32_t i = 0; i < frames; ++i)
                static_cast<float*>(io.buffers[b].data)[i] = float(time.sampleTime + i);
        return 0;
    }
};

void BufferRead512(benchmark::State& state) {
    Puller<RoundBufferListQueue> puller(false);
    BufferUnit buffer(&puller);
    const plat::UnitRenderCallback cb{Steady::render, nullptr};
    buffer.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb, sizeof cb);
    const uint32_t queue = 44100;
    buffer.setProperty(kBufferPropQueueSize, 0, 0, &queue, sizeof queue);
    buffer.initialize();
    const plat::UnitTimeStamp at = plat::sampleTimeStamp(0);
    AUBufferPrefillRequest request{&at, 0, 0};
    buffer.dispatch(kBufferSelectorPrefill, &request);
    buffer.dispatch(plat::kUnitSelectorStart);
    Out out, ref;
    std::vector<float> fromL(kFrames, 0.5f), fromR(kFrames, -0.5f);
    double ours = 0, copy = 0, t = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, copy,
            [&] {
                uint32_t flags = 0;
                buffer.render(flags, plat::sampleTimeStamp(t), 0, kFrames, out.list);
            },
            [&] {
                std::memcpy(ref.left.data(), fromL.data(), kFrames * 4);
                std::memcpy(ref.right.data(), fromR.data(), kFrames * 4);
            });
        benchmark::DoNotOptimize(out.left.data());
        benchmark::DoNotOptimize(ref.left.data());
        t += kFrames;
        if (t + kFrames > 40000) t = 0; // stays inside the full ring
    }
    state.counters["ratio"] = ours / copy;
}
BENCHMARK(BufferRead512);

void WorstRenderMiss(benchmark::State& state) {
    plat::testing::AudioTempFolder folder;
    const std::string path = (folder / "song.mp3").string();
    plat::testing::writeSoundFile(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2,
                                  plat::testing::sine(44100, 2, 44100 * 40, 330));
    FileInputUnit input;
    input.setProperty(kAUInputPropFilePath, plat::kUnitScopeInput, 0, path.data(),
                      uint32_t(path.size()));
    input.initialize();
    Puller<RoundBufferListQueue> puller(false);
    BufferUnit buffer(&puller);
    const plat::UnitConnection c{input.handle(), 0, 0};
    buffer.setProperty(plat::kUnitPropMakeConnection, plat::kUnitScopeInput, 0, &c, sizeof c);
    const uint32_t queue = 15 * 44100;
    buffer.setProperty(kBufferPropQueueSize, 0, 0, &queue, sizeof queue);
    buffer.initialize();
    const plat::UnitTimeStamp start = plat::sampleTimeStamp(0);
    AUBufferPrefillRequest request{&start, 0, 0};
    buffer.dispatch(kBufferSelectorPrefill, &request);

    std::unique_ptr<plat::SoundFile> file;
    plat::SoundFile::open(path, file);
    std::vector<float> alone(size_t(RoundBufferListQueue::kLowMark) * 2);
    Out out;
    double ours = 0, reference = 0;
    int jump = 0;
    for (auto _ : state) {
        // Far outside the range, and away from where the last jump went.
        const double to = 44100.0 * (20 + (jump++ % 2) * 10);
        bench::timeBoth(
            ours, reference,
            [&] {
                buffer.dispatch(plat::kUnitSelectorStop);
                const plat::UnitTimeStamp at = plat::sampleTimeStamp(to);
                buffer.setProperty(kBufferPropStartTime, plat::kUnitScopeInput, 0, &at, sizeof at);
                buffer.dispatch(plat::kUnitSelectorStart);
                uint32_t flags = 0;
                buffer.render(flags, at, 0, kFrames, out.list);
            },
            [&] {
                size_t got = 0;
                file->seek(int64_t(to));
                file->read(alone.data(), RoundBufferListQueue::kLowMark, got);
            });
        benchmark::DoNotOptimize(out.left.data());
        benchmark::DoNotOptimize(alone.data());
    }
    state.counters["ratio"] = ours / reference;
    state.counters["slices"] =
        ours / double(state.iterations()) / (double(kFrames) / 44100.0);
}
BENCHMARK(WorstRenderMiss)->Unit(benchmark::kMillisecond);

} // namespace
