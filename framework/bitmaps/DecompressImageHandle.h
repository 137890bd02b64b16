#pragma once
// Decoding a bitmap record held in a handle before use: a "jpeg" or "png"
// component record (an image record) becomes the decoded 32-bit record,
// premultiplied, every other record goes through bmDecompress; then plain
// rows are converted to the requested depth (16-bit to 32 for 32, alpha
// from bit 15; 32-bit to 16 for 16, bit 15 from the alpha's top bit).

#include "framework/memory/memObject.h"

#include <cstdint>

constexpr int kDecompressImageDone = 0;
constexpr int kDecompressImageFailed = 1;
constexpr int kDecompressImageNoHandle = 9;

// depth: 0 (as decoded), 16 or 32.
int DecompressImageHandle(memObject* handle, int16_t depth);

// The codec of an image record: a component record (compression 15) whose
// 8-byte name is "jpeg" or "png" in any case, padded with NULs or spaces;
// None for every other record and for fewer than 24 bytes.
enum class bmImageCodec { None, Jpeg, Png };
bmImageCodec bmImageRecordCodec(const void* record, uint32_t size);
