/*
 * Drives timers and sources in turns: runUntil() fires what is due, polls each source, asks done,
 * and then either jumps a virtual clock or waits in real time until nextWake(). Timers and modes
 * have no lock and belong to the loop's own thread. wakeUp() may come from other threads, so
 * woken_ is kept under wakeLock_; the flag remembers a wake that arrives while the loop is not
 * waiting, and the next wait uses it up.
 */
#include "platform/core/runloop/RunLoop.h"

#include <algorithm>

namespace plat {

namespace {
// Never destroyed at exit: threads that outlive main (a mail program's
// reaper, say) may still wake the main loop while the process ends.
std::unique_ptr<RunLoop>& mainSlot() {
    static auto* loop = new std::unique_ptr<RunLoop>;
    return *loop;
}
} // namespace

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

RunLoop& RunLoop::main() {
    auto& slot = mainSlot();
    if (!slot) slot = std::make_unique<RunLoop>(std::make_shared<SteadyClock>());
    return *slot;
}

void RunLoop::resetMain(std::shared_ptr<Clock> clock) {
    auto& slot = mainSlot();
    if (!slot) {
        slot = std::make_unique<RunLoop>(std::move(clock));
        return;
    }
    // The loop stays where it is, so that what holds it keeps a live loop.
    RunLoop& loop = *slot;
    loop.clock_ = std::move(clock);
    loop.timers_.clear();
    loop.commonModes_ = {kDefaultMode};
    // Other threads may be in wakeUp() at this moment. An old wake is dropped with the rest of the
    // old state.
    std::lock_guard lock(loop.wakeLock_);
    loop.woken_ = false;
}

void RunLoop::addTimer(std::shared_ptr<RunLoopTimer> timer, const std::string& mode) {
    if (!timer) return;
    // Only the same pair of timer and mode is a duplicate; one timer may be entered under several
    // modes.
    for (const Entry& e : timers_)
        if (e.timer == timer && e.mode == mode) return;
    timers_.push_back({std::move(timer), mode});
}

void RunLoop::removeTimer(const std::shared_ptr<RunLoopTimer>& timer) {
    std::erase_if(timers_, [&](const Entry& e) { return e.timer == timer; });
}

void RunLoop::addCommonMode(const std::string& mode) {
    commonModes_.insert(mode);
}

void RunLoop::addSource(RunLoopSource* source) {
    std::lock_guard lock(sourcesLock_);
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void RunLoop::removeSource(RunLoopSource* source) {
    std::lock_guard lock(sourcesLock_);
    std::erase(sources_, source);
}

bool RunLoop::timerInMode(const std::string& timerMode, const std::string& mode) const {
    if (timerMode == mode) return true;
    return timerMode == kCommonModes && commonModes_.count(mode) != 0;
}

void RunLoop::fireDueTimers(const std::string& mode) {
    std::erase_if(timers_, [](const Entry& e) { return !e.timer->isValid(); });
    // Callbacks may add or remove timers: work on a snapshot.
    std::vector<std::shared_ptr<RunLoopTimer>> due;
    const Clock::Micros now = clock_->now();
    // firing_ keeps a timer from being entered again when its own callback runs the loop.
    for (const Entry& e : timers_)
        if (timerInMode(e.mode, mode) && e.timer->nextFire_ <= now && !e.timer->firing_)
            due.push_back(e.timer);
    for (auto& timer : due) {
        // A callback earlier in this batch may have invalidated the timer.
        if (!timer->valid_) continue;
        // A late timer fires once and is re-armed from now.
        if (timer->interval_.count() > 0) {
            // With interval 10 and a fire due at 10, a turn at 12 sets the next to 20 and so keeps
            // the rhythm. A turn at 35 finds 20 already past and sets 45.
            timer->nextFire_ += timer->interval_;
            if (timer->nextFire_ <= now) timer->nextFire_ = now + timer->interval_;
        } else {
            // Done before the callback, so a one-shot timer already reads as invalid while it
            // runs.
            timer->valid_ = false;
        }
        timer->firing_ = true;
        timer->callback_(*timer);
        timer->firing_ = false;
    }
}

Clock::Micros RunLoop::nextWake(const std::string& mode, Clock::Micros deadline) const {
    Clock::Micros next = deadline;
    // A timer that is firing cannot fire again in a nested run, so its time must not keep that run
    // awake.
    for (const Entry& e : timers_)
        if (e.timer->isValid() && !e.timer->firing_ && timerInMode(e.mode, mode))
            next = std::min(next, e.timer->nextFire_);
    for (RunLoopSource* s : sources_)
        if (auto t = s->nextReadyTime()) next = std::min(next, *t);
    return next;
}

RunLoop::Result RunLoop::runUntil(const std::string& mode, Clock::Micros deadline,
                                  const std::function<bool()>& done) {
    for (;;) {
        fireDueTimers(mode);
        // poll() may run work that adds a source and reallocates the vector; an index and a fresh
        // size survive that, iterators would not.
        for (size_t i = 0; i < sources_.size(); ++i)
            sources_[i]->poll();
        // Asked before the deadline is checked, so even a deadline already past gets one full
        // turn.
        if (done && done()) return Result::Stopped;
        const Clock::Micros now = clock_->now();
        if (now >= deadline) return Result::TimedOut;
        const Clock::Micros until = nextWake(mode, deadline);
        if (clock_->isVirtual()) {
            {
                // A pending wake earns another turn before the clock moves, so work posted after
                // the polling still runs at the present time.
                std::lock_guard lock(wakeLock_);
                if (woken_) {
                    woken_ = false;
                    continue;
                }
            }
            // Nothing can ever become due: waiting would last for ever.
            if (until == kForever) return Result::TimedOut;
            // With the clock at 0, a single timer at 10 s and a deadline of 30 s, this jumps to 10
            // s, the next turn fires the timer, and the next jump ends the run at 30 s.
            clock_->advanceTo(until);
            continue;
        }
        wait(until);
    }
}

void RunLoop::wait(Clock::Micros until) {
    const Clock::Micros now = clock_->now();
    Clock::Micros span = until > now ? until - now : Clock::Micros{0};
    {
        std::lock_guard lock(wakeLock_);
        if (woken_) {
            woken_ = false;
            return;
        }
    }
    // The first source able to block does the waiting for the whole loop. wakeLock_ is not held
    // meanwhile, so wakeUp() can set the flag and reach that source's wake().
    for (RunLoopSource* s : sources_) {
        if (s->blockingWait(span)) {
            std::lock_guard lock(wakeLock_);
            woken_ = false;
            return;
        }
    }
    std::unique_lock lock(wakeLock_);
    // The longest span would overflow when wait_for() adds it to the present time, so an endless
    // wait takes the untimed form.
    if (until == kForever) {
        wakeSignal_.wait(lock, [&] { return woken_; });
    } else {
        wakeSignal_.wait_for(lock, span, [&] { return woken_; });
    }
    woken_ = false;
}

void RunLoop::wakeUp() {
    {
        // Setting the flag under the lock closes the gap between a waiter's test of it and its
        // sleep, where the signal would be lost.
        std::lock_guard lock(wakeLock_);
        woken_ = true;
    }
    wakeSignal_.notify_all();
    // Held while the sources are called, so none can be removed halfway through; a wake() that
    // adds or removes a source would deadlock.
    std::lock_guard lock(sourcesLock_);
    for (RunLoopSource* s : sources_)
        s->wake();
}

} // namespace plat
