/*
 * Copies a handle's data or a C string into new memory-layer blocks that the caller owns.
 */
#include "framework/global/globals.h"

#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstring>

int32_t CopyHandle(memObject** out, memObject* handle) {
    if (!out) return 1;
    *out = nullptr;
    if (!handle) return 1;
    const uint32_t size = memGetHandleSize(handle);
    const void* data = size ? memDerefHandle(handle) : nullptr;
    // The fallback code keeps a failed dereference from being reported as 0, which would mean
    // success.
    if (size && !data) return memGetLastError() ? memGetLastError() : memErrNoMemory;
    // An empty handle is copied from this dummy byte, so the source pointer is never null even
    // though the size is 0.
    static const char kEmpty = 0;
    return NewHandleFromData(out, data ? data : &kEmpty, size);
}

char* strCopy(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    // The size with its terminator must fit 32 bits; a length of 4,294,967,295 would wrap to a
    // block of 0 bytes.
    if (length >= UINT32_MAX) return nullptr;
    char* copy = static_cast<char*>(memAllocPtr(uint32_t(length + 1)));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}
