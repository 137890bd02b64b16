#pragma once
// JPEG decoding through libjpeg-turbo into a 32-bit surface (opaque alpha).
// Baseline and progressive streams of 1 (grey), 3 (YCbCr or RGB) and 4
// (CMYK or YCCK, as written by the usual tools: inverted) components.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// Largest picture decoded, in pixels.
inline constexpr uint64_t kMaxJpegPixels = uint64_t(1) << 26;

// kStatusParam for a stream that is not a JPEG or is damaged; kStatusMemory
// for a picture too large (see kMaxJpegPixels and Surface::kMaxSide).
Status decodeJpeg(std::span<const uint8_t> bytes, SurfaceRef* out);

// Encodes a surface of any depth as a baseline JPEG at libjpeg's quality
// 1..100 (clamped), 4:2:0 below quality 90 and full colour from there.
// Alpha is dropped: the stored, premultiplied colours are written, that is
// the picture over black. kStatusParam for sides above 65500.
Status encodeJpeg(const Surface& surface, int quality, std::vector<uint8_t>* out);

} // namespace plat
