/*
 * Checks the layout of plain text in one font: breaking it into lines, shortening it with an
 * ellipsis, and turning byte offsets into pen positions and back. The bundle font at 12 pixels is
 * used throughout, and the numbers in the tables follow from its widths. Offsets and lengths count
 * UTF-8 bytes, but breaks, cuts and carets must fall between whole characters, where a letter and
 * its combining accent are one. A line has two lengths, the bytes it covers and the part of them
 * it draws.
 */
#include "platform/text/TextLayout.h"

#include "TestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::TruncatePlace;

namespace {

std::shared_ptr<plat::Font> font12() {
    return plat::testing::bundleFonts()->font(0, 12);
}

// The drawn part of every line.
std::vector<std::string> drawnLines(std::string_view text, const plat::TextBlock& block) {
    std::vector<std::string> lines;
    // Uses drawnLength rather than length, so that line breaks and trailing spaces do not appear
    // in the expected lines.
    for (const plat::TextLine& line : block.lines)
        lines.emplace_back(text.substr(line.start, line.drawnLength));
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(TextLayout, LinesBreakAtLineEndsAndToTheWidth) {
    // Widths at 12 pixels: "Hello" 26, "World" 30, "Hello World" 60,
    // "Daubery" 42, "one" 19, "two" 17.
    struct Case {
        const char* text;
        int width;
        Lines lines;
    };
    // Width 0 means no limit. "Hello World" fits at exactly 60 and breaks at 59; "Daubery" with 42
    // is too wide for 40 even alone, so it is cut inside the word. An empty text has no lines, a
    // lone line feed has one empty line, and a line feed at the end of "one" opens no further
    // line.
    const Case cases[] = {
        {"", 100, {}},
        {"Hello World", 0, {"Hello World"}},
        {"Hello World", 60, {"Hello World"}},
        {"Hello World", 59, {"Hello", "World"}},
        {"Hello World Daubery", 1000, {"Hello World Daubery"}},
        {"Hello World Daubery", 40, {"Hello", "World", "Dauber", "y"}},
        {"Hello     World", 40, {"Hello", "World"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"one\rtwo", 0, {"one", "two"}},
        {"one\r\ntwo", 0, {"one", "two"}},
        {"one\n\ntwo", 0, {"one", "", "two"}},
        {"one\n", 0, {"one"}},
        {"\n", 0, {""}},
        {"one\xE2\x80\xA8two", 0, {"one", "two"}},
        {"one two\nthree four", 45, {"one two", "three", "four"}},
        {"Daubery", 20, {"Dau", "ber", "y"}},
        {"ab cd", 1, {"a", "b", "c", "d"}},
        // A combining accent stays with its letter.
        {"e\xCC\x81"
         "e\xCC\x81",
         1,
         {"e\xCC\x81", "e\xCC\x81"}},
    };
    auto font = font12();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        const plat::TextBlock block = plat::layoutText(*font, c.text, c.width);
        EXPECT_EQ(drawnLines(c.text, block), c.lines);
    }
}

TEST(TextLayout, LinesCoverTheTextAndFitTheirWidth) {
    const std::string text =
        "Once upon a time, a small dragon painted the sky.\nThen it painted the sea "
        "with a brush called Supercalifragilisticexpialidocious.";
    auto font = font12();
    for (int width : {1, 7, 20, 33, 60, 100, 250, 1000}) {
        SCOPED_TRACE(width);
        const plat::TextBlock block = plat::layoutText(*font, text, width);
        ASSERT_FALSE(block.lines.empty());
        size_t next = 0;
        int widest = 0;
        for (const plat::TextLine& line : block.lines) {
            // Each line must start where the one before it ended, so no byte is lost or covered
            // twice, including the spaces and line breaks that are not drawn.
            EXPECT_EQ(line.start, next);
            EXPECT_LE(line.drawnLength, line.length);
            next = line.start + line.length;
            const std::string drawn = text.substr(line.start, line.drawnLength);
            EXPECT_EQ(line.width, font->width(drawn));
            // Only a single character may be wider than the width.
            if (line.width > width) {
                // Counting bytes is enough here, as the text is plain ASCII. Such a line is needed
                // at width 1, where a layout that waited for a fit would make no progress.
                EXPECT_EQ(drawn.size(), 1u) << drawn;
            }
            widest = std::max(widest, line.width);
        }
        EXPECT_EQ(next, text.size());
        // The block is as wide as its widest line, not as the width asked for.
        EXPECT_EQ(block.width, widest);
        EXPECT_EQ(block.height, int(block.lines.size()) * font->metrics().lineHeight);
        EXPECT_EQ(block.ascent, font->metrics().ascent);
    }
}

TEST(TextLayout, TrailingSpacesDoNotCount) {
    auto font = font12();
    const plat::TextBlock block = plat::layoutText(*font, "Hello   \nWorld", 0);
    ASSERT_EQ(block.lines.size(), 2u);
    // The line covers five letters, three spaces and the line feed, 9 bytes, of which 5 are drawn.
    EXPECT_EQ(block.lines[0].length, 9u);
    EXPECT_EQ(block.lines[0].drawnLength, 5u);
    EXPECT_EQ(block.lines[0].width, font->width("Hello"));
}

TEST(TextLayout, TruncationKeepsTheEndsAndMarksTheCut) {
    // "Hello World" is 60 pixels wide at 12; the ellipsis 8.
    struct Case {
        int width;
        TruncatePlace place;
        const char* result;
        bool changed;
    };
    // The ellipsis takes 8 pixels from the width first: at 30 there are 22 left, enough for "Hell"
    // at the end. A cut in the middle shares the rest between both sides. At 8 the ellipsis stands
    // alone, and below that nothing is left, also for a negative width.
    const Case cases[] = {
        {60, TruncatePlace::Middle, "Hello World", false},
        {1000, TruncatePlace::End, "Hello World", false},
        {59, TruncatePlace::Middle, "Hello\xE2\x80\xA6orld", true},
        {59, TruncatePlace::End, "Hello Wor\xE2\x80\xA6", true},
        {40, TruncatePlace::Middle, "Hel\xE2\x80\xA6rld", true},
        {30, TruncatePlace::Middle,
         "He\xE2\x80\xA6"
         "d",
         true},
        {30, TruncatePlace::End, "Hell\xE2\x80\xA6", true},
        {20, TruncatePlace::Middle, "H\xE2\x80\xA6", true},
        {8, TruncatePlace::Middle, "\xE2\x80\xA6", true},
        {7, TruncatePlace::Middle, "", true},
        {0, TruncatePlace::End, "", true},
        {-5, TruncatePlace::End, "", true},
    };
    auto font = font12();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Starts as the opposite of what is expected, so a call that does not write the flag fails
        // the check.
        bool changed = !c.changed;
        EXPECT_EQ(plat::truncateText(*font, "Hello World", c.width, c.place, &changed), c.result);
        EXPECT_EQ(changed, c.changed);
    }
    bool changed = true;
    EXPECT_EQ(plat::truncateText(*font, "", 0, TruncatePlace::Middle, &changed), "");
    // An empty text has nothing to lose and counts as unchanged, whereas "Hello World" cut down to
    // nothing counts as changed.
    EXPECT_FALSE(changed);
    EXPECT_EQ(plat::truncateText(*font, "", -1, TruncatePlace::Middle, &changed), "");
}

TEST(TextLayout, TruncatedTextsFitAndNeverSplitACharacter) {
    // Accented letters made of a letter and a combining mark.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "e\xCC\x81";
    auto font = font12();
    const int ellipsis = font->width(plat::kEllipsis);
    // Starts at the narrowest width that holds the ellipsis and stops short of the full text, so
    // every round has to cut and the mark must be found.
    for (int width = ellipsis; width < font->width(text); ++width) {
        SCOPED_TRACE(width);
        const std::string cut = plat::truncateText(*font, text, width, TruncatePlace::Middle);
        EXPECT_LE(font->width(cut), width);
        const size_t mark = cut.find(plat::kEllipsis);
        ASSERT_NE(mark, std::string::npos);
        const std::string head = cut.substr(0, mark);
        const std::string tail = cut.substr(mark + plat::kEllipsis.size());
        // Each character is three bytes, one for the letter and two for the accent, so a remainder
        // would mean a split character.
        EXPECT_EQ(head.size() % 3, 0u);
        EXPECT_EQ(tail.size() % 3, 0u);
        // When the characters kept cannot be shared evenly, the front gets more.
        EXPECT_GE(head.size(), tail.size());
        EXPECT_EQ(text.compare(0, head.size(), head), 0);
        // The tail must be the text's own ending, compared from its last tail.size() bytes.
        EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
    }
}

TEST(TextLayout, CaretsFollowThePenAndLandOnCharacters) {
    auto font = font12();
    const std::string text = "Hello";
    EXPECT_EQ(plat::caretX(*font, text, 0), 0);
    EXPECT_EQ(plat::caretX(*font, text, 5), font->width(text));
    // An offset past the end is taken as the end.
    EXPECT_EQ(plat::caretX(*font, text, 99), font->width(text));
    int previous = 0;
    for (size_t i = 1; i <= text.size(); ++i) {
        const int x = plat::caretX(*font, text, i);
        EXPECT_GT(x, previous) << i;
        // The prefix is measured without the letter that follows it, and rounded by itself, so it
        // may differ from the caret by a pixel.
        EXPECT_NEAR(x, font->width(text.substr(0, i)), 1) << i;
        previous = x;
    }
    // Every caret position maps back to its offset, and points between two
    // carets to the nearer one.
    for (size_t i = 0; i <= text.size(); ++i)
        EXPECT_EQ(plat::offsetAtX(*font, text, plat::caretX(*font, text, i)), i) << i;
    const int x1 = plat::caretX(*font, text, 1);
    const int x2 = plat::caretX(*font, text, 2);
    // One pixel away from a caret is still nearer to it than to the next, as long as the letter
    // between them is more than 2 pixels wide.
    EXPECT_EQ(plat::offsetAtX(*font, text, x1 + 1), 1u);
    EXPECT_EQ(plat::offsetAtX(*font, text, x2 - 1), 2u);
    EXPECT_EQ(plat::offsetAtX(*font, text, -10), 0u);
    EXPECT_EQ(plat::offsetAtX(*font, text, 10000), text.size());
    EXPECT_EQ(plat::offsetAtX(*font, "", 10), 0u);

    // A letter with a combining accent is one character.
    const std::string accented = "e\xCC\x81x";
    // Tries every pixel from left of the text to beyond its end. Offset 1 would part the letter
    // from its accent and 2 would fall inside the accent's two bytes, so the carets allowed are 0,
    // 3 and 4.
    for (int x = -2; x < font->width(accented) + 4; ++x) {
        const size_t offset = plat::offsetAtX(*font, accented, x);
        EXPECT_TRUE(offset == 0 || offset == 3 || offset == 4) << x << " gives " << offset;
    }
}
