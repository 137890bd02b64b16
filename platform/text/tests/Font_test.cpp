#include "platform/text/Font.h"

#include "TestFonts.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

std::shared_ptr<plat::Font> bundleFont(double size, uint16_t style = 0) {
    return plat::testing::bundleFonts()->font(0, size, style);
}

} // namespace

TEST(Font, MetricsHoldTogetherAtEverySize) {
    for (double size : {1.0, 9.0, 12.0, 13.0, 24.0, 48.0, 200.0}) {
        SCOPED_TRACE(size);
        auto font = bundleFont(size);
        ASSERT_TRUE(font);
        const plat::FontMetrics& m = font->metrics();
        EXPECT_GT(m.ascent, 0);
        EXPECT_GT(m.descent, 0);
        EXPECT_GE(m.leading, 0);
        EXPECT_EQ(m.lineHeight, m.ascent + m.descent + m.leading);
        EXPECT_GE(m.ascent + m.descent, size);
        EXPECT_LE(m.ascent + m.descent, 1.5 * size + 2);
        EXPECT_GE(m.maxAdvance, font->width("W"));
        EXPECT_GE(m.underlineThickness, 1);
        EXPECT_LE(m.underlinePosition + m.underlineThickness, m.descent + 1);
    }
}

TEST(Font, MetricsOfTheBundleFont) {
    struct Case {
        double size;
        int ascent, descent, leading, maxAdvance;
    };
    const Case cases[] = {
        {9, 9, 3, 0, 10},
        {12, 11, 3, 0, 13},
        {13, 12, 4, 0, 14},
        {24, 22, 6, 0, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const plat::FontMetrics& m = bundleFont(c.size)->metrics();
        EXPECT_EQ(m.ascent, c.ascent);
        EXPECT_EQ(m.descent, c.descent);
        EXPECT_EQ(m.leading, c.leading);
        EXPECT_EQ(m.maxAdvance, c.maxAdvance);
    }
}

TEST(Font, WidthsOfTheBundleFont) {
    // Comic Neue Regular at 12 pixels, advances rounded once per text.
    struct Case {
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"", 0},        {"a", 6},       {"Hello", 26},  {"World", 30},
        {"Hello World", 60}, {"Daubery", 42}, {"iiii", 11}, {"WWWW", 42},
        {"\xE2\x80\xA6", 8},
    };
    auto font = bundleFont(12);
    for (const Case& c : cases)
        EXPECT_EQ(font->width(c.text), c.width) << c.text;
}

TEST(Font, WidthsGrowWithTheTextAndTheSize) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    auto small = bundleFont(12);
    auto large = bundleFont(24);
    int previous = 0;
    for (size_t n = 0; n <= text.size(); ++n) {
        const int w = small->width(text.substr(0, n));
        EXPECT_GE(w, previous) << n;
        previous = w;
    }
    EXPECT_NEAR(large->width(text), 2 * small->width(text), 2);
}

TEST(Font, PairsAreKerned) {
    auto font = bundleFont(24);
    EXPECT_LT(font->width("AV"), font->width("A") + font->width("V"));
}

TEST(Font, ControlCharactersHaveNoWidthAndTabsAreSpaces) {
    auto font = bundleFont(12);
    EXPECT_EQ(font->width("\r\n"), 0);
    EXPECT_EQ(font->width("\x01\x7F"), 0);
    EXPECT_EQ(font->width("a\tb"), font->width("a b"));
    for (const plat::ShapedGlyph& g : font->shape("a\nb"))
        EXPECT_EQ(g.visible, g.cluster != 1) << g.cluster;
}

TEST(Font, ShapingKeepsByteOffsets) {
    auto font = bundleFont(12);
    // "é" as two bytes, then a combining acute after "e".
    const auto glyphs = font->shape("\xC3\xA9" "e\xCC\x81x");
    ASSERT_GE(glyphs.size(), 3u);
    EXPECT_EQ(glyphs.front().cluster, 0u);
    EXPECT_EQ(glyphs[1].cluster, 2u);
    EXPECT_EQ(glyphs.back().cluster, 5u);
}

TEST(Font, InvalidUtf8StillMeasures) {
    auto font = bundleFont(12);
    EXPECT_FALSE(font->shape("\xFF\xFE").empty());
    EXPECT_GE(font->width("a\xC3"), font->width("a"));
}

TEST(Font, GlyphImagesAtSubpixelSteps) {
    auto font = bundleFont(24);
    const uint32_t glyph = font->shape("l")[0].glyph;
    EXPECT_EQ(font->glyphImage(glyph, -1), nullptr);
    EXPECT_EQ(font->glyphImage(glyph, plat::Font::kSubpixelSteps), nullptr);
    auto sum = [](const plat::GlyphImage& g) {
        return std::accumulate(g.coverage.begin(), g.coverage.end(), 0u);
    };
    auto first = font->glyphImage(glyph, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, font->glyphImage(glyph, 0));
    EXPECT_EQ(first->coverage.size(), size_t(first->width) * first->height);
    EXPECT_GT(first->top, 0);
    for (int step = 1; step < plat::Font::kSubpixelSteps; ++step) {
        auto shifted = font->glyphImage(glyph, step);
        ASSERT_TRUE(shifted);
        EXPECT_NE(shifted->coverage, first->coverage) << step;
        // The same ink, moved by a part of a pixel.
        EXPECT_NEAR(double(sum(*shifted)), double(sum(*first)), 0.02 * sum(*first)) << step;
    }
}

TEST(Font, SpaceHasNoImageButAnAdvance) {
    auto font = bundleFont(12);
    const auto glyphs = font->shape(" ");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_GT(glyphs[0].advance, 0);
    auto image = font->glyphImage(glyphs[0].glyph, 0);
    EXPECT_TRUE(image == nullptr || image->coverage.empty());
}
