// Sound objects over the whole road. Objects64: 64 sound objects made from
// an archive's 22050 Hz mono IMA ADPCM containers of 60 s each
// (audioObjNewFromResource: decoder source, file input, buffer, time
// manager, the pool's root and mixer, the layer's output hub), all playing,
// on a null device pumped 512 frames at a time for the sounds' whole
// minute; beside a plain float loop summing the same 64 sounds already
// decoded and at 44100 Hz. Counters: "share" (the objects' time over the
// real time they play, aim at most 0.02), "ratio" (ours over the loop),
// "underruns" (pumps that took longer than the slice they render, aim 0)
// and "ended" (objects that reached their end: all 64 once the minute is
// over).

#include "audio/SoundContainer.h"
#include "audio/audioLayer.h"
#include "bench/BenchTiming.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/null_device.h"
#include "platform/core/runloop/Clock.h"
#include "vdriver/audioObj.h"
#include "vdriver/sound/vdSoundForms.h"

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "framework/memory/memory.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr int kObjects = 64;
constexpr uint32_t kRate = 22050;
constexpr uint32_t kSeconds = 60;
constexpr uint32_t kSlice = 512;
constexpr double kSliceSeconds = double(kSlice) / 44100.0;
constexpr int64_t kSlices = int64_t(kSeconds) * 44100 / kSlice;

std::vector<uint8_t> containerOf(int n) {
    std::vector<int16_t> samples(size_t(kRate) * kSeconds);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(300 * std::sin(0.004 * double((n + 1) * i)));
    std::vector<uint8_t> aiff, out;
    vdsound::vdSamplesToAiff(reinterpret_cast<const uint8_t*>(samples.data()),
                             samples.size() * 2, 16, 1, kRate, aiff);
    vdsound::vdAiffToContainer(aiff, false, out);
    return out;
}

std::atomic<int> gEnded{0};

void Objects64(benchmark::State& state) {
    memInit();
    plat::VirtualClock clock;
    auto owned = std::make_unique<plat::NullAudioDevice>(clock);
    plat::NullAudioDevice* device = owned.get();
    if (audioLayerStartupWith(std::move(owned)) != 0) return state.SkipWithError("no sound layer");
    auto bytes = std::make_shared<std::vector<uint8_t>>(resEmptyArchive());
    resArchive archive = resOpenStore(std::make_unique<resMemoryStore>(bytes), false);
    resUseArchive(archive);

    std::vector<std::vector<float>> reference;
    std::vector<audioObject*> objects;
    for (int n = 0; n < kObjects; ++n) {
        const std::vector<uint8_t> container = containerOf(n);
        resWriteData(resAdd(resFourCC("tWAV"), uint16_t(1000 + n), nullptr), container.data(),
                     uint32_t(container.size()), 0);
        audiolayer::DecodedSound decoded;
        audiolayer::decodeSoundContainer(container, decoded);
        std::vector<float> floats(decoded.samples.begin(), decoded.samples.end()), up;
        for (float& f : floats)
            f /= 32768.f;
        plat::resample(floats, 1, kRate, 44100, up);
        reference.push_back(std::move(up));
        audioObject* object =
            audioObjNewFromResource(resFind(resFourCC("tWAV"), uint16_t(1000 + n), archive), 0, 0,
                                    nullptr);
        if (!object || audioObjOpen(object, -1) != 0)
            return state.SkipWithError("a sound object could not be made");
        objects.push_back(object);
    }
    gEnded = 0;
    for (audioObject* object : objects)
        audioObjPlay(object, [](audioObject*, const audioEvent& e, void*) { gEnded += e.kind == 1; },
                     nullptr);

    std::vector<float> left(kSlice), right(kSlice);
    double ours = 0, loop = 0;
    int64_t underruns = 0;
    size_t at = 0;
    for (auto _ : state) {
        const double before = ours;
        bench::timeBoth(
            ours, loop,
            [&] {
                clock.advance(std::chrono::microseconds(int64_t(kSliceSeconds * 1e6)));
                device->pump();
            },
            [&] {
                std::fill(left.begin(), left.end(), 0.f);
                std::fill(right.begin(), right.end(), 0.f);
                for (const std::vector<float>& s : reference)
                    for (uint32_t i = 0; i < kSlice && at + i < s.size(); ++i) {
                        left[i] += s[at + i];
                        right[i] += s[at + i];
                    }
            });
        if (ours - before > kSliceSeconds) ++underruns;
        benchmark::DoNotOptimize(left.data());
        at += kSlice;
    }
    // The tails, past the timed minute, so that every sound can end.
    for (int i = 0; i < 200 && gEnded.load() < kObjects; ++i) {
        clock.advance(std::chrono::milliseconds(12));
        device->pump();
    }
    const double slices = double(state.iterations());
    state.counters["share"] = ours / (slices * kSliceSeconds);
    state.counters["ratio"] = ours / loop;
    state.counters["underruns"] = double(underruns);
    state.counters["ended"] = double(gEnded.load());
    for (audioObject* object : objects)
        audioObjDispose(object);
    resCloseArchive(archive, false, true);
    audioLayerShutdown();
}
BENCHMARK(Objects64)->Iterations(kSlices)->Unit(benchmark::kMillisecond);

} // namespace
