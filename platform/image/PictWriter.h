#pragma once
// PICT files, our own code: a version 2 picture holding one 32-bit direct
// pixel copy, as drawing programs and image tools read them.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <vector>

namespace plat {

// The 512-byte file header (zeros), the picture header at 72 dots an inch,
// the clip and one DirectBitsRect of the surface's colours (red, green and
// blue planes of each row, PackBits-compressed), then the end opcode.
// kStatusParam for a surface wider or taller than 8191 pixels (row bytes
// hold 14 bits).
Status encodePict(const Surface& surface, std::vector<uint8_t>* out);

// PackBits: runs of 2 to 128 equal bytes as (1 - n, byte), other bytes as
// (n - 1, n literal bytes). Appends to out.
void packBits(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

} // namespace plat
