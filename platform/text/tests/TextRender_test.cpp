/*
 * Checks the text renderer at two levels: coverage masks from renderLine and renderBox, and pixels
 * that drawLine and drawBox leave on surfaces of several depths. One short word is pinned to
 * stored values. Most other tests compare two results with each other, so a mask from renderLine
 * serves as the reference for box layout, clipping and blending. Blending expectations are
 * computed here in integers with the same rounding helper, which makes the comparisons exact.
 * Sizes and positions come from the bundled test fonts, so the numbers hold for those fonts only.
 */
#include "platform/text/TextRender.h"

#include "TestFonts.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using plat::CoverageMask;
using plat::Rect;

namespace {

std::shared_ptr<plat::Font> font12(uint16_t style = 0) {
    return plat::testing::bundleFonts()->font(0, 12, style);
}

// A clip far larger than the text drawn at ordinary pens, so that it cuts nothing, yet far from
// the limits of int. Tests about clipping or extreme coordinates pass their own rectangles.
const Rect kWide{-100000, -100000, 100000, 100000};

// Divides by 255 to the nearest whole number without floating point: doubling both sides lets half
// the divisor, 255, be added exactly. For 128 * 199 = 25472 it gives 51199 / 510 = 100, where
// plain division would cut 99.89 down to 99.
uint32_t div255(uint32_t x) {
    return (x * 2 + 255) / 510;
}

// Coverage a then b on one pixel.
uint32_t over(uint32_t a, uint32_t b) {
    // The product is what both layers cover, taken off once so that the sum stays within 255. Two
    // halves of 128 give 128 + 128 - 64 = 192, and 255 with anything stays 255.
    return a + b - div255(a * b);
}

// Expects `actual` to be `expected` moved by (dx, dy), bounds included. The ASSERT inside the loop
// leaves only this helper at the first differing pixel; the calling test goes on.
void expectSameCoverage(const CoverageMask& actual, const CoverageMask& expected, int dx = 0,
                        int dy = 0) {
    EXPECT_EQ(actual.bounds, expected.bounds.offset(dx, dy));
    EXPECT_EQ(actual.total(), expected.total());
    for (int y = expected.bounds.top; y < expected.bounds.bottom; ++y)
        for (int x = expected.bounds.left; x < expected.bounds.right; ++x)
            ASSERT_EQ(actual.at(x + dx, y + dy), expected.at(x, y)) << x << "," << y;
}

// A surface filled with one 32-bit pixel value.
plat::SurfaceRef filled32(int w, int h, uint32_t argb) {
    auto s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y, argb);
    return s;
}

} // namespace

TEST(TextRender, ShortWordMatchesItsGoldenCoverage) {
    // "Hi" in Comic Neue Regular at 12 pixels, pen at (0, 12).
    const char* const golden[] = {
        "02000000000002000200", "b40000000012a1006537", "c70000000017af000400",
        "c70000000017af005d2f", "cf385c80a4c9af007f44", "eb8b6844211baf008341",
        "c70000000017af00873e", "c70000000017af008b3b", "ae00000000119d00812d",
        "01000000000001000100",
    };
    // The clip is larger than the word, so the bounds checked next are the word's own and not the
    // clip's.
    const CoverageMask mask = plat::renderLine(*font12(), "Hi", 0, 12, {0, 0, 40, 20});
    EXPECT_EQ(mask.bounds, (Rect{1, 3, 11, 13}));
    // The sum of all the golden bytes; a changed golden table needs a new total as well.
    EXPECT_EQ(mask.total(), 5368u);
    for (int y = mask.bounds.top; y < mask.bounds.bottom; ++y) {
        std::string row;
        // Two hex digits and the terminating zero.
        char hex[3];
        for (int x = mask.bounds.left; x < mask.bounds.right; ++x) {
            std::snprintf(hex, sizeof hex, "%02x", mask.at(x, y));
            row += hex;
        }
        // Rows count from the mask's top, so y = 3 is golden[0] and y = 12 is golden[9]. The
        // bounds are only EXPECTed above; a taller mask would index past the ten rows.
        EXPECT_EQ(row, golden[y - mask.bounds.top]) << "row " << y;
    }
}

TEST(TextRender, MovingThePenMovesTheCoverage) {
    auto font = font12();
    const CoverageMask here = plat::renderLine(*font, "Paint!", 0, 20, kWide);
    const CoverageMask there = plat::renderLine(*font, "Paint!", 37, -5, kWide);
    // The pen went from (0, 20) to (37, -5), hence 37 right and 25 up. Equal bytes after the move
    // show that coverage does not depend on the pen's position, negative ones included.
    expectSameCoverage(there, here, 37, -25);
}

TEST(TextRender, ClipKeepsExactlyItsPart) {
    auto font = font12();
    std::string longLine;
    // Makes 320 characters, long enough for the second clip to lie in the middle of the text.
    for (int i = 0; i < 40; ++i)
        longLine += "Daubery ";
    struct Case {
        std::string text;
        Rect clip;
    };
    const Case cases[] = {
        {"Daubery", {10, 6, 30, 12}},
        {longLine, {400, 0, 420, 20}}, // far from where the line starts
        {longLine, {-50, 0, 9, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.left);
        const CoverageMask whole = plat::renderLine(*font, c.text, 2, 14, kWide);
        const CoverageMask part = plat::renderLine(*font, c.text, 2, 14, c.clip);
        // Intersecting with the clip changes nothing only when the mask's bounds already lie
        // inside it.
        EXPECT_EQ(plat::intersect(part.bounds, c.clip), part.bounds);
        uint64_t inside = 0;
        for (int y = whole.bounds.top; y < whole.bounds.bottom; ++y)
            for (int x = whole.bounds.left; x < whole.bounds.right; ++x) {
                // Walks the unclipped mask, so pixels outside the clip are compared too: there the
                // clipped mask has to answer 0.
                const uint8_t expected = c.clip.contains(x, y) ? whole.at(x, y) : 0;
                ASSERT_EQ(part.at(x, y), expected) << x << "," << y;
                inside += expected;
            }
        // Without this a clip that missed the text would pass with two empty results. The total
        // after it shows that the clipped mask holds no coverage beyond the pixels compared.
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(part.total(), inside);
    }
}

TEST(TextRender, NothingToDrawGivesAnEmptyMask) {
    auto font = font12();
    // Emptiness is reached in different ways: no text, only white space, an empty clip, a clip
    // beside the word, a box without width, and coordinates at the limits of int. With the pen at
    // INT_MAX - 5 the word, which reaches 11 pixels right of its pen, would end 6 past the largest
    // int; an empty mask is expected there, not a part of the word.
    const CoverageMask cases[] = {
        plat::renderLine(*font, "", 0, 12, kWide),
        plat::renderLine(*font, "   \n", 0, 12, kWide),
        plat::renderLine(*font, "Hi", 0, 12, Rect{}),
        plat::renderLine(*font, "Hi", 0, 12, Rect{50, 0, 60, 20}),
        plat::renderBox(*font, "Hi", {Rect{0, 0, 0, 20}}, kWide),
        plat::renderLine(*font, "Hi", INT_MAX - 5, INT_MAX - 5, Rect{0, 0, INT_MAX, INT_MAX}),
        plat::renderLine(*font, "Hi", INT_MIN, 0, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}),
        plat::renderBox(*font, "Hi",
                        {Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, plat::TextAlign::Center},
                        Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}),
    };
    for (const CoverageMask& mask : cases) {
        EXPECT_TRUE(mask.bounds.empty());
        EXPECT_EQ(mask.total(), 0u);
        // Reading a pixel of an empty mask is allowed and gives 0.
        EXPECT_EQ(mask.at(0, 0), 0);
    }
}

TEST(TextRender, UnderlineRunsUnderTheWholeWidth) {
    auto font = font12(plat::kFontUnderline);
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, kWide);
    // The underline position is added to the baseline, so it counts downwards from it.
    const int y = 12 + font->metrics().underlinePosition;
    for (int x = 0; x < font->width("Hi"); ++x)
        EXPECT_EQ(mask.at(x, y), 255) << x;
    // The line ends with the text's advance width: the first pixel after it is bare.
    EXPECT_EQ(mask.at(font->width("Hi"), y), 0);
}

TEST(TextRender, BoxAlignsEachLine) {
    auto font = font12();
    const Rect box{10, 4, 110, 60};
    const int width = font->width("Hi");
    // The first baseline lies one ascent below the box's top, whatever the alignment.
    const int baseline = box.top + font->metrics().ascent;
    struct Case {
        plat::TextAlign align;
        int x;
    };
    // Centring halves the spare width in whole pixels: a word 13 wide in this box of 100 would
    // start at 10 + 87 / 2 = 53.
    const Case cases[] = {
        {plat::TextAlign::Left, box.left},
        {plat::TextAlign::Center, box.left + (box.width() - width) / 2},
        {plat::TextAlign::Right, box.right - width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const CoverageMask inBox = plat::renderBox(*font, "Hi", {box, c.align}, kWide);
        expectSameCoverage(inBox, plat::renderLine(*font, "Hi", c.x, baseline, kWide));
    }
}

TEST(TextRender, BoxSetsWrappedLinesOneLineHeightApart) {
    auto font = font12();
    const Rect box{0, 0, 40, 100};
    const CoverageMask mask = plat::renderBox(*font, "Hello World", {box}, kWide);
    const int baseline = font->metrics().ascent;
    const CoverageMask first = plat::renderLine(*font, "Hello", 0, baseline, kWide);
    // The box is too narrow for both words, so the second is expected at the left edge again, one
    // line height lower.
    const CoverageMask second =
        plat::renderLine(*font, "World", 0, baseline + font->metrics().lineHeight, kWide);
    // Keeps the pixel comparison from passing on empty masks.
    EXPECT_EQ(mask.total() > 0, true);
    // Both lines may touch the same pixel, so the box's value is the two coverages combined, not
    // the larger or the later one.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(mask.at(x, y), over(first.at(x, y), second.at(x, y))) << x << "," << y;

    // Without wrapping it is one line, cut at the box's right edge.
    const CoverageMask oneLine =
        plat::renderBox(*font, "Hello World", {box, plat::TextAlign::Left, false}, kWide);
    const CoverageMask full = plat::renderLine(*font, "Hello World", 0, baseline, kWide);
    EXPECT_LE(oneLine.bounds.right, box.right);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(oneLine.at(x, y), full.at(x, y)) << x << "," << y;
}

TEST(TextRender, BoxDrawsNothingBelowItsBottom) {
    auto font = font12();
    const Rect box{0, 0, 40, 20};
    // At this width the words wrap, which carries later lines past the bottom at 20. The mask has
    // to stop at the box although the clip would let them through.
    const CoverageMask mask = plat::renderBox(*font, "Hello World Daubery", {box}, kWide);
    EXPECT_GT(mask.total(), 0u);
    EXPECT_LE(mask.bounds.bottom, box.bottom);
    EXPECT_GE(mask.bounds.top, box.top);
}

TEST(TextRender, BlackOnWhiteIsTheComplementOfTheCoverage) {
    auto font = font12();
    auto surface = filled32(24, 16, 0xFFFFFFFF);
    plat::drawLine(*surface, *font, "Hi", 0, 12, {0, 0, 0, 255}, surface->bounds());
    // Rendered with the same pen and clip as the drawing, so each mask pixel explains the surface
    // pixel at the same place.
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, surface->bounds());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t c = mask.at(x, y);
            // White keeps 255 - c of itself and black adds nothing. Coverage 199 leaves 56, which
            // is the pixel 0xFF383838; the alpha stays full.
            const uint32_t v = 255 - c;
            ASSERT_EQ(surface->pixel(x, y), 0xFF000000u | (v << 16) | (v << 8) | v)
                << x << "," << y;
        }
}

TEST(TextRender, TranslucentColourIsPremultiplied) {
    auto font = font12();
    auto surface = plat::Surface::create(24, 16, 32); // transparent black
    plat::drawLine(*surface, *font, "Hi", 0, 12, {255, 0, 64, 128}, surface->bounds());
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, surface->bounds());
    // Bytes in memory: alpha, red, green, blue.
    const uint8_t* full = surface->row(9) + 1 * 4;
    // The first byte of the golden row for y = 9, which makes sure that the sample pixel is really
    // covered.
    EXPECT_EQ(mask.at(1, 9), 0xC7);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint8_t* p = surface->row(y) + x * 4;
            const uint32_t c = mask.at(x, y);
            ASSERT_EQ(p[0], div255(128 * c)) << x << "," << y;
            // The colour is multiplied by its alpha first and by the coverage second, rounding
            // each time. For blue, 64 * 128 gives 32, and coverage 199 turns that into 25; merging
            // the two steps could round differently.
            ASSERT_EQ(p[1], div255(div255(255 * 128) * c));
            ASSERT_EQ(p[2], 0);
            ASSERT_EQ(p[3], div255(div255(64 * 128) * c));
            // In a premultiplied pixel no colour byte exceeds the alpha.
            ASSERT_LE(p[3], p[0]);
        }
    EXPECT_EQ(full[0], div255(128 * 0xC7));
}

TEST(TextRender, SixteenBitPixelsMixTowardsTheColour) {
    auto font = font12();
    auto surface = plat::Surface::create(24, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            surface->setPixel(x, y, 0x7FFF);
    plat::TextColor blue{0, 0, 255, 255};
    plat::drawLine(*surface, *font, "Hi", 0, 12, blue, surface->bounds());
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, surface->bounds());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t c = mask.at(x, y);
            // The mix happens at 8 bits a channel and is packed to 5 bits afterwards. Blue is 255
            // in both white and the text colour, so only red and green fall: to 56 at coverage
            // 199, to 0 at 255.
            const uint8_t rg = static_cast<uint8_t>(div255(255 * (255 - c)));
            ASSERT_EQ(surface->pixel(x, y), plat::pack555({rg, rg, 255})) << x << "," << y;
        }
}

TEST(TextRender, IndexedDepthsTakeTheColourFromHalfCoverage) {
    auto font = font12();
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, {0, 0, 24, 16});
    for (int depth : {1, 8}) {
        SCOPED_TRACE(depth);
        auto surface = plat::Surface::create(24, 16, depth);
        // The pixel values for white and black differ with the depth, so they are asked of each
        // surface.
        const uint32_t white = surface->valueOf(plat::kWhite);
        const uint32_t black = surface->valueOf(plat::kBlack);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                surface->setPixel(x, y, white);
        plat::drawLine(*surface, *font, "Hi", 0, 12, {0, 0, 0, 255}, surface->bounds());
        // Indexed pixels are not blended; each one takes the text colour or keeps its own. The
        // word has both sides of the limit in row 7: coverage 128 at x = 4 turns black, 127 at x =
        // 9 stays white.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(surface->pixel(x, y), mask.at(x, y) >= 128 ? black : white)
                    << x << "," << y;
    }
}

TEST(TextRender, OnlyTheAreaAndTheClipAreTouched) {
    auto font = font12();
    auto surface = filled32(24, 16, 0xFFFFFFFF);
    const plat::Region area(Rect{0, 0, 6, 16});
    // The area limits x to below 6 and the clip limits y to below 10; only pixels inside both may
    // change.
    plat::drawLine(*surface, *font, "Hi", 0, 12, {0, 0, 0, 255}, Rect{0, 0, 24, 10}, &area);
    const CoverageMask mask = plat::renderLine(*font, "Hi", 0, 12, kWide);
    bool drew = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool inside = x < 6 && y < 10;
            if (!inside) {
                ASSERT_EQ(surface->pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
            } else {
                // Records that the shared part holds some of the word, so that the test cannot
                // pass by drawing nothing.
                drew |= mask.at(x, y) > 0;
                ASSERT_EQ(surface->pixel(x, y) & 0xFF, 255u - mask.at(x, y));
            }
        }
    EXPECT_TRUE(drew);
}

TEST(TextRender, DrawingOutsideTheSurfaceIsHarmless) {
    auto font = font12();
    auto surface = filled32(8, 8, 0xFFFFFFFF);
    // A copy of the whole buffer, row padding included, so a stray write anywhere in it shows up.
    const std::vector<uint8_t> before(surface->data(), surface->data() + 8 * surface->rowBytes());
    plat::drawLine(*surface, *font, "Far away", -500, -500, {0, 0, 0, 255}, kWide);
    plat::drawLine(*surface, *font, "Far away", 5000, 5000, {0, 0, 0, 255}, kWide);
    plat::drawBox(*surface, *font, "Hi", {Rect{100, 100, 200, 200}}, {0, 0, 0, 255}, kWide);
    EXPECT_EQ(std::memcmp(before.data(), surface->data(), before.size()), 0);
    // Partly inside: drawn without reaching outside the buffer.
    plat::drawLine(*surface, *font, "Hi", -3, 6, {0, 0, 0, 255}, kWide);
    EXPECT_NE(std::memcmp(before.data(), surface->data(), before.size()), 0);
}

TEST(TextRender, ThreadsShareAFont) {
    // A fresh font, so that the threads fill its glyph cache together.
    auto font = plat::testing::bundleFonts()->font(0, 17);
    const Rect box{0, 0, 120, 80};
    const std::string text = "Every thread paints the same words.";
    const CoverageMask expected = plat::renderBox(*font, text, {box}, kWide);
    // Sized before the threads start: each thread writes its own element, and no growth moves an
    // element under it.
    std::vector<CoverageMask> results(4);
    std::vector<std::thread> threads;
    for (CoverageMask& result : results)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i)
                result = plat::renderBox(*font, text, {box}, kWide);
        });
    // All threads must be joined before the results are read, and before the vector of threads is
    // destroyed, which would end the program.
    for (std::thread& t : threads)
        t.join();
    for (const CoverageMask& result : results) {
        EXPECT_EQ(result.bounds, expected.bounds);
        EXPECT_EQ(result.coverage, expected.coverage);
    }
}
