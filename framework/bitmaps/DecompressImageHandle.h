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
