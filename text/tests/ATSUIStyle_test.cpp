/*
 * Checks a single style without any layout: storing attributes by tag, refusing bad ones,
 * comparing styles and reading them through the Style helpers. An attribute that was never set is
 * reported as such by Get, while the comparison and the helpers put the default in its place.
 * Fonts are looked up in the tests' own library, so the expected names and the system font come
 * from there.
 */
#include "text/styled/ATSUIStyle.h"

#include "TextFixture.h"

#include <cstring>

using texttest::Face;

TEST(ATSUIStyle, AttributesAreSetAndReadByTag) {
    ATSUIStyle s;
    const uint8_t on = 1;
    const ATSUFontID font = Face("Andika");
    const Fixed size = 18 << 16;
    const ATSURGBColor color{0xFFFF, 0x8000, 0x0001};
    const int16_t language = 7;
    struct Case {
        ATSUAttributeTag tag;
        size_t size;
        const void* value;
    };
    const Case cases[] = {
        {kATSUBoldTag, 1, &on},
        {kATSUItalicTag, 1, &on},
        {kATSUUnderlineTag, 1, &on},
        {kATSUFontTag, sizeof font, &font},
        {kATSUSizeTag, sizeof size, &size},
        {kATSUColorTag, sizeof color, &color},
        {kATSULanguageTag, sizeof language, &language},
        {kATSUNoCaretAngleTag, 1, &on},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Eight bytes hold the largest value here, the colour with its three 16-bit parts.
        uint8_t out[8] = {};
        size_t actual = 0;
        // One style serves all the cases, so this also shows that setting the earlier tags did not
        // set this one.
        EXPECT_EQ(s.Get(c.tag, sizeof out, out, &actual), kATSUNotSetErr);
        EXPECT_EQ(s.Set(c.tag, c.size, c.value), kATSUNoErr);
        EXPECT_EQ(s.Get(c.tag, sizeof out, out, &actual), kATSUNoErr);
        EXPECT_EQ(actual, c.size);
        EXPECT_EQ(std::memcmp(out, c.value, c.size), 0);
        // Only the size asked for is copied; no buffer tells the size only.
        uint8_t one[1] = {0xEE};
        // A buffer shorter than the value is no error for Get, though Set insists on the exact
        // size.
        EXPECT_EQ(s.Get(c.tag, 1, one, nullptr), kATSUNoErr);
        EXPECT_EQ(one[0], static_cast<const uint8_t*>(c.value)[0]);
        actual = 0;
        EXPECT_EQ(s.Get(c.tag, 0, nullptr, &actual), kATSUNoErr);
        EXPECT_EQ(actual, c.size);
    }
    // Bold was switched on by the first case, so Clear has something to remove.
    s.Clear(kATSUBoldTag);
    EXPECT_FALSE(s.IsSet(kATSUBoldTag));
    EXPECT_FALSE(StyleIsBold(&s));
}

TEST(ATSUIStyle, BadAttributesAreRefused) {
    ATSUIStyle s;
    const uint32_t unknownFont = 0x7FFFFFF0;
    const Fixed zero = 0, negative = -(3 << 16);
    const uint8_t on = 1;
    // Four bytes long, which fits neither the one-byte bold flag nor the six-byte colour.
    const uint32_t four = 1;
    struct Case {
        ATSUAttributeTag tag;
        size_t size;
        const void* value;
        OSStatus status;
    };
    const Case cases[] = {
        {kATSUFontTag, sizeof unknownFont, &unknownFont, kATSUInvalidFontErr},
        {kATSUSizeTag, sizeof zero, &zero, kATSUInvalidAttributeValueErr},
        {kATSUSizeTag, sizeof negative, &negative, kATSUInvalidAttributeValueErr},
        {kATSUBoldTag, sizeof four, &four, kATSUInvalidAttributeSizeErr},
        {kATSUColorTag, 4, &four, kATSUInvalidAttributeSizeErr},
        {300, 1, &on, kATSUInvalidAttributeTagErr},
        {kATSUBoldTag, 1, nullptr, kATSUParamErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(s.Set(c.tag, c.size, c.value), c.status);
        // A refused value leaves no trace, and IsSet answers false even for the unknown tag 300.
        EXPECT_FALSE(s.IsSet(c.tag));
    }
    // The tag is checked even when there is no buffer to fill.
    EXPECT_EQ(s.Get(300, 0, nullptr, nullptr), kATSUInvalidAttributeTagErr);
    EXPECT_EQ(SetStyleAttribute(nullptr, kATSUBoldTag, 1, &on), kATSUParamErr);
    EXPECT_EQ(GetStyleAttribute(nullptr, kATSUBoldTag, 1, nullptr, nullptr), kATSUParamErr);
}

TEST(ATSUIStyle, StylesThatDrawTheSameAreEqual) {
    const uint8_t on = 1, off = 0;
    ATSUIStyle plain, unbold, bold;
    unbold.Set(kATSUBoldTag, 1, &off);
    bold.Set(kATSUBoldTag, 1, &on);
    // Bold set to off and bold never set differ in what is stored but not in what is drawn.
    EXPECT_TRUE(plain == unbold);
    EXPECT_FALSE(plain == bold);
    // The system font and 12 points are what a style without them draws.
    ATSUIStyle system = plain;
    const ATSUFontID font = SystemFontID();
    const Fixed twelve = 12 << 16;
    system.Set(kATSUFontTag, sizeof font, &font);
    system.Set(kATSUSizeTag, sizeof twelve, &twelve);
    // Equality therefore cannot tell whether two styles have the same tags set; IsSet and Get can.
    EXPECT_TRUE(plain == system);
    ATSUIStyle andika = plain;
    const ATSUFontID other = Face("Andika");
    andika.Set(kATSUFontTag, sizeof other, &other);
    EXPECT_FALSE(plain == andika);
    // The caret angle draws nothing.
    ATSUIStyle upright = plain;
    upright.Set(kATSUNoCaretAngleTag, 1, &on);
    EXPECT_TRUE(plain == upright);
    ATSUIStyle red = plain;
    const ATSURGBColor color{0xFFFF, 0, 0};
    red.Set(kATSUColorTag, sizeof color, &color);
    EXPECT_FALSE(plain == red);
}

TEST(ATSUIStyle, HelpersReadTheAttributesWithTheSystemFontsDefaults) {
    const ATSUIStyle plain;
    // The helpers take a null style and treat it like one with nothing set.
    EXPECT_FALSE(StyleIsBold(nullptr));
    EXPECT_FALSE(StyleIsItalic(&plain));
    EXPECT_EQ(StyleFontID(nullptr), SystemFontID());
    EXPECT_EQ(StyleFontID(&plain), SystemFontID());
    EXPECT_EQ(StyleSize(nullptr), 12);
    char name[32];
    EXPECT_EQ(StyleFontName(&plain, name, sizeof name), kATSUNoErr);
    EXPECT_STREQ(name, "Comic Neue");
    EXPECT_EQ(StyleFontName(&plain, nullptr, 32), kATSUParamErr);
    // Filled with ones, so the zeros below show that StyleColor writes black even when it reports
    // the colour as not set.
    uint16_t rgb[3] = {1, 1, 1};
    EXPECT_EQ(StyleColor(&plain, rgb), kATSUNotSetErr);
    // The OR is 0 only if all three parts are.
    EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
    EXPECT_EQ(StyleColor(&plain, nullptr), kATSUParamErr);

    // The face bits 1, 2 and 4 stand for bold, italic and underline, as the three checks below
    // confirm.
    const ATSUIStyle s = texttest::Style("DejaVu Serif", 36, 1 | 2 | 4, {1, 2, 3});
    EXPECT_TRUE(StyleIsBold(&s));
    EXPECT_TRUE(StyleIsItalic(&s));
    EXPECT_TRUE(StyleIsUnderlined(&s));
    EXPECT_EQ(StyleSize(&s), 36);
    EXPECT_EQ(StyleFontID(&s), Face("DejaVu Serif"));
    EXPECT_EQ(StyleFontName(&s, name, sizeof name), kATSUNoErr);
    EXPECT_STREQ(name, "DejaVu Serif");
    EXPECT_EQ(StyleColor(&s, rgb), kATSUNoErr);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[2], 3);
}
