// Many sounds through one root. Players64: 64 players of the plain pool on
// one root, each a looping 22050 Hz mono WAV file (file input, buffer, time
// manager with its fades), rendered slice by slice through the root's mixer
// and output, beside a plain float loop summing the same 64 sounds already
// at 44100 Hz with the same gains. Counters: "ratio" (ours over the loop),
// "share" (one slice's render over the 11.6 ms it lasts, aim at most 0.1),
// "underruns" (slices that took longer than they last, aim 0) and
// "lockWaits" (render-thread lock misses per slice).

#include "audio/engine/TimeManagerUnit.h"
#include "audio/players/QVPlayerGraphs.h"
#include "bench/BenchTiming.h"
#include "bench/audio/StereoOut.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/null_device.h"
#include "platform/audio/tests/AudioTestSupport.h"
#include "platform/audiounit/DefaultOutputUnit.h"
#include "platform/core/runloop/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kFrames = 512;
constexpr int kPlayers = 64;
constexpr size_t kSoundFrames = 22050 * 4;
constexpr double kSliceSeconds = double(kFrames) / 44100.0;

void Players64(benchmark::State& state) {
    plat::testing::AudioTempFolder folder;
    plat::VirtualClock clock;
    plat::NullAudioDevice device(clock); // never pumped: the benchmark renders
    plat::setDefaultOutputDevice(&device);

    std::vector<std::vector<float>> converted;
    std::vector<QVSoundPlayer*> players;
    for (int p = 0; p < kPlayers; ++p) {
        std::vector<float> sound(kSoundFrames);
        for (size_t i = 0; i < kSoundFrames; ++i)
            sound[i] = 0.01f * std::sin(0.01f * float((p + 1) * i));
        const std::string path = (folder / ("s" + std::to_string(p) + ".wav")).string();
        plat::testing::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, sound);
        std::vector<float> up;
        plat::resample(sound, 1, 22050, 44100, up);
        converted.push_back(std::move(up));
        QVSoundPlayer* player = QVPlayerFactory::GetPlayer(0, 0);
        player->SetInputProperty(AUFilePathProperty(path));
        player->SetBufferEnabled(true);
        player->Open();
        player->Initialize();
        player->SetLoopStartTime(0);
        player->SetLoopEndTime(player->GetEndTime());
        player->SetLoopCount(kTimeManagerEndless);
        player->SetLooped(true);
        player->RequestBufferData(0, 0);
        player->Start();
        players.push_back(player);
    }
    QVPlayerRoot* root = QVPlayerFactory::GetPlainFactory().Roots()[0];
    AudioUnit output = root->OutputUnit()->GetUnit();

    bench::StereoOut out, ref;
    std::vector<float> gains(kPlayers, 1.f);
    double ours = 0, loop = 0, t = 0;
    size_t at = 0;
    int64_t underruns = 0;
    const uint64_t missesBefore = AURenderLockMisses();
    for (auto _ : state) {
        const double before = ours;
        bench::timeBoth(
            ours, loop,
            [&] {
                uint32_t flags = 0;
                output->render(flags, plat::sampleTimeStamp(t), 0, kFrames, out.list);
            },
            [&] {
                std::fill(ref.left.begin(), ref.left.end(), 0.f);
                std::fill(ref.right.begin(), ref.right.end(), 0.f);
                for (int p = 0; p < kPlayers; ++p) {
                    const float* s = converted[p].data() + at;
                    const float g = gains[p];
                    for (uint32_t i = 0; i < kFrames; ++i) {
                        ref.left[i] += g * s[i];
                        ref.right[i] += g * s[i];
                    }
                }
            });
        if (ours - before > kSliceSeconds) ++underruns;
        benchmark::DoNotOptimize(out.left.data());
        benchmark::DoNotOptimize(ref.left.data());
        t += kFrames;
        at += kFrames;
        if (at + kFrames > converted[0].size()) at = 0;
    }
    const double slices = double(state.iterations());
    state.counters["ratio"] = ours / loop;
    state.counters["share"] = ours / slices / kSliceSeconds;
    state.counters["underruns"] = double(underruns);
    float peak = 0;
    for (float v : out.left)
        peak = std::max(peak, std::abs(v));
    state.counters["peak"] = peak; // the players were heard
    state.counters["lockWaits"] = double(AURenderLockMisses() - missesBefore) / slices;
    for (QVSoundPlayer* p : players)
        QVPlayerFactory::ReleasePlayer(p);
    QVPlayerFactory::DestroyPools();
    plat::setDefaultOutputDevice(nullptr);
}
BENCHMARK(Players64)->Unit(benchmark::kMicrosecond);

} // namespace
