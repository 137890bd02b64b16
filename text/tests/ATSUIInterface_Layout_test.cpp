/*
 * Drives a text layout through its calls and compares the answers with widths measured straight
 * from the font. Most tests build a StyledText, give it a single run through OneStyle, then break
 * lines, set controls or ask for carets, and read the results through SoftBreaks or CaretX.
 * Offsets count UTF-16 units, so a surrogate pair takes two. The last test also needs a display
 * that stays installed for as long as its layout lives.
 */
#include "text/styled/ATSUIInterface.h"

#include "TextFixture.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/text/StyledLayout.h"

using texttest::Face;
using texttest::Style;
using texttest::StyledText;

namespace {

// The text in one style.
void OneStyle(StyledText& t, const ATSUIStyle& style) {
    // The run has to start at 0 and span the full length, because SetStyles refuses a storage that
    // leaves part of the text uncovered. A failed ASSERT_EQ leaves only this helper; the calling
    // test goes on.
    MultiStyleStorage storage;
    storage.Append(&style, 0, t.length);
    ASSERT_EQ(t.face.SetStyles(&storage), kATSUNoErr);
}

std::vector<uint32_t> SoftBreaks(StyledText& t) {
    uint32_t breaks[64], count = 0;
    EXPECT_EQ(t.face.GetSoftBreaks(kATSUFromTextBeginning, kATSUToTextEnd, 64, breaks, &count),
              kATSUNoErr);
    // The count tells every break, even those that did not fit, so it is held to 64 before it is
    // used as the end of the array.
    return std::vector<uint32_t>(breaks, breaks + std::min<uint32_t>(count, 64));
}

int32_t CaretX(StyledText& t, uint32_t offset) {
    ATSUCaret caret;
    EXPECT_EQ(t.face.OffsetToPoint(offset, true, kATSUByCharacter, &caret, nullptr, nullptr),
              kATSUNoErr);
    // A caret is a line between two points, and deltaX is the second point's x, not a distance.
    // The mean gives the middle, so a caret at x 40 has 40 in both and yields 40.
    return (caret.x + caret.deltaX) / 2;
}

int32_t Width(const char* utf8, int points) {
    // Asks the font itself, not the layout, so the expected values do not depend on the code under
    // test.
    auto font = TextFontLibrary()->faces().font(Face("Comic Neue Regular"), points, 0);
    return font->width(utf8);
}

} // namespace

TEST(ATSUILayout, LinesBreakAtWordsAndAWordTooWideBreaksInside) {
    struct Case {
        std::u16string text;
        int width;
        std::vector<uint32_t> breaks;
        uint32_t count;
    };
    // Two more than the measured text, so that rounding cannot push its last letter off the line.
    const int catSat = Width("the cat sat", 24) + 2;
    const int abc = Width("abc", 24) + 2;
    // In the first case the break falls at 12, behind the space that follows "sat": a trailing
    // space does not count against the width. In the second, the return at 3 gives a break at 4,
    // while the one that ends the text gives none.
    const Case cases[] = {
        // The count leaves out the end of the text.
        {u"the cat sat on", catSat, {12}, 1},
        {u"one\rtwo\r", 1000, {4}, 1},
        // A word wider than the line: at its last character that fits.
        {u"abcdefgh", abc, {3, 6}, 2},
        {u"xy abcdefgh", abc, {3, 6, 9}, 3},
        // Not even one character fits: one a line.
        {u"WWW", 2, {1, 2}, 2},
        {u"", 100, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        StyledText t(c.text);
        OneStyle(t, Style("Comic Neue", 24));
        // Starts at a value no case expects, so the empty text's 0 shows that BreakLines wrote it.
        uint32_t count = 99;
        EXPECT_EQ(t.face.BreakLines(-1, -1, c.width, &count), kATSUNoErr);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(SoftBreaks(t), c.breaks);
    }
}

TEST(ATSUILayout, BreakingARangeClearsItsOldBreaks) {
    StyledText t(u"the cat sat on the mat");
    OneStyle(t, Style("Comic Neue", 24));
    // A break set by hand inside "the". The text has 22 units, so 200 is refused.
    EXPECT_EQ(t.face.SetSoftBreak(2), kATSUNoErr);
    EXPECT_EQ(t.face.SetSoftBreak(200), kATSUInvalidTextRangeErr);
    uint32_t count = 0;
    // The whole text fits in 10000, so no new break is made, and the one at 2 must be gone as
    // well.
    EXPECT_EQ(t.face.BreakLines(0, 22, 10000, &count), kATSUNoErr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(SoftBreaks(t).empty());
    // A small array takes the first breaks; the count tells them all.
    t.face.SetSoftBreak(4);
    t.face.SetSoftBreak(8);
    uint32_t one[1] = {0};
    EXPECT_EQ(t.face.GetSoftBreaks(0, 22, 1, one, &count), kATSUNoErr);
    EXPECT_EQ(one[0], 4u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(t.face.ClearSoftBreaks(kATSUFromTextBeginning, kATSUToTextEnd), kATSUNoErr);
    EXPECT_TRUE(SoftBreaks(t).empty());
}

TEST(ATSUILayout, FlushFactorsAndWidthsPlaceTheLine) {
    StyledText t(u"Hello");
    OneStyle(t, Style("Comic Neue", 24));
    const int w = Width("Hello", 24);
    // Fixed is 16.16, so this is 300 whole units.
    const Fixed width = 300 << 16;
    ASSERT_EQ(t.face.SetLayoutControl(kATSULineWidthTag, sizeof width, &width), kATSUNoErr);
    struct Case {
        int32_t flush;
        int32_t x;
    };
    // The space left over, 300 - w, goes before the line by the flush factor: none, half or all of
    // it. With w at 60 the line would start at 0, 120 or 240.
    const Case cases[] = {{0, 0}, {kATSUCenterFlush, (300 - w) / 2}, {kATSUEndFlush, 300 - w}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flush);
        ASSERT_EQ(t.face.SetLineControl(0, kATSULineFlushFactorTag, sizeof c.flush, &c.flush),
                  kATSUNoErr);
        EXPECT_NEAR(CaretX(t, 0), c.x, 1);
        int32_t back = -1;
        size_t size = 0;
        EXPECT_EQ(t.face.GetLineControl(0, kATSULineFlushFactorTag, sizeof back, &back, &size),
                  kATSUNoErr);
        EXPECT_EQ(back, c.flush);
        EXPECT_EQ(size, 4u);
    }
    int32_t value = 0;
    EXPECT_EQ(t.face.GetLayoutControl(kATSULineWidthTag, sizeof value, &value, nullptr),
              kATSUNoErr);
    EXPECT_EQ(value, width);
    // The width was set on the layout. It placed this line above, but the line does not report it
    // as a setting of its own.
    EXPECT_EQ(t.face.GetLineControl(0, kATSULineWidthTag, sizeof value, &value, nullptr),
              kATSUNotSetErr);
    // Lines run left to right.
    uint8_t direction = 9;
    EXPECT_EQ(t.face.GetLineControl(0, kATSULineDirectionTag, 1, &direction, nullptr), kATSUNoErr);
    EXPECT_EQ(direction, 0);
    // Each call has one thing wrong: an unknown tag, 2 bytes for a 4-byte value, and a line offset
    // past the 5 units.
    EXPECT_EQ(t.face.SetLineControl(0, 77, 4, &value), kATSUInvalidAttributeTagErr);
    EXPECT_EQ(t.face.SetLineControl(0, kATSULineWidthTag, 2, &value), kATSUInvalidAttributeSizeErr);
    EXPECT_EQ(t.face.SetLineControl(9, kATSULineWidthTag, 4, &value), kATSUInvalidTextRangeErr);
}

TEST(ATSUILayout, CaretsAndHitsGoBothWays) {
    StyledText t(u"Daubery");
    OneStyle(t, Style("Comic Neue", 24));
    const char* prefixes[] = {"", "D", "Da", "Dau", "Daub", "Daube", "Dauber", "Daubery"};
    for (uint32_t i = 0; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const int32_t x = CaretX(t, i);
        // The caret before unit i stands where the first i letters end, so their width is its x.
        EXPECT_NEAR(x, Width(prefixes[i], 24), 1);
        // PointToOffset reads this as well as writing it: the line's start goes in and the hit
        // offset comes out, so it is set again on each pass.
        uint32_t offset = 0; // the line's start
        bool leading = false;
        EXPECT_EQ(t.face.PointToOffset(x, 0, kATSUByCharacter, &offset, &leading, nullptr),
                  kATSUNoErr);
        EXPECT_EQ(offset, i);
        EXPECT_TRUE(leading);
    }
    ATSUCaret caret;
    bool split = true;
    EXPECT_EQ(t.face.OffsetToPoint(3, true, kATSUByCharacter, &caret, nullptr, &split), kATSUNoErr);
    EXPECT_FALSE(split);
    // The baseline is at 0 and y grows downward: the caret reaches from above the baseline to
    // below it.
    EXPECT_LT(caret.y, 0);
    EXPECT_GT(caret.deltaY, 0);
    // Offset 7, the end of the text, still has a caret, as the loop shows; 8 is the first one
    // refused.
    EXPECT_EQ(t.face.OffsetToPoint(8, true, kATSUByCharacter, &caret, nullptr, nullptr),
              kATSUInvalidTextRangeErr);
    uint32_t past = 9;
    EXPECT_EQ(t.face.PointToOffset(0, 0, kATSUByCharacter, &past, nullptr, nullptr),
              kATSUInvalidTextRangeErr);
}

TEST(ATSUILayout, CaretStepsByCharacterAndByWord) {
    StyledText t(u"e\u0301\U0001D11E\u00E9 hello, world");
    OneStyle(t, Style("Comic Neue", 24));
    std::vector<uint32_t> stops;
    for (uint32_t at = 0, next = 0; at < 5; at = next) {
        ASSERT_EQ(t.face.NextCaretOffset(at, kATSUByCharacter, &next), kATSUNoErr);
        stops.push_back(next);
    }
    // "e" with its accent, the pair of surrogates and "é": one step each.
    EXPECT_EQ(stops, (std::vector<uint32_t>{2, 4, 5}));
    uint32_t back = 0;
    ASSERT_EQ(t.face.PreviousCaretOffset(4, kATSUByCharacter, &back), kATSUNoErr);
    EXPECT_EQ(back, 2u);
    // Words of "hello, world" (from 6).
    uint32_t word = 0;
    // Going forward stops at the end of a word, going back at its start. So 11, after "hello",
    // leads over the comma and the space to 18, while going back from 18 stops at 13, before
    // "world".
    t.face.NextCaretOffset(6, kATSUByWord, &word);
    EXPECT_EQ(word, 11u);
    t.face.NextCaretOffset(11, kATSUByWord, &word);
    EXPECT_EQ(word, 18u);
    t.face.PreviousCaretOffset(18, kATSUByWord, &word);
    EXPECT_EQ(word, 13u);
    t.face.PreviousCaretOffset(13, kATSUByWord, &word);
    EXPECT_EQ(word, 6u);
    EXPECT_EQ(t.face.NextCaretOffset(19, kATSUByWord, &word), kATSUInvalidTextRangeErr);
    EXPECT_EQ(t.face.NextCaretOffset(0, kATSUByWord, nullptr), kATSUParamErr);
}

TEST(ATSUILayout, FontsAreMatchedToTheText) {
    // Greek typed in Comic Neue is shown by DejaVu; a character no face has
    // is told as such.
    StyledText t(u"ab \u03BA\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \U0010FFFD");
    // By offsets: "ab " is 0 to 2, the Greek word 3 to 10, a space 11, and the last character a
    // surrogate pair at 12 and 13.
    OneStyle(t, Style("Comic Neue", 24));
    ATSUFontID font = 0;
    uint32_t offset = 0, length = 0;
    EXPECT_EQ(
        t.face.MatchFontsToText(kATSUFromTextBeginning, kATSUToTextEnd, &font, &offset, &length),
        kATSUFontsMatched);
    EXPECT_EQ(offset, 3u);
    char name[32];
    ASSERT_EQ(FindFontName(font, sizeof name, name, kFontFamilyName, nullptr), kATSUNoErr);
    EXPECT_EQ(std::string(name).substr(0, 6), "DejaVu");
    EXPECT_GE(length, 1u);
    const ATSUFontID dejavu = font;
    // Set in that font, the part matches; the next part is the unknown one.
    ASSERT_EQ(t.face.SetAttributeInRange(offset, length, kATSUFontTag, sizeof font, &font),
              kATSUNoErr);
    OSStatus status = kATSUFontsMatched;
    uint32_t at = 0;
    // Each pass gives the reported part its substitute font and goes on behind it. The loop ends
    // at the first status that offers no substitute, here at the pair, with no valid font to name.
    while (status == kATSUFontsMatched) {
        status = t.face.MatchFontsToText(at, t.length - at, &font, &offset, &length);
        if (status == kATSUFontsMatched) {
            t.face.SetAttributeInRange(offset, length, kATSUFontTag, sizeof font, &font);
            at = offset + length;
        }
    }
    EXPECT_EQ(status, kATSUFontsNotMatched);
    EXPECT_EQ(offset, 12u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(font, kATSUInvalidFontID);
    for (uint32_t i = 3; i < 11; ++i)
        EXPECT_NE(StyleFontID(t.face.StyleAt(i)), Face("Comic Neue Regular")) << i;
    EXPECT_EQ(StyleFontID(t.face.StyleAt(3)), dejavu);
}

TEST(ATSUILayout, ImagesAreMeasuredWhereTheyAreDrawn) {
    StyledText t(u"Hi  ");
    OneStyle(t, Style("Comic Neue", 24));
    dcRect r;
    EXPECT_EQ(t.face.MeasureTextImage(kATSUFromTextBeginning, kATSUToTextEnd, 100, 50, &r),
              kATSUNoErr);
    EXPECT_GE(r.left, 100);
    // The two trailing spaces draw nothing, so the image ends with "Hi".
    EXPECT_LE(r.right, 100 + Width("Hi", 24) + 2);
    // The point given is on the baseline, so the letters rise above 50.
    EXPECT_LT(r.top, 50);
    // An empty range is no error and gives an empty rectangle.
    EXPECT_EQ(t.face.MeasureTextImage(2, 2, 0, 0, &r), kATSUNoErr);
    EXPECT_EQ(r, dcRect{});
    EXPECT_EQ(t.face.MeasureTextImage(0, 2, 0, 0, nullptr), kATSUParamErr);
}

TEST(ATSUILayout, TheInputDocumentTellsTheDisplay) {
    auto display = std::make_unique<plat::HeadlessDisplay>();
    // The pointer is taken before the display is moved away, and may be used only while that
    // display stays installed.
    plat::HeadlessDisplay* headless = display.get();
    plat::installDisplay(std::move(display));
    {
        StyledText t(u"abc");
        EXPECT_TRUE(t.face.inputDocument);
        EXPECT_EQ(t.face.inputActive, 0);
        t.face.SetInputCaret({10, 10, 11, 30});
        // Index 2 is the width, which would be 1 had the caret been passed on.
        EXPECT_EQ(headless->textInputCaret()[2], 0) << "not told while inactive";
        t.face.SetInputActive(true);
        EXPECT_TRUE(headless->textInputActive());
        EXPECT_TRUE(t.face.inputDocument->active);
        t.face.SetInputCaret({10, 12, 11, 30});
        EXPECT_EQ(headless->textInputCaret()[1], 12);
        // The rectangle goes in by its edges, but the display is told a height: 30 - 12 = 18.
        EXPECT_EQ(headless->textInputCaret()[3], 18);
    }
    // An active document goes with its layout.
    EXPECT_FALSE(headless->textInputActive());
    plat::installDisplay(nullptr);
}
