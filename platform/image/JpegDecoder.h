#pragma once
// JPEG decoding through libjpeg-turbo into a 32-bit surface (opaque alpha).
// Baseline and progressive streams of 1 (grey), 3 (YCbCr or RGB) and 4
// (CMYK or YCCK, as written by the usual tools: inverted) components.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"
#include "platform/image/ImagePixels.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// The least size a use of the picture needs. A JPEG is decoded at the
// smallest of libjpeg's scales n/8 (n = 1..8) whose sides still reach the
// needed sides, each at most the picture's own; 0 x 0 decodes at full size.
struct JpegNeed {
    int width = 0;
    int height = 0;
};

// kStatusParam for a stream that is not a JPEG, is damaged, or is far too
// short for the size it declares (less than a bit for each 16 x 16 square
// of a Huffman-coded picture: most of it missing); kStatusMemory for a
// declared size over the decoding limits (imageSizeAllowed). Both are
// answered from the header, before anything is decoded. *ownWidth and
// *ownHeight (either may be null) receive the picture's declared size.
Status decodeJpeg(std::span<const uint8_t> bytes, SurfaceRef* out, JpegNeed need, int* ownWidth,
                  int* ownHeight);
// At full size.
Status decodeJpeg(std::span<const uint8_t> bytes, SurfaceRef* out);
// The picture's declared size from its frame header alone (nothing is
// decoded); kStatusParam when the stream has none.
Status readJpegSize(std::span<const uint8_t> bytes, int* width, int* height);
// Decoded at the smallest libjpeg scale that reaches width x height, then
// scaled to exactly that size.
Status decodeJpegScaled(std::span<const uint8_t> bytes, int width, int height, SurfaceRef* out);
// At full size into a 32-bit surface the caller made (a record's rows, a
// port's pixels); kStatusParam, with nothing written, when its size is not
// the picture's.
Status decodeJpegInto(std::span<const uint8_t> bytes, Surface& target);

// Encodes a surface of any depth as a baseline JPEG at libjpeg's quality
// 1..100 (clamped), 4:2:0 below quality 90 and full colour from there.
// Alpha is dropped: the stored, premultiplied colours are written, that is
// the picture over black. kStatusParam for sides above 65500.
Status encodeJpeg(const Surface& surface, int quality, std::vector<uint8_t>* out);

} // namespace plat
