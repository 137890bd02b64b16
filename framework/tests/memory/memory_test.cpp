/*
 * Tests a heap whose blocks are reached through handles. A handle starts without a block and gets
 * one on first use. Locking registers the block's address with the manager, so that
 * memRecoverHandle can lead back from address to handle, and the last unlock takes the
 * registration away. The fixture initialises the library before a test and resets the heap
 * functions after it, so a test may install the refusing functions below. Failures are checked
 * twice where it matters, by the result and by the last error.
 */
#include "framework/memory/memManager.h"
#include "framework/memory/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

class MemoryTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a manager that did
    // not start.
    void SetUp() override { ASSERT_EQ(memInit(), 0); }
    // Runs even when a test stops early at an ASSERT, so refusing functions installed there do not
    // stay on for the next test.
    void TearDown() override { memSetHeapFunctions(nullptr, nullptr); }
};

// With refuseRealloc, drives the out-of-memory paths without using up real memory.
void* refuseMalloc(size_t) {
    return nullptr;
}
void* refuseRealloc(void*, size_t) {
    return nullptr;
}

TEST_F(MemoryTest, VersionIsTenHundredOne) {
    EXPECT_EQ(memGetVersion(), 10100u);
}

TEST_F(MemoryTest, FirstLockAllocatesAndRegistersOnce) {
    memObject* h = memAllocHandle(32);
    EXPECT_FALSE(h->hasBlock());
    // The manager is shared, so the test compares with the count found here and does not expect
    // zero.
    const size_t before = memGetManager().registeredCount();
    void* first = memLockHandle(h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(memGetLastError(), 0);
    // A second lock gives the same address and only raises the count: two locks, one registration.
    EXPECT_EQ(memLockHandle(h), first);
    EXPECT_EQ(memGetManager().registeredCount(), before + 1);
    EXPECT_EQ(memGetLockCount(h), 2u);
    EXPECT_EQ(memRecoverHandle(first), h);

    EXPECT_EQ(memUnlockHandle(h), 0);
    // One of the two locks is left, so the address still leads to the handle. The next unlock goes
    // from 1 to 0 and drops it.
    EXPECT_EQ(memRecoverHandle(first), h);
    EXPECT_EQ(memUnlockHandle(h), 0);
    EXPECT_EQ(memRecoverHandle(first), nullptr);
    EXPECT_EQ(memGetLastError(), memErrBadAddress);
    EXPECT_EQ(memGetManager().registeredCount(), before);
    EXPECT_EQ(memFreeHandle(h), 0);
}

TEST_F(MemoryTest, UnlockingAnUnlockedHandleChangesNothing) {
    memObject* h = memAllocHandle(8);
    EXPECT_EQ(memUnlockHandle(h), memErrBadHandle);
    EXPECT_EQ(memGetLastError(), memErrBadHandle);
    // The count stays at 0 and does not wrap round below it.
    EXPECT_EQ(memGetLockCount(h), 0u);
    EXPECT_EQ(memFreeHandle(h), 0);
}

TEST_F(MemoryTest, NullHandleCodes) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Results that are
        // pointers are turned into 1 or 0 to fit the one result type.
        int32_t (*call)();
        int32_t result;
        int32_t error;
    };
    // Result and last error stand apart because they differ by call: the lock count answers the
    // error code itself, while the size answers 0 and leaves the code to memGetLastError.
    const Case cases[] = {
        {"unlock", [] { return memUnlockHandle(nullptr); }, memErrBadHandle, memErrBadHandle},
        {"lock count", [] { return int32_t(memGetLockCount(nullptr)); }, memErrBadHandle,
         memErrBadHandle},
        {"set lock count", [] { return int32_t(memSetLockCount(nullptr, 2)); }, 0, memErrBadHandle},
        {"size", [] { return int32_t(memGetHandleSize(nullptr)); }, 0, memErrBadHandle},
        {"set size", [] { return memSetHandleSize(nullptr, 4); }, memErrBadHandle, memErrBadHandle},
        {"free", [] { return memFreeHandle(nullptr); }, memErrBadHandle, memErrBadHandle},
        {"exchange", [] { return memExchangeHandles(nullptr, nullptr); }, memErrBadHandle,
         memErrBadHandle},
        {"lock", [] { return memLockHandle(nullptr) ? 1 : 0; }, 0, memErrBadHandle},
        {"deref", [] { return memDerefHandle(nullptr) ? 1 : 0; }, 0, memErrBadHandle},
        {"ptr size of NULL", [] { return int32_t(memGetPtrSize(nullptr)); }, 0, memErrBadAddress},
        {"set ptr size of NULL", [] { return memSetPtrSize(nullptr, 4) ? 1 : 0; }, 0,
         memErrBadAddress},
        {"free ptr of NULL", [] { return memFreeBlockAtAddress(nullptr); }, memErrBadAddress,
         memErrBadAddress},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so a code left by the case before cannot pass for this one's.
        memGetManager().setLastError(0);
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(memGetLastError(), c.error) << c.name;
    }
}

TEST_F(MemoryTest, SetLockCountLocksAndUnlocksWholly) {
    memObject* h = memAllocHandle(16);
    EXPECT_EQ(memSetLockCount(h, 3), 3);
    // Gives the address without adding a lock: the count below is still 3.
    void* address = memDerefHandle(h);
    EXPECT_EQ(memRecoverHandle(address), h);
    EXPECT_EQ(memGetLockCount(h), 3u);
    // Going from 3 to 0 in one step drops the registration just as three unlocks would.
    EXPECT_EQ(memSetLockCount(h, 0), 0);
    EXPECT_EQ(memRecoverHandle(address), nullptr);
    EXPECT_EQ(memGetLastError(), memErrBadAddress);
    EXPECT_EQ(memFreeHandle(h), 0);
}

TEST_F(MemoryTest, LockedHandlesRefuseFreeResizeAndExchange) {
    memObject* a = memAllocHandle(16);
    memObject* b = memAllocHandle(16);
    void* address = memLockHandle(a);
    EXPECT_EQ(memFreeHandle(a), memErrLocked);
    EXPECT_EQ(memSetHandleSize(a, 64), memErrLocked);
    // The refused resize leaves both the size and the address as they were.
    EXPECT_EQ(memGetHandleSize(a), 16u);
    EXPECT_EQ(memDerefHandle(a), address);
    EXPECT_EQ(memExchangeHandles(a, b), memErrLocked);
    // The second one alone locked is refused just the same.
    memUnlockHandle(a);
    memLockHandle(b);
    EXPECT_EQ(memExchangeHandles(a, b), memErrLocked);
    EXPECT_EQ(memGetLastError(), memErrLocked);
    memUnlockHandle(b);
    // Both counts are back at 0 here, which freeing needs.
    EXPECT_EQ(memFreeHandle(a), 0);
    EXPECT_EQ(memFreeHandle(b), 0);
}

TEST_F(MemoryTest, ExchangeSwapsBlocksAndKeepsLockCounts) {
    memObject* a = memAllocHandle(4);
    memObject* b = memAllocHandle(10);
    std::memcpy(memDerefHandle(a), "abcd", 4);
    std::memcpy(memDerefHandle(b), "0123456789", 10);
    // Kept to show that the blocks themselves change hands: after the exchange b answers this same
    // address, so no bytes were copied between them.
    void* blockA = memDerefHandle(a);
    EXPECT_EQ(memExchangeHandles(a, b), 0);
    EXPECT_EQ(memGetHandleSize(a), 10u);
    EXPECT_EQ(memGetHandleSize(b), 4u);
    EXPECT_EQ(memDerefHandle(b), blockA);
    EXPECT_EQ(std::memcmp(memDerefHandle(a), "0123456789", 10), 0);
    // Exchanging a handle with itself succeeds and leaves its 10 bytes alone.
    EXPECT_EQ(memExchangeHandles(a, a), 0);
    EXPECT_EQ(memGetHandleSize(a), 10u);
    memFreeHandle(a);
    memFreeHandle(b);
}

TEST_F(MemoryTest, ResizingABorrowedHandleCopiesAndLeavesTheOutsideBlock) {
    char outside[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    memObject* h = memAllocHandleFromPtr(outside, sizeof outside);
    EXPECT_TRUE(h->borrowed());
    EXPECT_EQ(memDerefHandle(h), outside);
    // Even shrinking from 8 to 4 bytes gives the handle a block of its own, since the outside
    // array is not its to resize. From then on it is no longer borrowed.
    EXPECT_EQ(memSetHandleSize(h, 4), 0);
    EXPECT_FALSE(h->borrowed());
    char* own = static_cast<char*>(memDerefHandle(h));
    EXPECT_NE(own, outside);
    EXPECT_EQ(std::memcmp(own, "abcd", 4), 0);
    // A write to the new block must not show in the outside array, which proves that the two are
    // separate.
    own[0] = 'X';
    EXPECT_EQ(std::memcmp(outside, "abcdefgh", 8), 0);
    EXPECT_EQ(memFreeHandle(h), 0);
    EXPECT_EQ(outside[0], 'a');
}

TEST_F(MemoryTest, NullOutsideBlockGivesAnOrdinaryHandle) {
    memObject* h = memAllocHandleFromPtr(nullptr, 12);
    EXPECT_FALSE(h->borrowed());
    EXPECT_NE(memDerefHandle(h), nullptr);
    EXPECT_EQ(memGetHandleSize(h), 12u);
    memFreeHandle(h);
}

TEST_F(MemoryTest, FailedResizeKeepsTheOldBlockAndSize) {
    memObject* h = memAllocHandle(8);
    // Seven letters and the terminating zero fill the 8 bytes exactly, so the string comparison
    // below stays inside the block.
    std::memcpy(memDerefHandle(h), "keepme!", 8);
    // The block has to exist before the refusing functions go in, or there would be nothing to
    // keep.
    void* before = memDerefHandle(h);
    memSetHeapFunctions(refuseMalloc, refuseRealloc);
    EXPECT_EQ(memSetHandleSize(h, 1 << 20), memErrNoMemory);
    EXPECT_EQ(memGetHandleSize(h), 8u);
    EXPECT_EQ(memDerefHandle(h), before);
    EXPECT_STREQ(static_cast<char*>(memDerefHandle(h)), "keepme!");

    char outside[4] = {1, 2, 3, 4};
    memObject* borrowed = memAllocHandleFromPtr(outside, 4);
    // A borrowed handle needs a new block even for 2 bytes, so this fails too and the handle stays
    // borrowed at 4.
    EXPECT_EQ(memSetHandleSize(borrowed, 2), memErrNoMemory);
    EXPECT_TRUE(borrowed->borrowed());
    EXPECT_EQ(memGetHandleSize(borrowed), 4u);
    memSetHeapFunctions(nullptr, nullptr);
    memFreeHandle(h);
    memFreeHandle(borrowed);
}

TEST_F(MemoryTest, NoBlockMeansNoAddress) {
    memSetHeapFunctions(refuseMalloc, refuseRealloc);
    // The handle itself can still be made while the heap refuses; just its block is missing. The
    // failed lock must not raise the count, or the free at the end would be refused as locked.
    memObject* h = memAllocHandle(8);
    EXPECT_EQ(memLockHandle(h), nullptr);
    EXPECT_EQ(memGetLockCount(h), 0u);
    EXPECT_EQ(memIsValidHandle(h), 0);
    EXPECT_EQ(memAllocLockedPtr(8), nullptr);
    memSetHeapFunctions(nullptr, nullptr);
    EXPECT_EQ(memFreeHandle(h), 0);
}

TEST_F(MemoryTest, PointerSizeOnlyForTheStartOfALockedBlock) {
    char* p = static_cast<char*>(memAllocLockedPtr(100));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memGetPtrSize(p), 100u);
    EXPECT_EQ(memIsValidPtr(p), 1);
    // Inside the block: not registered; the size query answers 0, never the
    // code.
    EXPECT_EQ(memGetPtrSize(p + 1), 0u);
    EXPECT_EQ(memGetLastError(), memErrBadAddress);
    EXPECT_EQ(memIsValidPtr(p + 1), 0);
    // The address is enough to let go of the block; the test never holds the handle.
    EXPECT_EQ(memFreeBlockAtAddress(p), 0);
}

TEST_F(MemoryTest, SetPtrSizeMovesTheRegistration) {
    char* p = static_cast<char*>(memAllocLockedPtr(16));
    std::memcpy(p, "0123456789abcdef", 16);
    memObject* h = memRecoverHandle(p);
    // Growing from 16 bytes to 1048576 will probably move the block but need not, so the old
    // address is checked only when the new one differs.
    char* q = static_cast<char*>(memSetPtrSize(p, 1 << 20));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(memRecoverHandle(q), h);
    if (q != p) {
        EXPECT_EQ(memRecoverHandle(p), nullptr);
    }
    EXPECT_EQ(std::memcmp(q, "0123456789abcdef", 16), 0);
    EXPECT_EQ(memGetPtrSize(q), 1u << 20);
    EXPECT_EQ(memSetPtrSize(q + 1, 4), nullptr);
    EXPECT_EQ(memGetLastError(), memErrBadAddress);
    EXPECT_EQ(memFreeBlockAtAddress(q), 0);
}

TEST_F(MemoryTest, FreeingByAddressRemovesOneLock) {
    memObject* h = memAllocHandle(8);
    void* p = memLockHandle(h);
    memLockHandle(h);
    // Takes the count from 2 to 1, so the address stays registered. The second call removes the
    // last lock and the registration with it.
    EXPECT_EQ(memFreeBlockAtAddress(p), 0);
    EXPECT_EQ(memRecoverHandle(p), h);
    EXPECT_EQ(memGetLockCount(h), 1u);
    EXPECT_EQ(memFreeBlockAtAddress(p), 0);
    EXPECT_EQ(memRecoverHandle(p), nullptr);
    int local = 0;
    // The address of a local variable was never registered, so it is refused with the code for a
    // bad address.
    EXPECT_EQ(memFreeBlockAtAddress(&local), memErrBadAddress);
}

TEST_F(MemoryTest, SystemHandleCopy) {
    memObject* empty = memAllocHandle(0);
    // A handle of size 0 has nothing to copy and answers null.
    EXPECT_EQ(empty->makeSystemHandle(), nullptr);
    memObject* h = memAllocHandle(3);
    std::memcpy(memDerefHandle(h), "xyz", 3);
    memSystemHandle* copy = h->makeSystemHandle();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->bytes, (std::vector<uint8_t>{'x', 'y', 'z'}));
    // The handle keeps hold of the copy it made, and disposing of it clears that pointer, so the
    // copy is not read after that.
    EXPECT_EQ(h->systemHandle(), copy);
    h->disposeSystemHandle();
    EXPECT_EQ(h->systemHandle(), nullptr);
    memFreeHandle(h);
    memFreeHandle(empty);
}

TEST_F(MemoryTest, ThreadsLockAndUnlockSafely) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Eight threads do 2000 rounds each, 16000 in all, on the one shared manager. An ASSERT
        // that fails in here ends only its own thread's lambda. kRounds needs no capture, being a
        // constant.
        threads.emplace_back([] {
            for (int i = 0; i < kRounds; ++i) {
                void* p = memAllocLockedPtr(32);
                ASSERT_EQ(memRecoverHandle(p)->size(), 32u);
                ASSERT_EQ(memFreeBlockAtAddress(p), 0);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
}

TEST_F(MemoryTest, ShutdownForgetsRegistrations) {
    void* p = memAllocLockedPtr(8);
    // Fetched before the shutdown, because the address leads nowhere afterwards. The lock from
    // memAllocLockedPtr is set to 0 at the end, since a locked handle refuses to be freed.
    memObject* h = memRecoverHandle(p);
    memShutdown();
    EXPECT_EQ(memRecoverHandle(p), nullptr);
    // The handle itself lives on.
    h->setLockCount(0);
    EXPECT_EQ(memFreeHandle(h), 0);
}

} // namespace
