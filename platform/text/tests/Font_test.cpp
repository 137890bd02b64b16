/*
 * Checks a font through its public calls: metrics, text widths, shaping into glyphs, glyph images
 * and the fallback to other fonts. Most tests borrow a font from one library shared by the whole
 * test program, while those that set a fallback or drop the library build their own. Shaped glyphs
 * are tied back to the text by cluster, the byte offset in the UTF-8 input. A glyph's null font
 * pointer stands for the font that did the shaping, and glyph number 0 for a character not found.
 */
#include "platform/text/Font.h"

#include "TestFonts.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>

namespace {

// The library behind this is a static that lives until the program ends, so fonts from here do not
// lose their library in the middle of a test.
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
        // The parts are whole pixels and must add up exactly: at 12 the bundle font gives 11 + 3 +
        // 0, a line of 14.
        EXPECT_EQ(m.lineHeight, m.ascent + m.descent + m.leading);
        EXPECT_GE(m.ascent + m.descent, size);
        // The 2 extra pixels absorb rounding at small sizes: at 9 the sum 9 + 3 = 12 stays under
        // 15.5, and at 1 the limit is 3.5, where ascent and descent already take at least one
        // pixel each.
        EXPECT_LE(m.ascent + m.descent, 1.5 * size + 2);
        EXPECT_GE(m.maxAdvance, font->width("W"));
        EXPECT_GE(m.underlineThickness, 1);
        // The underline position counts downwards from the baseline, as the descent does, so the
        // underline's lower edge may pass the descent by one pixel at most.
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
    // "iiii" at 11 and "WWWW" at 42 are no multiples of 4, which shows that single advances are
    // not rounded before they are added.
    const Case cases[] = {
        {"", 0},         {"a", 6},     {"Hello", 26}, {"World", 30},       {"Hello World", 60},
        {"Daubery", 42}, {"iiii", 11}, {"WWWW", 42},  {"\xE2\x80\xA6", 8},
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
        // Cutting at any byte is fine here because the text is plain ASCII. The empty prefix has
        // to measure at least 0, the starting value of previous.
        const int w = small->width(text.substr(0, n));
        EXPECT_GE(w, previous) << n;
        previous = w;
    }
    // Doubling the small width doubles its rounding error too, hence the tolerance.
    EXPECT_NEAR(large->width(text), 2 * small->width(text), 2);
}

TEST(Font, PairsAreKerned) {
    auto font = bundleFont(24);
    // Measured apart, the letters form no pair, so the sum is the unkerned width. The kerning must
    // outweigh the rounding of the three widths for the strict comparison to hold.
    EXPECT_LT(font->width("AV"), font->width("A") + font->width("V"));
}

TEST(Font, ControlCharactersHaveNoWidthAndTabsAreSpaces) {
    auto font = bundleFont(12);
    EXPECT_EQ(font->width("\r\n"), 0);
    EXPECT_EQ(font->width("\x01\x7F"), 0);
    EXPECT_EQ(font->width("a\tb"), font->width("a b"));
    // Byte 1 is the line feed: a glyph for it may be in the result but must not be visible, while
    // "a" at 0 and "b" at 2 are.
    for (const plat::ShapedGlyph& g : font->shape("a\nb"))
        EXPECT_EQ(g.visible, g.cluster != 1) << g.cluster;
}

TEST(Font, ShapingKeepsByteOffsets) {
    // The literal below is split before "e" because a hex escape takes in every hex digit that
    // follows it.
    auto font = bundleFont(12);
    // "é" as two bytes, then a combining acute after "e".
    const auto glyphs = font->shape("\xC3\xA9"
                                    "e\xCC\x81x");
    // The bytes are "é" at 0 and 1, "e" at 2, the accent at 3 and 4, "x" at 5. The accent may
    // merge with its letter or stay a glyph of its own, so the count is a minimum.
    ASSERT_GE(glyphs.size(), 3u);
    EXPECT_EQ(glyphs.front().cluster, 0u);
    EXPECT_EQ(glyphs[1].cluster, 2u);
    EXPECT_EQ(glyphs.back().cluster, 5u);
}

TEST(Font, InvalidUtf8StillMeasures) {
    auto font = bundleFont(12);
    EXPECT_FALSE(font->shape("\xFF\xFE").empty());
    // A lead byte with no continuation after it must not take away the width of the letter before
    // it.
    EXPECT_GE(font->width("a\xC3"), font->width("a"));
}

TEST(Font, GlyphImagesAtSubpixelSteps) {
    auto font = bundleFont(24);
    const uint32_t glyph = font->shape("l")[0].glyph;
    // Steps run from 0 to kSubpixelSteps - 1; one outside that range gives null instead of an
    // image.
    EXPECT_EQ(font->glyphImage(glyph, -1), nullptr);
    EXPECT_EQ(font->glyphImage(glyph, plat::Font::kSubpixelSteps), nullptr);
    // The start value 0u makes accumulate add up in unsigned int rather than in the type of the
    // coverage values.
    auto sum = [](const plat::GlyphImage& g) {
        return std::accumulate(g.coverage.begin(), g.coverage.end(), 0u);
    };
    auto first = font->glyphImage(glyph, 0);
    ASSERT_TRUE(first);
    // This compares pointers, not pixels: asking again for the same glyph and step must hand back
    // the same image object.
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

namespace {

// A headless library of Comic Neue with DejaVu Sans beside it.
struct WithFallback {
    WithFallback() {
        namespace fs = std::filesystem;
        // The folder holds just these two files, and system fonts are off, so a fallback can come
        // from DejaVu Sans alone.
        fs::copy_file(fs::path(DAUBERY_TEST_FONTS) / "ComicNeue-Regular.otf",
                      folder / "ComicNeue-Regular.otf");
        fs::copy_file(DAUBERY_TEST_FALLBACK_FONT, folder / "DejaVuSans.ttf");
        library = plat::FontLibrary::create(
            {.fontFolders = {folder.path().string()}, .systemFonts = false});
    }
    // Members are destroyed in reverse order, so the library goes before the folder its fonts were
    // read from.
    plat::testing::TempFolder folder;
    std::shared_ptr<plat::FontLibrary> library;
};

} // namespace

TEST(Font, MissingCharactersComeFromAFallbackFont) {
    WithFallback fonts;
    ASSERT_TRUE(fonts.library);
    // The test rests on this order: family 0 must be the font without Greek, or nothing would need
    // a fallback.
    EXPECT_EQ(fonts.library->familyName(0), "Comic Neue");
    auto font = fonts.library->font(0, 12);
    ASSERT_TRUE(font);

    // "a", Greek alpha (two bytes), "b".
    const auto glyphs = font->shape("a\xCE\xB1"
                                    "b");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].font, nullptr);
    EXPECT_EQ(glyphs[2].font, nullptr);
    ASSERT_NE(glyphs[1].font, nullptr);
    EXPECT_EQ(glyphs[1].font->family(), "DejaVu Sans");
    EXPECT_NE(glyphs[1].glyph, 0u);
    EXPECT_EQ(glyphs[1].cluster, 1u);
    EXPECT_EQ(glyphs[2].cluster, 3u);
    EXPECT_GT(font->width("a\xCE\xB1"
                          "b"),
              font->width("ab"));

    // A whole word in Cyrillic.
    const auto word = font->shape("\xD0\xBC\xD0\xB8\xD1\x80");
    ASSERT_EQ(word.size(), 3u);
    for (size_t i = 0; i < word.size(); ++i) {
        ASSERT_NE(word[i].font, nullptr);
        EXPECT_NE(word[i].glyph, 0u);
        // Each of the three letters takes two bytes, so the clusters are 0, 2 and 4.
        EXPECT_EQ(word[i].cluster, 2 * i);
    }
}

TEST(Font, WithoutAFallbackMissingCharactersStayMissing) {
    // A letter none of the bundle's fonts has.
    auto font = bundleFont(12);
    const auto glyphs = font->shape("a\xE4\xB8\xAD"
                                    "b");
    ASSERT_EQ(glyphs.size(), 3u);
    // The missing character keeps its place in the result as glyph 0, with no other font named.
    EXPECT_EQ(glyphs[1].glyph, 0u);
    EXPECT_EQ(glyphs[1].font, nullptr);
}

// Shaped texts are kept for the next time; a fallback given later still
// reaches a text shaped before it.
TEST(Font, AFallbackGivenLaterReachesTextsShapedBefore) {
    // A library of its own: the font gets fallbacks of the test's, first
    // one that finds nothing.
    auto own = plat::FontLibrary::create({.fontFolders = {DAUBERY_TEST_FONTS}, .systemFonts = false});
    auto font = own->font(0, 12);
    font->setFallback([](char32_t) { return std::shared_ptr<plat::Font>(); });
    // Shaping here leaves a result without the letter, which must not be handed out again once the
    // second fallback is set.
    ASSERT_EQ(font->shape("\xCE\xB1")[0].glyph, 0u);
    WithFallback fonts;
    auto dejavu = fonts.library->font(fonts.library->familyNumber("DejaVu Sans"), 12);
    ASSERT_TRUE(dejavu);
    font->setFallback([dejavu](char32_t) { return dejavu; });
    const auto glyphs = font->shape("\xCE\xB1");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_NE(glyphs[0].glyph, 0u);
    EXPECT_EQ(glyphs[0].font, dejavu.get());
    EXPECT_EQ(font->shape("\xCE\xB1")[0].font, dejavu.get());   // and kept so
}

TEST(Font, FallbackFontsLiveAsLongAsTheirFont) {
    std::shared_ptr<plat::Font> font;
    {
        WithFallback fonts;
        font = fonts.library->font(0, 12);
    }
    // This text was not shaped while the library lived, so the font has no fallback kept for it.
    const auto glyphs = font->shape("\xCE\xB1");
    ASSERT_EQ(glyphs.size(), 1u);
    // The library is gone: nothing new is looked up.
    EXPECT_EQ(glyphs[0].font, nullptr);

    WithFallback fonts;
    font = fonts.library->font(0, 12);
    // A raw pointer owns nothing, so the checks after the reset hold only if the font itself keeps
    // its fallback alive.
    const plat::Font* fallback = font->shape("\xCE\xB1")[0].font;
    ASSERT_NE(fallback, nullptr);
    fonts.library.reset();
    EXPECT_EQ(font->shape("\xCE\xB1")[0].font, fallback);
    EXPECT_EQ(fallback->family(), "DejaVu Sans");
    EXPECT_TRUE(fallback->glyphImage(font->shape("\xCE\xB1")[0].glyph, 0));
}
