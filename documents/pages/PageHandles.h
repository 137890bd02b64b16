#pragma once
// The page objects' handling of the memory handles they hold. A handle that
// another holder has locked (an undo record keeping it) is that holder's to
// free, so an object lets go of it without freeing it.

#include "framework/graphics/rects.h"
#include "framework/memory/memory.h"

#include <cstdint>

namespace Pictorion {

class RPcnFile;

// Frees the handle unless it is locked, and forgets it either way.
inline void DropHandle(memObject*& handle) {
    if (handle) memFreeHandle(handle);
    handle = nullptr;
}

// Takes back the holder's own lock first.
inline void UnlockAndDropHandle(memObject*& handle) {
    if (handle) memUnlockHandle(handle);
    DropHandle(handle);
}

// A copy of the handle's data in a new handle; null for none or no memory.
memObject* CopyOfHandle(memObject* handle);

// The handle's bytes written under an entry of a picture file (the
// handle locked meanwhile); the write's status.
int32_t WriteHandleWithHeader(RPcnFile& file, int16_t id, uint32_t type, const dcRect& r,
                              int32_t value, memObject* data, bool keepEntry);

// Takes every lock off a port and disposes of it.
void DisposeLockedPort(uint16_t port);

} // namespace Pictorion
