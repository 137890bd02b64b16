#pragma once
// GIF in memory through giflib: the first picture of a file, and a surface
// written as a one-picture GIF89a.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// The logical screen with the first picture drawn at its place (interlaced
// or not, its local or the global colour table, the transparent index of
// its graphic control block); the rest of the screen is transparent.
// kStatusParam for damaged data; kStatusMemory above the decoding limits.
Status decodeGif(std::span<const uint8_t> bytes, SurfaceRef* out);

// Up to 256 colours: the exact colours when there are no more, else a
// median-cut palette. Pixels under half alpha become the transparent index.
Status encodeGif(const Surface& surface, std::vector<uint8_t>* out);

} // namespace plat
