#pragma once
// Transfer modes and the bit copy: pixels of a source rectangle scaled onto
// a destination rectangle, combined with the destination through a mode,
// limited to a mask region. Plain loops, correct on every depth.

#include "platform/gfx/Region.h"
#include "platform/gfx/Surface.h"

#include <cstdint>

namespace plat {

// The modes keep the numbers of the drawing system they stand in for.
enum class TransferMode : int {
    SrcCopy = 0,
    SrcOr = 1,
    SrcXor = 2,
    SrcBic = 3,
    NotSrcCopy = 4,
    NotSrcOr = 5,
    NotSrcXor = 6,
    NotSrcBic = 7,
    Transparent = 36,
    DitherCopy = 64,
};

bool isTransferMode(int value);

// How a mode combines a source pixel s with a destination pixel d, both as
// values of the destination's format (the source converted first).
//
// The Boolean modes work on ink: black is full ink. For the indexed depths
// ink is the index itself (white is 0 and black all ones in the standard
// tables); for 16 and 32 bits it is the complement of the colour bits. With
// ink S and D the result ink is:
//   copy S; notCopy ~S; or S|D; notOr ~S|D; xor S^D; notXor ~S^D;
//   bic D&~S; notBic D&S.
// On 16 and 32 bits a Boolean result is opaque: bit 15 is 0, alpha 255.
// Copy and dithered copy store s as it is (alpha included). Transparent
// stores s unless its colour equals the background colour.
uint32_t combine(int depth, TransferMode mode, uint32_t s, uint32_t d);

struct CopyRequest {
    Rect srcRect; // in the source surface's coordinates
    Rect dstRect; // in the destination surface's coordinates
    TransferMode mode = TransferMode::SrcCopy;
    const Region* mask = nullptr; // destination coordinates; NULL: no mask
    RGB background = kWhite;      // the colour transparent mode leaves out
};

// Copies with nearest-pixel scaling when the rectangles differ in size:
// destination pixel (x, y) takes source pixel
//   (srcLeft + (x - dstLeft) * srcWidth / dstWidth, likewise for y).
// Only destination pixels inside the destination surface, the destination
// rectangle and the mask are written; source pixels outside the source
// surface are left out. Source and destination may be the same surface.
// Pixels of another format are converted through their colour; dithered
// copy onto an indexed depth spreads the error with a 4x4 ordered dither.
void copyBits(const Surface& src, Surface& dst, const CopyRequest& request);

// Paints every pixel of area (destination coordinates) with one source
// value (of the destination's format) through a mode.
void paintArea(Surface& dst, const Region& area, uint32_t value, TransferMode mode,
               RGB background = kWhite);

// Lays a 32-bit surface's premultiplied pixels over a 32-bit destination's
// within the area (destination coordinates), the source's pixel (x - dx,
// y - dy) over the destination's (x, y): d = s + d x (255 - alpha of s) /
// 255, channel by channel. Pixels outside either surface are left out.
void layOver(const Surface& src, Surface& dst, int dx, int dy, const Region& area);

} // namespace plat
