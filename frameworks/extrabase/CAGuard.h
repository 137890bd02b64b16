#pragma once
// CAGuard: a CAMutex with a condition to wait on. CAConditionGuard adds a
// state number, mCondition, that threads wait for: the render and pull
// threads and the owner of a graph hand work to each other through it.
// Waits are measured in nanoseconds; a change of the condition wakes every
// waiter.

#include "frameworks/extrabase/CAMutex.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>

class CAGuard : public CAMutex {
  public:
    explicit CAGuard(const char* name);
    ~CAGuard() override;

    // Waits for a notice. The caller's hold on the lock is let go while it
    // waits and taken back before it returns (taken for the wait alone
    // when the caller did not hold it).
    virtual void Wait();
    // At most `nanoseconds`; true when the time ran out first.
    virtual bool WaitFor(uint64_t nanoseconds);
    virtual void Notify();
    virtual void NotifyAll();

    // Threads waiting on the guard now.
    int WaiterCount() const { return mWaiters.load(); }

  protected:
    // One wait of the caller that holds the lock; until `deadline` when given.
    bool WaitHeld(const std::chrono::steady_clock::time_point* deadline);

    std::condition_variable mCondVar;
    std::atomic<int> mWaiters{0};
};

class CAConditionGuard : public CAGuard {
  public:
    CAConditionGuard(const char* name, uint32_t condition);

    // Blocks until mCondition equals `value`, then holds the lock; true
    // when this call took it.
    bool LockWhenCondition(uint32_t value);
    // The same, waiting at most `nanoseconds`: true when the condition was
    // met. `outMustUnlock` tells whether the caller now holds a lock this
    // call took; after the time-out the call lets that lock go again.
    bool LockWhenConditionFor(uint32_t value, uint64_t nanoseconds, bool& outMustUnlock);
    // Stores `value`, wakes every waiter and unlocks.
    void UnlockWithCondition(uint32_t value);
    // Stores `value` and wakes every waiter; the caller keeps the lock.
    void SetConditionAndNotifyAll(uint32_t value);

    // Read without waiting to test a state; written under the lock.
    std::atomic<uint32_t> mCondition;
};
