/*
 * Hands out memory handles and tracks the locked ones, so that a block's address leads back to its
 * handle. A handle enters the map when its lock count leaves 0 and is taken out when the count
 * returns to 0, so the calls that start from an address find locked blocks alone. Methods that
 * touch the map or the error take the mutex, while the private helpers expect it held; the mutex
 * is not recursive, so one locking method must not call another.
 */
#include "framework/memory/memManager.h"

#include "framework/memory/memory.h"

#include <limits>

memManager::~memManager() = default;

int32_t memManager::lastError() {
    std::lock_guard guard(mutex_);
    return lastError_;
}

void memManager::setLastError(int32_t code) {
    std::lock_guard guard(mutex_);
    lastError_ = code;
}

size_t memManager::registeredCount() {
    std::lock_guard guard(mutex_);
    return locked_.size();
}

memObject* memManager::findLocked(const void* address) const {
    if (!address) return nullptr;
    auto found = locked_.find(address);
    return found == locked_.end() ? nullptr : found->second;
}

// Searches by the handle's current address, so it must run while the registered block is still in
// place. Comparing the stored handle spares the entry of another handle at the same address, as
// when two handles borrow one block.
void memManager::unregister(memObject* handle) {
    auto found = locked_.find(handle->address());
    if (found != locked_.end() && found->second == handle) locked_.erase(found);
}

memObject* memManager::allocHandle(uint32_t size) {
    return new (std::nothrow) memObject(size);
}

memObject* memManager::allocHandleFromPtr(void* address, uint32_t size) {
    return new (std::nothrow) memObject(address, size);
}

void* memManager::allocLockedPtr(uint32_t size) {
    memObject* handle = allocHandle(size);
    if (!handle) return nullptr;
    std::lock_guard guard(mutex_);
    void* address = lockLocked(handle);
    // A handle whose block cannot be had is of no use to anyone.
    if (!address) delete handle;
    return address;
}

// The lock operation with the mutex held.
void* memManager::lockLocked(memObject* handle) {
    if (!handle) {
        lastError_ = memErrBadHandle;
        return nullptr;
    }
    // A count at its limit would wrap to 0 and leave a stale registration.
    if (handle->lockCount() == std::numeric_limits<uint16_t>::max()) {
        lastError_ = memErrLocked;
        return nullptr;
    }
    void* address = handle->address();
    if (!address) {
        lastError_ = memErrNoMemory;
        return nullptr;
    }
    // Only the step from 0 to 1 registers the block; further locks find the entry already there.
    if (handle->lockCount() == 0) locked_[address] = handle;
    lastError_ = memErrNone;
    handle->lock();
    return address;
}

void* memManager::lock(memObject* handle) {
    std::lock_guard guard(mutex_);
    return lockLocked(handle);
}

int32_t memManager::unlock(memObject* handle) {
    std::lock_guard guard(mutex_);
    // The count is tested before address() is called, because address() would allocate a block for
    // a handle that has none yet.
    if (!handle || handle->lockCount() == 0 || findLocked(handle->address()) != handle) {
        lastError_ = memErrBadHandle;
        return memErrBadHandle;
    }
    if (handle->unlock() == 0) unregister(handle);
    lastError_ = memErrNone;
    return memErrNone;
}

uint32_t memManager::lockCount(memObject* handle) {
    std::lock_guard guard(mutex_);
    if (!handle) {
        lastError_ = memErrBadHandle;
        return memErrBadHandle;
    }
    lastError_ = memErrNone;
    return handle->lockCount();
}

uint16_t memManager::setLockCount(memObject* handle, uint16_t count) {
    std::lock_guard guard(mutex_);
    if (!handle) {
        lastError_ = memErrBadHandle;
        return 0;
    }
    // Going from 0 to 3, lockLocked obtains the block, registers it and makes the count 1, then
    // the last line stores 3. A change between two non-zero counts leaves the registration alone.
    if (count != 0 && handle->lockCount() == 0) {
        if (!lockLocked(handle)) return 0;
    } else if (count == 0 && handle->lockCount() != 0) {
        unregister(handle);
        handle->setLockCount(0);
    }
    lastError_ = memErrNone;
    return handle->setLockCount(count);
}

void* memManager::deref(memObject* handle) {
    std::lock_guard guard(mutex_);
    if (!handle) {
        lastError_ = memErrBadHandle;
        return nullptr;
    }
    return handle->address();
}

uint32_t memManager::handleSize(memObject* handle) {
    std::lock_guard guard(mutex_);
    if (!handle) {
        lastError_ = memErrBadHandle;
        return 0;
    }
    lastError_ = memErrNone;
    return handle->size();
}

int32_t memManager::setHandleSize(memObject* handle, uint32_t size) {
    std::lock_guard guard(mutex_);
    if (!handle) return lastError_ = memErrBadHandle;
    // Resizing may move the block, which would leave holders of a locked address with a stale
    // pointer.
    if (handle->lockCount() != 0) return lastError_ = memErrLocked;
    if (!handle->resize(size)) return lastError_ = memErrNoMemory;
    return lastError_ = memErrNone;
}

int32_t memManager::exchange(memObject* a, memObject* b) {
    std::lock_guard guard(mutex_);
    if (!a || !b) return lastError_ = memErrBadHandle;
    if (a->lockCount() != 0 || b->lockCount() != 0) return lastError_ = memErrLocked;
    // address() first allocates a missing block on either side. If neither can be had, both are
    // null and compare equal, and the hasBlock test still lets the sizes be swapped.
    if (a != b && (a->address() != b->address() || !a->hasBlock())) a->exchange(*b);
    return lastError_ = memErrNone;
}

int32_t memManager::freeHandle(memObject* handle) {
    std::lock_guard guard(mutex_);
    if (!handle) return lastError_ = memErrBadHandle;
    // Refusing locked handles keeps the map from pointing at a destroyed one.
    if (handle->lockCount() != 0) return lastError_ = memErrLocked;
    delete handle;
    return lastError_ = memErrNone;
}

memObject* memManager::recover(const void* address) {
    std::lock_guard guard(mutex_);
    memObject* handle = findLocked(address);
    if (!handle) lastError_ = memErrBadAddress;
    return handle;
}

uint32_t memManager::ptrSize(const void* address) {
    std::lock_guard guard(mutex_);
    memObject* handle = findLocked(address);
    if (!handle) {
        lastError_ = memErrBadAddress;
        return 0;
    }
    lastError_ = memErrNone;
    return handle->size();
}

void* memManager::setPtrSize(void* address, uint32_t size) {
    std::lock_guard guard(mutex_);
    memObject* handle = findLocked(address);
    if (!handle) {
        lastError_ = memErrBadAddress;
        return nullptr;
    }
    // The block is resized while locked and its lock count stays, so the caller must go on with
    // the returned address. On failure the old address remains usable and registered.
    if (!handle->resize(size)) {
        lastError_ = memErrNoMemory;
        return nullptr;
    }
    void* moved = handle->address();
    // The map is keyed by address, so a moved block needs its entry renewed or later calls with
    // the new address would miss it.
    if (moved != address) {
        locked_.erase(address);
        locked_[moved] = handle;
    }
    return moved;
}

int32_t memManager::freePtr(void* address) {
    std::lock_guard guard(mutex_);
    memObject* handle = findLocked(address);
    if (!handle) return lastError_ = memErrBadAddress;
    if (handle->unlock() == 0) {
        // unregister reads the address from the handle, so it has to come before the delete. A
        // block locked twice survives the first call with a count of 1.
        unregister(handle);
        delete handle;
    }
    return lastError_ = memErrNone;
}
