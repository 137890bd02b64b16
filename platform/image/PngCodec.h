#pragma once
// PNG in memory through libpng: the program's one PNG codec (pictures,
// image records, headless frames and golden images).

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// Every colour type and bit depth, interlaced or not, transparency chunks
// included, into a 32-bit premultiplied surface. kStatusParam for a stream
// that is not a PNG or is damaged; kStatusMemory for a picture above the
// decoding limits (ImagePixels.h).
// *alphaChannel (when given) tells whether the file has an alpha channel or
// a transparency chunk, whatever its pixels hold.
Status decodePng(std::span<const uint8_t> bytes, SurfaceRef* out, bool* alphaChannel = nullptr);

// Rows filtered as libpng chooses for each (smallest, slowest), or all by
// the row above: some four times faster, and nearly as small on painted
// pictures.
enum class PngFilter { Adaptive, Up };

struct PngOptions {
    int level = 6;            // zlib's compression level, 0..9
    bool alwaysAlpha = false; // RGBA even for an opaque picture (else RGB)
    PngFilter filter = PngFilter::Adaptive;
};

// A surface of any depth as an 8-bit RGB or RGBA PNG with straight alpha.
Status encodePng(const Surface& surface, const PngOptions& options, std::vector<uint8_t>* out);

// Text chunks: keyword and Latin-1 text.
using PngTexts = std::vector<std::pair<std::string, std::string>>;
// The same with uncompressed text chunks written before the pixels.
Status encodePng(const Surface& surface, const PngOptions& options, const PngTexts& texts,
                 std::vector<uint8_t>* out);
// The uncompressed text chunks of a PNG stream, in file order.
// kStatusParam for a stream that is not a PNG or whose chunks run past its
// end.
Status readPngTexts(std::span<const uint8_t> bytes, PngTexts* out);

} // namespace plat
