#include "platform/gfx/fast/FastBlend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using plat::fast::alphaOverRow32;
using plat::fast::alphaOverRow32Scalar;

// Random pixels in stretches of clear, opaque and mixed alpha, so that
// skipped, copied and blended groups of eight all occur, and groups that
// mix them.
Bytes pixels(std::mt19937& random, size_t n, bool premultiplied) {
    Bytes b(n * 4);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = &b[i * 4];
        const unsigned kind = (i / 9 + random() % 2) % 3;
        p[0] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(random());
        for (int k = 1; k < 4; ++k) {
            p[k] = uint8_t(random());
            // Premultiplied colours stay within the alpha, but for some
            // clear pixels that carry colour (they add to the pixel).
            if (premultiplied && p[k] > p[0] && !(p[0] == 0 && random() % 4 == 0)) p[k] = p[0];
        }
    }
    return b;
}

} // namespace

TEST(FastBlend, MatchesItsTwinAtEveryLength) {
    std::mt19937 random(5);
    for (bool premultiplied : {false, true})
        for (size_t n = 0; n < 70; ++n)
            for (size_t misalign : {0, 1}) {
                // The source one byte off its alignment too.
                Bytes src(misalign);
                const Bytes row = pixels(random, n, premultiplied);
                src.insert(src.end(), row.begin(), row.end());
                Bytes base(n * 4);
                for (auto& v : base)
                    v = uint8_t(random());
                Bytes fast = base, twin = base;
                alphaOverRow32(src.data() + misalign, fast.data(), n, premultiplied);
                alphaOverRow32Scalar(src.data() + misalign, twin.data(), n, premultiplied);
                ASSERT_EQ(twin, fast) << "length " << n << (premultiplied ? " premultiplied" : "");
            }
}

// Every alpha, source byte and destination byte, in groups of eight that
// the vector form blends.
TEST(FastBlend, MatchesItsTwinForEveryAlphaSourceAndDestination) {
    Bytes src(256 * 4), fast(256 * 4), twin(256 * 4);
    for (bool premultiplied : {false, true})
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) {
                if (premultiplied && c > a) break;
                for (int d = 0; d < 256; ++d) {
                    // Alpha varies within each group so none is skipped or copied whole.
                    const uint8_t alpha = uint8_t(d % 8 == 0 ? 128 : a);
                    const uint8_t colour = uint8_t(premultiplied && c > alpha ? alpha : c);
                    const uint8_t s[4] = {alpha, colour, uint8_t(255 - colour), colour};
                    std::copy(s, s + 4, &src[d * 4]);
                    const uint8_t under[4] = {uint8_t(d), uint8_t(d), uint8_t(255 - d),
                                              uint8_t(d ^ 0x5A)};
                    std::copy(under, under + 4, &fast[d * 4]);
                    std::copy(under, under + 4, &twin[d * 4]);
                }
                alphaOverRow32(src.data(), fast.data(), 256, premultiplied);
                alphaOverRow32Scalar(src.data(), twin.data(), 256, premultiplied);
                ASSERT_EQ(twin, fast) << "alpha " << a << " colour " << c;
            }
}

// The formula itself, on one pixel placed inside a group of eight and at
// the tail, in both forms.
TEST(FastBlend, BlendsByTheSourceAlpha) {
    const struct {
        const char* name;
        bool premultiplied;
        uint8_t src[4], dst[4], want[4];
    } cases[] = {
        {"clear leaves", false, {0, 200, 10, 30}, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {"clear premultiplied with no colour leaves", true, {0, 0, 0, 0}, {9, 8, 7, 6}, {9, 8, 7, 6}},
        {"clear premultiplied colour adds", true, {0, 5, 0, 250}, {9, 8, 7, 6}, {9, 13, 7, 255}},
        {"opaque replaces", false, {255, 1, 2, 3}, {9, 8, 7, 6}, {255, 1, 2, 3}},
        {"half red over white", false, {128, 255, 0, 0}, {255, 255, 255, 255}, {255, 255, 127, 127}},
        {"half red premultiplied over black", true, {128, 128, 0, 0}, {255, 0, 0, 0}, {255, 128, 0, 0}},
        {"over clear", false, {100, 255, 51, 0}, {0, 0, 0, 0}, {100, 100, 20, 0}},
        {"capped at 255", true, {10, 200, 0, 0}, {0, 250, 0, 0}, {10, 255, 0, 0}},
    };
    for (const auto& c : cases)
        for (size_t at : {3, 9}) {
            SCOPED_TRACE(c.name);
            Bytes src(10 * 4, 0), dst(10 * 4, 0x33), want(10 * 4, 0x33);
            std::copy(c.src, c.src + 4, &src[at * 4]);
            std::copy(c.dst, c.dst + 4, &dst[at * 4]);
            std::copy(c.want, c.want + 4, &want[at * 4]);
            Bytes twin = dst;
            alphaOverRow32(src.data(), dst.data(), 10, c.premultiplied);
            alphaOverRow32Scalar(src.data(), twin.data(), 10, c.premultiplied);
            EXPECT_EQ(want, dst) << "at " << at;
            EXPECT_EQ(want, twin) << "at " << at;
        }
}
