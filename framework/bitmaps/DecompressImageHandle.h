#pragma once
// Decoding a bitmap record held in a handle before use: a "jpeg"
// component record becomes the decoded 32-bit record, every other record
// goes through bmDecompress; then plain rows are converted to the
// requested depth (16-bit to 32 for 32, 32-bit to 16 for 16).

#include "framework/memory/memObject.h"

#include <cstdint>

constexpr int kDecompressImageDone = 0;
constexpr int kDecompressImageFailed = 1;
constexpr int kDecompressImageNoHandle = 9;

// depth: 0 (as decoded), 16 or 32.
int DecompressImageHandle(memObject* handle, int16_t depth);
