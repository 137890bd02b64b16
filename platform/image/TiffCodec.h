#pragma once
// TIFF in memory through libtiff: the first picture of a file read into a
// 32-bit premultiplied surface, and a surface written as one picture.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// Every layout libtiff's RGBA reader takes (strips or tiles, any common
// photometric interpretation and compression). kStatusParam for damaged or
// unreadable data; kStatusMemory above the decoding limits.
// *alphaChannel (when given): the file has 8-bit RGB samples and an extra one.
Status decodeTiff(std::span<const uint8_t> bytes, SurfaceRef* out, bool* alphaChannel = nullptr);

// 8-bit RGB (RGBA with straight alpha when the picture is not opaque),
// LZW-compressed, one strip per 64 rows.
Status encodeTiff(const Surface& surface, std::vector<uint8_t>* out);

} // namespace plat
