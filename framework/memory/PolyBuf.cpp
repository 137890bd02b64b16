/*
 * Gives differently stored blocks of memory one set of rules for access, hand-over and freeing.
 * Each owning class frees its storage in release and then clears its pointer, so a repeated
 * release, or a destructor running after giveUp, finds nothing left to free. PolyBufNew picks the
 * storage for new buffers.
 */
#include "framework/memory/PolyBuf.h"

#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstring>

PolyBuf::~PolyBuf() = default;

void PolyBuf::release() {}

int32_t PolyBuf::toHandle(memObject**, uint32_t, bool) {
    return 1;
}

int32_t PolyBufAddr::toHandle(memObject** out, uint32_t length, bool take) {
    if (!address_) return memErrBadHandle;
    // Where the storage's size is known, never read past it.
    uint32_t size = 0;
    if (storageSize(size) && length > size) return polyBufErrTooLong;
    int32_t result = NewHandleFromData(out, address_, length);
    // The storage goes only after the copy succeeded; on an error the buffer still has its data.
    if (result == 0 && take) release();
    return result;
}

PolyBufMem::PolyBufMem(uint32_t size) {
    address_ = memAllocPtr(size);
    if (address_) std::memset(address_, 0, size);
}

PolyBufMem::~PolyBufMem() {
    // Called in each owning class, since in the base destructor the virtual call would reach only
    // the empty PolyBuf::release.
    release();
}

void PolyBufMem::release() {
    endAccess();
    if (address_) memFreePtr(address_);
    address_ = nullptr;
}

bool PolyBufMem::storageSize(uint32_t& size) const {
    size = memGetPtrSize(address_);
    return memIsValidPtr(address_) != 0;
}

PolyBufTempMem::PolyBufTempMem(uint32_t size) {
    address_ = TempAllocPtr(size);
    if (address_) std::memset(address_, 0, size);
}

PolyBufTempMem::~PolyBufTempMem() {
    release();
}

void PolyBufTempMem::release() {
    if (address_) TempFreePtr(address_);
    address_ = nullptr;
}

bool PolyBufTempMem::storageSize(uint32_t& size) const {
    size = TempPtrSize(address_);
    return TempIsValidPtr(address_);
}

PolyBufMemH::~PolyBufMemH() {
    release();
}

void* PolyBufMemH::address() {
    if (!handle_) return nullptr;
    // The lock is taken once and remembered, so repeated calls need only one endAccess.
    if (!locked_) locked_ = memLockHandle(handle_);
    return locked_;
}

void PolyBufMemH::endAccess() {
    if (handle_ && locked_) memUnlockHandle(handle_);
    locked_ = nullptr;
}

void PolyBufMemH::giveUp() {
    // Unlocked first, so the handle's next owner does not receive it still locked.
    endAccess();
    handle_ = nullptr;
}

void PolyBufMemH::release() {
    endAccess();
    if (handle_) memFreeHandle(handle_);
    handle_ = nullptr;
}

int32_t PolyBufMemH::toHandle(memObject** out, uint32_t length, bool take) {
    if (!out) return memErrBadHandle;
    *out = nullptr;
    if (!handle_) return memErrBadHandle;
    // The handle itself changes owner, at its full size; length applies only to a copy.
    if (take) {
        *out = handle_;
        giveUp();
        return 0;
    }
    if (length > memGetHandleSize(handle_)) return polyBufErrTooLong;
    void* data = memLockHandle(handle_);
    if (!data) return memGetLastError();
    int32_t result = NewHandleFromData(out, data, length);
    memUnlockHandle(handle_);
    return result;
}

PolyBuf* PolyBufNew(uint32_t size) {
    PolyBufMem* heap = new PolyBufMem(size);
    // OpNew's operator new answers null instead of throwing, so this test is needed.
    if (!heap) return nullptr;
    if (heap->address()) return heap;
    delete heap;
    // This block may be missing too, so callers must check address().
    return new PolyBufTempMem(size);
}
