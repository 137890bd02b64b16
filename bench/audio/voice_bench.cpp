// The voice-input monitor's tick: a full capture buffer taken from the
// headless microphone, its newest 1024 samples transformed and the 512
// band levels read by Analyse, beside one bare av_tx transform of the same
// 1024 samples in the same iteration (bench::timeBoth). Counters: "ratio" =
// the bare transform's time / the tick's (above 1: the tick is faster),
// "period" = the tick's share of its 100 ms period (goal: below 0.5 %).

#include "audio/VoiceInputMonitor.h"
#include "bench/BenchTiming.h"
#include "platform/audio/headless_capture.h"
#include "platform/core/runloop/RunLoop.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <chrono>
#include <memory>

namespace {

void BM_MonitorTick(benchmark::State& state) {
    auto clock = std::make_shared<plat::VirtualClock>();
    plat::RunLoop::resetMain(clock);
    // The tick runs the wave-in's due cycles itself.
    QVWaveInDevice::SetCyclesByHand(true);
    audioSetCaptureDevice(std::make_unique<plat::HeadlessCaptureDevice>(*clock));
    VoiceInputMonitor monitor;
    monitor.StartTimer();
    if (monitor.OpenDevice() != 0) {
        state.SkipWithError("the headless microphone did not open");
        return;
    }
    uint16_t levels[VoiceInputMonitor::kBands];

    AVTXContext* context = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    av_tx_init(&context, &transform, AV_TX_FLOAT_FFT, 0, VoiceInputMonitor::kPoints, &scale, 0);
    auto* in = static_cast<AVComplexFloat*>(av_calloc(VoiceInputMonitor::kPoints, sizeof(AVComplexFloat)));
    auto* out = static_cast<AVComplexFloat*>(av_calloc(VoiceInputMonitor::kPoints, sizeof(AVComplexFloat)));

    double ours = 0, reference = 0;
    for (auto _ : state) {
        // One buffer's time of sound waits for the tick.
        clock->advance(std::chrono::milliseconds(186));
        bench::timeBoth(
            ours, reference,
            [&] {
                monitor.OnTimer();
                uint16_t count = VoiceInputMonitor::kBands, bin = 0, level = 0;
                benchmark::DoNotOptimize(monitor.Analyse(levels, &count, &bin, &level));
            },
            [&] {
                transform(context, out, in, sizeof(AVComplexFloat));
                benchmark::ClobberMemory();
            });
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = reference / ours;
    state.counters["tick_us"] = ours / n * 1e6;
    state.counters["period"] = ours / n / 0.1;
    av_free(in);
    av_free(out);
    av_tx_uninit(&context);
    monitor.CloseDevice();
    monitor.StopTimer();
    audioSetCaptureDevice(nullptr);
    QVWaveInDevice::SetCyclesByHand(false);
    plat::RunLoop::resetMain(std::make_shared<plat::SteadyClock>());
}
BENCHMARK(BM_MonitorTick);

} // namespace
