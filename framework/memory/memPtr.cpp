/*
 * Offers two separate kinds of blocks known by address: locked handle blocks, which go through the
 * memory layer, and temporary blocks, kept in a map of their own under their own mutex. An address
 * from one kind is unknown to the other. Handles filled from data and the OpNew operators are
 * built on the memory layer.
 */
#include "framework/memory/memPtr.h"

#include "framework/memory/OpNew.h"
#include "framework/memory/memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

void* memAllocPtr(uint32_t size) {
    return memAllocLockedPtr(size);
}

int32_t memFreePtr(void* address) {
    return memFreeBlockAtAddress(address);
}

namespace {

std::mutex tempMutex;
std::map<const void*, uint32_t> tempBlocks;

} // namespace

void* TempAllocPtr(uint32_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) return nullptr;
    std::lock_guard guard(tempMutex);
    // The requested size is stored, so a block of size 0 reports 0 just as an unknown address
    // does; TempIsValidPtr tells them apart.
    tempBlocks[block] = size;
    return block;
}

void TempFreePtr(void* address) {
    if (!address) return;
    std::lock_guard guard(tempMutex);
    auto found = tempBlocks.find(address);
    if (found == tempBlocks.end()) return;
    tempBlocks.erase(found);
    std::free(address);
}

uint32_t TempPtrSize(const void* address) {
    std::lock_guard guard(tempMutex);
    auto found = tempBlocks.find(address);
    return found == tempBlocks.end() ? 0 : found->second;
}

bool TempIsValidPtr(const void* address) {
    std::lock_guard guard(tempMutex);
    return tempBlocks.count(address) != 0;
}

int32_t NewHandleFromData(memObject** out, const void* data, uint32_t size) {
    if (!out) return memErrBadHandle;
    *out = nullptr;
    if (!data && size != 0) return memErrBadAddress;
    memObject* handle = memAllocHandle(size);
    if (!handle) return memErrNoMemory;
    // Asking for the address makes the handle allocate its block without locking it, so the caller
    // receives an unlocked handle.
    void* block = memDerefHandle(handle);
    if (!block) {
        memFreeHandle(handle);
        return memErrNoMemory;
    }
    if (size != 0) std::memcpy(block, data, size);
    *out = handle;
    return memErrNone;
}

void* OpNew::operator new(size_t size) noexcept {
    // Without this test the cast would cut the size: 4294967312 would become 16 where size_t has
    // 64 bits.
    if (size > UINT32_MAX) return nullptr;
    void* block = memAllocPtr(static_cast<uint32_t>(size));
    if (block) std::memset(block, 0, size);
    // As the operator is noexcept, a null result makes the new expression yield null and skip the
    // constructor.
    return block;
}

void OpNew::operator delete(void* block) noexcept {
    if (block) memFreePtr(block);
}
