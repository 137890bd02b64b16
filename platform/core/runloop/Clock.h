#pragma once
// The one clock the run loop, the event layer and the framework's time read.
// The real form is the monotonic system clock; the virtual form only moves
// when it is told to (tests, headless runs), so that waiting costs no time.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace plat {

class Clock {
  public:
    using Micros = std::chrono::microseconds;
    virtual ~Clock() = default;
    // Time since the clock's own origin.
    virtual Micros now() const = 0;
    // True for a clock that moves only when advanced.
    virtual bool isVirtual() const = 0;
    // A virtual clock jumps to `when` (never backwards); the real one ignores it.
    virtual void advanceTo(Micros when) = 0;
};

class SteadyClock final : public Clock {
  public:
    SteadyClock() : origin_(std::chrono::steady_clock::now()) {}
    Micros now() const override {
        return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - origin_);
    }
    bool isVirtual() const override { return false; }
    void advanceTo(Micros) override {}

  private:
    std::chrono::steady_clock::time_point origin_;
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(Micros start = Micros{0}) : now_(start.count()) {}
    Micros now() const override { return Micros{now_.load()}; }
    bool isVirtual() const override { return true; }
    void advanceTo(Micros when) override {
        int64_t current = now_.load();
        while (when.count() > current && !now_.compare_exchange_weak(current, when.count())) {
        }
    }
    void advance(Micros by) { now_.fetch_add(by.count()); }

  private:
    std::atomic<int64_t> now_;
};

} // namespace plat
