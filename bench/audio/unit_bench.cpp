// The engine's stereo mixer summing 64 buses of 512 frames, and the stereo
// pan unit on 512 frames, each beside a plain float loop doing the same
// gains and sums in the same iteration (bench::timeBoth). Counter "ratio" =
// ours / the loop (aims: mixer within 2, pan unit within 1.5).

#include "audio/engine/TSYStereoPanUnit.h"
#include "bench/BenchTiming.h"
#include "bench/audio/StereoOut.h"
#include "platform/audiounit/StereoMixerUnit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two benchmarks pull constant sound from Source through a unit's render callback and time that
// against a hand-written loop over the same source buffers. Each sets its callback and pan before
// initialize, then renders one block per iteration into its own output while the loop fills a
// second one. The loops copy their input first, as the callback does, so both sides pay for
// fetching the sound.
constexpr uint32_t kFrames = 512;
constexpr uint32_t kBuses = 64;

struct Source {
    std::vector<float> left = std::vector<float>(kFrames, 0.25f);
    std::vector<float> right = std::vector<float>(kFrames, -0.25f);
    // Takes the Source from the callback's user data and fills buffers 0 and 1, so it needs two
    // float buffers and at most kFrames frames; more would read past the vectors.
    static plat::UnitStatus render(void* ud, uint32_t&, const plat::UnitTimeStamp&, uint32_t,
                                   uint32_t frames, plat::UnitBufferList& io) {
        auto* s = static_cast<Source*>(ud);
        std::copy_n(s->left.data(), frames, static_cast<float*>(io.buffers[0].data));
        std::copy_n(s->right.data(), frames, static_cast<float*>(io.buffers[1].data));
        return 0;
    }
};

using Out = bench::StereoOut;

void Mixer64Buses(benchmark::State& state) {
    plat::StereoMixerUnit mixer;
    // Sized once, before the callbacks take element addresses; growing it later could move the
    // elements and leave those pointers dangling.
    std::vector<Source> sources(kBuses);
    for (uint32_t b = 0; b < kBuses; ++b) {
        const plat::UnitRenderCallback cb{Source::render, &sources[b]};
        mixer.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, b, &cb, sizeof cb);
        // Pan rises by 1/64 a bus, from 0 for bus 0 to 63/64 = 0.984375 for the last, so the buses
        // have differing pans.
        mixer.setParameter(plat::kMixerParamPan, plat::kUnitScopeInput, b, float(b) / kBuses);
    }
    mixer.initialize();
    Out out, ref;
    std::vector<float> inL(kFrames), inR(kFrames);
    double ours = 0, loop = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, loop,
            [&] {
                uint32_t flags = 0;
                mixer.render(flags, {}, 0, kFrames, out.list);
            },
            [&] {
                // The loop below adds into these buffers, so without clearing them each iteration
                // would pile onto the last one's sum.
                std::fill(ref.left.begin(), ref.left.end(), 0.f);
                std::fill(ref.right.begin(), ref.right.end(), 0.f);
                for (uint32_t b = 0; b < kBuses; ++b) {
                    std::copy_n(sources[b].left.data(), kFrames, inL.data());
                    std::copy_n(sources[b].right.data(), kFrames, inR.data());
                    // Must stay the same formula as the pan set on the bus above, or the two sides
                    // would mix different gains.
                    const float p = float(b) / kBuses;
                    const float gl = plat::mixerLeftGain(p), gr = plat::mixerRightGain(p);
                    for (uint32_t i = 0; i < kFrames; ++i) {
                        ref.left[i] += inL[i] * gl;
                        ref.right[i] += inR[i] * gr;
                    }
                }
            });
        benchmark::DoNotOptimize(out.left.data());
        benchmark::DoNotOptimize(ref.left.data());
    }
    state.counters["ratio"] = ours / loop;
}
BENCHMARK(Mixer64Buses);

void PanUnit512(benchmark::State& state) {
    TSYStereoPanUnit unit;
    Source source;
    const plat::UnitRenderCallback cb{Source::render, &source};
    unit.setProperty(plat::kUnitPropSetRenderCallback, plat::kUnitScopeInput, 0, &cb, sizeof cb);
    unit.setParameter(kTSYStereoPanParam, plat::kUnitScopeGlobal, 0, 0.3f);
    unit.initialize();
    Out out, ref;
    double ours = 0, loop = 0;
    for (auto _ : state) {
        bench::timeBoth(
            ours, loop,
            [&] {
                uint32_t flags = 0;
                unit.render(flags, {}, 0, kFrames, out.list);
            },
            [&] {
                // Copied afresh each time because the right channel is scaled in place: -0.25
                // becomes -0.15, and a second pass without the copy would give -0.09.
                std::copy_n(source.left.data(), kFrames, ref.left.data());
                std::copy_n(source.right.data(), kFrames, ref.right.data());
                // Left stays at full gain; the 0.6 goes with the pan of 0.3 set above, so change
                // them together.
                for (uint32_t i = 0; i < kFrames; ++i) ref.right[i] *= 0.6f;
            });
        benchmark::DoNotOptimize(out.right.data());
        benchmark::DoNotOptimize(ref.right.data());
    }
    state.counters["ratio"] = ours / loop;
}
BENCHMARK(PanUnit512);

} // namespace
