/*
 * Checks the row kernels against their Scalar twins, and the fast surface copy against a pixel
 * loop written below. The usual pattern is to start two buffers from the same bytes, run one
 * version on each and compare the whole rows, so a byte that should have been left alone counts as
 * much as one that should have changed. Where the rule is short, the expected value is also worked
 * out in the test, which catches a mistake shared by both twins. The generators have fixed seeds,
 * so a failing row comes back on the next run, and lengths start at zero in many tests to cover
 * empty rows and short tails.
 */
#include "platform/gfx/fast/FastCopy.h"
#include "platform/gfx/fast/FastRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Random bytes with long stretches of zeros, so that skipped groups,
// partly zero groups and full groups all occur.
Bytes sparse(std::mt19937& random, size_t n) {
    // About three bytes in four are zero even before the runs below are cleared.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (random() % 4 == 0) ? uint8_t(random()) : 0;
    // Runs of 20 zeros start at 0, 37, 74 and so on. As 37 is one more than a multiple of four,
    // each run starts one byte later within its group of four than the run before. Rows of 20
    // bytes or fewer get no run.
    for (size_t i = 0; i + 20 < n; i += 37)
        std::fill(b.begin() + long(i), b.begin() + long(i + 20), 0);
    return b;
}

} // namespace

TEST(FastRows, KernelsMatchTheirScalarTwins) {
    std::mt19937 random(11);
    // From the empty row to 139 pixels, so that whole vector steps are followed by leftovers of
    // many sizes.
    for (size_t n = 0; n < 140; ++n) {
        const Bytes src = sparse(random, n * 4);
        Bytes base(n * 4);
        for (auto& v : base)
            v = uint8_t(random());

        // Both copies start from the same random bytes. The destination bytes a kernel must skip
        // are therefore part of the comparison.
        Bytes a = base, b = base;
        plat::fast::copyRowMasked8(src.data(), a.data(), src.size());
        plat::fast::copyRowMasked8Scalar(src.data(), b.data(), src.size());
        ASSERT_EQ(a, b) << "masked " << n;

        // Pixels whose colour is the background (white here) are left out.
        Bytes pixels = src;
        // Byte 0, the alpha, keeps its sparse value while the three colour bytes become 0xFF, so
        // background pixels turn up with differing alpha.
        for (size_t i = 0; i < n; i += 3)
            pixels[i * 4 + 1] = pixels[i * 4 + 2] = pixels[i * 4 + 3] = 0xFF;
        a = b = base;
        plat::fast::copyRowTransparent32(pixels.data(), a.data(), n, 0xFFFFFF);
        plat::fast::copyRowTransparent32Scalar(pixels.data(), b.data(), n, 0xFFFFFF);
        ASSERT_EQ(a, b) << "transparent " << n;

        a = b = base;
        plat::fast::tintRow(src.data(), a.data(), n, 255, 3, 140);
        plat::fast::tintRowScalar(src.data(), b.data(), n, 255, 3, 140);
        ASSERT_EQ(a, b) << "tint " << n;

        // Here the source is read as coverage, one byte for a pixel, so the first n of its n * 4
        // bytes are enough. The destination is reset for each mode because the previous one wrote
        // over it.
        for (auto mode : {plat::fast::CoverageMode::Copy, plat::fast::CoverageMode::Blend,
                          plat::fast::CoverageMode::Glow}) {
            a = b = base;
            plat::fast::coverageRow(src.data(), a.data(), n, 200, 17, 255, mode);
            plat::fast::coverageRowScalar(src.data(), b.data(), n, 200, 17, 255, mode);
            ASSERT_EQ(a, b) << "coverage " << n << " " << int(mode);
        }
    }
}

// The sweep's row without sideways spreading: on rows of 0 and 0xFF bytes
// where the grown bytes sometimes touch an open one (a spread, refused) and
// sometimes not, the kernel and its twin agree on the answer, the extent
// and the row, and a refused row is left as it was.
TEST(FastRows, GrowingARowWithoutSpreadMatchesItsTwin) {
    std::mt19937 random(29);
    auto bits = [&](size_t n, unsigned percent) {
        Bytes b(n);
        for (auto& v : b)
            v = random() % 100 < percent ? 0xFF : 0;
        return b;
    };
    // Counts both outcomes, since the checks on a refused row and on a grown row exclude each
    // other.
    size_t refused = 0, grown = 0;
    // Steps by one up to 16 and then by more: 16, 18, 20 and on to 32, then 35. Short rows are all
    // tried and long ones are sampled.
    for (size_t n = 0; n < 300; n += 1 + n / 16) {
        for (int k = 0; k < 12; ++k) {
            // Alternate bytes open (a comb) make rows that never spread;
            // random ones often do.
            Bytes near = k % 3 == 0 ? Bytes(n, 0) : bits(n, 60);
            if (k % 3 == 0)
                for (size_t i = 0; i < n; i += 2)
                    near[i] = 0xFF;
            // Odd k leaves the row nearly empty and even k about half full. Since k % 3 picks the
            // pattern of the neighbour row separately, both patterns meet both densities.
            const Bytes here = bits(n, k % 2 ? 10 : 50), there = bits(n, 70);
            Bytes a = here, b = here;
            // The two pairs start from different values on purpose. If neither version wrote its
            // extent for a grown row, 9 would be compared with 7 and the test would fail.
            size_t fa = 9, ea = 9, fb = 7, eb = 7;
            const bool ra = plat::fast::growRowWithoutSpread(near.data(), a.data(), there.data(), n,
                                                             &fa, &ea);
            const bool rb = plat::fast::growRowWithoutSpreadScalar(near.data(), b.data(),
                                                                   there.data(), n, &fb, &eb);
            ASSERT_EQ(ra, rb) << n << " " << k;
            ASSERT_EQ(a, b) << n << " " << k;
            if (!ra) {
                ++refused;
                // b already equals a, so this one check shows that both versions left the refused
                // row alone. The extents are not compared for a refusal.
                ASSERT_EQ(a, here) << n << " " << k;
                continue;
            }
            ++grown;
            ASSERT_EQ(fa, fb) << n << " " << k;
            ASSERT_EQ(ea, eb) << n << " " << k;
            for (size_t i = 0; i < n; ++i) {
                // A byte grows where the neighbour row is set, this row is not yet set and the
                // third row allows it: 0xFF, 0x00, 0xFF gives 0xFF. With 0xFF already in this row
                // the result is 0, and the byte stays as it is.
                const uint8_t g = near[i] & ~here[i] & there[i];
                ASSERT_EQ(a[i], here[i] | g) << n << " " << k << " " << i;
                if (g) {
                    // The extent is half open, from fa up to but not including ea, and must hold
                    // each grown byte. It is not required to be tight here; the twins just have to
                    // agree on it.
                    ASSERT_TRUE(i >= fa && i < ea) << n << " " << k << " " << i;
                }
            }
        }
    }
    // Without both outcomes some of the assertions above would never have run, and the test would
    // pass while proving little.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(grown, 0u);
}

// Pixels to cairo's words and back: the words are the pixels' bytes
// reversed, and only words that changed since the load reach the pixels
// (the others keep what the pixels hold now). Changed words come alone, in
// stretches and all at once.
TEST(FastRows, WordsAndPixelsMatchTheirScalarTwins) {
    std::mt19937 random(23);
    for (size_t n = 0; n < 70; ++n) {
        Bytes pixels(n * 4);
        for (auto& v : pixels)
            v = uint8_t(random());
        std::vector<uint32_t> words(n), kept(n), words2(n), kept2(n);
        plat::fast::wordsFromPixels(pixels.data(), words.data(), kept.data(), n);
        plat::fast::wordsFromPixelsScalar(pixels.data(), words2.data(), kept2.data(), n);
        ASSERT_EQ(words, words2) << n;
        // The second array is the record of what was loaded. It must start equal to the words,
        // because a later difference is what marks a word as changed.
        ASSERT_EQ(kept, words) << n;
        Bytes reversed = pixels, reversed2 = pixels;
        plat::fast::reversePixelBytes(reversed.data(), n);
        plat::fast::reversePixelBytesScalar(reversed2.data(), n);
        ASSERT_EQ(reversed, reversed2) << n;
        // The empty row is let through first, as the data pointers of empty vectors may be null
        // and memcmp must not be given those. For the rest, bytes 11 22 33 44 become the word
        // 0x11223344, which a little-endian machine stores as 44 33 22 11.
        ASSERT_TRUE(n == 0 || std::memcmp(reversed.data(), words.data(), n * 4) == 0) << n;
        // Checks the word layout without either kernel. The casts come before the shifts because a
        // byte would otherwise be promoted to a signed int, and 24 places could push it into the
        // sign bit.
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(words[i], uint32_t(pixels[4 * i]) << 24 | uint32_t(pixels[4 * i + 1]) << 16 |
                                    uint32_t(pixels[4 * i + 2]) << 8 | pixels[4 * i + 3])
                << n << " " << i;

        // Pattern 0 changes about one word in five, pattern 1 changes words 9 to 17, 27 to 35 and
        // so on, and pattern 2 redraws them all. Rows of nine words or fewer have no change in
        // pattern 1.
        for (int pattern = 0; pattern < 3; ++pattern) {
            std::vector<uint32_t> drawn = words;
            for (size_t i = 0; i < n; ++i)
                if (pattern == 2 || (pattern == 0 ? random() % 5 == 0 : (i / 9) % 2 == 1))
                    drawn[i] = uint32_t(random());
            // Pixels written by someone else since the load stay where the
            // words did not change.
            Bytes now = pixels;
            // XOR with a non-zero value always alters the byte. Steps of 7 land on bytes 0, 3, 2
            // and 1 of their pixels in turn, so a stale value written back can be noticed in any
            // channel.
            for (size_t i = 0; i < now.size(); i += 7)
                now[i] ^= 0x5A;
            Bytes a = now, b = now;
            // Each version gets its own record because the call updates it. Afterwards the record
            // must equal the drawn words, so that a second call with the same words would find
            // nothing changed.
            std::vector<uint32_t> ka = kept, kb = kept;
            plat::fast::changedWordsToPixels(drawn.data(), ka.data(), a.data(), n);
            plat::fast::changedWordsToPixelsScalar(drawn.data(), kb.data(), b.data(), n);
            ASSERT_EQ(a, b) << n << " " << pattern;
            ASSERT_EQ(ka, drawn) << n << " " << pattern;
            ASSERT_EQ(kb, drawn) << n << " " << pattern;
            for (size_t i = 0; i < n; ++i) {
                uint32_t pixel;
                std::memcpy(&pixel, &a[4 * i], 4);
                uint32_t was;
                std::memcpy(&was, &now[4 * i], 4);
                // An unchanged word must leave the altered pixel as it was just before the call,
                // not as it was at the load. A changed word 0x11223344 must arrive as bytes 11 22
                // 33 44, which read back here as 0x44332211, hence the swap.
                ASSERT_EQ(pixel, drawn[i] == words[i] ? was : __builtin_bswap32(drawn[i]))
                    << n << " " << pattern << " " << i;
            }
        }
    }
}

TEST(FastRows, MaskedCompositeMatchesItsTwin) {
    // Masks with empty, full and mixed groups of four, at every length
    // around the vector width.
    std::mt19937 random(17);
    for (size_t n = 0; n < 70; ++n) {
        Bytes mask = sparse(random, n);
        // Six full bytes start at 0, 13, 26, 39 and so on, which are offsets 0, 1, 2 and 3 within
        // a group of four. Three of those four offsets fill a whole aligned group; offset 1 gives
        // two mixed groups instead.
        for (size_t i = 0; i + 6 < n; i += 13)
            std::fill(mask.begin() + long(i), mask.begin() + long(i + 6), 255);
        Bytes fill(n * 4), a(n * 4);
        for (auto& v : fill)
            v = uint8_t(random());
        for (auto& v : a)
            v = uint8_t(random());
        Bytes b = a;
        plat::fast::maskedCompositeRow(fill.data(), mask.data(), a.data(), n);
        plat::fast::maskedCompositeRowScalar(fill.data(), mask.data(), b.data(), n);
        ASSERT_EQ(a, b) << n;
    }
}

TEST(FastRows, TintMatchesItsTwinAtTheExtremes) {
    // Every weight against the largest lift and tint, every destination byte.
    Bytes src(256 * 4), a(256 * 4), b(256 * 4);
    for (int w = 0; w < 256; ++w) {
        // Bytes 2 and 3 always add up to 255: pixel 64 holds 0, 255, 191, 64. Byte 0 stays zero
        // throughout.
        src[size_t(w) * 4 + 1] = 255;
        src[size_t(w) * 4 + 2] = uint8_t(255 - w);
        src[size_t(w) * 4 + 3] = uint8_t(w);
    }
    for (int d = 0; d < 256; ++d) {
        // The row is filled again on each pass, since tintRow works in place and the last result
        // would otherwise be the next input.
        std::fill(a.begin(), a.end(), uint8_t(d));
        b = a;
        plat::fast::tintRow(src.data(), a.data(), 256, 255, 128, 0);
        plat::fast::tintRowScalar(src.data(), b.data(), 256, 255, 128, 0);
        ASSERT_EQ(a, b) << d;
    }
}

TEST(FastRows, TintMatchesItsTwinOnDenseRandomPixels) {
    std::mt19937 random(5);
    const uint8_t tints[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 32, 100}};
    for (const auto& t : tints) {
        // 1003 is odd, so whatever even number of pixels a vector step takes, some are left over
        // for the tail.
        Bytes src(1003 * 4), a(src.size());
        for (auto& v : src)
            v = uint8_t(random());
        for (auto& v : a)
            v = uint8_t(random());
        Bytes b = a;
        plat::fast::tintRow(src.data(), a.data(), 1003, t[0], t[1], t[2]);
        plat::fast::tintRowScalar(src.data(), b.data(), 1003, t[0], t[1], t[2]);
        ASSERT_EQ(a, b) << int(t[0]) << " " << int(t[1]) << " " << int(t[2]);
    }
}

// Text over premultiplied pixels: every mask byte against every
// destination byte for a few colours, then random rows of every length.
TEST(FastRows, TextOverMatchesItsTwin) {
    // Alpha comes first and no colour byte exceeds it, as premultiplied colours require. The set
    // runs from opaque through half covered to nearly and wholly transparent.
    const uint8_t colours[][4] = {{255, 20, 40, 160}, {128, 128, 0, 64}, {255, 255, 255, 255},
                                  {1, 0, 1, 1},       {0, 0, 0, 0}};
    Bytes mask(256);
    for (int m = 0; m < 256; ++m)
        mask[size_t(m)] = uint8_t(m);
    for (const auto& c : colours) {
        // Steps of 3 still reach both ends of the range, because 255 is 85 times 3.
        for (int d = 0; d < 256; d += 3) {
            Bytes a(256 * 4, uint8_t(d)), b = a;
            plat::fast::overRow(mask.data(), a.data(), 256, c);
            plat::fast::overRowScalar(mask.data(), b.data(), 256, c);
            ASSERT_EQ(a, b) << int(c[0]) << " " << d;
        }
    }
    std::mt19937 random(8);
    for (size_t n = 0; n < 70; ++n) {
        const Bytes m = sparse(random, n);
        Bytes a(n * 4);
        for (auto& v : a)
            v = uint8_t(random());
        Bytes b = a;
        plat::fast::overRow(m.data(), a.data(), n, colours[0]);
        plat::fast::overRowScalar(m.data(), b.data(), n, colours[0]);
        ASSERT_EQ(a, b) << n;
    }
}

TEST(FastRows, BlendIsExactForEveryCoverageAndDestination) {
    // One row per destination value: coverage m at pixel m.
    Bytes mask(256);
    for (int m = 0; m < 256; ++m)
        mask[size_t(m)] = uint8_t(m);
    // All three colour bytes get the same value, so checking one channel below is enough to follow
    // the formula.
    for (int c : {0, 1, 127, 128, 254, 255}) {
        for (int d = 0; d < 256; ++d) {
            Bytes row(256 * 4, uint8_t(d));
            plat::fast::coverageRow(mask.data(), row.data(), 256, uint8_t(c), uint8_t(c),
                                    uint8_t(c), plat::fast::CoverageMode::Blend);
            for (int m = 1; m < 256; ++m) {
                // Adding 127 before the division rounds to the nearest value instead of down. With
                // c 128, d 0 and m 127 the sum is 16256, which would give 63; with 127 added it is
                // 16383 and gives 64.
                const int expected = (c * m + d * (255 - m) + 127) / 255;
                ASSERT_EQ(row[size_t(m) * 4 + 1], expected) << c << " " << d << " " << m;
                // Even the faintest coverage makes the pixel's alpha 255, whatever it was before.
                // Pixel 0 is kept out of this loop because zero coverage follows another rule,
                // checked just below.
                ASSERT_EQ(row[size_t(m) * 4], 255);
            }
            ASSERT_EQ(row[1], d);
        }
    }
}

namespace {

// The copy as the plain loops do it, for the cases the fast path takes.
void referenceCopy(const plat::Surface& src, plat::Surface& dst, const plat::CopyRequest& q) {
    // Clipping to the surface and the mask limits which pixels are visited. The mapping further
    // down still measures from the whole destination rectangle, so clipping never shifts the
    // picture.
    plat::Region area(plat::intersect(q.dstRect, dst.bounds()));
    if (q.mask) area.sect(*q.mask);
    // The background is turned into the destination's own pixel value and its top byte dropped, so
    // alpha plays no part in the match.
    const uint32_t back = dst.valueOf(q.background) & 0xFFFFFF;
    for (const plat::Rect& r : area.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // Multiplies before dividing, in long long so the product has room. Fitting 7
                // columns to 20, x offset 3 gives 21 / 20 = 1 and offset 19 gives 133 / 20 = 6,
                // the last source column. Offsets are never negative here, so the division rounds
                // down.
                const int sx = int(q.srcRect.left + (long long)(x - q.dstRect.left) *
                                                        q.srcRect.width() / q.dstRect.width());
                const int sy = int(q.srcRect.top + (long long)(y - q.dstRect.top) *
                                                       q.srcRect.height() / q.dstRect.height());
                const uint32_t s = src.pixel(sx, sy);
                if (q.mode == plat::TransferMode::Transparent && (s & 0xFFFFFF) == back) continue;
                dst.setPixel(x, y, s);
            }
}

plat::SurfaceRef randomSurface(std::mt19937& random, int w, int h, int depth) {
    auto s = plat::Surface::create(w, h, depth);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = random();
            // The top byte stays random, so pixels count as white under many alpha values.
            if (depth == 32 && random() % 3 == 0) v |= 0xFFFFFF; // some white to leave out
            s->setPixel(x, y, depth == 8 ? v & 0xFF : v);
        }
    return s;
}

} // namespace

TEST(FastCopy, MatchesThePlainCopy) {
    std::mt19937 random(5);
    // Two separate rectangles leave columns 9 and 10 clear between them, so a masked copy has to
    // deal with more than one piece in a row.
    plat::Region mask;
    mask.unionRect({2, 1, 9, 7});
    mask.unionRect({11, 3, 20, 12});
    struct Case {
        int depth;
        plat::TransferMode mode;
        plat::Rect src, dst;
        bool masked;
    };
    // The source rectangles all fit the 20 x 14 surface, as the fast path needs. The fourth case
    // enlarges 7 x 5 to 20 x 14, the fifth shrinks 16 x 12 to 5 x 8, and of the last just 5 x 4
    // pixels land.
    const Case cases[] = {
        {8, plat::TransferMode::SrcCopy, {0, 0, 10, 8}, {3, 2, 13, 10}, false},
        {32, plat::TransferMode::SrcCopy, {1, 1, 17, 13}, {0, 0, 16, 12}, true},
        {32, plat::TransferMode::Transparent, {0, 0, 16, 12}, {4, 0, 20, 12}, true},
        {32, plat::TransferMode::SrcCopy, {0, 0, 7, 5}, {0, 0, 20, 14}, false},
        {32, plat::TransferMode::Transparent, {2, 2, 18, 14}, {1, 1, 6, 9}, true},
        // Partly outside the destination.
        {32, plat::TransferMode::SrcCopy, {0, 0, 10, 10}, {15, 10, 25, 20}, false},
    };
    for (const Case& c : cases) {
        auto src = randomSurface(random, 20, 14, c.depth);
        auto a = randomSurface(random, 20, 14, c.depth);
        auto b = plat::Surface::create(20, 14, c.depth);
        // b becomes a byte-for-byte double of a, row padding included. The final comparison can
        // then cover the whole buffer and notice writes outside the rectangle.
        std::copy(a->data(), a->data() + a->rowBytes() * 14, b->data());
        plat::CopyRequest q;
        q.srcRect = c.src;
        q.dstRect = c.dst;
        q.mode = c.mode;
        q.mask = c.masked ? &mask : nullptr;
        // The fast path must accept the case, not merely be right when it does; a refusal ends the
        // test here.
        ASSERT_TRUE(plat::fast::tryFastCopyBits(*src, *a, q));
        referenceCopy(*src, *b, q);
        EXPECT_TRUE(std::equal(a->data(), a->data() + a->rowBytes() * 14, b->data()))
            << c.depth << " " << int(c.mode);
    }
}

TEST(FastCopy, LeavesOtherCasesToThePlainLoops) {
    auto s32 = plat::Surface::create(4, 4, 32);
    auto s16 = plat::Surface::create(4, 4, 16);
    auto s8 = plat::Surface::create(4, 4, 8);
    plat::CopyRequest q;
    q.srcRect = {0, 0, 4, 4};
    q.dstRect = {0, 0, 4, 4};
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s16, *s16, q)); // same surface
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s32, *s16, q)); // formats differ
    // Both surfaces are 16-bit and distinct, so the depth itself is the ground for refusing. The
    // temporary surface lives until the end of the full expression, which covers the call.
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s16, *plat::Surface::create(4, 4, 16), q));
    // 32-bit surfaces with SrcCopy are accepted in the test above, which leaves the mode as the
    // reason here.
    q.mode = plat::TransferMode::SrcXor;
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s32, *plat::Surface::create(4, 4, 32), q));
    // Goes back to an accepted mode, or the refusals below could come from the XOR and prove
    // nothing about the rectangles.
    q.mode = plat::TransferMode::SrcCopy;
    q.srcRect = {-1, 0, 3, 4}; // reads outside the source
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s32, *plat::Surface::create(4, 4, 32), q));
    // 2 x 2 onto 4 x 4 needs scaling. An 8-bit copy of equal size is taken, as the first case of
    // the previous test shows.
    q.srcRect = {0, 0, 2, 2}; // 8-bit scaling
    EXPECT_FALSE(plat::fast::tryFastCopyBits(*s8, *plat::Surface::create(4, 4, 8), q));
}

// Rows of one colour with random alpha bytes and one stopper at k: a
// pixel differing in one colour byte, or one already covered. Both
// directions, at every length and place around the vector width, agree
// with their twins and stop exactly there.
TEST(FastRows, RunsOfOneColourStopAtTheFirstOtherOrCoveredPixel) {
    std::mt19937 random(23);
    const uint8_t colour[4] = {0x00, 0x12, 0x34, 0x56};
    uint32_t word;
    // Loads the word in memory order, so its bytes line up with the pixels on any byte order.
    std::memcpy(&word, colour, 4);
    for (size_t n = 0; n < 40; ++n) {
        // With k equal to n nothing stops the run, and the full length must come back.
        for (size_t k = 0; k <= n; ++k) {
            for (int stopper = 0; stopper < 4; ++stopper) {
                Bytes pixels(n * 4), mask(n, 0);
                for (size_t i = 0; i < n; ++i) {
                    std::memcpy(&pixels[i * 4], colour, 4);
                    pixels[i * 4] = uint8_t(random());
                }
                if (k < n) {
                    // Yields 1 to 255 and never 0, since any non-zero mask byte has to count as
                    // covered.
                    if (stopper == 3)
                        mask[k] = uint8_t(1 + random() % 255);
                    else
                        pixels[k * 4 + 1 + size_t(stopper)] ^= 0x01;
                }
                SCOPED_TRACE(testing::Message() << "n " << n << " k " << k << " by " << stopper);
                EXPECT_EQ(plat::fast::unfilledRunOfColour(pixels.data(), mask.data(), n, word), k);
                EXPECT_EQ(
                    plat::fast::unfilledRunOfColourScalar(pixels.data(), mask.data(), n, word), k);
                // Counted from the end, the run stops just after k: with n 10 and k 3 it takes
                // pixels 9 down to 4, which is 6.
                const size_t back = k < n ? n - 1 - k : n;
                // The backward versions are given pointers one past the last pixel and mask byte.
                EXPECT_EQ(plat::fast::unfilledRunOfColourBack(pixels.data() + n * 4,
                                                              mask.data() + n, n, word),
                          back);
                EXPECT_EQ(plat::fast::unfilledRunOfColourBackScalar(pixels.data() + n * 4,
                                                                    mask.data() + n, n, word),
                          back);
            }
        }
    }
}

// Pixels at every distance round the threshold, exact colours with other
// alpha, and rows of every length round the vector width.
TEST(FastRows, NearColourMatchesItsScalarTwin) {
    std::mt19937 random(17);
    const uint32_t seeds[] = {0xFFFFFFFFu, 0x00000000u, 0x80402010u, 0x7F00FF00u};
    for (uint32_t colour : seeds)
        for (uint32_t threshold : {0u, 1u, 765u * 2, 765u * 40, 765u * 255})
            for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(63)}) {
                std::vector<uint8_t> pixels(n * 4);
                for (size_t i = 0; i < n; ++i) {
                    uint8_t* p = &pixels[i * 4];
                    std::memcpy(p, &colour, 4);
                    p[0] = uint8_t(random());
                    // Some exact, some a little off, some far.
                    const int spread = int(i % 3) * 40;
                    for (int c = 1; c < 4 && spread; ++c)
                        p[c] = uint8_t(std::clamp(
                            int(p[c]) + int(random() % uint32_t(2 * spread + 1)) - spread, 0, 255));
                }
                // Different fillings make a byte that neither version wrote show up as 0x55
                // against 0xAA.
                std::vector<uint8_t> fast(n, 0x55), scalar(n, 0xAA);
                plat::fast::nearColourRow(pixels.data(), fast.data(), n, colour, threshold);
                plat::fast::nearColourRowScalar(pixels.data(), scalar.data(), n, colour, threshold);
                EXPECT_EQ(fast, scalar)
                    << std::hex << colour << " " << std::dec << threshold << " " << n;
                // Pixel 0 has spread 0, so it differs from the colour in alpha at most and must be
                // marked even at threshold 0. An empty row has no element to look at.
                if (n) {
                    EXPECT_EQ(scalar[0], 0xFF) << "the colour itself";
                }
            }
}
