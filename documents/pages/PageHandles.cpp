/*
 * Copies memory handles, writes them to picture files and disposes of ports, with failure reported
 * as a null copy or an error status.
 */
#include "documents/pages/PageHandles.h"

#include "documents/file/RPcnFile.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"

namespace Pictorion {

memObject* CopyOfHandle(memObject* handle) {
    memObject* copy = nullptr;
    return handle && CopyHandle(&copy, handle) == 0 ? copy : nullptr;
}

int32_t WriteHandleWithHeader(RPcnFile& file, int16_t id, uint32_t type, const dcRect& r,
                              int32_t value, memObject* data, bool keepEntry) {
    const void* bytes = memLockHandle(data);
    if (!bytes) return memGetLastError();
    const int32_t status =
        file.WriteResourceWithHeader(id, type, r, value, bytes, memGetHandleSize(data), keepEntry);
    memUnlockHandle(data);
    return status;
}

void DisposeLockedPort(uint16_t port) {
    // A port can be locked more than once, so unlocking repeats until a call returns something
    // other than 0.
    while (dcUnlockPort(port) == 0) {
    }
    dcDisposePort(port);
}

} // namespace Pictorion
