// Speech latency. SpeechLatency: from the speech handler's Speak of a
// ten-word sentence (espeak-ng, without waiting) to its first sounding
// frame in the output hub (the layer's hub on a null device pumping every
// millisecond of real time), beside espeak-ng alone synthesising the same
// sentence (espeak_Synth to its first samples) in the same run. Counters:
// "latency_ms" (ours, the mean; aim at most 300), "reference_ms" and
// "ratio" (ours over the reference; aim at most 1.5).

#include "audio/RAppleSpeechHandler.h"
#include "audio/audioLayer.h"
#include "bench/BenchTiming.h"
#include "framework/events/wkDispatcher.h"
#include "framework/memory/memory.h"
#include "platform/audio/AudioOutputHub.h"
#include "platform/audio/null_device.h"
#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <espeak-ng/speak_lib.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace Pictorion;

constexpr const char kSentence[] = "Look at the big red sun shining over my little house";

// The null output, noting when the first frame that is not silence passes.
class FirstFrameDevice final : public plat::NullAudioDevice {
  public:
    using NullAudioDevice::NullAudioDevice;
    ~FirstFrameDevice() override { shutdown(); }
    std::atomic<bool> armed{false};
    std::atomic<int64_t> heardAt{0}; // steady nanoseconds

  protected:
    void framesPlayed(uint64_t, const void* data, size_t frames) override {
        if (!armed.load() || heardAt.load() != 0 || !data) return;
        // The hub's own format: float samples.
        const auto* s = static_cast<const float*>(data);
        const size_t channels = size_t(plat::AudioOutputHub::streamFormat().channels);
        for (size_t i = 0; i < frames * channels; ++i)
            if (s[i] != 0.f) {
                heardAt = bench::Clock::now().time_since_epoch().count();
                return;
            }
    }
};

std::atomic<int64_t> gFirstSamples{0};

int firstSamples(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && gFirstSamples.load() == 0) {
        gFirstSamples = bench::Clock::now().time_since_epoch().count();
        return 1; // enough: the first samples are what is timed
    }
    return 0;
}

void SpeechLatency(benchmark::State& state) {
    memInit();
    setenv("DAUBERY_SPEECH", "espeak", 1);
    plat::SteadyClock clock;
    auto owned = std::make_unique<FirstFrameDevice>(clock);
    FirstFrameDevice* device = owned.get();
    if (audioLayerStartupWith(std::move(owned)) != 0) return state.SkipWithError("no sound layer");
    device->startThread(std::chrono::milliseconds(1));
    RAppleSpeechHandler* handler = RAppleSpeechHandler::Get();
    if (handler->GetVoiceCount() == 0) return state.SkipWithError("espeak-ng has no voice");

    double ours = 0, reference = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, reference,
            [&] {
                device->heardAt = 0;
                device->armed = true;
                const int64_t start = bench::Clock::now().time_since_epoch().count();
                handler->Speak(kSentence, int32_t(std::strlen(kSentence)), 1, 1, 1, 1, nullptr);
                while (device->heardAt.load() == 0) {
                    wkDispatcher::DispatchPending();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                device->armed = false;
                benchmark::DoNotOptimize(device->heardAt.load() - start);
                handler->StopSpeaking();
            },
            [&] {
                // The handler's synthesis is over, so the library is free.
                gFirstSamples = 0;
                espeak_SetSynthCallback(firstSamples);
                espeak_Synth(kSentence, sizeof kSentence, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             nullptr, nullptr);
            });
    }
    const double runs = double(state.iterations());
    state.counters["latency_ms"] = ours / runs * 1000;
    state.counters["reference_ms"] = reference / runs * 1000;
    state.counters["ratio"] = ours / reference;
    audioLayerShutdown();
}
BENCHMARK(SpeechLatency)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
