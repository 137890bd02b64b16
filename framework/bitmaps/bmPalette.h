#pragma once
// Palette blocks and the two conversion tables built from them, and the
// reading of one raw pixel of a record.
//
// A palette block: a little-endian u16 offset from the block to the first
// row, the entry size in bits (16, 32, anything else 24), the highest index
// used, then the entries: 16-bit 1-5-5-5 words and 32-bit alpha-red-green-
// blue words, both little-endian, or 24-bit triples blue, green, red.

#include <cstddef>
#include <cstdint>

constexpr size_t bmPaletteHeaderSize = 4;

struct bmPaletteInfo {
    uint16_t rowsOffset = 0; // from the block's start to the first row
    uint8_t entryBits = 24;
    uint8_t highest = 0;
};

// Reads a palette block of `size` bytes; false when it does not fit.
bool bmReadPalette(const uint8_t* block, size_t size, bmPaletteInfo* info);

// The tables of 16-bit (1-5-5-5) and 32-bit (0xAARRGGBB) pixel values.
// Indexes above the highest are 0. False when the block does not fit.
bool bmBuildPalette16(const uint8_t* block, size_t size, uint16_t table[256]);
bool bmBuildPalette32(const uint8_t* block, size_t size, uint32_t table[256]);

// The raw pixel at (x, y) of a record with its header: the index, word or
// bytes as stored; -2 for a transparent pixel of 16-bit run rows; -1 with
// 10851 for a compressed record or an unusable depth or encoding, -1 with
// no error outside the bitmap. `size` bounds the record (the whole record,
// header included); reading past it gives -1 with 10851.
int32_t bmGetPixelInRecord(const void* record, size_t size, int x, int y);
// The same for a record in a locked block (its size from the memory layer)
// or, for other addresses, bounded by its header's sizes.
int32_t bmGetPixel(const void* record, int x, int y);
