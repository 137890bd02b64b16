#pragma once
// Our code and its reference timed one after the other in each benchmark
// iteration, so that both see the same machine load.

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs ours, then the reference, once each, adding their seconds to the totals.
template <typename Ours, typename Reference>
void timeBoth(double& oursTotal, double& referenceTotal, Ours&& ours, Reference&& reference) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    reference();
    const auto t2 = Clock::now();
    oursTotal += std::chrono::duration<double>(t1 - t0).count();
    referenceTotal += std::chrono::duration<double>(t2 - t1).count();
}

} // namespace bench
