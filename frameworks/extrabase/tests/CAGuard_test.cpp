/*
 * Checks the ownership rules of the mutex and the guards, then their waits across threads. Taking
 * calls tell whether this very call took the lock, and whoever is told so must unlock, which is
 * what makes nested use work. Tests with a waiter start it with std::async, hold back until the
 * guard counts it as waiting, and then set the condition or notify, so that a wait in progress is
 * what gets tested.
 */
#include "frameworks/extrabase/CAGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Guard timeouts are given in nanoseconds: 30 * 1000000 is 30 ms, and 20000 * 1000000 is 20 s.
constexpr uint64_t kNanosPerMilli = 1000000;

// Waits (with a deadline) until `n` threads wait on the guard.
bool waitForWaiters(const CAGuard& guard, int n) {
    // The deadline turns a thread that never reaches its wait into a failed assertion instead of
    // an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (guard.WaiterCount() < n)
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

TEST(CAMutex, OnlyTheLockThatTookItUnlocks) {
    CAMutex mutex("CAMutexTest::mMutex");
    EXPECT_STREQ(mutex.GetName(), "CAMutexTest::mMutex");
    // True means this call took the mutex. The owner's second Lock gives false and adds no level,
    // so the single Unlock further down frees it after two Lock calls.
    EXPECT_TRUE(mutex.Lock());
    EXPECT_FALSE(mutex.Lock()); // the owner again
    {
        // This Locker finds the mutex already held, so the end of its scope must leave it held.
        CAMutex::Locker inner(mutex);
    }
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());

    // Another thread cannot take it, and its Unlock does nothing.
    std::thread([&] {
        bool took = true;
        EXPECT_FALSE(mutex.Try(took));
        EXPECT_FALSE(took);
        mutex.Unlock();
    }).join();
    EXPECT_TRUE(mutex.IsOwnedByCurrentThread());

    // Try returns whether the caller now holds the mutex, and the flag whether this call took it.
    // The flag starts as true so that the false below must have been written by the call.
    bool took = true;
    EXPECT_TRUE(mutex.Try(took)); // held already
    EXPECT_FALSE(took);
    mutex.Unlock();
    EXPECT_TRUE(mutex.IsFree());
    // A thread other than the first owner takes the mutex once it is free, and has to unlock it
    // itself because ownership belongs to the thread.
    std::thread([&] {
        bool tookThere = false;
        EXPECT_TRUE(mutex.Try(tookThere));
        EXPECT_TRUE(tookThere);
        mutex.Unlock();
    }).join();
    EXPECT_TRUE(mutex.IsFree());
}

TEST(CAConditionGuard, AWaitForAConditionTimesOutWithoutTheLock) {
    CAConditionGuard guard("Test::mGuard", 0);
    bool mustUnlock = true;
    const auto start = std::chrono::steady_clock::now();
    // The condition is 0 and nobody sets 1, so the full 30 ms pass. The flag started as true and
    // must come back false, or the caller would unlock what it does not hold.
    EXPECT_FALSE(guard.LockWhenConditionFor(1, 30 * kNanosPerMilli, mustUnlock));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_FALSE(mustUnlock);
    EXPECT_TRUE(guard.IsFree());

    // Met at once: this call took the lock, so the caller unlocks.
    EXPECT_TRUE(guard.LockWhenConditionFor(0, 30 * kNanosPerMilli, mustUnlock));
    EXPECT_TRUE(mustUnlock);
    EXPECT_TRUE(guard.IsOwnedByCurrentThread());
    // Nested: met, but the lock is the outer call's.
    EXPECT_TRUE(guard.LockWhenConditionFor(0, 30 * kNanosPerMilli, mustUnlock));
    EXPECT_FALSE(mustUnlock);
    // Nested and timed out: the outer hold stays.
    EXPECT_FALSE(guard.LockWhenConditionFor(5, kNanosPerMilli, mustUnlock));
    EXPECT_FALSE(mustUnlock);
    EXPECT_TRUE(guard.IsOwnedByCurrentThread());
    guard.Unlock();
}

TEST(CAConditionGuard, AConditionSetWhileWaitingEndsTheWaitWithTheLock) {
    CAConditionGuard guard("Test::mGuard", 0);
    auto waiter = std::async(std::launch::async, [&] {
        bool mustUnlock = false;
        const bool met = guard.LockWhenConditionFor(2, 20000 * kNanosPerMilli, mustUnlock);
        const bool held = guard.IsOwnedByCurrentThread();
        if (mustUnlock) guard.Unlock();
        return met && mustUnlock && held;
    });
    // Without this the condition could reach 2 before the waiter had begun, and no wait would be
    // interrupted.
    ASSERT_TRUE(waitForWaiters(guard, 1));
    guard.UnlockWithCondition(1); // not yet what it waits for
    guard.UnlockWithCondition(2);
    EXPECT_TRUE(waiter.get());
    EXPECT_EQ(guard.mCondition.load(), 2u);
}

TEST(CAConditionGuard, OneUnlockWithConditionWakesEveryWaiter) {
    CAConditionGuard guard("Test::mGuard", 0);
    std::vector<std::future<bool>> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.push_back(std::async(std::launch::async, [&] {
            const bool took = guard.LockWhenCondition(1);
            // Read while the lock is held, before the Unlock that lets the next waiter through.
            const bool met = guard.mCondition.load() == 1;
            if (took) guard.Unlock();
            return took && met;
        }));
    ASSERT_TRUE(waitForWaiters(guard, 3));
    guard.Lock();
    guard.UnlockWithCondition(1);
    for (auto& waiter : waiters) {
        // If the one call woke a single waiter, the others would still be waiting here, and the
        // time limit reports it.
        ASSERT_EQ(waiter.wait_for(20s), std::future_status::ready);
        EXPECT_TRUE(waiter.get());
    }
}

TEST(CAConditionGuard, SettingTheConditionKeepsTheCallersLock) {
    CAConditionGuard guard("Test::mGuard", 0);
    auto waiter = std::async(std::launch::async, [&] {
        const bool took = guard.LockWhenCondition(3);
        if (took) guard.Unlock();
        return took;
    });
    ASSERT_TRUE(waitForWaiters(guard, 1));
    EXPECT_TRUE(guard.Lock());
    guard.SetConditionAndNotifyAll(3);
    EXPECT_TRUE(guard.IsOwnedByCurrentThread());
    // The waiter needs the lock to go on.
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    guard.Unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(CAGuard, AWaitForANoticeTimesOut) {
    CAGuard guard("Test::mGuard");
    // True means the time ran out; a notice that arrives in time gives false, as the end of this
    // test shows.
    EXPECT_TRUE(guard.WaitFor(kNanosPerMilli));
    EXPECT_TRUE(guard.IsFree());
    auto waiter = std::async(std::launch::async, [&] { return guard.WaitFor(20000 * kNanosPerMilli); });
    ASSERT_TRUE(waitForWaiters(guard, 1));
    guard.Lock();
    guard.Notify();
    guard.Unlock();
    EXPECT_FALSE(waiter.get());
}

} // namespace
