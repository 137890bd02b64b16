#pragma once
// What every picture codec shares: the limits on what is read, the 32-bit
// surface a decoder fills (alpha, red, green, blue bytes, colours
// premultiplied) and the conversions between those pixels and the straight
// R, G, B, A bytes most file formats store.

#include "platform/gfx/Surface.h"

#include <cstddef>
#include <cstdint>

namespace plat {

// Largest picture file read, and largest picture decoded, in pixels.
inline constexpr size_t kMaxImageFileBytes = size_t(256) << 20;
inline constexpr uint64_t kMaxImageDecodePixels = uint64_t(1) << 26;

// True when a picture of w x h may be decoded: each side 1..Surface::kMaxSide
// and at most kMaxImageDecodePixels pixels.
bool imageSizeAllowed(uint64_t width, uint64_t height);
// A new zero-filled (transparent) 32-bit surface, NULL when the size is not
// allowed or there is no memory.
SurfaceRef newImageSurface(uint64_t width, uint64_t height);

// Straight colour and alpha to a premultiplied pixel: each colour times
// alpha / 255, rounded.
inline void storeStraight(uint8_t* argb, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    argb[0] = a;
    argb[1] = uint8_t((r * a + 127) / 255);
    argb[2] = uint8_t((g * a + 127) / 255);
    argb[3] = uint8_t((b * a + 127) / 255);
}

// One row of a surface of any depth as straight R, G, B, A bytes (4 x width):
// 32-bit colours are divided back by their alpha, other depths are opaque.
void readStraightRow(const Surface& surface, int y, uint8_t* rgba);
// True when every pixel is opaque (always for depths other than 32).
bool surfaceIsOpaque(const Surface& surface);

} // namespace plat
