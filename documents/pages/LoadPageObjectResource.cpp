/*
 * Picks the archive to ask for a resource and evens out the result, so that after a failed read
 * the caller holds no handle and a size of 0.
 */
#include "documents/pages/LoadPageObjectResource.h"

#include "archive/objects/RQVKFile.h"
#include "documents/pages/RPageObject.h"
#include "framework/memory/memory.h"

namespace Pictorion {

int32_t LoadPageObjectResource(const RPageObject* object, int16_t id, uint32_t type,
                               memObject** outHandle, uint32_t* outSize) {
    // Cleared before the arguments are tested, so a null object also leaves a null handle.
    if (outHandle) *outHandle = nullptr;
    if (!object || !outHandle) return -1;
    uint32_t size = 0;
    int32_t status = -1;
    if (RQVKFile* own = object->GetOwnArchive())
        status = own->ReadResource(uint16_t(id), type, outHandle, &size);
    else if (RPageObjectOwner* owner = object->GetOwner())
        status = owner->ReadResource(id, type, outHandle, &size);
    // A failing read may still have delivered a handle.
    if (status != 0 && *outHandle) {
        memFreeHandle(*outHandle);
        *outHandle = nullptr;
    }
    if (outSize) *outSize = status == 0 ? size : 0;
    return status;
}

} // namespace Pictorion
