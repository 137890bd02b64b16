/*
 * Tests who owns the bytes behind each kind of PolyBuf: a plain address, a heap block, temporary
 * memory or a handle. The common thread is toHandle, whose last argument says whether the buffer
 * gives up its storage or merely copies from it. The tests follow the storage afterwards through
 * validity, size and lock count. Two more tests cover memory blocks made by operator new and the
 * classic specification of a file.
 */
#include "framework/files/files.h"
#include "framework/memory/PolyBuf.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/tests/files/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class PolyBufTest : public ::testing::Test {
  protected:
    // One test replaces the heap functions; they are reset after each test, even when it ends
    // early on a failed assertion.
    void TearDown() override { memSetHeapFunctions(nullptr, nullptr); }
};

// Takes the length from the handle's size, so a result that is too long or too short fails the
// comparison as well.
std::string bytesOf(memObject* handle) {
    return std::string(static_cast<char*>(memDerefHandle(handle)), memGetHandleSize(handle));
}

TEST_F(PolyBufTest, OpNewObjectsAreZeroFilledMemoryBlocks) {
    struct Record : OpNew {
        int values[16];
    };
    Record* record = new Record;
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(record->values), std::end(record->values),
                            [](int v) { return v == 0; }));
    // The block is known to the memory manager at the record's exact size, so it came from there
    // and not from the ordinary operator new.
    EXPECT_EQ(memGetPtrSize(record), sizeof(Record));
    delete record;
    EXPECT_EQ(memIsValidPtr(record), 0);
    // Deleting a null pointer must stay harmless with the class's own operator delete.
    delete static_cast<Record*>(nullptr);
}

TEST_F(PolyBufTest, AddressBufferCopiesAndNeverFrees) {
    char outside[] = "caller's bytes";
    PolyBuf* buffer = new PolyBufAddr(outside);
    EXPECT_EQ(buffer->address(), outside);
    memObject* copy = nullptr;
    // Even with the take flag set, the bytes are only copied: they belong to the caller, and
    // neither the take nor the delete touches them.
    EXPECT_EQ(buffer->toHandle(&copy, 8, true), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(bytesOf(copy), "caller's");
    EXPECT_STREQ(outside, "caller's bytes");
    delete buffer;
    EXPECT_STREQ(outside, "caller's bytes");
    memFreeHandle(copy);

    PolyBufAddr empty(nullptr);
    // With no address there is nothing to copy, which is reported as a bad handle.
    EXPECT_EQ(empty.toHandle(&copy, 1, false), memErrBadHandle);
    EXPECT_EQ(empty.query(), 0);
}

TEST_F(PolyBufTest, HeapBufferIsZeroFilledAndGivesItselfUp) {
    PolyBuf* buffer = new PolyBufMem(uint32_t(32));
    auto* bytes = static_cast<uint8_t*>(buffer->address());
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + 32, [](uint8_t b) { return b == 0; }));
    std::memcpy(bytes, "heap", 4);
    memObject* copy = nullptr;
    // A heap block isn't a handle, so its bytes are copied into a new one and the block is freed
    // at once. The address turns null, so the later delete doesn't free the block again.
    EXPECT_EQ(buffer->toHandle(&copy, 4, true), 0);
    EXPECT_EQ(bytesOf(copy), "heap");
    EXPECT_EQ(buffer->address(), nullptr); // released by the take
    EXPECT_EQ(memIsValidPtr(bytes), 0);
    delete buffer;
    memFreeHandle(copy);
}

TEST_F(PolyBufTest, LengthsBeyondTheStorageAreRefused) {
    PolyBufMem heap(uint32_t(8));
    PolyBufTempMem temp(uint32_t(8));
    memObject* copy = nullptr;
    // One byte more than the storage holds is an error, not a shortened copy, and the output stays
    // null for all three kinds.
    EXPECT_EQ(heap.toHandle(&copy, 9, false), polyBufErrTooLong);
    EXPECT_EQ(temp.toHandle(&copy, 9, false), polyBufErrTooLong);
    PolyBufMemH handled(memAllocHandle(8));
    EXPECT_EQ(handled.toHandle(&copy, 9, false), polyBufErrTooLong);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(PolyBufTest, HandleBufferLocksOnFirstAddressAndEndsAccess) {
    memObject* handle = memAllocHandle(5);
    std::memcpy(memDerefHandle(handle), "hello", 5);
    PolyBufMemH buffer(handle);
    void* address = buffer.address();
    // The second call returns the same address without another lock, so the count stays 1 and a
    // single endAccess brings it back to 0.
    EXPECT_EQ(buffer.address(), address);
    EXPECT_EQ(memGetLockCount(handle), 1u);
    buffer.endAccess();
    EXPECT_EQ(memGetLockCount(handle), 0u);
}

TEST_F(PolyBufTest, HandleBufferCopyLeavesItsHandleUnlockedAndOwned) {
    memObject* handle = memAllocHandle(5);
    std::memcpy(memDerefHandle(handle), "hello", 5);
    auto* buffer = new PolyBufMemH(handle);
    memObject* copy = nullptr;
    // Without the take flag a new handle receives the first 3 bytes. The lock needed for copying
    // is undone, and the buffer keeps its own handle, which its destructor frees.
    EXPECT_EQ(buffer->toHandle(&copy, 3, false), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, handle);
    EXPECT_EQ(bytesOf(copy), "hel");
    EXPECT_EQ(memGetLockCount(handle), 0u);
    EXPECT_EQ(buffer->handle(), handle);
    memFreeHandle(copy);
    delete buffer; // frees its handle
}

TEST_F(PolyBufTest, HandleBufferTakeHandsOverTheVeryHandle) {
    memObject* handle = memAllocHandle(4);
    std::memcpy(memDerefHandle(handle), "mine", 4);
    auto* buffer = new PolyBufMemH(handle);
    // Locks the handle first, so the check after the take proves that it is handed over unlocked.
    buffer->address();
    memObject* taken = nullptr;
    // A take passes on the handle itself, not a copy. The length 0 doesn't cut it: all four bytes
    // are still there.
    EXPECT_EQ(buffer->toHandle(&taken, 0, true), 0);
    EXPECT_EQ(taken, handle);
    EXPECT_EQ(memGetLockCount(handle), 0u);
    // The buffer no longer owns the handle, so deleting it leaves the contents readable and the
    // handle still to be freed by the test.
    delete buffer;
    EXPECT_EQ(bytesOf(handle), "mine");
    EXPECT_EQ(memFreeHandle(handle), 0);

    PolyBufMemH none(nullptr);
    EXPECT_EQ(none.toHandle(&taken, 0, true), memErrBadHandle);
    // The variable still held the handle from before; the failed call sets it to null.
    EXPECT_EQ(taken, nullptr);
    EXPECT_EQ(none.address(), nullptr);
}

// Refuses only blocks above 4096 bytes, so small allocations still succeed while the heap seems
// too full for a large one.
void* refuseBigBlocks(size_t size) {
    return size > 4096 ? nullptr : std::malloc(size);
}

TEST_F(PolyBufTest, NewFallsBackToTemporaryMemory) {
    PolyBuf* heap = PolyBufNew(64);
    ASSERT_NE(heap, nullptr);
    EXPECT_NE(dynamic_cast<PolyBufMem*>(heap), nullptr);
    delete heap;

    memSetHeapFunctions(refuseBigBlocks, nullptr);
    // The 100000 bytes are refused by the heap, and the buffer falls back to temporary memory,
    // which must be zero-filled too.
    PolyBuf* temp = PolyBufNew(100000);
    ASSERT_NE(temp, nullptr);
    EXPECT_NE(dynamic_cast<PolyBufTempMem*>(temp), nullptr);
    auto* bytes = static_cast<uint8_t*>(temp->address());
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + 100000, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(TempPtrSize(bytes), 100000u);
    delete temp;
    // The address is used only as a key here; size 0 means it is no longer known as a temporary
    // block.
    EXPECT_EQ(TempPtrSize(bytes), 0u);
}

TEST_F(PolyBufTest, ClassicSpecificationOfAFile) {
    TempTree tree;
    std::string path = tree.write("spec.txt", "x");
    plat::ClassicFileSpec classic;
    EXPECT_EQ(GetFileFSSpec(fileSpec(path.c_str(), 0), &classic), 0);
    // The name is a Pascal string, its length in the first byte, and holds only the last part of
    // the path.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(classic.name + 1), classic.name[0]), "spec.txt");
    EXPECT_EQ(GetFileFSSpec(fileSpec(tree.path("missing").c_str(), 0), &classic), fileErrNotFound);
    // An empty specification gives 1, distinct from the code for a file that isn't found.
    EXPECT_EQ(GetFileFSSpec(fileSpec(), &classic), 1);
}

} // namespace
