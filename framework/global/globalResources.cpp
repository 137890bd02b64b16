#include "framework/global/globals.h"

#include "archive/resArchive.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

memObject* LoadResourceHandle(uint32_t type, uint16_t id) {
    resObject found = resFind(type, id, nullptr);
    if (found.index == 0) return nullptr;
    memObject* data = resLoad(found, false);
    if (!data || data == resBadData) return nullptr;
    memObject* detached = resDetachData(found, nullptr);
    return detached == resBadData ? nullptr : detached;
}

void* LoadBitmapResource(uint16_t id) {
    memObject* h = LoadResourceHandle(kBitmapResourceType, id);
    if (!h) return nullptr;
    if (DecompressImageHandle(h, 0) != 0) {
        memFreeHandle(h);
        return nullptr;
    }
    void* data = memLockHandle(h);
    if (!data) memFreeHandle(h);
    return data;
}

void DisposeBitmapData(void* data) {
    if (data) memFreePtr(data);
}
