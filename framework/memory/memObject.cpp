/*
 * Keeps one block per handle, obtained from replaceable heap functions when its address is first
 * asked for. The borrowed flag travels with the block and decides whether the destructor frees it.
 * There is no locking in the handle itself; only the two heap function pointers are atomic.
 */
#include "framework/memory/memObject.h"

#include "framework/memory/memory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void* systemMalloc(size_t size) {
    return std::malloc(size);
}
void* systemRealloc(void* block, size_t size) {
    return std::realloc(block, size);
}

std::atomic<memMallocFn> heapMalloc{&systemMalloc};
std::atomic<memReallocFn> heapRealloc{&systemRealloc};

// A block is never of size 0, so that every allocated handle has an address
// of its own to be found by.
size_t blockBytes(uint32_t size) {
    return size == 0 ? 1 : size;
}

} // namespace

// Blocks are released with std::free, so a replacement must return memory that std::free accepts.
void memSetHeapFunctions(memMallocFn mallocFn, memReallocFn reallocFn) {
    heapMalloc = mallocFn ? mallocFn : &systemMalloc;
    heapRealloc = reallocFn ? reallocFn : &systemRealloc;
}

memBaseObject::~memBaseObject() = default;

void* memBaseObject::address() {
    return block_;
}

uint16_t memBaseObject::unlock() {
    if (lockCount_ != 0) --lockCount_;
    return lockCount_;
}

uint16_t memBaseObject::setLockCount(uint16_t count) {
    lockCount_ = count;
    return count;
}

memSystemHandle* memBaseObject::makeSystemHandle() {
    if (size() == 0) return nullptr;
    // The old copy goes first, so a failure below leaves no outdated copy behind.
    disposeSystemHandle();
    const void* data = address();
    if (!data) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    try {
        auto copy = std::make_unique<memSystemHandle>();
        copy->bytes.assign(bytes, bytes + size());
        systemCopy_ = std::move(copy);
    } catch (const std::bad_alloc&) {
        // No room for the copy: none is kept.
        return nullptr;
    }
    return systemCopy_.get();
}

void memBaseObject::disposeSystemHandle() {
    systemCopy_.reset();
}

int memBaseObject::systemError() const {
    return errno;
}

memObject::memObject(uint32_t size) {
    size_ = size;
}

memObject::memObject(void* block, uint32_t size) {
    size_ = size;
    block_ = block;
    borrowed_ = block != nullptr;
}

memObject::~memObject() {
    if (!borrowed_) std::free(block_);
}

// Lock counts are not swapped, so both handles should be unlocked; the manager checks this before
// calling.
int memObject::exchange(memBaseObject& other) {
    auto* peer = dynamic_cast<memObject*>(&other);
    if (!peer) return 1;
    std::swap(block_, peer->block_);
    std::swap(size_, peer->size_);
    std::swap(systemCopy_, peer->systemCopy_);
    std::swap(borrowed_, peer->borrowed_);
    return 0;
}

void* memObject::address() {
    // A failed allocation leaves block_ null, and the next call tries again.
    if (!block_ && !borrowed_) block_ = heapMalloc.load()(blockBytes(size_));
    return block_;
}

bool memObject::resize(uint32_t newSize) {
    if (borrowed_) {
        void* own = heapMalloc.load()(blockBytes(newSize));
        if (!own) return false;
        // Only the bytes common to both sizes are copied: from 10 to 4 copies 4, from 10 to 20
        // copies 10 and leaves the rest unset. The outside block is not freed.
        std::memcpy(own, block_, newSize < size_ ? newSize : size_);
        block_ = own;
        size_ = newSize;
        borrowed_ = false;
        return true;
    }
    if (block_) {
        // The result goes to a separate variable because a failed realloc leaves the old block
        // alive, and block_ must still own it. With no block yet, only the size changes and
        // address() allocates by it later.
        void* moved = heapRealloc.load()(block_, blockBytes(newSize));
        if (!moved) return false;
        block_ = moved;
    }
    size_ = newSize;
    return true;
}
