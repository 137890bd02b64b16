#include "platform/gfx/fast/FastBlend.h"

#include "platform/gfx/fast/FastRows.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLAT_FAST_X86 1
#endif

namespace plat::fast {

void alphaOverRow32Scalar(const uint8_t* src, uint8_t* dst, size_t count, bool premultiplied) {
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        const uint32_t a = src[0];
        if (a == 0 && (!premultiplied || (src[1] | src[2] | src[3]) == 0)) continue;
        const uint32_t rest = 255 - a;
        dst[0] = uint8_t(std::min<uint32_t>(255, a + (dst[0] * rest + 127) / 255));
        for (int k = 1; k < 4; ++k) {
            const uint32_t c = premultiplied ? src[k] : (src[k] * a + 127) / 255;
            dst[k] = uint8_t(std::min<uint32_t>(255, c + (dst[k] * rest + 127) / 255));
        }
    }
}

#ifdef PLAT_FAST_X86
namespace {

// x / 255 rounded to the nearest in 16-bit lanes, exact for x <= 255 * 255.
__attribute__((target("avx2"))) inline __m256i div255Rounded(__m256i x) {
    const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four pixels in 16-bit lanes (two per 128-bit half); `spread` copies each
// pixel's alpha to its four lanes. A source alpha of 0 gives d back, as
// d 255 / 255 = d; packing later caps each sum at 255.
__attribute__((target("avx2"))) inline __m256i over4(__m256i s, __m256i d, __m256i spread,
                                                     bool premultiplied) {
    const __m256i a = _mm256_shuffle_epi8(s, spread);
    const __m256i k255 = _mm256_set1_epi16(255);
    // The alpha lanes (0 and 4 of each half) scale by 255: they stay a.
    const __m256i c =
        premultiplied ? s : div255Rounded(_mm256_mullo_epi16(s, _mm256_blend_epi16(a, k255, 0x11)));
    return _mm256_add_epi16(c, div255Rounded(_mm256_mullo_epi16(d, _mm256_sub_epi16(k255, a))));
}

__attribute__((target("avx2"))) size_t alphaOverAVX2(const uint8_t* src, uint8_t* dst,
                                                     size_t count, bool premultiplied) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(0xFF);
    const char z = char(0x80);
    const __m256i spread = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 8, z, 8, z, 8, z, 8, z, 0, z,
                                            0, z, 0, z, 0, z, 8, z, 8, z, 8, z, 8, z);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        __m256i* p = reinterpret_cast<__m256i*>(dst + 4 * i);
        // Eight clear pixels leave the destination; eight opaque ones replace it.
        if (premultiplied ? _mm256_testz_si256(s, s) : _mm256_testz_si256(s, alpha)) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(p, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = over4(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                 spread, premultiplied);
        const __m256i hi = over4(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                 spread, premultiplied);
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

} // namespace
#endif

void alphaOverRow32(const uint8_t* src, uint8_t* dst, size_t count, bool premultiplied) {
    size_t i = 0;
#ifdef PLAT_FAST_X86
    if (usingAVX2()) i = alphaOverAVX2(src, dst, count, premultiplied);
#endif
    alphaOverRow32Scalar(src + 4 * i, dst + 4 * i, count - i, premultiplied);
}

} // namespace plat::fast
