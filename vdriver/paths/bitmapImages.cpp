/*
 * Splits, decodes and copies bitmaps through a replaceable service object, with the built-in one
 * used when none is installed. CopyBitmapHandle checks each size against the handle before it
 * reads or copies further. DecodeImageRecord draws from a private copy into a port, and
 * CreateCGImageFromPort takes a snapshot of a port's pixels.
 */
#include "vdriver/paths/bitmapImages.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/gfx/Surface.h"

#include <cstring>
#include <utility>

namespace Pictorion {

namespace {

RBitmapImageServices gBuiltIn;
RBitmapImageServices* gInstalled = nullptr;

// Transparent transfer: what the record leaves out keeps the port's pixel.
constexpr uint16_t kTransparentMode = 8;

memObject* handleOf(const uint8_t* bytes, uint32_t size) {
    memObject* h = nullptr;
    return NewHandleFromData(&h, bytes, size) == 0 ? h : nullptr;
}

void freeHandle(memObject** h) {
    if (h && *h) {
        memFreeHandle(*h);
        *h = nullptr;
    }
}

} // namespace

RBitmapImageServices* SetBitmapImageServices(RBitmapImageServices* services) {
    // After the swap the parameter holds the previous services, which is what is returned.
    std::swap(gInstalled, services);
    return services;
}

RBitmapImageServices& GetBitmapImageServices() {
    return gInstalled ? *gInstalled : gBuiltIn;
}

int32_t RBitmapImageServices::CopyBitmapHandle(memObject* bitmap, memObject** first,
                                               memObject** second, bool plain) {
    // Both outputs are cleared first, so each early error return leaves them null.
    if (first) *first = nullptr;
    if (second) *second = nullptr;
    if (!first && !second) return kBitmapBadArgument;
    const uint32_t size = bitmap ? memGetHandleSize(bitmap) : 0;
    const uint8_t* bytes =
        size >= bmHeaderSize ? static_cast<const uint8_t*>(memDerefHandle(bitmap)) : nullptr;
    if (!bytes) return kBitmapBadArgument;

    if (plain) {
        if (first && !(*first = handleOf(bytes, size))) return kBitmapNoMemory;
        return 0;
    }
    // Packed records keep their sizes in the 24 bytes after the start.
    const bool packed = bmCompression(bmReadHeader(bytes).format) != bmCompressNone;
    // The size fields must lie within the handle before bmGetDataSize is asked to work from them.
    if (packed && size < bmComponentDataOffset) return kBitmapUnusable;
    const uint32_t own = bmGetDataSize(bytes);
    if (own < bmHeaderSize || own > size) return kBitmapUnusable;
    if (first) {
        *first = handleOf(bytes, own);
        if (!*first) return kBitmapNoMemory;
        uint8_t* copy = static_cast<uint8_t*>(memDerefHandle(*first));
        // The copy ends where the record's own data ends, so its flag must no longer announce an
        // appended record. The test below reads the flag from the source, which keeps it.
        bmWrite16(copy + 6, uint16_t(bmRead16(copy + 6) & ~kBitmapAppendedFlag));
    }
    // The appended record: tag, length, then exactly that many bytes.
    const bool appended = bmReadHeader(bytes).format & kBitmapAppendedFlag;
    // The check above ensures own <= size, so the subtraction cannot wrap. A missing or malformed
    // appended record is not an error: *second stays null and the result is 0.
    if (!second || !appended || size - own < 8 || bmRead32(bytes + own) != kAppendedTag) return 0;
    const uint32_t length = bmRead32(bytes + own + 4);
    // For a handle of 1000 bytes with 600 of its own, the tag is at 600, the length at 604 and the
    // data at 608, so the length may be at most 392.
    if (length < bmHeaderSize || length > size - own - 8) return 0;
    *second = handleOf(bytes + own + 8, length);
    if (!*second) {
        // The first copy is given up too, so a failure leaves no half result for the caller to
        // free.
        freeHandle(first);
        return kBitmapNoMemory;
    }
    return 0;
}

int32_t RBitmapImageServices::DecodeImageRecord(memObject* record, uint16_t port, const dcRect& r) {
    if (!record || !dcPortAt(port)) return kBitmapBadArgument;
    memObject* decoded = nullptr;
    // Decompression works on this copy, so the caller's record keeps its packed form.
    if (CopyHandle(&decoded, record) != 0 || !decoded) return kBitmapNoMemory;
    int32_t result = kBitmapUnusable;
    if (DecompressImageHandle(decoded, 32) == kDecompressImageDone) {
        const void* bytes = memLockHandle(decoded);
        const int32_t previous = dcSetPort(port);
        result =
            previous < 0 ? dcGetLastError() : dcDrawBitmapInRect(bytes, r, kTransparentMode, 0);
        // The earlier port is restored only if the switch succeeded; a negative value is an error
        // and not a port.
        if (previous >= 0) dcSetPort(uint16_t(previous));
        memUnlockHandle(decoded);
    }
    memFreeHandle(decoded);
    return result;
}

std::shared_ptr<const dcImage> RBitmapImageServices::CreateCGImageFromPort(uint16_t port) {
    dcPort* p = dcPortAt(port);
    const plat::Surface* pixels = p ? p->pixMap() : nullptr;
    if (!pixels || pixels->depth() != 32) return nullptr;
    plat::SurfaceRef copy = plat::Surface::create(pixels->width(), pixels->height(), 32);
    if (!copy) return nullptr;
    const size_t row = size_t(pixels->width()) * 4;
    // Copied row by row, since the two surfaces may space their rows differently; a width of 100
    // copies 400 bytes a row.
    for (int y = 0; y < pixels->height(); ++y)
        std::memcpy(copy->row(y), pixels->row(y), row);
    return std::make_shared<const dcImage>(dcImage{std::move(copy), true});
}

} // namespace Pictorion
