/*
 * Builds waiting on top of the owner-tracking lock. The public waits take the lock if needed, go
 * through WaitHeld, and release only what they took. The condition calls repeat such waits until
 * mCondition has the wanted value.
 */
#include "frameworks/extrabase/CAGuard.h"

#include <chrono>

CAGuard::CAGuard(const char* name) : CAMutex(name) {}

CAGuard::~CAGuard() = default;

bool CAGuard::WaitHeld(const std::chrono::steady_clock::time_point* deadline) {
    // Adopts the mutex the caller already locked; release() below leaves it locked on return.
    std::unique_lock held(mMutex, std::adopt_lock);
    // The wait unlocks the mutex, so this thread must not appear as owner meanwhile.
    mOwner = std::thread::id();
    ++mWaiters;
    bool timedOut = false;
    if (deadline)
        timedOut = mCondVar.wait_until(held, *deadline) == std::cv_status::timeout;
    else
        mCondVar.wait(held);
    --mWaiters;
    mOwner = std::this_thread::get_id();
    held.release();
    return timedOut;
}

void CAGuard::Wait() {
    const bool took = Lock();
    WaitHeld(nullptr);
    if (took) Unlock();
}

bool CAGuard::WaitFor(uint64_t nanoseconds) {
    const bool took = Lock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(nanoseconds);
    const bool timedOut = WaitHeld(&deadline);
    if (took) Unlock();
    return timedOut;
}

void CAGuard::Notify() {
    mCondVar.notify_one();
}

void CAGuard::NotifyAll() {
    mCondVar.notify_all();
}

CAConditionGuard::CAConditionGuard(const char* name, uint32_t condition)
    : CAGuard(name), mCondition(condition) {}

bool CAConditionGuard::LockWhenCondition(uint32_t value) {
    const bool took = Lock();
    // A wake-up may be spurious, or the value may have changed again, so it is retested under the
    // lock.
    while (mCondition.load() != value)
        WaitHeld(nullptr);
    return took;
}

bool CAConditionGuard::LockWhenConditionFor(uint32_t value, uint64_t nanoseconds,
                                            bool& outMustUnlock) {
    // Fixed once, so early wake-ups do not extend the limit: of 10 ms, a wake-up at 4 leaves 6.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(nanoseconds);
    const bool took = Lock();
    while (mCondition.load() != value) {
        if (WaitHeld(&deadline) && mCondition.load() != value) {
            if (took) Unlock();
            outMustUnlock = false;
            return false;
        }
    }
    outMustUnlock = took;
    return true;
}

void CAConditionGuard::UnlockWithCondition(uint32_t value) {
    // The answer is ignored because the lock is given up either way, including one held since
    // LockWhenCondition.
    Lock();
    mCondition = value;
    NotifyAll();
    Unlock();
}

void CAConditionGuard::SetConditionAndNotifyAll(uint32_t value) {
    const bool took = Lock();
    mCondition = value;
    NotifyAll();
    if (took) Unlock();
}
