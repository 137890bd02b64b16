/*
 * Finds resources through a lookup installed from above and turns bitmap resources into decoded,
 * locked data. LoadBitmapResource owns the handle until it succeeds and frees it on each failure.
 */
#include "framework/global/globals.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <atomic>

namespace {

std::atomic<ResourceHandleSource> gSource{nullptr};

} // namespace

ResourceHandleSource SetResourceHandleSource(ResourceHandleSource source) {
    return gSource.exchange(source);
}

memObject* LoadResourceHandle(uint32_t type, uint16_t id) {
    // One load serves both the test and the call, so a source removed in between cannot turn the
    // call into one through null.
    ResourceHandleSource source = gSource.load();
    return source ? source(type, id) : nullptr;
}

void* LoadBitmapResource(uint16_t id) {
    memObject* h = LoadResourceHandle(kBitmapResourceType, id);
    if (!h) return nullptr;
    if (DecompressImageHandle(h, 0) != 0) {
        memFreeHandle(h);
        return nullptr;
    }
    // The caller receives the data pointer but not the handle, so DisposeBitmapData has to release
    // the block from that pointer alone.
    void* data = memLockHandle(h);
    if (!data) memFreeHandle(h);
    return data;
}

void DisposeBitmapData(void* data) {
    if (data) memFreePtr(data);
}
