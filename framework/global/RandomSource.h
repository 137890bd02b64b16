#pragma once
// The process's random value source: preset fractions topped up by the
// message dispatcher when its queue is empty, taken last first, else
// random() / 2147483647.

#include <cstddef>
#include <cstdint>
#include <vector>

class RandomSource {
  public:
    static constexpr size_t kReserve = 10000;
    static constexpr size_t kTopUpStep = 100;

    RandomSource();
    // Appends up to 100 new preset fractions, never beyond 10,000.
    void TopUp();
    // The last preset fraction (taken off), or a new one when none is left.
    float NextFraction();
    // Queues a preset fraction (tests).
    void PushPreset(float fraction) { presets_.push_back(fraction); }
    size_t PresetCount() const { return presets_.size(); }
    // Drops the preset fractions and seeds random(), so that what follows
    // (top-ups included) repeats for the same seed.
    void Seed(unsigned seed);

  private:
    std::vector<float> presets_;
    double scale_ = 1.0 / 2147483647.0;
};

// Made on first use, kept until exit; installs the dispatcher's top-up.
RandomSource& GetRandomSource();

// The start-up hook (priority 0) that seeds random() with the time.
int32_t RandomSeedHook();
