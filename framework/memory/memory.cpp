/*
 * Holds the single manager and passes the layer's plain functions on to it. The manager is created
 * by memInit or by whichever call needs it first, and memShutdown deletes it. The global mutex
 * guards only the pointer; the work itself runs under the manager's own mutex.
 */
#include "framework/memory/memory.h"

#include "framework/memory/memManager.h"

#include <mutex>
#include <new>

namespace {

std::mutex globalMutex;
memManager* globalManager = nullptr;

} // namespace

// The reference is used after the mutex is released, so no other call may still be running when
// memShutdown deletes the manager.
memManager& memGetManager() {
    std::lock_guard guard(globalMutex);
    if (!globalManager) globalManager = new memManager();
    return *globalManager;
}

int32_t memInit() {
    std::lock_guard guard(globalMutex);
    // Reports a failed allocation as an error code, where memGetManager would throw. Repeated
    // calls keep the existing manager.
    if (!globalManager) globalManager = new (std::nothrow) memManager();
    return globalManager ? memErrNone : memErrNoMemory;
}

// Handles outlive the manager, but their registrations do not: a later call starts a new manager
// that recognises no earlier block address.
void memShutdown() {
    std::lock_guard guard(globalMutex);
    delete globalManager;
    globalManager = nullptr;
}

uint32_t memGetVersion() {
    memGetManager();
    return memLayerVersion;
}

int32_t memGetLastError() {
    return memGetManager().lastError();
}

memObject* memAllocHandle(uint32_t size) {
    return memGetManager().allocHandle(size);
}

memObject* memAllocHandleFromPtr(void* address, uint32_t size) {
    return memGetManager().allocHandleFromPtr(address, size);
}

void* memAllocLockedPtr(uint32_t size) {
    return memGetManager().allocLockedPtr(size);
}

void* memLockHandle(memObject* handle) {
    return memGetManager().lock(handle);
}

void* memLockAndGetPtr(memObject* handle) {
    return memGetManager().lock(handle);
}

int32_t memUnlockHandle(memObject* handle) {
    return memGetManager().unlock(handle);
}

uint32_t memGetLockCount(memObject* handle) {
    return memGetManager().lockCount(handle);
}

uint16_t memSetLockCount(memObject* handle, uint16_t count) {
    return memGetManager().setLockCount(handle, count);
}

void* memDerefHandle(memObject* handle) {
    return memGetManager().deref(handle);
}

int memIsValidHandle(memObject* handle) {
    // Obtains the block if there is none yet, so the answer is 1 when an address can be had. The
    // handle is read, so a non-null pointer must refer to a living one.
    return memGetManager().deref(handle) ? 1 : 0;
}

uint32_t memGetHandleSize(memObject* handle) {
    return memGetManager().handleSize(handle);
}

int32_t memSetHandleSize(memObject* handle, uint32_t size) {
    return memGetManager().setHandleSize(handle, size);
}

int32_t memExchangeHandles(memObject* a, memObject* b) {
    return memGetManager().exchange(a, b);
}

int32_t memFreeHandle(memObject* handle) {
    return memGetManager().freeHandle(handle);
}

memObject* memRecoverHandle(const void* address) {
    return memGetManager().recover(address);
}

int memIsValidPtr(const void* address) {
    // Only the exact start address of a locked block matches; an address inside the block gives 0
    // and sets memErrBadAddress.
    return memGetManager().recover(address) ? 1 : 0;
}

uint32_t memGetPtrSize(const void* address) {
    return memGetManager().ptrSize(address);
}

void* memSetPtrSize(void* address, uint32_t size) {
    return memGetManager().setPtrSize(address, size);
}

int32_t memHoldMemory() {
    return 0;
}

int32_t memUnholdMemory() {
    return 0;
}

int32_t memFreeBlockAtAddress(void* address) {
    return memGetManager().freePtr(address);
}
