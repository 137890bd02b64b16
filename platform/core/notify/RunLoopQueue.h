#pragma once
// Work handed to a run loop from any thread: post() queues a function and
// wakes the loop, which runs the queued functions in order on its next turn.
// The queue is a source of the loop from construction to destruction; the
// owner stops every thread that posts before destroying it.
//
// While real-time input is in flight (holdVirtualClock), a loop over a
// virtual clock is kept from jumping ahead to its next timer, so that time
// moves only when a test advances it.

#include "platform/core/runloop/RunLoop.h"

#include <deque>
#include <functional>
#include <mutex>

namespace plat {

class RunLoopQueue final : public RunLoopSource {
  public:
    explicit RunLoopQueue(RunLoop& loop);
    ~RunLoopQueue() override;
    RunLoopQueue(const RunLoopQueue&) = delete;
    RunLoopQueue& operator=(const RunLoopQueue&) = delete;

    // Any thread.
    void post(std::function<void()> work);
    void holdVirtualClock(bool hold);
    // Drops queued work not yet run (main thread).
    void clear();

    RunLoop& loop() const { return loop_; }

    bool poll() override;
    std::optional<Clock::Micros> nextReadyTime() const override;

  private:
    RunLoop& loop_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> work_;
    bool hold_ = false;
};

} // namespace plat
