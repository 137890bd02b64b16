#include "documents/pages/PageHandles.h"

#include "framework/global/globals.h"
#include "framework/graphics/ports.h"

namespace Pictorion {

memObject* CopyOfHandle(memObject* handle) {
    memObject* copy = nullptr;
    return handle && CopyHandle(&copy, handle) == 0 ? copy : nullptr;
}

void DisposeLockedPort(uint16_t port) {
    while (dcUnlockPort(port) == 0) {
    }
    dcDisposePort(port);
}

} // namespace Pictorion
