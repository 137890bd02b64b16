/*
 * Turns the bytes of a cursor record into a finished picture in stages. The record is first
 * checked and reduced to offsets and sizes, then each bitmap record is copied into its own handle
 * and decompressed there, and last both are drawn into a scratch port whose pixels are captured.
 * Offsets must pass the check before anything is copied, because the copying step trusts them. The
 * intermediate handles are freed on success and on failure alike.
 */
#include "painting/tools/ToolCursorRecord.h"

#include "painting/tools/ToolPorts.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmDecode.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"

#include <cstring>

namespace Pictorion {

namespace {

// The last fixed field is the four-byte offset at byte 20, so 24 bytes cover every field read
// directly.
constexpr size_t kHeaderSize = 24;
constexpr size_t kOffsetBase = 8;

// The bytes a bitmap record's header takes before its size can be known.
size_t sizedHeader(uint16_t format) {
    // An unknown compression gives 0, which placeRecord takes as a refusal.
    switch (bmCompression(format)) {
    case bmCompressNone:
        return bmHeaderSize;
    case bmCompressLZ:
        return bmLZStreamOffset;
    case bmCompressZlib:
        return bmZlibStreamOffset;
    case bmCompressComponent:
        return bmComponentDataOffset;
    default:
        return 0;
    }
}

// The bitmap record at base + the stored offset, when it lies inside the
// data whole: its place and size.
bool placeRecord(const uint8_t* data, size_t size, size_t offsetField, size_t* at,
                 size_t* length) {
    // The sum is made in 64 bits, so a stored offset near the 32-bit limit cannot wrap round and
    // pass the tests below. A stored 16 gives 24, the first byte after the fixed fields.
    const uint64_t offset = kOffsetBase + uint64_t(bmRead32(data + offsetField));
    if (offset + bmHeaderSize > size) return false;
    const uint8_t* record = data + offset;
    const bmHeader h = bmReadHeader(record);
    if (h.width == 0 || h.height == 0 || h.width > kMaxToolCursorSide ||
        h.height > kMaxToolCursorSide)
        return false;
    // bmGetDataSize may read past the plain header for compressed formats, so the longer header
    // has to fit before it is called.
    const size_t sized = sizedHeader(h.format);
    if (sized == 0 || offset + sized > size) return false;
    const uint32_t recordSize = bmGetDataSize(record);
    if (recordSize < bmHeaderSize || offset + recordSize > size) return false;
    *at = size_t(offset);
    *length = recordSize;
    return true;
}

} // namespace

bool ReadToolCursorRecord(const uint8_t* data, size_t size, RToolCursorRecord* out) {
    if (!data || !out || size < kHeaderSize) return false;
    // Filled locally and copied out at the end, so a refused record leaves the caller's structure
    // untouched.
    RToolCursorRecord record;
    record.hotX = int16_t(bmRead16(data + 2));
    record.hotY = int16_t(bmRead16(data + 4));
    if (!placeRecord(data, size, 16, &record.imageOffset, &record.imageSize)) return false;
    const uint16_t layer = bmRead16(data + 8);
    // The second offset is read only when this flag calls for it; without a colour layer its bytes
    // may hold anything.
    if (layer != 0 && layer != 1) {
        record.hasColorLayer = true;
        if (!placeRecord(data, size, 20, &record.colorOffset, &record.colorSize)) return false;
    }
    *out = record;
    return true;
}

// The offset is not compared with the length of the data here: pass only an offset and size that
// ReadToolCursorRecord accepted.
memObject* CopyToolCursorBitmap(const uint8_t* data, size_t offset, size_t size) {
    if (!data || size < bmHeaderSize) return nullptr;
    memObject* handle = memAllocHandle(uint32_t(size));
    if (!handle) return nullptr;
    std::memcpy(memDerefHandle(handle), data + offset, size);
    if (DecompressImageHandle(handle, 0) != kDecompressImageDone) {
        memFreeHandle(handle);
        return nullptr;
    }
    return handle;
}

memObject* MakeToolCursorImage(const uint8_t* data, size_t size, dcColor tint,
                               RToolCursorRecord* out) {
    RToolCursorRecord record;
    if (!ReadToolCursorRecord(data, size, &record)) return nullptr;
    memObject* image = CopyToolCursorBitmap(data, record.imageOffset, record.imageSize);
    memObject* color =
        record.hasColorLayer ? CopyToolCursorBitmap(data, record.colorOffset, record.colorSize)
                             : nullptr;
    memObject* picture = nullptr;
    // A colour layer that is named but cannot be decoded fails the whole picture instead of being
    // left out silently.
    if (image && (color || !record.hasColorLayer)) {
        const bmHeader h = bmReadHeader(memDerefHandle(image));
        if (const uint16_t port = NewClearToolPort(int16_t(h.width), int16_t(h.height))) {
            const int32_t previous = dcSetPort(port);
            // The handle stays locked while its pointer is in use for drawing.
            dcDrawBitmap(memLockHandle(image), 0, 0, 0);
            memUnlockHandle(image);
            if (color) {
                DrawBitmapData(0, 0, memLockHandle(color), tint, 9, nullptr);
                memUnlockHandle(color);
            }
            dcSetPort(previous > 0 ? uint16_t(previous) : 0);
            picture = CapturePortBitmap(port, true);
        }
    }
    if (image) memFreeHandle(image);
    if (color) memFreeHandle(color);
    // The record is optional to the caller and is written only together with a picture.
    if (picture && out) *out = record;
    return picture;
}

} // namespace Pictorion
