/*
 * Works on single rows of pixels: copying, masking, table expansion, scaling, blending, byte
 * reversal and scans for runs of a colour. Many kernels come as a pair, a scalar twin that spells
 * out the result and a dispatcher that runs a vector loop over whole blocks first. The vector loop
 * reports how many pixels it has done, and the scalar twin takes over from that index, so both
 * must give the same bytes. The AVX2 loops run only when kAVX2 is set; the SSE2 loops sit directly
 * in their dispatchers. Apart from kAVX2 and the glow table, the kernels share no state.
 */
#include "platform/gfx/fast/FastRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLAT_FAST_X86 1
#endif

namespace plat::fast {

namespace {

// Goes through memcpy because a pixel pointer need not be aligned for a 32-bit read. The word is
// in native order, so on a little-endian processor byte 0 of the pixel is its lowest byte.
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// The colour bytes of a 32-bit pixel (bytes 1-3 in memory) as a native
// word, with byte 0 cleared; and a background 0x00RRGGBB in the same form.
inline uint32_t colourBits(uint32_t native) {
    // Built from bytes in memory order, so the mask fits either byte order; on a little-endian
    // processor it is 0xFFFFFF00.
    uint32_t mask;
    const uint8_t m[4] = {0, 0xFF, 0xFF, 0xFF};
    std::memcpy(&mask, m, 4);
    return native & mask;
}
inline uint32_t nativeBackground(uint32_t rgb) {
    // 0x00112233 becomes the bytes 00 11 22 33, which a little-endian processor loads as
    // 0x33221100, ready to compare with colourBits of a loaded pixel.
    const uint8_t b[4] = {0, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    return load32(b);
}

// Rounds to the nearest: 127 gives 254 / 255 = 0 and 128 gives 255 / 255 = 1. The result is cut to
// a byte, so x must stay within 255 * 255 or a little above.
inline uint8_t div255(uint32_t x) {
    return uint8_t((x + 127) / 255);
}

// Glow added for a coverage byte: min(100, (m / 255)^12 * 255), truncated.
const uint8_t* glowTable() {
    // Filled once, on the first call, and only read afterwards. A coverage of 128 adds 0, 200 adds
    // 13 and 255 reaches the limit of 100, so the glow shows only where coverage is high.
    static const auto table = [] {
        struct T {
            uint8_t v[256];
        } t{};
        for (int m = 0; m < 256; ++m)
            t.v[m] = uint8_t(std::min(100.0, std::pow(m / 255.0, 12) * 255.0));
        return t;
    }();
    return table.v;
}

#ifdef PLAT_FAST_X86
// The init call has to come before the query, because this runs during static initialisation,
// possibly ahead of the runtime's own set-up of the processor data.
bool detectAVX2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
// Set during this file's static initialisation. A kernel called earlier from another file's
// initialiser still sees false and takes the scalar or SSE2 way, with the same result.
const bool kAVX2 = detectAVX2();

// Copies the nonzero source bytes in blocks of 32 and returns how many bytes it went through, a
// multiple of 32. Blocks that are all zero leave the destination unread and unwritten, and blocks
// without a zero are stored without reading it.
__attribute__((target("avx2"))) size_t masked8AVX2(const uint8_t* src, uint8_t* dst, size_t count) {
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i z = _mm256_cmpeq_epi8(s, zero);
        const uint32_t bits = uint32_t(_mm256_movemask_epi8(z));
        if (bits == 0xFFFFFFFFu) continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        if (bits == 0) {
            _mm256_storeu_si256(d, s);
            continue;
        }
        // z is 0xFF where the source byte is 0, and the blend takes the old destination byte there
        // and the source byte elsewhere.
        _mm256_storeu_si256(d, _mm256_blendv_epi8(s, _mm256_loadu_si256(d), z));
    }
    return i;
}

// The byte shuffle that reverses each 4-byte group of a vector.
__attribute__((target("avx2"))) inline __m256i reverseGroups() {
    // The shuffle can't cross the 128-bit halves and counts its indices within each, so the second
    // sixteen repeat the first.
    return _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                            5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
}

// Stores the same swapped words into both arrays, so that a later changedWordsToPixels finds a
// difference only in words altered since.
__attribute__((target("avx2"))) size_t wordsFromPixelsAVX2(const uint8_t* pixels, uint32_t* words,
                                                           uint32_t* kept, size_t count) {
    const __m256i reverse = reverseGroups();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 4 * i));
        const __m256i w = _mm256_shuffle_epi8(p, reverse);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + i), w);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + i), w);
    }
    return i;
}

// Writes back only the words that differ from kept, eight at a time. A block without a change
// leaves both kept and the pixels untouched.
__attribute__((target("avx2"))) size_t changedWordsToPixelsAVX2(const uint32_t* words,
                                                                uint32_t* kept, uint8_t* pixels,
                                                                size_t count) {
    const __m256i reverse = reverseGroups();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
        __m256i* k = reinterpret_cast<__m256i*>(kept + i);
        const __m256i same = _mm256_cmpeq_epi32(w, _mm256_loadu_si256(k));
        const uint32_t bits = uint32_t(_mm256_movemask_epi8(same));
        if (bits == 0xFFFFFFFFu) continue;
        // The whole block can be stored, since the unchanged lanes hold equal words anyway. It
        // brings kept up to date for the next call.
        _mm256_storeu_si256(k, w);
        __m256i* d = reinterpret_cast<__m256i*>(pixels + 4 * i);
        const __m256i p = _mm256_shuffle_epi8(w, reverse);
        // Where a word is unchanged the bytes already in pixels stay, even if they no longer match
        // that word.
        _mm256_storeu_si256(d, bits == 0 ? p : _mm256_blendv_epi8(p, _mm256_loadu_si256(d), same));
    }
    return i;
}

__attribute__((target("avx2"))) size_t reversePixelBytesAVX2(uint8_t* pixels, size_t count) {
    const __m256i reverse = reverseGroups();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(pixels + 4 * i);
        _mm256_storeu_si256(p, _mm256_shuffle_epi8(_mm256_loadu_si256(p), reverse));
    }
    return i;
}

__attribute__((target("avx2"))) inline __m256i load256(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The grown bytes (near, not here, there) of 32 from x on.
__attribute__((target("avx2"))) inline __m256i grown256(const uint8_t* near, const uint8_t* here,
                                                        const uint8_t* there, size_t x) {
    // andnot inverts its first operand, so this is near & ~here & there, the same as grownByte.
    return _mm256_and_si256(_mm256_andnot_si256(load256(here + x), load256(near + x)),
                            load256(there + x));
}

// Whether an open byte outside grown has a grown neighbour anywhere in
// [from, to), which must leave a byte on each side within the row; when
// not, *done is where the scalar check takes over.
__attribute__((target("avx2"))) bool spreadsAVX2(const uint8_t* near, const uint8_t* here,
                                                 const uint8_t* there, size_t from, size_t to,
                                                 size_t* done) {
    // Each step also loads the blocks one byte to the left and one to the right, so it reads from
    // from - 1 up to and including byte to.
    size_t x = from;
    for (; x + 32 <= to; x += 32) {
        const __m256i open = _mm256_andnot_si256(load256(here + x), load256(near + x));
        const __m256i grown = _mm256_and_si256(open, load256(there + x));
        const __m256i beside =
            _mm256_or_si256(grown256(near, here, there, x - 1), grown256(near, here, there, x + 1));
        // testz answers whether the AND of both is zero. It compares bit by bit, while the scalar
        // check only asks whether each byte is nonzero; the two agree for bytes that are 0 or
        // 0xFF.
        if (!_mm256_testz_si256(_mm256_andnot_si256(grown, open), beside)) return true;
    }
    *done = x;
    // done is set only on this way out; after a true answer the caller has no scan to continue.
    return false;
}

// ORs the grown bytes into here in place. Each block depends on the same positions of the three
// rows alone, so earlier writes don't disturb later blocks, and no byte beside the row is read.
__attribute__((target("avx2"))) void orGrownAVX2(const uint8_t* near, uint8_t* here,
                                                 const uint8_t* there, size_t count,
                                                 size_t* done) {
    size_t x = 0;
    for (; x + 32 <= count; x += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(here + x),
                            _mm256_or_si256(load256(here + x), grown256(near, here, there, x)));
    }
    *done = x;
}
#endif

// A byte is grown where near is set, here is still clear and there is set. The operands widen to
// int, so the inverted here has high bits set that the cast drops.
inline uint8_t grownByte(const uint8_t* near, const uint8_t* here, const uint8_t* there, size_t x) {
    return uint8_t(near[x] & ~here[x] & there[x]);
}

// The scalar check of [from, to) for an open byte outside grown beside a
// grown one.
bool spreadsScalar(const uint8_t* near, const uint8_t* here, const uint8_t* there, size_t count,
                   size_t from, size_t to) {
    // The scan covers from to to, but neighbours are looked up in the whole row, which is why
    // count comes in separately: the vector form hands over pieces whose neighbours lie outside
    // the piece.
    for (size_t x = from; x < to; ++x) {
        const uint8_t open = uint8_t(near[x] & ~here[x]);
        // Closed bytes, and open ones that are grown themselves, can't be a place where the growth
        // would spread.
        if (!(open & ~there[x])) continue;
        if ((x > 0 && grownByte(near, here, there, x - 1)) ||
            (x + 1 < count && grownByte(near, here, there, x + 1)))
            return true;
    }
    return false;
}

// ORs grown into here over [x, count).
void orGrownScalar(const uint8_t* near, uint8_t* here, const uint8_t* there, size_t x,
                   size_t count) {
    for (; x < count; ++x)
        here[x] |= grownByte(near, here, there, x);
}

// The extent of the grown bytes, taken before they are written.
void grownExtent(const uint8_t* near, const uint8_t* here, const uint8_t* there, size_t count,
                 size_t* first, size_t* end) {
    // Searches from both ends for a half-open range: grown bytes at 3 and 7 give first = 3 and end
    // = 8. With none, both become 0.
    size_t a = 0;
    while (a < count && !grownByte(near, here, there, a))
        ++a;
    size_t b = count;
    // When a grown byte exists, this stops at byte a at the latest, so the range can't turn
    // around.
    while (b > a && !grownByte(near, here, there, b - 1))
        --b;
    *first = a < count ? a : 0;
    *end = a < count ? b : 0;
}

} // namespace

// Checks the whole row before writing, so a false answer leaves here, first and end as they were.
// With near FF FF 00, here all 0 and there FF 00 00, byte 0 is grown and byte 1 is open beside it:
// the answer is false. With there FF FF 00 both are grown, here becomes FF FF 00 and the range is
// 0 to 2. A row with nothing grown answers true with an empty range.
bool growRowWithoutSpreadScalar(const uint8_t* near, uint8_t* here, const uint8_t* there,
                                size_t count, size_t* first, size_t* end) {
    if (spreadsScalar(near, here, there, count, 0, count)) return false;
    // Has to come before the OR: once a grown byte is in here, near & ~here is 0 for it and the
    // extent could no longer be found.
    grownExtent(near, here, there, count, first, end);
    orGrownScalar(near, here, there, *first, *end);
    return true;
}

bool growRowWithoutSpread(const uint8_t* near, uint8_t* here, const uint8_t* there, size_t count,
                          size_t* first, size_t* end) {
#ifdef PLAT_FAST_X86
    // The vector check leaves out the first and the last byte, so from 66 bytes on it has at least
    // two full blocks.
    if (kAVX2 && count >= 66) {
        // Byte 0 has no left neighbour and the last byte no right one, so the scalar check takes
        // these, plus whatever the blocks leave over. All three pieces must pass before anything
        // is written.
        size_t done = 1;
        if (spreadsScalar(near, here, there, count, 0, 1) ||
            spreadsAVX2(near, here, there, 1, count - 1, &done) ||
            spreadsScalar(near, here, there, count, done, count))
            return false;
        grownExtent(near, here, there, count, first, end);
        // Starts at byte 0 again, as the OR looks at no neighbours; done is reused for where its
        // blocks end.
        orGrownAVX2(near, here, there, count, &done);
        orGrownScalar(near, here, there, done, count);
        return true;
    }
#endif
    return growRowWithoutSpreadScalar(near, here, there, count, first, end);
}

// Works in place, and a second pass restores the row.
void reversePixelBytesScalar(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        store32(pixels + 4 * i, __builtin_bswap32(load32(pixels + 4 * i)));
}

void reversePixelBytes(uint8_t* pixels, size_t count) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = reversePixelBytesAVX2(pixels, count);
#endif
    // Takes the fewer than eight pixels left after the vector loop, or the whole row when i is
    // still 0.
    reversePixelBytesScalar(pixels + 4 * i, count - i);
}

// On a little-endian processor the pixel bytes 00 11 22 33 become the word 0x00112233. Both arrays
// are overwritten, whatever they held.
void wordsFromPixelsScalar(const uint8_t* pixels, uint32_t* words, uint32_t* kept, size_t count) {
    for (size_t i = 0; i < count; ++i)
        words[i] = kept[i] = __builtin_bswap32(load32(pixels + 4 * i));
}

void wordsFromPixels(const uint8_t* pixels, uint32_t* words, uint32_t* kept, size_t count) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = wordsFromPixelsAVX2(pixels, words, kept, count);
#endif
    // pixels counts bytes and moves by 4 a pixel, while words and kept count whole words and move
    // by 1.
    wordsFromPixelsScalar(pixels + 4 * i, words + i, kept + i, count - i);
}

// The opposite way of wordsFromPixelsScalar, for changed words only. Since kept takes the new word
// together with the pixel, a second call with the same words writes nothing.
void changedWordsToPixelsScalar(const uint32_t* words, uint32_t* kept, uint8_t* pixels,
                                size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (words[i] == kept[i]) continue;
        kept[i] = words[i];
        store32(pixels + 4 * i, __builtin_bswap32(words[i]));
    }
}

void changedWordsToPixels(const uint32_t* words, uint32_t* kept, uint8_t* pixels, size_t count) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = changedWordsToPixelsAVX2(words, kept, pixels, count);
#endif
    changedWordsToPixelsScalar(words + i, kept + i, pixels + 4 * i, count - i);
}

// Lets kernels in other files follow the same decision; FastBlend asks it before its own AVX2
// loop.
bool usingAVX2() {
#ifdef PLAT_FAST_X86
    return kAVX2;
#else
    return false;
#endif
}

// Takes rows without gaps in one move: 100 pixels of 4 bytes in rows of 400 bytes on both sides go
// at once, while rows 416 bytes apart go one by one. memmove allows for overlap within a move, but
// the loop runs forward, so a destination row must not cover a source row still to come.
void copyRows(const uint8_t* src, ptrdiff_t srcRowBytes, uint8_t* dst, ptrdiff_t dstRowBytes,
              size_t bytes, size_t rows) {
    if (srcRowBytes == dstRowBytes && size_t(srcRowBytes) == bytes) {
        std::memmove(dst, src, bytes * rows);
        return;
    }
    for (size_t y = 0; y < rows; ++y, src += srcRowBytes, dst += dstRowBytes)
        std::memmove(dst, src, bytes);
}

// Zero source bytes leave the destination alone. Four bytes are tested as one word first, so
// stretches of zeros pass quickly.
void copyRowMasked8Scalar(const uint8_t* src, uint8_t* dst, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        if (load32(src + i) == 0) continue;
        for (size_t k = i; k < i + 4; ++k)
            if (src[k]) dst[k] = src[k];
    }
    for (; i < count; ++i)
        if (src[i]) dst[i] = src[i];
}

void copyRowMasked8(const uint8_t* src, uint8_t* dst, size_t count) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = masked8AVX2(src, dst, count);
    const __m128i zero = _mm_setzero_si128();
    // After the AVX2 loop fewer than 32 bytes remain, so at most one block runs here; without AVX2
    // this loop does nearly the whole row.
    for (; i + 16 <= count; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i z = _mm_cmpeq_epi8(s, zero);
        const int bits = _mm_movemask_epi8(z);
        if (bits == 0xFFFF) continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        if (bits == 0) {
            _mm_storeu_si128(d, s);
            continue;
        }
        const __m128i old = _mm_loadu_si128(d);
        // Picks the old byte where z is set and the source byte elsewhere, using plain AND and OR
        // because SSE2 has no blend instruction.
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(z, old), _mm_andnot_si128(z, s)));
    }
#endif
    copyRowMasked8Scalar(src + i, dst + i, count - i);
}

// Byte 0 plays no part in the comparison, so a background pixel is skipped whatever its byte 0
// holds. Pixels that are copied bring their byte 0 along.
void copyRowTransparent32Scalar(const uint8_t* src, uint8_t* dst, size_t count,
                                uint32_t background) {
    const uint32_t back = nativeBackground(background);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = load32(src + 4 * i);
        if (colourBits(s) != back) store32(dst + 4 * i, s);
    }
}

void copyRowTransparent32(const uint8_t* src, uint8_t* dst, size_t count, uint32_t background) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    // Both constants come from the helpers the scalar twin uses, so the two compare the same
    // bytes.
    const __m128i back = _mm_set1_epi32(int(nativeBackground(background)));
    const __m128i mask = _mm_set1_epi32(int(colourBits(0xFFFFFFFFu)));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        // A lane is all ones where the pixel has the background's colour and must keep what the
        // destination holds.
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, mask), back);
        const int bits = _mm_movemask_epi8(keep);
        if (bits == 0xFFFF) continue;
        __m128i* d = reinterpret_cast<__m128i*>(dst + 4 * i);
        if (bits == 0) {
            _mm_storeu_si128(d, s);
            continue;
        }
        const __m128i old = _mm_loadu_si128(d);
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, s)));
    }
#endif
    copyRowTransparent32Scalar(src + 4 * i, dst + 4 * i, count - i, background);
}

// Looks up each index byte in the table and stores the word in native order, so the entries must
// already have the destination's byte layout. With masked set, index 0 leaves its pixel alone,
// whatever table[0] holds.
void expandRow32(const uint8_t* src, uint8_t* dst, size_t count, const uint32_t table[256],
                 bool masked) {
    if (masked) {
        for (size_t i = 0; i < count; ++i)
            if (src[i]) store32(dst + 4 * i, table[src[i]]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        store32(dst + 4 * i, table[src[i]]);
}

// The 16-bit form of expandRow32, with the same rule for index 0.
void expandRow16(const uint8_t* src, uint8_t* dst, size_t count, const uint16_t table[256],
                 bool masked) {
    for (size_t i = 0; i < count; ++i) {
        if (masked && !src[i]) continue;
        std::memcpy(dst + 2 * i, &table[src[i]], 2);
    }
}

// Takes the low 8 or 16 bits of value for 1 or 2 bytes a pixel, and the whole word in native order
// for any other size. count is in pixels, not bytes.
void fillRow(uint8_t* dst, size_t count, int bytes, uint32_t value) {
    switch (bytes) {
    case 1:
        std::memset(dst, int(value & 0xFF), count);
        break;
    case 2: {
        const uint16_t v = uint16_t(value);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(dst + 2 * i, &v, 2);
        break;
    }
    default:
        for (size_t i = 0; i < count; ++i)
            store32(dst + 4 * i, value);
        break;
    }
}

// map holds source pixel indices counted from src and they aren't checked, so the caller must keep
// them within the row. The map {0, 0, 1, 1} doubles two pixels.
void scaleRow32(const uint8_t* src, uint8_t* dst, const uint32_t* map, size_t count) {
    for (size_t i = 0; i < count; ++i)
        store32(dst + 4 * i, load32(src + 4 * size_t(map[i])));
}

// Draws one colour through coverage bytes; pixels of coverage 0 stay as they are, byte 0 included.
// For a channel of 200 at coverage 128, Copy gives 25727 / 255 = 100 whatever was there, and Blend
// over 100 gives (25600 + 12700 + 127) / 255 = 150. The remaining mode is Copy plus the glow: at
// coverage 200 it gives 157 + 13 = 170.
void coverageRowScalar(const uint8_t* mask, uint8_t* dst, size_t count, uint8_t r, uint8_t g,
                       uint8_t b, CoverageMode mode) {
    const uint8_t* glow = glowTable();
    const uint32_t c[3] = {r, g, b};
    for (size_t i = 0; i < count; ++i, dst += 4) {
        const uint32_t m = mask[i];
        if (!m) continue;
        dst[0] = 0xFF;
        for (int k = 0; k < 3; ++k) {
            uint32_t v;
            switch (mode) {
            case CoverageMode::Copy:
                v = div255(c[k] * m);
                break;
            case CoverageMode::Blend:
                v = div255(c[k] * m + dst[k + 1] * (255 - m));
                break;
            default:
                v = div255(c[k] * m) + glow[m];
                break;
            }
            // Needed for the glow, whose sum can reach 255 + 100; the other two modes stay within
            // a byte.
            dst[k + 1] = uint8_t(std::min<uint32_t>(v, 255));
        }
    }
}

void coverageRow(const uint8_t* mask, uint8_t* dst, size_t count, uint8_t r, uint8_t g, uint8_t b,
                 CoverageMode mode) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    // Blend alone has a vector loop here; in the other modes i stays 0 and the scalar twin does
    // the whole row.
    if (mode == CoverageMode::Blend) {
        // Four pixels at a time in 16-bit lanes: (c m + d (255 - m) + 127) / 255,
        // the division as (x + 1 + (x >> 8)) >> 8, exact for x < 65535.
        const __m128i colour = _mm_setr_epi16(255, r, g, b, 255, r, g, b);
        const __m128i zero = _mm_setzero_si128(), k127 = _mm_set1_epi16(127),
                      k255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
        const __m128i alphaByte = _mm_set1_epi32(0xFF);
        for (; i + 4 <= count; i += 4) {
            uint32_t m4;
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
            // Coverage of each pixel spread over its four bytes.
            __m128i m = _mm_cvtsi32_si128(int(m4));
            // Doubling twice turns the coverage bytes a b c d into aa bb cc dd and then aaaa bbbb
            // cccc dddd, one group for each pixel.
            m = _mm_unpacklo_epi8(m, m);
            m = _mm_unpacklo_epi16(m, m);
            const __m128i mlo = _mm_unpacklo_epi8(m, zero), mhi = _mm_unpackhi_epi8(m, zero);
            const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            auto blend = [&](__m128i dd, __m128i mm) {
                // Both weights add up to 255, so the sum is at most 65025 and with 127 added
                // 65152, which fits an unsigned 16-bit lane. The sum 38427 from a channel of 200
                // over 100 at coverage 128 gives (38427 + 1 + 150) >> 8 = 150, as in the scalar
                // twin.
                __m128i x = _mm_add_epi16(_mm_mullo_epi16(colour, mm),
                                          _mm_mullo_epi16(dd, _mm_sub_epi16(k255, mm)));
                x = _mm_add_epi16(x, k127);
                return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)),
                                      8);
            };
            __m128i out = _mm_packus_epi16(blend(dlo, mlo), blend(dhi, mhi));
            // Sets byte 0 to 0xFF whatever the blend made of it, as the scalar twin does.
            out = _mm_or_si128(out, alphaByte);
            // Pixels of coverage 0 keep their bytes.
            const __m128i none = _mm_cmpeq_epi32(_mm_and_si128(m, _mm_set1_epi32(0xFF)), zero);
            out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), out);
        }
    }
#endif
    coverageRowScalar(mask + i, dst + 4 * i, count - i, r, g, b, mode);
}

// The three source bytes steer each pixel: byte 2 scales the tint, byte 1 is added on top, and
// byte 3 is the weight against the destination. With t = 200, bytes 1 to 3 = 0, 200, 128 and d =
// 100, top is 5120000 + 3238500 + 32512 and the result 129. Byte 0 of the destination isn't
// written.
void tintRowScalar(const uint8_t* src, uint8_t* dst, size_t count, uint8_t r, uint8_t g,
                   uint8_t b) {
    const uint32_t t[3] = {r, g, b};
    // (t b2 + b1 - d) w + d over 255 * 255, never negative; with w = 0 it
    // gives d itself, so no pixel needs a branch. All in 32 bits: at most
    // about 5e7.
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        // b1 is multiplied by 255 to stand on the same scale as the product t b2.
        const uint32_t w = src[3], lift = 255 * uint32_t(src[1]);
        for (int k = 0; k < 3; ++k) {
            const uint32_t d = dst[k + 1];
            // 32512 is half of 65025 rounded down, so the division rounds to the nearest.
            const uint32_t top = (t[k] * src[2] + lift) * w + 255 * d * (255 - w) + 32512;
            // The cap is needed because tint and lift add up: with t and all three source bytes at
            // 255 the quotient is 510.
            dst[k + 1] = uint8_t(std::min<uint32_t>(top / 65025, 255));
        }
    }
}

#ifdef PLAT_FAST_X86
namespace {

// Sixteen pixels at a time, each byte of them in a 16-bit lane of its own
// channel's vector, all in 16-bit arithmetic and exact to the scalar
// formula. With G = b2 w = 255 g1 + g0 and E = b1 w + d (255 - w), the top
// is 255 (t g1 + E) + t g0 + 32512, so
//   out = min(255, floor((t g1 + E + 127 + floor((t g0 + 127) / 255)) / 255)),
// where every term fits 16 bits once the sum saturates at the cap. x / 255
// is (x * 0x8081) >> 23, exact for every 16-bit x. Byte 0 is kept, and
// sixteen pixels of weight 0 are left alone.
inline __m256i div255(__m256i x) __attribute__((target("avx2")));
// Truncates, unlike the rounding div255 for single values. mulhi already drops 16 bits of the
// product, so 7 more make the shift of 23: 509 gives 1 and 510 gives 2.
inline __m256i div255(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(int16_t(0x8081))), 7);
}

// Byte k of sixteen pixels (two vectors of eight) as 16-bit lanes, in the
// order packus gives; unpacking undoes it.
inline __m256i channel(__m256i a, __m256i b, int k) __attribute__((target("avx2")));
// The packing works within the 128-bit halves, so the lanes hold pixels 0-3 of a, 0-3 of b, 4-7 of
// a, 4-7 of b. Every value is a byte, so the saturation never bites.
inline __m256i channel(__m256i a, __m256i b, int k) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m128i shift = _mm_cvtsi32_si128(8 * k);
    return _mm256_packus_epi32(_mm256_and_si256(_mm256_srl_epi32(a, shift), byte),
                               _mm256_and_si256(_mm256_srl_epi32(b, shift), byte));
}

__attribute__((target("avx2"))) size_t tintAVX2(const uint8_t* src, uint8_t* dst, size_t count,
                                                const uint32_t t[3]) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i k255 = _mm256_set1_epi16(255), k127 = _mm256_set1_epi16(127);
    // 65279 is the largest value that still divides to 255; 65280 / 255 would be 256.
    const __m256i cap = _mm256_set1_epi16(int16_t(65279));
    const __m256i tint[3] = {_mm256_set1_epi16(int16_t(t[0])), _mm256_set1_epi16(int16_t(t[1])),
                             _mm256_set1_epi16(int16_t(t[2]))};
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* s = reinterpret_cast<const __m256i*>(src + 4 * i);
        auto* d = reinterpret_cast<__m256i*>(dst + 4 * i);
        const __m256i s0 = _mm256_loadu_si256(s), s1 = _mm256_loadu_si256(s + 1);
        // Looks at byte 3 of the sixteen source pixels only: with weight 0 the formula gives back
        // the destination whatever the other bytes are.
        if (_mm256_testz_si256(_mm256_or_si256(s0, s1), weights)) continue;
        const __m256i d0 = _mm256_loadu_si256(d), d1 = _mm256_loadu_si256(d + 1);

        const __m256i w = channel(s0, s1, 3), b1 = channel(s0, s1, 1), b2 = channel(s0, s1, 2);
        const __m256i rest = _mm256_sub_epi16(k255, w);
        const __m256i g = _mm256_mullo_epi16(b2, w);
        const __m256i g1 = div255(g);
        // Shifting by 8 and subtracting once is 255 g1, so g0 is the remainder, 0..254. For b2 =
        // 200 and w = 128, g = 25600 splits into g1 = 100 and g0 = 100.
        const __m256i g0 = _mm256_sub_epi16(g, _mm256_sub_epi16(_mm256_slli_epi16(g1, 8), g1));
        const __m256i b1w = _mm256_mullo_epi16(b1, w);

        // Starts the output with byte 0 of the destination; the loop puts the three colours into
        // the bytes above it.
        __m256i lo = _mm256_and_si256(d0, _mm256_set1_epi32(0xFF));
        __m256i hi = _mm256_and_si256(d1, _mm256_set1_epi32(0xFF));
        for (int k = 0; k < 3; ++k) {
            const __m256i dk = channel(d0, d1, k + 1);
            // The weights w and 255 - w keep this within 65025, so the plain addition can't
            // overflow.
            const __m256i e = _mm256_add_epi16(b1w, _mm256_mullo_epi16(dk, rest));
            // This sum can pass 16 bits, hence the saturating add. A saturated lane would exceed
            // the cap anyway, so the result is unaffected.
            const __m256i h = _mm256_adds_epu16(_mm256_mullo_epi16(tint[k], g1), e);
            // t g0 + 127 is at most 64897 and fits. With t = 200, g0 = 100, g1 = 100, b1 = 0 and d
            // = 100 at w = 128, h is 20000 + 12700 and l1 is 78 + 127, so out = 32905 / 255 = 129,
            // the scalar result.
            const __m256i l1 = _mm256_add_epi16(
                div255(_mm256_add_epi16(_mm256_mullo_epi16(tint[k], g0), k127)), k127);
            const __m256i out = div255(_mm256_min_epu16(_mm256_adds_epu16(h, l1), cap));
            const __m128i shift = _mm_cvtsi32_si128(8 * (k + 1));
            // Unpacking against zero widens the lanes to 32 bits and puts the pixels back in the
            // order channel took them from.
            lo = _mm256_or_si256(lo, _mm256_sll_epi32(_mm256_unpacklo_epi16(out, zero), shift));
            hi = _mm256_or_si256(hi, _mm256_sll_epi32(_mm256_unpackhi_epi16(out, zero), shift));
        }
        _mm256_storeu_si256(d, lo);
        _mm256_storeu_si256(d + 1, hi);
    }
    return i;
}

} // namespace
#endif

namespace {

// x / 255 rounded to the nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t roundDiv255(uint32_t x) {
    // 382 gives (510 + 1) >> 8 = 1 and 383 gives (511 + 1) >> 8 = 2, on either side of 1.5.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

} // namespace

// Lays one source colour over the row through a coverage mask. source[0] is the opacity, and the
// other bytes must already be multiplied by it, none larger than source[0]; that keeps the sum
// within a byte. With opacity 128, a colour byte of 100, full coverage and 200 in the destination,
// rest is 127 and the result 100 + 100 = 200.
void overRowScalar(const uint8_t* mask, uint8_t* dst, size_t count, const uint8_t source[4]) {
    for (size_t i = 0; i < count; ++i, dst += 4) {
        const uint32_t m = mask[i];
        if (m == 0) continue;
        // Coverage thins the opacity too, so a half-covered pixel keeps more of the destination.
        const uint32_t rest = 255 - roundDiv255(source[0] * m);
        for (int k = 0; k < 4; ++k)
            dst[k] = uint8_t(roundDiv255(source[k] * m) + roundDiv255(dst[k] * rest));
    }
}

#ifdef PLAT_FAST_X86
namespace {

// Eight pixels in 16-bit lanes (two pixels per 128-bit half of each of two
// vectors, as unpacking the bytes gives them), each mask byte spread over
// its pixel's four lanes. The rounding division is the scalar one: every
// intermediate fits 16 bits, and the sum never passes 255.
__attribute__((target("avx2"))) inline __m256i roundDiv255x16(__m256i x) {
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) __m256i over16(__m256i d, __m256i m, __m256i source,
                                               __m256i opacity) {
    // opacity repeats the source's byte 0 in every lane, since all four bytes of a pixel share one
    // remaining weight.
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255),
                                          roundDiv255x16(_mm256_mullo_epi16(opacity, m)));
    return _mm256_add_epi16(roundDiv255x16(_mm256_mullo_epi16(source, m)),
                            roundDiv255x16(_mm256_mullo_epi16(d, rest)));
}

__attribute__((target("avx2"))) size_t overAVX2(const uint8_t* mask, uint8_t* dst, size_t count,
                                                const uint8_t source[4]) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i src = _mm256_setr_epi16(source[0], source[1], source[2], source[3], source[0],
                                          source[1], source[2], source[3], source[0], source[1],
                                          source[2], source[3], source[0], source[1], source[2],
                                          source[3]);
    const __m256i opacity = _mm256_set1_epi16(source[0]);
    // Mask bytes to the lanes of their pixels: the low vector holds pixels
    // 0, 1 | 4, 5, the high one 2, 3 | 6, 7.
    const char z = char(0x80);
    // An index with its top bit set makes the shuffle write 0, so each mask byte arrives already
    // widened to 16 bits.
    const __m256i spreadLo = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z, 4, z,
                                              4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
    const __m256i spreadHi = _mm256_setr_epi8(2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z, 6, z,
                                              6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, mask + i, 8);
        if (eight == 0) continue;
        // The shuffles can't reach across the halves, so all eight mask bytes are repeated in
        // both; the high half needs bytes 4 to 7.
        const __m256i m = _mm256_set1_epi64x(int64_t(eight));
        __m256i* p = reinterpret_cast<__m256i*>(dst + 4 * i);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = over16(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(m, spreadLo),
                                  src, opacity);
        const __m256i hi = over16(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(m, spreadHi),
                                  src, opacity);
        // A mask byte of 0 gives every byte back as it was: d 255 / 255.
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

} // namespace
#endif

// Both forms need the same premultiplied source, whose byte 0 is the opacity.
void overRow(const uint8_t* mask, uint8_t* dst, size_t count, const uint8_t source[4]) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = overAVX2(mask, dst, count, source);
#endif
    overRowScalar(mask + i, dst + 4 * i, count - i, source);
}

void tintRow(const uint8_t* src, uint8_t* dst, size_t count, uint8_t r, uint8_t g, uint8_t b) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) {
        // The tint goes over as 32-bit values and is spread into 16-bit lanes by tintAVX2.
        const uint32_t t[3] = {r, g, b};
        i = tintAVX2(src, dst, count, t);
    }
#endif
    tintRowScalar(src + 4 * i, dst + 4 * i, count - i, r, g, b);
}

// Mixes all four bytes, byte 0 included, by the coverage. Fill 40 over 240 at coverage 64 gives
// (2560 + 45840 + 127) / 255 = 190; coverage 255 gives the fill exactly.
void maskedCompositeRowScalar(const uint8_t* fill, const uint8_t* mask, uint8_t* dst,
                              size_t count) {
    for (size_t i = 0; i < count; ++i, fill += 4, dst += 4) {
        const uint32_t m = mask[i];
        if (!m) continue;
        for (int k = 0; k < 4; ++k)
            dst[k] = div255(fill[k] * m + dst[k] * (255 - m));
    }
}

void maskedCompositeRow(const uint8_t* fill, const uint8_t* mask, uint8_t* dst, size_t count) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    // Four pixels at a time in 16-bit lanes, rounded as coverageRow does;
    // runs of full or empty coverage are copied or skipped whole.
    const __m128i zero = _mm_setzero_si128(), k127 = _mm_set1_epi16(127),
                  k255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
    for (; i + 4 <= count; i += 4) {
        uint32_t m4;
        std::memcpy(&m4, mask + i, 4);
        if (m4 == 0) continue;
        // Copying matches the formula at full coverage, where (255 f + 127) / 255 is f.
        if (m4 == 0xFFFFFFFFu) {
            std::memcpy(dst + 4 * i, fill + 4 * i, 16);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fill + 4 * i));
        __m128i m = _mm_cvtsi32_si128(int(m4));
        m = _mm_unpacklo_epi8(m, m);
        m = _mm_unpacklo_epi16(m, m);
        // Takes the fill as an argument, since here it changes from pixel to pixel; the 16-bit
        // bounds are those of the blend in coverageRow.
        auto blend = [&](__m128i ff, __m128i dd, __m128i mm) {
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(ff, mm),
                                      _mm_mullo_epi16(dd, _mm_sub_epi16(k255, mm)));
            x = _mm_add_epi16(x, k127);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        };
        const __m128i lo = blend(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(d, zero),
                                 _mm_unpacklo_epi8(m, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(d, zero),
                                 _mm_unpackhi_epi8(m, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    maskedCompositeRowScalar(fill + 4 * i, mask + i, dst + 4 * i, count - i);
}

namespace {

#ifdef PLAT_FAST_X86
// Eight pixels and their coverage bytes at once: bit i of the answer is
// set when pixel i is uncovered and of the colour.
__attribute__((target("avx2"))) inline uint32_t
unfilledOfColour8(const uint8_t* pixels, const uint8_t* mask, __m256i keep, __m256i want) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const __m256i same = _mm256_cmpeq_epi32(_mm256_and_si256(p, keep), want);
    uint64_t m8;
    std::memcpy(&m8, mask, 8);
    // Widens each coverage byte to a 32-bit lane, so that its comparison lines up with the
    // pixel's.
    const __m256i m = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(m8)));
    const __m256i open = _mm256_cmpeq_epi32(m, _mm256_setzero_si256());
    // Both comparisons fill whole lanes, so the top bit that movemask_ps collects speaks for the
    // entire pixel.
    return uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(same, open))));
}

// Returns the length of the run from the start, or the end of the last whole block if no block
// broke it.
__attribute__((target("avx2"))) size_t unfilledRunAVX2(const uint8_t* pixels, const uint8_t* mask,
                                                       size_t count, uint32_t colour) {
    const __m256i keep = _mm256_set1_epi32(int(colourBits(0xFFFFFFFFu)));
    const __m256i want = _mm256_set1_epi32(int(colourBits(colour)));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint32_t bits = unfilledOfColour8(pixels + 4 * i, mask + i, keep, want);
        // The lowest clear bit is the first pixel that fails: bits 11110111 give 3, so the run is
        // i + 3 long. As bits isn't 0xFF, that position is below 8.
        if (bits != 0xFF) return i + size_t(__builtin_ctz(~bits));
    }
    return i;
}

// The same scan from the far end; both pointers stand just past the last pixel, and the result
// counts pixels backward from there.
__attribute__((target("avx2"))) size_t unfilledRunBackAVX2(const uint8_t* pixelsEnd,
                                                           const uint8_t* maskEnd, size_t count,
                                                           uint32_t colour) {
    const __m256i keep = _mm256_set1_epi32(int(colourBits(0xFFFFFFFFu)));
    const __m256i want = _mm256_set1_epi32(int(colourBits(colour)));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // The block is read forward, so its top bit is the pixel nearest the end. With bits
        // 11011111 the inverted byte is 00100000, two leading zeros, and two more pixels belong to
        // the run. The shift by 24 drops the other inverted bits.
        const uint32_t bits =
            unfilledOfColour8(pixelsEnd - 4 * (i + 8), maskEnd - (i + 8), keep, want);
        // Counted from the top bit down.
        if (bits != 0xFF) return i + size_t(__builtin_clz(~bits << 24));
    }
    return i;
}
#else
// Never called: without vectors the scalar twins do all.
size_t unfilledRunAVX2(const uint8_t*, const uint8_t*, size_t, uint32_t) {
    return 0;
}
size_t unfilledRunBackAVX2(const uint8_t*, const uint8_t*, size_t, uint32_t) {
    return 0;
}
#endif

} // namespace

// colour is a native word as loaded from a pixel, not the 0x00RRGGBB form that
// copyRowTransparent32 takes; its byte 0 is ignored. The run ends at the first pixel that is
// covered or of another colour, and is 0 if that is the first one.
size_t unfilledRunOfColourScalar(const uint8_t* pixels, const uint8_t* mask, size_t count,
                                 uint32_t colour) {
    const uint32_t want = colourBits(colour);
    size_t i = 0;
    while (i < count && mask[i] == 0 && colourBits(load32(pixels + 4 * i)) == want)
        ++i;
    return i;
}

size_t unfilledRunOfColourBackScalar(const uint8_t* pixelsEnd, const uint8_t* maskEnd, size_t count,
                                     uint32_t colour) {
    const uint32_t want = colourBits(colour);
    size_t i = 0;
    // The cast makes the index signed, so it can go below the end pointer: i = 0 looks at the last
    // coverage byte.
    while (i < count && maskEnd[-1 - ptrdiff_t(i)] == 0 &&
           colourBits(load32(pixelsEnd - 4 * (i + 1))) == want)
        ++i;
    return i;
}

namespace {

// The vector scan where there is one, then the scalar twin from where it
// stopped; a stop inside the vectors ends the run there.
template <class Vector, class Scalar>
size_t vectorThenScalar(size_t count, Vector vector, Scalar scalar) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) {
        i = vector();
        // With eight or more pixels left, only a failing pixel can have stopped the vector scan,
        // so its answer is final. With fewer, the scalar twin goes on; if the stop was a failing
        // pixel after all, it adds 0. Of 20 matching pixels, the vectors take 16 and the scalar
        // twin 4.
        if (count - i >= 8) return i;
    }
#else
    (void)vector;
    (void)count;
#endif
    return i + scalar(i);
}

} // namespace

size_t unfilledRunOfColour(const uint8_t* pixels, const uint8_t* mask, size_t count,
                           uint32_t colour) {
    return vectorThenScalar(
        count, [&] { return unfilledRunAVX2(pixels, mask, count, colour); },
        [&](size_t i) {
            return unfilledRunOfColourScalar(pixels + 4 * i, mask + i, count - i, colour);
        });
}

size_t unfilledRunOfColourBack(const uint8_t* pixelsEnd, const uint8_t* maskEnd, size_t count,
                               uint32_t colour) {
    return vectorThenScalar(
        count, [&] { return unfilledRunBackAVX2(pixelsEnd, maskEnd, count, colour); },
        [&](size_t i) {
            // The end pointers move back by what is done, so the scalar twin sees the untouched
            // front part of the row.
            return unfilledRunOfColourBackScalar(pixelsEnd - 4 * i, maskEnd - i, count - i, colour);
        });
}

// Marks a pixel 0xFF if its colour bytes equal the seed's or their squared distance is below the
// threshold, and 0 otherwise. Differences of 3, 4 and 0 make 25: near at threshold 26, not at 25.
// The equality test lets exact matches through at threshold 0, where no distance could pass.
void nearColourRowScalar(const uint8_t* pixels, uint8_t* out, size_t count, uint32_t colour,
                         uint32_t threshold) {
    const uint32_t want = colourBits(colour);
    uint8_t seed[4];
    // Takes the seed's bytes in memory order, so seed[1] to seed[3] stand for the same channels as
    // bytes 1 to 3 of a pixel.
    std::memcpy(seed, &colour, 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + 4 * i;
        const int dr = p[1] - seed[1], dg = p[2] - seed[2], db = p[3] - seed[3];
        const bool near =
            colourBits(load32(p)) == want || uint32_t(dr * dr + dg * dg + db * db) < threshold;
        out[i] = near ? 0xFF : 0;
    }
}

namespace {

#ifdef PLAT_FAST_X86
// Eight pixels a step: the colour bytes widened to 16 bits, their
// differences from the seed squared and summed per pixel.
__attribute__((target("avx2"))) size_t nearAVX2(const uint8_t* pixels, uint8_t* out, size_t count,
                                                uint32_t colour, uint32_t threshold) {
    const __m256i keep = _mm256_set1_epi32(int(colourBits(~0u)));
    const __m256i want = _mm256_set1_epi32(int(colourBits(colour)));
    uint8_t b[4];
    std::memcpy(b, &colour, 4);
    // One 64-bit group is one widened pixel. Its lowest lane stays 0, and as keep clears byte 0 of
    // the pixels, that lane adds nothing to the distance.
    const __m256i seed = _mm256_set1_epi64x(
        int64_t(uint64_t(b[1]) << 16 | uint64_t(b[2]) << 32 | uint64_t(b[3]) << 48));
    // The vector comparison is signed, so a threshold from 2^31 up would count as negative. The
    // limit changes no answer, as the largest distance is 3 * 65025 = 195075.
    const __m256i limit = _mm256_set1_epi32(int(std::min<uint32_t>(threshold, 1u << 30)));
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i p = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 4 * i)), keep);
        const __m256i lo = _mm256_sub_epi16(_mm256_unpacklo_epi8(p, zero), seed);
        const __m256i hi = _mm256_sub_epi16(_mm256_unpackhi_epi8(p, zero), seed);
        // madd squares and adds neighbouring lanes, and hadd joins the two halves of each pixel.
        // The sums come out in the order of the pixels in p, so they line up with the equality
        // test.
        const __m256i sum = _mm256_hadd_epi32(_mm256_madd_epi16(lo, lo), _mm256_madd_epi16(hi, hi));
        const __m256i near =
            _mm256_or_si256(_mm256_cmpeq_epi32(p, want), _mm256_cmpgt_epi32(limit, sum));
        // The signed packing keeps -1 as 0xFF and 0 as 0. Afterwards the lowest four bytes of each
        // 128-bit half hold the answers for its four pixels, which the two stores pick up.
        const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(near, near), zero);
        store32(out + i, uint32_t(_mm256_extract_epi32(bytes, 0)));
        store32(out + i + 4, uint32_t(_mm256_extract_epi32(bytes, 4)));
    }
    return i;
}
#else
size_t nearAVX2(const uint8_t*, uint8_t*, size_t, uint32_t, uint32_t) {
    return 0;
}
#endif

} // namespace

void nearColourRow(const uint8_t* pixels, uint8_t* out, size_t count, uint32_t colour,
                   uint32_t threshold) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (kAVX2) i = nearAVX2(pixels, out, count, colour, threshold);
#endif
    // out moves by one byte a pixel, pixels by four.
    nearColourRowScalar(pixels + 4 * i, out + i, count - i, colour, threshold);
}

} // namespace plat::fast
