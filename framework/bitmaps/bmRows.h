#pragma once
// Row routines of the blitters. Rows advance by their own row bytes in
// source and destination; 16-bit destination pixels are big-endian
// 1-5-5-5 words and 32-bit ones alpha, red, green, blue bytes, as the
// pixel surfaces hold them. Tables hold pixel values (bmPalette.h).

#include <cstddef>
#include <cstdint>

// Each 8-bit index becomes its table entry; the masked forms leave the
// destination under index 0.
void bmExpandIndexed16(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height, const uint16_t table[256]);
void bmExpandIndexed32(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height, const uint32_t table[256]);
void bmExpandIndexedMasked16(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst,
                             int32_t dstRowBytes, uint16_t width, uint16_t height,
                             const uint16_t table[256]);
void bmExpandIndexedMasked32(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst,
                             int32_t dstRowBytes, uint16_t width, uint16_t height,
                             const uint32_t table[256]);

// 8-bit run rows (of `size` bytes, palette block included when the format
// says so) from source column srcX and row srcY, width x height pixels
// through the table. With mode 8, repeats whose entry is 0 leave the
// destination. 0, or 10851 when the rows are malformed or too short.
int32_t bmExpandPacked16(const uint8_t* rows, size_t size, uint16_t format, int srcX, int srcY,
                         uint8_t* dst, int32_t dstRowBytes, uint16_t width, uint16_t height,
                         const uint16_t table[256], uint16_t mode);
int32_t bmExpandPacked32(const uint8_t* rows, size_t size, uint16_t format, int srcX, int srcY,
                         uint8_t* dst, int32_t dstRowBytes, uint16_t width, uint16_t height,
                         const uint32_t table[256], uint16_t mode);

// Copies width bytes a row; the masked form copies only bytes that are not
// 0, skipping four zero bytes at once.
void bmCopyRows8(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                 uint16_t width, uint16_t height);
void bmCopyRowsMasked8(const uint8_t* src, int32_t srcRowBytes, uint8_t* dst, int32_t dstRowBytes,
                       uint16_t width, uint16_t height);

// The tables with each entry in the destination's memory order.
void bmTableToMemory16(const uint16_t table[256], uint16_t out[256]);
void bmTableToMemory32(const uint32_t table[256], uint32_t out[256]);
