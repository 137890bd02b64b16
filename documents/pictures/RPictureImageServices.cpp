/*
 * Puts the picture records' own functions behind the driver's bitmap image services, two by
 * passing the call on and decoding by checking its arguments and drawing from the locked record.
 */
#include "documents/pictures/RPictureImageServices.h"

#include "documents/pictures/PictureGeometry.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/pictures/PictureSurfaces.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"

namespace Pictorion {

int32_t RPictureImageServices::CopyBitmapHandle(memObject* bitmap, memObject** first,
                                                memObject** second, bool plain) {
    // Without the leading :: the name would find this method, which would call itself without end.
    return ::CopyBitmapHandle(bitmap, first, second, plain);
}

int32_t RPictureImageServices::DecodeImageRecord(memObject* record, uint16_t port,
                                                 const dcRect& r) {
    // A null record counts as size 0, so the header test below refuses it too.
    const uint32_t size = record ? memGetHandleSize(record) : 0;
    if (size < bmHeaderSize || !port || !dcPortAt(port)) return kBitmapBadArgument;
    const void* bytes = memLockHandle(record);
    // The empty source means the whole picture; a port needs no result record.
    const int32_t status = pictures::decodeToPort(bytes, size, port, r, dcRect{}, nullptr);
    memUnlockHandle(record);
    return status;
}

std::shared_ptr<const dcImage> RPictureImageServices::CreateCGImageFromPort(uint16_t port) {
    return ::CreateCGImageFromPort(port);
}

RBitmapImageServices* InstallPictureImageServices() {
    static RPictureImageServices services;
    return SetBitmapImageServices(&services);
}

} // namespace Pictorion
