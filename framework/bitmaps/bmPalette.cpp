/*
 * Checks palette blocks, turns them into 256-entry lookup tables and fetches single stored pixels
 * from uncompressed records. Both table builders and the pixel reader parse the block through
 * bmReadPalette, so the size test on a block is made in one place. The pixel reader goes from
 * header checks to a run-row reader or to plain byte arithmetic, and reports through the graphics
 * layer's last error. The tables hold converted colours, while a pixel fetch returns the stored
 * value without looking it up in the palette.
 */
#include "framework/bitmaps/bmPalette.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/bitmaps/bmRunRows.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/memory/memory.h"

#include <cstring>

namespace {

size_t entryBytes(uint8_t bits) {
    return bits == 16 ? 2 : bits == 32 ? 4 : 3;
}

// A 5-bit component widened to 8 bits, rounding down.
uint32_t widen5(uint32_t c) {
    // The division truncates: 31 gives 255, and 16 gives 4080 / 31 = 131.
    return c * 255 / 31;
}

} // namespace

// The info fields are filled before the final size test, so they are meaningful only after a true
// result.
bool bmReadPalette(const uint8_t* block, size_t size, bmPaletteInfo* info) {
    if (!block || size < bmPaletteHeaderSize) return false;
    info->rowsOffset = bmReadLE16(block);
    info->entryBits = block[2] == 16 || block[2] == 32 ? block[2] : 24;
    info->highest = block[3];
    // The highest index is inclusive, hence the + 1: 24-bit entries up to index 255 need 4 + 256 *
    // 3 = 772 bytes.
    const size_t end =
        bmPaletteHeaderSize + (size_t(info->highest) + 1) * entryBytes(info->entryBits);
    return end <= size && info->rowsOffset <= size;
}

// 16-bit entries are copied; 32-bit entries keep the top five bits of each
// component with bit 15 from the alpha's top bit; 24-bit ones get bit 15
// clear.
bool bmBuildPalette16(const uint8_t* block, size_t size, uint16_t table[256]) {
    bmPaletteInfo info;
    // Cleared before the check, so a rejected block leaves an all-zero table.
    std::memset(table, 0, 256 * sizeof(uint16_t));
    if (!bmReadPalette(block, size, &info)) return false;
    const uint8_t* e = block + bmPaletteHeaderSize;
    // The int counter lets the loop end when highest is 255; a uint8_t would wrap to 0.
    for (int i = 0; i <= info.highest; ++i) {
        uint32_t r, g, b, a = 0;
        if (info.entryBits == 16) {
            table[i] = bmReadLE16(e);
            e += 2;
            continue;
        }
        if (info.entryBits == 32) {
            b = e[0], g = e[1], r = e[2], a = e[3] >> 7;
            e += 4;
        } else {
            b = e[0], g = e[1], r = e[2];
            e += 3;
        }
        // A 32-bit entry stored as FF 80 08 C0 gives b 31, g 16, r 1 and a 1, which pack to
        // 0x861F.
        table[i] = uint16_t(a << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    return true;
}

// 16-bit entries widen each component c to c * 255 / 31 with alpha 0xFF
// when bit 15 is set, else 0; 24-bit entries get alpha 0; 32-bit entries
// are copied.
bool bmBuildPalette32(const uint8_t* block, size_t size, uint32_t table[256]) {
    bmPaletteInfo info;
    std::memset(table, 0, 256 * sizeof(uint32_t));
    if (!bmReadPalette(block, size, &info)) return false;
    const uint8_t* e = block + bmPaletteHeaderSize;
    for (int i = 0; i <= info.highest; ++i) {
        if (info.entryBits == 16) {
            const uint32_t v = bmReadLE16(e);
            e += 2;
            // The word 0xFC00 has bit 15 set and red 31, so it becomes 0xFFFF0000.
            table[i] = (v & 0x8000 ? 0xFF000000u : 0) | widen5((v >> 10) & 31) << 16 |
                       widen5((v >> 5) & 31) << 8 | widen5(v & 31);
        } else if (info.entryBits == 32) {
            table[i] = uint32_t(e[3]) << 24 | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            e += 4;
        } else {
            table[i] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
            e += 3;
        }
    }
    return true;
}

int32_t bmGetPixelInRecord(const void* record, size_t size, int x, int y) {
    auto invalid = [] {
        dcSetLastError(dcErrBitmapInvalid);
        return -1;
    };
    if (!record || size < bmHeaderSize) return invalid();
    const uint8_t* b = static_cast<const uint8_t*>(record);
    const bmHeader h = bmReadHeader(b);
    if (bmCompression(h.format) != bmCompressNone) return invalid();
    // Outside the bitmap the last error keeps its earlier value.
    if (x < 0 || y < 0 || x >= h.width || y >= h.height) return -1;
    const uint8_t* data = b + bmHeaderSize;
    const size_t dataSize = size - bmHeaderSize;
    const uint16_t depth = bmDepthCode(h.format);
    switch (bmEncoding(h.format)) {
    case bmRowsRun8: {
        if (depth != bmDepth8) return invalid();
        bmRun8Reader rows(data, dataSize, h.format);
        int value = rows.ok() ? rows.pixelAt(x, y) : -1;
        if (value < 0) return invalid();
        dcSetLastError(0);
        return value;
    }
    case bmRowsRun16: {
        if (depth != bmDepth16) return invalid();
        int32_t value = bmRun16PixelAt(data, dataSize, h.width, x, y);
        // Only -1 means failure here; -2 for a transparent pixel passes through as a successful
        // result.
        if (value == -1) return invalid();
        dcSetLastError(0);
        return value;
    }
    case bmRowsPlain:
        break;
    default:
        return invalid();
    }
    const int bits = bmStoredBits(depth);
    if (bits == 0) return invalid();
    // Finds the byte holding the pixel's first bit: at 4 bits, x = 5 gives 20 / 8 = byte 2 of the
    // row.
    size_t at = size_t(y) * h.rowBytes + size_t(x) * bits / 8;
    if (h.format & bmPaletteFlag) {
        bmPaletteInfo info;
        if (!bmReadPalette(data, dataSize, &info)) return invalid();
        // The offset counts from the block's start, which is also where data points.
        at += info.rowsOffset;
    }
    // The whole pixel must fit; 1-bit and 4-bit pixels round up to one byte.
    if (at + size_t((bits + 7) / 8) > dataSize) return invalid();
    const uint8_t* p = data + at;
    int32_t value;
    switch (bits) {
    case 1:
        // The leftmost pixel is the top bit: x = 10 reads bit 5 of the row's second byte.
        value = (*p >> (7 - (x & 7))) & 1;
        break;
    case 4:
        value = (x & 1) ? (*p & 0x0F) : (*p >> 4);
        break;
    case 8:
        value = *p;
        break;
    case 16:
        // Pixel words are big-endian, unlike the little-endian palette entries.
        value = bmRead16(p);
        break;
    case 24:
        value = int32_t(p[0]) << 16 | int32_t(p[1]) << 8 | p[2];
        break;
    default:
        value = int32_t(bmRead32(p));
        break;
    }
    dcSetLastError(0);
    return value;
}

int32_t bmGetPixel(const void* record, int x, int y) {
    if (!record) return bmGetPixelInRecord(nullptr, 0, x, y);
    size_t size = memGetPtrSize(record);
    // SIZE_MAX lifts the size limit, so the caller must supply a complete record.
    if (size == 0) size = SIZE_MAX; // a record of the program's own making
    return bmGetPixelInRecord(record, size, x, y);
}
