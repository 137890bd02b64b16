/*
 * Stores, removes, draws and makes thumbnails for art library items, an item and its companion
 * sharing one id under different resource types. A write asks GetCompanionResourceType which
 * companion the type may have, while a removal looks for both kinds. Handles passed in stay the
 * caller's. Bitmaps are drawn from a decoded copy, so drawing leaves the stored record as it was.
 */
#include "documents/files/LibraryItems.h"

#include "documents/files/FileMediaServices.h"
#include "documents/files/FileTypes.h"
#include "documents/pictures/PictureGeometry.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/core/Status.h"

#include <memory>

namespace Pictorion {

namespace {

constexpr uint16_t kModeCopy = 0;
constexpr uint16_t kModeTransparent = 8;
// The fewest bytes a record must have before its width and height are read.
constexpr uint32_t kBitmapHeader = 8;

// Lets a unique_ptr own a memory handle, so the early returns in the drawing code free the decoded
// copy.
struct HandleDeleter {
    void operator()(memObject* h) const { memFreeHandle(h); }
};
using Handle = std::unique_ptr<memObject, HandleDeleter>;

int32_t writeHandle(RQVKFile& library, uint32_t type, uint16_t id, memObject* h) {
    const void* bytes = memLockHandle(h);
    // The status is kept, not returned at once, so that the handle is unlocked after a failed
    // write too.
    const int32_t status = library.WriteResource(id, type, bytes, memGetHandleSize(h));
    memUnlockHandle(h);
    return status;
}

// A copy of the record, decoded to plain 32-bit rows when it is an image
// record or compressed.
Handle plainBitmap(memObject* data, uint32_t size) {
    const uint32_t held = memGetHandleSize(data);
    // A stated size larger than the handle is cut to what it holds, so the copy does not read past
    // its end; a smaller one is kept.
    if (size > held) size = held;
    if (size < kBitmapHeader) return nullptr;
    memObject* copy = nullptr;
    const void* bytes = memLockHandle(data);
    NewHandleFromData(&copy, bytes, size);
    memUnlockHandle(data);
    Handle plain(copy);
    if (!plain || DecompressImageHandle(plain.get(), 32) != kDecompressImageDone) return nullptr;
    return plain;
}

// Reads a number stored high byte first, whatever the machine's own order: the bytes 0x01 0x40
// give 320.
int16_t big16(const uint8_t* p) {
    return int16_t(p[0] << 8 | p[1]);
}

int32_t drawBitmap(memObject* data, uint32_t size, int16_t mode, const dcRect& port) {
    Handle plain = plainBitmap(data, size);
    if (!plain) return kDecompressImageFailed;
    const auto* record = static_cast<const uint8_t*>(memLockHandle(plain.get()));
    const int16_t width = big16(record);
    const int16_t height = big16(record + 2);
    int32_t status = 0;
    if (mode == kLibraryDrawStretch) {
        status = dcDrawBitmapInRect(record, port, kModeTransparent, 0);
    } else if (mode == kLibraryDrawNatural) {
        // In a port 200 wide, a bitmap 80 wide starts (200 - 80) / 2 = 60 from the left edge. One
        // 300 wide starts at the edge itself, since half the negative difference would push it out
        // to the left.
        const int16_t x = int16_t(port.left + (width < port.right - port.left
                                                   ? (port.right - port.left - width) / 2
                                                   : 0));
        const int16_t y = int16_t(port.top + (height < port.bottom - port.top
                                                  ? (port.bottom - port.top - height) / 2
                                                  : 0));
        status = dcDrawBitmap(record, x, y, kModeCopy);
    } else {
        // Scaled to fit with its proportions kept, then centred.
        dcRect placed{0, 0, width, height};
        // Only the width and height of the scaled rectangle are used, so its position does not
        // matter. If a 200 x 100 bitmap becomes 100 x 50 for a 100 x 100 port, dx is 0 and dy is
        // 25.
        ScaleRectToFit(&placed, port, false);
        const int16_t dx = int16_t((port.right - port.left - (placed.right - placed.left)) / 2);
        const int16_t dy = int16_t((port.bottom - port.top - (placed.bottom - placed.top)) / 2);
        const dcRect centred{int16_t(port.left + dx), int16_t(port.top + dy),
                             int16_t(port.left + dx + placed.right - placed.left),
                             int16_t(port.top + dy + placed.bottom - placed.top)};
        status = dcDrawBitmapInRect(record, centred, kModeCopy, 0);
    }
    memUnlockHandle(plain.get());
    return status;
}

} // namespace

int32_t WriteLibraryItem(RQVKFile& library, uint32_t type, uint16_t id, const void* data,
                         uint32_t size, memObject* thumbnail, memObject* text) {
    // Null data is accepted with a size of 0, for an item without bytes.
    if (!data && size > 0) return plat::kStatusParam;
    // The data goes in first, so when the companion fails its status is returned with the data
    // already written.
    if (int32_t status = library.WriteResource(id, type, data, size)) return status;
    const uint32_t companion = GetCompanionResourceType(type);
    // A handle that does not suit the type is ignored: a text given with a bitmap is not stored.
    memObject* given = companion == kContentThumbnail       ? thumbnail
                       : companion == kContentTextCompanion ? text
                                                            : nullptr;
    return given ? writeHandle(library, companion, id, given) : 0;
}

int32_t RemoveLibraryItem(RQVKFile& library, uint32_t type, uint16_t id) {
    if (int32_t status = library.RemoveResource(id, type)) return status;
    // The item's type is not consulted here. A failed size query counts as no such companion and
    // is skipped, whereas a failed removal returns before the archive is updated.
    for (uint32_t companion : {kContentThumbnail, kContentTextCompanion}) {
        uint32_t size = 0;
        if (library.GetResourceSize(id, companion, &size) != 0) continue;
        if (int32_t status = library.RemoveResource(id, companion)) return status;
    }
    return resUpdateArchive(library.Archive());
}

memObject* MakeLibraryThumbnail(uint32_t type, uint16_t port, const dcRect& source,
                                uint32_t* outSize) {
    const dcRect target{0, 0, kLibraryThumbnailSide, kLibraryThumbnailSide};
    switch (type) {
    case kContentFrames:
    case kContentMoveableBitmap:
    case kContentFlash:
    case kContentBitmap:
        return CompressPortToJPEG(port, source, target, outSize, 0, 32);
    case kContentSound: {
        resObject picture = resFind(kContentBitmap, kSoundThumbnailId, nullptr);
        if (!resIsValid(picture)) return nullptr;
        memObject* loaded = resLoad(picture, true);
        if (!loaded || loaded == resBadData) return nullptr;
        memObject* copy = nullptr;
        // The loaded data belongs to the resource, so it is copied before being released and the
        // caller gets a handle of its own.
        NewHandleFromData(&copy, memDerefHandle(loaded), memGetHandleSize(loaded));
        resReleaseData(picture, true);
        if (copy && outSize) *outSize = memGetHandleSize(copy);
        return copy;
    }
    default:
        return nullptr;
    }
}

int32_t DrawLibraryItem(memObject* data, uint32_t size, uint32_t type, const dcRect& r,
                        int32_t frame, int16_t mode) {
    dcRect port{};
    if (int32_t status = dcGetPortRect(&port)) return status;
    // Erasing comes before the data is tested, so a missing item leaves an empty port and not the
    // previous picture.
    dcEraseRect(port);
    if (!data) return plat::kStatusParam;
    switch (type) {
    case kContentBitmap:
    case kContentMoveableBitmap:
        // Bitmaps are placed in the whole port and ignore r and frame; the animations below use
        // both and ignore the mode.
        return drawBitmap(data, size, mode, port);
    case kContentFlash:
    case kContentFrames: {
        const uint32_t held = memGetHandleSize(data);
        // The size passed is the smaller of the stated and the held one, and the handle stays
        // locked while the frame is drawn.
        GetFileMediaServices().DrawAnimationFrame(type, memLockHandle(data),
                                                  size < held ? size : held, frame, r);
        memUnlockHandle(data);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace Pictorion
