/*
 * Hands functions from any thread to the loop's thread through one locked deque, which post()
 * fills and poll() empties on the loop's next turn.
 */
#include "platform/core/notify/RunLoopQueue.h"

namespace plat {

RunLoopQueue::RunLoopQueue(RunLoop& loop) : loop_(loop) { loop_.addSource(this); }

RunLoopQueue::~RunLoopQueue() { loop_.removeSource(this); }

void RunLoopQueue::post(std::function<void()> work) {
    {
        std::lock_guard guard(mutex_);
        work_.push_back(std::move(work));
    }
    loop_.wakeUp();
}

void RunLoopQueue::holdVirtualClock(bool hold) {
    {
        std::lock_guard guard(mutex_);
        hold_ = hold;
    }
    loop_.wakeUp();
}

void RunLoopQueue::clear() {
    std::lock_guard guard(mutex_);
    work_.clear();
}

bool RunLoopQueue::poll() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard guard(mutex_);
        // Taking the whole deque lets the functions run unlocked, so one of them may call post()
        // without deadlock; what it posts waits for the next poll().
        ready.swap(work_);
    }
    for (auto& work : ready)
        work();
    return !ready.empty();
}

std::optional<Clock::Micros> RunLoopQueue::nextReadyTime() const {
    std::lock_guard guard(mutex_);
    if (!work_.empty() || (hold_ && loop_.clock().isVirtual())) return loop_.now();
    return std::nullopt;
}

} // namespace plat
