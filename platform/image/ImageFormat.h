#pragma once
// Picture files by kind: telling the kind of a file from its first bytes
// (or, for kinds without a signature, its name's extension), decoding the
// kinds the program reads and encoding the kinds it writes.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"
#include "platform/image/JpegDecoder.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace plat {

enum class ImageKind {
    Unknown,
    Jpeg,
    Png,
    Gif,
    Bmp,
    Tiff,
    // Known but not read: QuickDraw pictures, PDF, Photoshop and SGI files.
    Pict,
    Pdf,
    Psd,
    Sgi,
};

// The kind of a picture file: by signature, else by extension (".pict" and
// ".pct" have no signature); Unknown for anything else.
ImageKind imageKindOf(std::span<const uint8_t> bytes, std::string_view fileName);

// Decodes JPEG, PNG, GIF, BMP and TIFF into a 32-bit premultiplied surface.
// kStatusUnsupportedImage for the other kinds; otherwise the codec's status.
inline constexpr Status kStatusUnsupportedImage = -2003;
Status decodeImage(std::span<const uint8_t> bytes, ImageKind kind, SurfaceRef* out);
// The same for a use that needs no more than `need`: a JPEG is decoded
// straight at a smaller scale (see JpegNeed), the other kinds at full
// size. *ownWidth and *ownHeight receive the picture's own size.
Status decodeImage(std::span<const uint8_t> bytes, ImageKind kind, SurfaceRef* out, JpegNeed need,
                   int* ownWidth, int* ownHeight);

// Encodes as JPEG (at the quality, 1..100), PNG, GIF, BMP, TIFF or PICT;
// kStatusUnsupportedImage for the others.
Status encodeImage(const Surface& surface, ImageKind kind, int jpegQuality,
                   std::vector<uint8_t>* out);

} // namespace plat
