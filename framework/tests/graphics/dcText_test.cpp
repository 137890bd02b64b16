/*
 * Checks how fonts are chosen, counted and measured, and how text lands in a port. The text calls
 * act on the current port and its font, so a test makes a port with white() or current() first and
 * then draws; making another port moves the drawing there. Pixels are judged as a picture string
 * from art() or as a bounding box from ink(). Most expectations come from a second port drawn in a
 * simpler way or from the platform font itself, and two pictures are written out in full.
 */
#include "TextFixture.h"

#include "framework/graphics/regions.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"

#include <cstring>
#include <vector>

namespace {

// Expected family numbers and names are looked up here at run time, so the tests hold no fixed
// family number.
plat::FontLibrary& lib() {
    return *plat::FontLibrary::shared();
}

TEST_F(TextTest, FontRulesChooseFamilyAndStyle) {
    const int system = lib().systemFamily();
    const std::string systemName = lib().familyName(system);
    // styleLeft is the part of the style still to be applied once a family is chosen. Bold on the
    // system font picks the "-bold" family and leaves 0, while bold on an unknown name falls back
    // to the plain system family and leaves dcStyleBold in the record.
    struct Case {
        const char* name;
        int16_t style;
        int family;
        int16_t styleLeft;
    } cases[] = {
        {nullptr, 0, system, 0},
        // The bold and italic faces are families of their own.
        {nullptr, dcStyleBold, lib().familyNumber(systemName + "-bold"), 0},
        {nullptr, dcStyleItalic, lib().familyNumber(systemName + "-italic"), 0},
        {systemName.c_str(), dcStyleBold, lib().familyNumber(systemName + "-bold"), 0},
        // Unknown families fall back to the system font and keep the style.
        {"No Such Family", 0, system, 0},
        {"No Such Family", dcStyleBold, system, dcStyleBold},
        // Bold and italic together, or underline, are looked up as named.
        {systemName.c_str(), dcStyleBold | dcStyleItalic, system, dcStyleBold | dcStyleItalic},
        {nullptr, 4, system, 4},
    };
    for (const Case& c : cases) {
        const uint32_t index = dcNewFont(c.name, 14, c.style);
        ASSERT_NE(0u, index);
        EXPECT_EQ(0, dcGetLastError());
        const dcFontRecord* r = dcFontAt(index);
        ASSERT_NE(nullptr, r);
        // Checks the expectation itself: a negative family would mean the lookup in the table
        // found nothing, and two failed lookups could then compare equal.
        EXPECT_GE(c.family, 0);
        EXPECT_EQ(c.family, r->family) << (c.name ? c.name : "(system)") << " " << c.style;
        EXPECT_EQ(c.styleLeft, r->style) << (c.name ? c.name : "(system)") << " " << c.style;
        EXPECT_EQ(14, r->size);
        // Making a font does not use it; the count rises when a port takes the font.
        EXPECT_EQ(0, r->useCount);
    }
}

TEST_F(TextTest, LongFamilyNamesAreReadToThirtyTwoBytes) {
    // Forty added letters push the name past the 32 bytes that are read. The result must still be
    // a usable font in the system family, not an error.
    const std::string longName = lib().familyName(lib().systemFamily()) + std::string(40, 'x');
    const uint32_t index = dcNewFont(longName.c_str(), 12, 0);
    ASSERT_NE(0u, index);
    EXPECT_EQ(lib().systemFamily(), dcFontAt(index)->family);
}

// Follows the use counts through a change of font, a failed change, a return to the default and
// disposal. dcSetFont returns the index that was set before, or -1 on failure, and index 0 stands
// for the default font, which lives at index 1.
TEST_F(TextTest, DefaultFontIndexZeroAndUseCounts) {
    const uint32_t big = dcNewFont(nullptr, 24, 0);
    const uint16_t port = current(10, 10, 32);
    dcFontRecord* def = dcFontAt(0);
    EXPECT_EQ(dcFontAt(1), def);
    EXPECT_EQ(1, def->useCount); // the new port holds the default font
    EXPECT_EQ(1, dcGetFont());

    // Returns 1, the default font the port held until now. The count moves with the font: the
    // default drops to 0 and the new one rises to 1.
    EXPECT_EQ(1, dcSetFont(big));
    EXPECT_EQ(int32_t(big), dcGetFont());
    EXPECT_EQ(0, def->useCount);
    EXPECT_EQ(1, dcFontAt(big)->useCount);
    // A font held by a port cannot be disposed of; the record stays and the count is untouched.
    EXPECT_EQ(dcErrFontInUse, dcDisposeFont(big));

    // A bad index changes neither the port nor any count.
    EXPECT_EQ(-1, dcSetFont(big + 7));
    EXPECT_EQ(dcErrBadFont, dcGetLastError());
    EXPECT_EQ(int32_t(big), dcGetFont());
    EXPECT_EQ(1, dcFontAt(big)->useCount);

    EXPECT_EQ(int32_t(big), dcSetFont(0));
    // Index 0 is resolved when it is set, so the port reports 1 and not 0.
    EXPECT_EQ(1, dcGetFont());
    EXPECT_EQ(1, def->useCount);
    // This succeeds now that the port has let go of the font. The slot is empty from here on, so
    // looking it up gives null and disposing of it again is an error.
    EXPECT_EQ(0, dcDisposeFont(big));
    EXPECT_EQ(nullptr, dcFontAt(big));
    EXPECT_EQ(dcErrBadFont, dcDisposeFont(big));
    EXPECT_EQ(-1, dcSetFont(big)); // the freed slot is empty

    // The default font stays, in use or not.
    EXPECT_EQ(0, dcDisposeFont(1));
    EXPECT_EQ(def, dcFontAt(1));
    // The same index now names a different font, so an index kept after disposal may later refer
    // to someone else's font.
    EXPECT_EQ(big, dcNewFont(nullptr, 9, 0)); // the free slot comes back
    dcDisposePort(port);
    // Index 0 stands for the default font in dcFontAt and dcSetFont, but not here, where it is a
    // bad index.
    EXPECT_EQ(dcErrBadFont, dcDisposeFont(0));
}

TEST_F(TextTest, DisposingAPortGivesBackItsFont) {
    const uint32_t f = dcNewFont(nullptr, 18, 0);
    const uint16_t port = current(10, 10, 32);
    dcSetFont(f);
    // The port is taken out of use and unlocked before it is disposed of, undoing what current()
    // set up.
    dcSetPort(0);
    dcUnlockPort(port);
    EXPECT_EQ(0, dcDisposePort(port));
    EXPECT_EQ(0, dcFontAt(f)->useCount);
    // Succeeds because disposing of the port brought the count back to 0; a count left at 1 would
    // give dcErrFontInUse.
    EXPECT_EQ(0, dcDisposeFont(f));
}

// The calls report a missing port in different ways: the font setter and getter return -1, the
// info and drawing calls return the error code itself, and dcTextWidth returns 0.
TEST_F(TextTest, CallsWithoutAPortFail) {
    dcSetPort(0);
    dcFontInfo info;
    EXPECT_EQ(-1, dcSetFont(0));
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
    EXPECT_EQ(-1, dcGetFont());
    EXPECT_EQ(dcErrNoPort, dcGetFontInfo(&info));
    const uint16_t a[] = {'a'};
    EXPECT_EQ(0, dcTextWidth(a, 1));
    // A width of 0 is also a proper answer for no text, so the last error is what tells the two
    // apart.
    EXPECT_EQ(dcErrNoPort, dcGetLastError());
    EXPECT_EQ(dcErrNoPort, dcDrawText({0, 0, 10, 10}, 0, "a", -1, 0));
    EXPECT_EQ(dcErrNoPort, dcDrawString({plat::makeString("a"), {0, 0, 10, 10}}));
}

TEST_F(TextTest, FontInfoDescribesThePortFont) {
    current(10, 10, 32);
    const uint32_t f = dcNewFont(nullptr, 20, 4);
    dcSetFont(f);
    dcFontInfo info;
    // Filled with a non-zero pattern so that the zero bytes and the end of the name must have been
    // written by the call, not left over from the caller.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_EQ(0, dcGetFontInfo(&info));
    const plat::FontMetrics& m = dcFontOf(*dcFontAt(f))->metrics();
    EXPECT_EQ(m.ascent, info.ascent);
    EXPECT_EQ(m.descent, info.descent);
    EXPECT_EQ(m.leading, info.leading);
    // Line height is the sum of the three metrics, so leading counts as part of a line.
    EXPECT_EQ(info.ascent + info.descent + info.leading, info.lineHeight);
    EXPECT_EQ(info.ascent, info.ascentAgain);
    EXPECT_EQ(m.maxAdvance, info.maxWidth);
    // Style 4 has no family of its own, so it stays in the font record and is reported from there.
    EXPECT_EQ(4, info.style);
    for (uint8_t z : info.zero)
        EXPECT_EQ(0, z);
    EXPECT_EQ(lib().familyName(lib().systemFamily()), std::string(info.name));
}

TEST_F(TextTest, TextWidthMeasuresUtf16InThePortFont) {
    current(10, 10, 32);
    auto font = dcFontOf(*dcFontAt(0));
    const uint16_t hello[] = {'H', 'e', 'l', 'l', 'o'};
    // The platform font measures the UTF-8 form of the same word, which gives an independent
    // figure for the UTF-16 call.
    EXPECT_EQ(font->width("Hello"), dcTextWidth(hello, 5));
    EXPECT_GT(dcTextWidth(hello, 5), dcTextWidth(hello, 2));
    EXPECT_EQ(0, dcTextWidth(hello, 0));
    // A surrogate pair is one character.
    const uint16_t pair[] = {0xD83D, 0xDE00};
    // The length counts 16-bit units, so one character passes 2. D83D and DE00 combine as 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, whose UTF-8 form is F0 9F 98 80.
    EXPECT_EQ(font->width("\xF0\x9F\x98\x80"), dcTextWidth(pair, 2));
    // A larger font is wider.
    dcSetFont(dcNewFont(nullptr, 24, 0));
    // `font` was fetched before the change and still measures in the default font, so it gives the
    // smaller width to compare with.
    EXPECT_GT(dcTextWidth(hello, 5), font->width("Hello"));
}

TEST_F(TextTest, DrawnWordMatchesItsGolden) {
    const uint16_t port = white(24, 16);
    ASSERT_EQ(0, dcDrawText({0, 0, 24, 16}, 0, "Hi", -1, 0));
    // Dots are blank paper, # is dark and + is a partly covered pixel. The match is exact, so a
    // change in smoothing, glyph shape or baseline shows up here; the letters stand on row 10,
    // counting from 0.
    EXPECT_EQ(art(port, {0, 0, 24, 16}), "........................\n"
                                         "........................\n"
                                         "........................\n"
                                         ".#.....#.++.............\n"
                                         ".#.....#................\n"
                                         ".#.....#.++.............\n"
                                         ".#+++###.++.............\n"
                                         ".#++++.#.++.............\n"
                                         ".#.....#.++.............\n"
                                         ".#.....#.++.............\n"
                                         ".#.....+.++.............\n"
                                         "........................\n"
                                         "........................\n"
                                         "........................\n"
                                         "........................\n"
                                         "........................\n");
}

TEST_F(TextTest, UnicodeTextDrawsAsItsUTF8) {
    struct Case {
        std::vector<uint16_t> units;
        const char* utf8;
    };
    // The last literal is written in two pieces because a hex escape takes in as many hex digits
    // as follow, and the letter b would be read as part of \xBD.
    const Case cases[] = {
        {{'Z', 'o', 0xE9}, "Zo\xC3\xA9"},
        {{'H', 'i', 0xD83D, 0xDE00}, "Hi\xF0\x9F\x98\x80"},
        {{'a', 0xD83D, 'b'},
         "a\xEF\xBF\xBD"
         "b"}, // a lone surrogate: U+FFFD
    };
    for (const Case& c : cases) {
        // The expected picture comes from dcDrawText on a port of the same size, so the two calls
        // are compared with each other and not with fixed pixels.
        const uint16_t expected = white(40, 16);
        ASSERT_EQ(0, dcDrawText({0, 0, 40, 16}, dcAlignCenter, c.utf8, -1, 0));
        const std::string want = art(expected, {0, 0, 40, 16});
        const uint16_t drawn = white(40, 16);
        ASSERT_EQ(0, dcDrawUnicodeText({0, 0, 40, 16}, dcAlignCenter, c.units.data(),
                                       int32_t(c.units.size()), 0));
        EXPECT_EQ(want, art(drawn, {0, 0, 40, 16})) << c.utf8;
        // Two blank ports would also match, so at least one dark pixel is required.
        EXPECT_NE(std::string::npos, want.find('#')) << c.utf8;
    }
    EXPECT_EQ(0, dcDrawUnicodeText({0, 0, 40, 16}, 0, nullptr, 0, 0));
}

TEST_F(TextTest, WrappedBoxMatchesItsGolden) {
    const uint16_t port = white(10, 30);
    ASSERT_EQ(0, dcDrawText({0, 0, 10, 30}, dcAlignCenter, "i o", -1, 0));
    // "i" and "o" on lines of their own, each centred.
    EXPECT_EQ(art(port, {0, 0, 10, 30}), "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "....+.....\n"
                                         "..........\n"
                                         "....+.....\n"
                                         "....#.....\n"
                                         "....#.....\n"
                                         "....#.....\n"
                                         "....#.....\n"
                                         "....#.....\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "....##+...\n"
                                         "...#..++..\n"
                                         "..++...#..\n"
                                         "..++...#..\n"
                                         "..+#..++..\n"
                                         "...+##+...\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n"
                                         "..........\n");
}

TEST_F(TextTest, WrappedBoxBreaksIntoLines) {
    const uint16_t port = white(40, 60);
    auto font = dcFontOf(*dcFontAt(0));
    const int line = font->metrics().lineHeight;
    ASSERT_EQ(0, dcDrawText({0, 0, 40, 60}, 0, "paint draw", -1, 0));
    const plat::Rect wrapped = ink(port);
    EXPECT_LE(wrapped.right, 40);
    // Ink taller than one line height cannot come from a single line, so the text must have
    // wrapped. The 200-pixel box below is the counter-check: the same words stay within one line
    // height and spread wider.
    EXPECT_GT(wrapped.height(), line); // two lines
    // The same text wider than its box on one line stays one line.
    const uint16_t wide = white(200, 60);
    ASSERT_EQ(0, dcDrawText({0, 0, 200, 60}, 0, "paint draw", -1, 0));
    EXPECT_LE(ink(wide).height(), line);
    EXPECT_GT(ink(wide).width(), wrapped.width());
}

TEST_F(TextTest, LineEndsBreakOncePerPair) {
    // A carriage return, a line feed and the pair of them each end one line.
    const char* texts[] = {"Hi\rHo", "Hi\nHo", "Hi\r\nHo"};
    std::string first;
    for (const char* t : texts) {
        const uint16_t port = white(60, 60);
        ASSERT_EQ(0, dcDrawText({0, 0, 60, 60}, 0, t, -1, 0));
        const std::string drawn = art(port, {0, 0, 60, 60});
        // The carriage return's picture becomes the reference for the other two texts.
        if (first.empty()) first = drawn;
        EXPECT_EQ(first, drawn) << t;
    }
    auto font = dcFontOf(*dcFontAt(0));
    const uint16_t port = white(60, 60);
    dcDrawText({0, 0, 60, 60}, 0, "Hi\r\nHo", -1, 0);
    EXPECT_GT(ink(port).height(), font->metrics().lineHeight);
    EXPECT_LT(ink(port).height(), 2 * font->metrics().lineHeight);
}

struct AlignCase {
    uint16_t align;
    int top; // where the text box starts, for a 40-high rectangle at y 10
};

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
    auto font = dcFontOf(*dcFontAt(0));
    const int h = font->metrics().lineHeight;
    const AlignCase cases[] = {
        {0, 10},
        {dcAlignMiddle, 10 + (40 - h) / 2},
        {dcAlignBottom, 50 - h},
    };
    for (const AlignCase& c : cases) {
        const uint16_t port = white(40, 70);
        ASSERT_EQ(0, dcDrawText({0, 10, 40, 50}, c.align, "Hg", -1, 0));
        const uint16_t reference = white(40, 70);
        // The reference is drawn with no alignment in a box exactly one line high at the computed
        // top, so equal ink means the alignment chose that top. The casts are needed because
        // braces do not allow an int to narrow to int16_t.
        ASSERT_EQ(0, dcDrawText({0, int16_t(c.top), 40, int16_t(c.top + h)}, 0, "Hg", -1, 0));
        EXPECT_EQ(ink(reference), ink(port)) << c.align;
        EXPECT_GE(ink(port).top, 10);
        EXPECT_LE(ink(port).bottom, 50) << c.align;
    }
    // Two lines in a rectangle one line high, bottom-aligned: the last line
    // shows and nothing is drawn outside the rectangle.
    const uint16_t port = white(40, 70);
    // Two lines need 2h rows, so bottom alignment starts them at 20 - h, above the rectangle. The
    // first line falls outside and has to be cut off.
    ASSERT_EQ(0, dcDrawText({0, 20, 40, int16_t(20 + h)}, dcAlignBottom, "Hg\rHg", -1, 0));
    EXPECT_GE(ink(port).top, 20);
    EXPECT_LE(ink(port).bottom, 20 + h);
}

TEST_F(TextTest, HorizontalAlignment) {
    const uint16_t left = white(80, 20);
    dcDrawText({0, 0, 80, 20}, 0, "ab", -1, 0);
    const uint16_t centre = white(80, 20);
    dcDrawText({0, 0, 80, 20}, dcAlignCenter, "ab", -1, 0);
    const uint16_t right = white(80, 20);
    dcDrawText({0, 0, 80, 20}, dcAlignRight, "ab", -1, 0);
    EXPECT_LT(ink(left).left, 4);
    // Left plus right is twice the centre of the ink, so 80 means centred in 80 pixels; the
    // tolerance of 4 allows the centre to be off by 2.
    EXPECT_NEAR(ink(centre).left + ink(centre).right, 80, 4);
    EXPECT_GT(ink(right).right, 76);
}

TEST_F(TextTest, TruncationCutsTheMiddleOnOneLine) {
    auto font = dcFontOf(*dcFontAt(0));
    const char* text = "The quick brown fox jumps over the lazy dog";
    const uint16_t port = white(80, 40);
    // The last argument asks for truncation in place of wrapping. The box is 40 high, with room
    // for a second line, so the height check below would notice a wrap.
    ASSERT_EQ(0, dcDrawText({0, 0, 80, 40}, 0, text, -1, 1));
    EXPECT_LE(ink(port).right, 80);
    EXPECT_LE(ink(port).height(), font->metrics().lineHeight);
    // It is what the shortened text draws.
    const std::string shortened = plat::truncateText(*font, text, 80, plat::TruncatePlace::Middle);
    // Makes sure the text really was shortened; otherwise the comparison that follows would say
    // nothing about truncation.
    EXPECT_NE(shortened, text);
    const uint16_t reference = white(80, 40);
    ASSERT_EQ(0, dcDrawText({0, 0, 80, 40}, 0, shortened.c_str(), -1, 0));
    EXPECT_EQ(art(reference, {0, 0, 80, 40}), art(port, {0, 0, 80, 40}));
}

TEST_F(TextTest, LengthsAndClipsLimitTheDrawing) {
    const uint16_t port = white(60, 20);
    // A length of 0 and a null text both count as success and leave the port blank, which lets the
    // same port be used again below.
    EXPECT_EQ(0, dcDrawText({0, 0, 60, 20}, 0, "abc", 0, 0));
    EXPECT_EQ(0, dcDrawText({0, 0, 60, 20}, 0, nullptr, -1, 0));
    EXPECT_EQ(0, ink(port).width());
    // A length counts bytes of the text.
    dcDrawText({0, 0, 60, 20}, 0, "iiiiWWWW", 4, 0);
    const uint16_t four = white(60, 20);
    dcDrawText({0, 0, 60, 20}, 0, "iiii", -1, 0);
    EXPECT_EQ(art(four, {0, 0, 60, 20}), art(port, {0, 0, 60, 20}));
    // The port's clip region holds the drawing.
    const uint16_t clipped = white(60, 20);
    // The clip is narrower than the rectangle given to dcDrawText, so stopping at 6 must come from
    // the port. The width check after it rules out a pass with nothing drawn.
    dcPortAt(clipped)->clipToRect({0, 0, 6, 20});
    dcDrawText({0, 0, 60, 20}, 0, "WWWW", -1, 0);
    EXPECT_LE(ink(clipped).right, 6);
    EXPECT_GT(ink(clipped).width(), 0);
}

TEST_F(TextTest, DrawnInTheForegroundColour) {
    const uint16_t port = white(30, 20);
    dcPortAt(port)->setForeColor(dcColorFromRGB(255, 0, 0));
    dcDrawText({0, 0, 30, 20}, 0, "H", -1, 0);
    plat::Surface& s = pixels(port);
    const plat::Rect b = ink(port);
    int red = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            const uint32_t p = s.pixel(x, y);
            // Red text on white paper blends between two colours whose red part is 255, so
            // smoothed edges keep full red too. The shift is applied before the mask.
            EXPECT_EQ(0xFFu, p >> 16 & 0xFF) << "only green and blue fade";
            // Green falls from 255 on blank paper to 0 under full ink, so a value below 96 marks a
            // pixel more than about 60 percent covered. Parentheses are needed because < binds
            // tighter than &.
            red += (p >> 8 & 0xFF) < 96;
        }
    EXPECT_GT(red, 8);
}

TEST_F(TextTest, DrawStringDrawsARequest) {
    const uint16_t port = white(80, 30);
    // A request without a string returns 1, which is neither success nor dcErrNoPort, the answer
    // when no port is current.
    EXPECT_EQ(1, dcDrawString({nullptr, {0, 0, 80, 30}}));
    EXPECT_EQ(1, dcDrawString({plat::makeString(""), {0, 0, 80, 30}}));
    dcTextRequest request{plat::makeString("Hello"), {0, 0, 80, 30}, {0, 0, 255, 255}};
    ASSERT_EQ(0, dcDrawString(request));
    EXPECT_GT(ink(port).width(), 0);
    EXPECT_EQ(0xFFu, pixels(port).pixel(ink(port).left + 1, ink(port).top + 4) & 0xFF)
        << "blue text";
    // The port's font by default; the theme's fonts by number, the control
    // fonts among them (-3: small, emphasised).
    const uint16_t same = white(80, 30);
    dcSetFont(0);
    dcDrawText({0, 0, 80, 30}, 0, "Hello", -1, 0);
    // Compares the bounding boxes and not the pictures, since the request is drawn in blue and the
    // reference in the port's own colour.
    EXPECT_EQ(ink(same), ink(port));
    auto small = dcThemeFont(-3, 12);
    ASSERT_NE(nullptr, small);
    EXPECT_TRUE((small->style() & 1) != 0);
    EXPECT_EQ(12, small->size());
    const uint16_t themed = white(80, 30);
    // Changing this one field and drawing the same request again means a different ink box can be
    // put down to the theme font.
    request.themeFont = -3;
    ASSERT_EQ(0, dcDrawString(request));
    EXPECT_NE(ink(themed), ink(port));
}

} // namespace
