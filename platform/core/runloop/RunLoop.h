#pragma once
// The main thread's run loop: timers in named modes, input sources polled on
// every turn, and a wait that another thread can cut short with wakeUp().
//
// A timer added to kCommonModes fires in every mode marked common (the
// default mode and any mode added with addCommonMode). With a virtual clock
// the loop never sleeps: a wait jumps the clock to the next thing due.

#include "platform/core/runloop/Clock.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

inline const std::string kDefaultMode = "default";
inline const std::string kCommonModes = "common";

class RunLoop;

class RunLoopTimer {
  public:
    using Callback = std::function<void(RunLoopTimer&)>;
    // Fires first at `firstFire` (clock time), then every `interval` (none:
    // once). A fire that is late by several intervals fires once.
    RunLoopTimer(Clock::Micros firstFire, Clock::Micros interval, Callback callback)
        : nextFire_(firstFire), interval_(interval), callback_(std::move(callback)) {}
    // Stops the timer for good; it leaves its run loop on the next turn.
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    Clock::Micros nextFire() const { return nextFire_; }
    Clock::Micros interval() const { return interval_; }

  private:
    friend class RunLoop;
    Clock::Micros nextFire_;
    Clock::Micros interval_;
    Callback callback_;
    bool valid_ = true;
    bool firing_ = false;
};

// Input that the loop polls on every turn (the display's events, scripted
// input). poll() moves what is ready to its destination.
class RunLoopSource {
  public:
    virtual ~RunLoopSource() = default;
    // Takes in whatever input is ready; true when there was some.
    virtual bool poll() = 0;
    // When the source knows the clock time of its next input (scripted input).
    virtual std::optional<Clock::Micros> nextReadyTime() const { return std::nullopt; }
    // Sources with a wait of their own (the display's event wait) block here
    // for at most `maxWait`; false means the source cannot wait and the loop
    // waits on its own.
    virtual bool blockingWait(Clock::Micros /*maxWait*/) { return false; }
    // Cuts a blockingWait short; any thread.
    virtual void wake() {}
};

class RunLoop {
  public:
    enum class Result { Stopped, TimedOut };
    static constexpr Clock::Micros kForever = Clock::Micros::max();

    explicit RunLoop(std::shared_ptr<Clock> clock);

    // The main thread's loop, over the steady clock unless replaced.
    static RunLoop& main();
    // Starts the main loop afresh over `clock` (tests, headless runs): its
    // timers and added common modes are dropped; its sources stay, and so
    // does the loop itself, so references to main() remain valid.
    static void resetMain(std::shared_ptr<Clock> clock);

    Clock& clock() const { return *clock_; }
    Clock::Micros now() const { return clock_->now(); }

    void addTimer(std::shared_ptr<RunLoopTimer> timer, const std::string& mode);
    void removeTimer(const std::shared_ptr<RunLoopTimer>& timer);
    void addCommonMode(const std::string& mode);
    size_t timerCount() const { return timers_.size(); }

    void addSource(RunLoopSource* source);
    void removeSource(RunLoopSource* source);

    // Runs turns in `mode` until `done` answers true or the clock reaches
    // `deadline` (kForever: no time-out). Each turn fires the due timers,
    // polls the sources, then asks `done`.
    Result runUntil(const std::string& mode, Clock::Micros deadline,
                    const std::function<bool()>& done);

    // Cuts the current wait short. Any thread.
    void wakeUp();

  private:
    bool timerInMode(const std::string& timerMode, const std::string& mode) const;
    void fireDueTimers(const std::string& mode);
    Clock::Micros nextWake(const std::string& mode, Clock::Micros deadline) const;
    void wait(Clock::Micros until);

    struct Entry {
        std::shared_ptr<RunLoopTimer> timer;
        std::string mode;
    };
    std::shared_ptr<Clock> clock_;
    std::vector<Entry> timers_;
    std::set<std::string> commonModes_{kDefaultMode};
    std::vector<RunLoopSource*> sources_;
    mutable std::mutex sourcesLock_; // guards sources_ against wakeUp()

    std::mutex wakeLock_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;
};

} // namespace plat
