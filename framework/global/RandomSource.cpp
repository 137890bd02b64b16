/*
 * Hands out fractions from a buffer that the dispatcher's empty-queue hook refills, and calls
 * random() directly once the buffer is empty. The start-up hook seeds random() first and then
 * makes the source, which also installs the refill. RandomInRange turns one fraction into a whole
 * number.
 */
#include "framework/global/RandomSource.h"

#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxStartup.h"
#include "framework/global/globals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

void topUpSource() {
    GetRandomSource().TopUp();
}

wkxStartupHook gSeedHook;
// The initialiser runs for its side effect, registering the hook during static initialisation;
// gSeedHook is defined first because initialisers within a file run in that order.
const bool gSeedHookAdded = [] {
    wkxAddStartupHook(&gSeedHook, RandomSeedHook, 0);
    return true;
}();

} // namespace

RandomSource::RandomSource() {
    presets_.reserve(kReserve);
}

void RandomSource::TopUp() {
    // PushPreset has no limit, so the inner min keeps the unsigned subtraction from wrapping:
    // 9,950 presets leave room for 50, and 10,003 leave 0.
    const size_t room = kReserve - std::min(kReserve, presets_.size());
    for (size_t i = 0; i < std::min(room, kTopUpStep); ++i)
        presets_.push_back(float(double(random()) * scale_));
}

float RandomSource::NextFraction() {
    if (presets_.empty()) return float(double(random()) * scale_);
    const float f = presets_.back();
    presets_.pop_back();
    return f;
}

void RandomSource::Seed(unsigned seed) {
    // Presets drawn under the old seed would otherwise come out first and spoil the repeatable
    // sequence.
    presets_.clear();
    srandom(seed);
}

RandomSource& GetRandomSource() {
    static RandomSource* source = [] {
        Pictorion::wkDispatcher::SetEmptyQueueHook(topUpSource);
        // The source is never deleted, so a top-up late in the exit cannot meet a destroyed
        // object.
        return new RandomSource();
    }();
    return *source;
}

int32_t RandomSeedHook() {
    srandom(unsigned(time(nullptr)));
    GetRandomSource();
    return 0;
}

// Every whole number of lo..hi is hit by an equal share of the fractions
// 0 <= f <= 1; f = 1 itself gives hi.
int32_t RandomInRange(int32_t lo, int32_t hi) {
    if (hi < lo) std::swap(lo, hi);
    // The 64-bit difference avoids overflow for wide ranges. With lo = 1 and hi = 6 the span is 6,
    // and f = 0.5 gives floor(3.0) = 3, hence 4.
    const float span = float(int64_t(hi) - lo) + 1.0f;
    // PushPreset accepts any float, so the fraction is forced into range here.
    const float f = std::clamp(GetRandomSource().NextFraction(), 0.0f, 1.0f);
    const int64_t step = std::min<int64_t>(int64_t(std::floor(span * f)), int64_t(hi) - lo);
    return int32_t(lo + step);
}
