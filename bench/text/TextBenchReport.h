#pragma once
// The counters of the text benchmarks: both times in microseconds, "ratio"
// = reference / ours (above 1: ours is faster) and "frame" = our time over a
// 60 Hz frame.

#include <benchmark/benchmark.h>

namespace bench {

inline void reportAgainstReference(benchmark::State& state, double ours, double reference) {
    const double n = double(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["ref_us"] = reference / n * 1e6;
    state.counters["ratio"] = reference / ours;
    state.counters["frame"] = ours / n * 60.0;
}

} // namespace bench
