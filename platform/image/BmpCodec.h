#pragma once
// Windows and OS/2 bitmap files, our own code: the reader takes the core
// (12-byte) and info (40 to 124-byte) headers at 1, 4, 8, 16, 24 and 32
// bits a pixel, plain, run-length (RLE8, RLE4) or with bit-field masks,
// bottom-up or top-down; the writer makes plain 24-bit files.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// kStatusParam for a file that is not a bitmap file, is damaged or uses a
// kind this reader does not take (embedded JPEG or PNG); kStatusMemory
// above the decoding limits. Pixels a run-length file skips are transparent.
Status decodeBmp(std::span<const uint8_t> bytes, SurfaceRef* out);

// A 40-byte info header, 24 bits a pixel, bottom-up, 72 dots an inch; the
// colours as stored (alpha is dropped).
Status encodeBmp(const Surface& surface, std::vector<uint8_t>* out);

} // namespace plat
