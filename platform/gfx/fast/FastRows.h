#pragma once
// Fast row kernels for the copies and blitters: plain loops where the
// compiler does well, SSE2 (always there on x86-64) and AVX2 chosen at run
// time where it pays. Every kernel has a scalar twin with the same result;
// the tests compare them on random rows.

#include <cstddef>
#include <cstdint>

namespace plat::fast {

// Rows of `bytes` bytes, advancing by their own row bytes.
void copyRows(const uint8_t* src, ptrdiff_t srcRowBytes, uint8_t* dst, ptrdiff_t dstRowBytes,
              size_t bytes, size_t rows);

// Copies only source bytes that are not 0; four zero bytes (or a whole
// vector of them) are skipped at once.
void copyRowMasked8(const uint8_t* src, uint8_t* dst, size_t count);
void copyRowMasked8Scalar(const uint8_t* src, uint8_t* dst, size_t count);

// 32-bit pixels: copies those whose colour bytes (red, green, blue; the
// alpha byte ignored) differ from `background` (0x00RRGGBB).
void copyRowTransparent32(const uint8_t* src, uint8_t* dst, size_t count, uint32_t background);
void copyRowTransparent32Scalar(const uint8_t* src, uint8_t* dst, size_t count,
                                uint32_t background);

// Indexed pixels through a table of pixels already in memory order (the
// bytes as they lie in the destination). With `masked`, index 0 leaves
// the destination.
void expandRow32(const uint8_t* src, uint8_t* dst, size_t count, const uint32_t table[256],
                 bool masked);
void expandRow16(const uint8_t* src, uint8_t* dst, size_t count, const uint16_t table[256],
                 bool masked);

// Fills `count` pixels of `bytes` bytes each (1, 2 or 4) with one value in
// memory order.
void fillRow(uint8_t* dst, size_t count, int bytes, uint32_t value);

// Nearest-pixel horizontal scaling of 32-bit pixels: dst[i] = src[map[i]].
void scaleRow32(const uint8_t* src, uint8_t* dst, const uint32_t* map, size_t count);

// A colour through an 8-bit coverage mask onto 32-bit pixels (alpha, red,
// green, blue in memory). With coverage a = m / 255 and colour c:
//   blend: c a + d (1 - a);  copy: c a;  glow: c a + min(100, a^12 255).
// Each channel rounds to nearest and is capped at 255; alpha becomes 255;
// mask bytes of 0 leave the pixel.
enum class CoverageMode { Copy, Blend, Glow };
void coverageRow(const uint8_t* mask, uint8_t* dst, size_t count, uint8_t r, uint8_t g, uint8_t b,
                 CoverageMode mode);
void coverageRowScalar(const uint8_t* mask, uint8_t* dst, size_t count, uint8_t r, uint8_t g,
                       uint8_t b, CoverageMode mode);

// A tint mask onto 32-bit pixels: source bytes b0 b1 b2 b3 with weight
// w = b3 / 255 and tint t per channel (t / 255); each destination colour
// byte d becomes min(255, (t b2 + b1 - d) w + d); byte 0 is kept; source
// pixels of weight 0 leave the pixel.
void tintRow(const uint8_t* src, uint8_t* dst, size_t count, uint8_t r, uint8_t g, uint8_t b);
void tintRowScalar(const uint8_t* src, uint8_t* dst, size_t count, uint8_t r, uint8_t g, uint8_t b);

// A colour through an 8-bit coverage mask onto premultiplied 32-bit pixels,
// the way text is drawn: `source` is the colour premultiplied by its
// opacity (opacity first, then red, green, blue, each at most the
// opacity). With a = source[0] m / 255 for mask byte m, every byte becomes
// round(source m / 255) + round(d (255 - a) / 255); mask bytes of 0 leave
// the pixel.
void overRow(const uint8_t* mask, uint8_t* dst, size_t count, const uint8_t source[4]);
void overRowScalar(const uint8_t* mask, uint8_t* dst, size_t count, const uint8_t source[4]);

// An opaque 32-bit image through an 8-bit coverage mask onto 32-bit
// pixels: with m = mask / 255 every byte becomes round(f m + d (1 - m)).
// Mask bytes of 0 leave the pixel, 255 copy the fill pixel.
void maskedCompositeRow(const uint8_t* fill, const uint8_t* mask, uint8_t* dst, size_t count);
void maskedCompositeRowScalar(const uint8_t* fill, const uint8_t* mask, uint8_t* dst,
                              size_t count);

// The flood fill's run of one colour: how many of the `count` 32-bit
// pixels from `pixels` on, with their coverage bytes from `mask` on, have
// coverage 0 and colour bytes (bytes 1-3 in memory; byte 0 ignored) equal
// to those of `colour`, a pixel word as it lies in memory. The Back form
// counts leftwards from the pixel before `pixelsEnd` and the byte before
// `maskEnd`.
size_t unfilledRunOfColour(const uint8_t* pixels, const uint8_t* mask, size_t count,
                           uint32_t colour);
size_t unfilledRunOfColourScalar(const uint8_t* pixels, const uint8_t* mask, size_t count,
                                 uint32_t colour);
size_t unfilledRunOfColourBack(const uint8_t* pixelsEnd, const uint8_t* maskEnd, size_t count,
                               uint32_t colour);
size_t unfilledRunOfColourBackScalar(const uint8_t* pixelsEnd, const uint8_t* maskEnd, size_t count,
                                     uint32_t colour);

// 32-bit pixels near a colour, as the flood fill matches them: out[i] is
// 0xFF when pixel i's colour bytes (1-3 in memory; byte 0 ignored) equal
// those of `colour` (a pixel word as it lies in memory) or the sum of the
// three channels' squared differences is below `threshold`, else 0.
void nearColourRow(const uint8_t* pixels, uint8_t* out, size_t count, uint32_t colour,
                   uint32_t threshold);
void nearColourRowScalar(const uint8_t* pixels, uint8_t* out, size_t count, uint32_t colour,
                         uint32_t threshold);

// One row of the flood fill's sweep, for the common case where nothing
// spreads along it. Bytes are 0 or 0xFF: with open = near & ~here and
// grown = open & there, when no open byte outside grown has a grown
// neighbour in the row, grown is ORed into `here` and true comes back with
// the first grown byte in *first and one past the last in *end (both 0 when
// none); otherwise false, and nothing is written.
bool growRowWithoutSpread(const uint8_t* near, uint8_t* here, const uint8_t* there, size_t count,
                          size_t* first, size_t* end);
bool growRowWithoutSpreadScalar(const uint8_t* near, uint8_t* here, const uint8_t* there,
                                size_t count, size_t* first, size_t* end);

// Between our 32-bit pixels (bytes A, R, G, B) and cairo's words
// (0xAARRGGBB, native order): each 4-byte group reversed. The load form
// writes the words into both `words` and `kept`; the store form writes, for
// every i where words[i] differs from kept[i], the pixel of words[i] into
// `pixels` and words[i] into kept[i], leaving the other pixels as they are.
void wordsFromPixels(const uint8_t* pixels, uint32_t* words, uint32_t* kept, size_t count);
void wordsFromPixelsScalar(const uint8_t* pixels, uint32_t* words, uint32_t* kept, size_t count);
void changedWordsToPixels(const uint32_t* words, uint32_t* kept, uint8_t* pixels, size_t count);
void changedWordsToPixelsScalar(const uint32_t* words, uint32_t* kept, uint8_t* pixels,
                                size_t count);

// Each 4-byte group of `count` pixels reversed in place (B, G, R, A from
// OpenGL into A, R, G, B, and back).
void reversePixelBytes(uint8_t* pixels, size_t count);
void reversePixelBytesScalar(uint8_t* pixels, size_t count);

// Whether the AVX2 kernels are in use on this processor.
bool usingAVX2();

} // namespace plat::fast
