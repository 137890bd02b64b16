/*
 * Turns 8-bit bitmap rows into 16- or 32-bit destination pixels through a 256-entry table, and
 * copies 8-bit rows whole or with their zero bytes skipped. The table is first put into big-endian
 * memory order, so that writing a pixel is a plain store. Unpacked rows go straight to the
 * platform's row routines. Packed rows come one at a time from a bmRun8Reader, and the packet
 * walker hands their literals and repeats to two lambdas that share one output pointer. Nothing is
 * kept between calls.
 */
#include "framework/bitmaps/bmRows.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/bitmaps/bmRunRows.h"
#include "framework/graphics/dcGlobals.h"
#include "platform/gfx/fast/FastRows.h"

#include <cstring>

namespace {

// Lays the value out most significant byte first, whatever the host's byte order, and reads those
// bytes back as a T. On a little-endian host 0x7C00 becomes 0x007C, which is stored as the bytes
// 7C 00; on a big-endian host the value comes back unchanged.
template <class T> T toMemory(T value) {
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = uint8_t(value >> (8 * (sizeof(T) - 1 - i)));
    T out;
    std::memcpy(&out, b, sizeof(T));
    return out;
}

template <class T>
int32_t expandPacked(const uint8_t* rows, size_t size, uint16_t format, int srcX, int srcY,
                     uint8_t* dst, int32_t dstRowBytes, uint16_t width, uint16_t height,
                     const T table[256], uint16_t mode) {
    T memory[256];
    for (int i = 0; i < 256; ++i)
        memory[i] = toMemory(table[i]);
    bmRun8Reader reader(rows, size, format);
    // Packed rows differ in length, so seekRow has to step over the srcY rows above the first one
    // wanted. A negative srcX would make the walker point before a packet's bytes, so it is
    // refused here.
    if (!reader.ok() || srcX < 0 || srcY < 0 || !reader.seekRow(srcY)) return dcErrBitmapInvalid;
    for (uint16_t y = 0; y < height; ++y, dst += dstRowBytes) {
        const uint8_t* p;
        size_t n;
        if (!reader.nextRow(&p, &n)) return dcErrBitmapInvalid;
        uint8_t* out = dst;
        const bool ok = bmWalkRun8Row(
            p, n, srcX, width,
            [&](const uint8_t* bytes, int count) {
                for (int i = 0; i < count; ++i, out += sizeof(T))
                    std::memcpy(out, &memory[bytes[i]], sizeof(T));
            },
            [&](uint8_t value, int count) {
                // The test is on the table entry, not the index: index 0 with a nonzero entry is
                // filled, and another index whose entry is 0 is skipped. Literal pixels are not
                // tested.
                if (!(mode == 8 && table[value] == 0))
                    plat::fast::fillRow(out, size_t(count), int(sizeof(T)), memory[value]);
                // Moves on for skipped repeats too, so that the pixels after them keep their
                // columns; a repeat of 5 in 16 bits moves 10 bytes.
                out += size_t(count) * sizeof(T);
            });
        // Rows written before the fault stay in the destination, so an error does not mean that it
        // is untouched.
        if (!ok) return dcErrBitmapInvalid;
    }
    return 0;
}

} // namespace

// Each entry is read before its slot is written, so out may be the same array as table.
void bmTableToMemory16(const uint16_t table[256], uint16_t out[256]) {
    for (int i = 0; i < 256; ++i)
        out[i] = toMemory(table[i]);
}

void bmTableToMemory32(const uint32_t table[256], uint32_t out[256]) {
    for (int i = 0; i < 256; ++i)
        out[i] = toMemory(table[i]);
}

namespace {

// Indexed rows through a table turned to memory order once per call.
template <class T>
void expandRows(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                uint16_t width, uint16_t height, const T table[256], bool masked) {
    T memory[256];
    for (int i = 0; i < 256; ++i)
        memory[i] = toMemory(table[i]);
    for (uint16_t y = 0; y < height; ++y, src += srcRowBytes, dst += dstRowBytes) {
        // The choice must be made at compile time: in a plain if, both calls would have to
        // compile, and memory has the element type of only one of them.
        if constexpr (sizeof(T) == 2)
            plat::fast::expandRow16(src, dst, width, memory, masked);
        else
            plat::fast::expandRow32(src, dst, width, memory, masked);
    }
}

} // namespace

void bmExpandIndexed16(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height, const uint16_t table[256]) {
    expandRows(src, srcRowBytes, dst, dstRowBytes, width, height, table, false);
}

void bmExpandIndexed32(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height, const uint32_t table[256]) {
    expandRows(src, srcRowBytes, dst, dstRowBytes, width, height, table, false);
}

// Masking here goes by the source index, unlike mode 8 of the packed forms, which looks at the
// table entry.
void bmExpandIndexedMasked16(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst,
                             int32_t dstRowBytes, uint16_t width, uint16_t height,
                             const uint16_t table[256]) {
    expandRows(src, srcRowBytes, dst, dstRowBytes, width, height, table, true);
}

void bmExpandIndexedMasked32(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst,
                             int32_t dstRowBytes, uint16_t width, uint16_t height,
                             const uint32_t table[256]) {
    expandRows(src, srcRowBytes, dst, dstRowBytes, width, height, table, true);
}

int32_t bmExpandPacked16(const uint8_t* rows, size_t size, uint16_t format, int srcX, int srcY,
                         uint8_t* dst, int32_t dstRowBytes, uint16_t width, uint16_t height,
                         const uint16_t table[256], uint16_t mode) {
    // The table's element type selects the template, and with it the size of a destination pixel.
    return expandPacked(rows, size, format, srcX, srcY, dst, dstRowBytes, width, height, table,
                        mode);
}

int32_t bmExpandPacked32(const uint8_t* rows, size_t size, uint16_t format, int srcX, int srcY,
                         uint8_t* dst, int32_t dstRowBytes, uint16_t width, uint16_t height,
                         const uint32_t table[256], uint16_t mode) {
    return expandPacked(rows, size, format, srcX, srcY, dst, dstRowBytes, width, height, table,
                        mode);
}

void bmCopyRows8(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                 uint16_t width, uint16_t height) {
    plat::fast::copyRows(src, srcRowBytes, dst, dstRowBytes, width, height);
}

void bmCopyRowsMasked8(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height) {
    for (uint16_t y = 0; y < height; ++y, src += srcRowBytes, dst += dstRowBytes)
        plat::fast::copyRowMasked8(src, dst, width);
}
