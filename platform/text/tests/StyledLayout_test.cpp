/*
 * Checks the layout of styled text: line breaks, carets, style runs, font matching, highlights,
 * ink bounds and drawing. Laid, which most tests use, holds a string and gives the layout a
 * pointer into it, so the string must be bound again after each change. Offsets count UTF-16
 * units, while positions and widths are 16.16 fixed-point numbers that the checks mostly turn into
 * pixels. Expected widths are largely measured with the same font rather than written down, and
 * both sides share one font library so that face ids agree.
 */
#include "platform/text/StyledLayout.h"

#include "TestFonts.h"
#include "platform/text/FaceTable.h"
#include "platform/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using plat::Fixed;
using plat::fixedFromInt;
using plat::RunStyle;
using plat::StyledLayout;

namespace {

// The bundle's faces with DejaVu Sans, which has the Greek Comic Neue
// lacks.
std::shared_ptr<plat::FontLibrary> library() {
    // fontsOf makes a library once for each set of files, so every call here returns the same one.
    // An id found by face() is therefore valid in every layout made by Laid.
    return plat::testing::fontsOf({DAUBERY_TEST_FALLBACK_FONT}, true);
}

// A face by its full name, else the first of a family.
plat::FontId face(const char* name) {
    // The reference stays good after the temporary pointer is gone because fontsOf keeps the
    // library in a static map.
    plat::FaceTable& faces = library()->faces();
    const plat::FontId full = faces.findByName(name, plat::kFaceNameFull);
    return full ? full : faces.findByName(name, plat::kFaceNameFamily);
}

RunStyle style(const char* fullName, int points, uint16_t bits = 0) {
    RunStyle s;
    s.font = face(fullName);
    s.size = fixedFromInt(points);
    s.faceBits = bits;
    return s;
}

// One pixel is 65536, and halves round away from zero: 98304 is 1.5 and gives 2, -98304 gives -2.
int pixels(Fixed v) {
    return int(std::lround(v / 65536.0));
}

// A layout over its own copy of a text, in one style.
struct Laid {
    explicit Laid(std::u16string s, RunStyle st = style("Comic Neue", 24))
        : text(std::move(s)), layout(library()) {
        // The text must be bound before the style is set, since a run up to kToTextEnd needs to
        // know where the text ends.
        bind();
        layout.setRunStyle(0, plat::kToTextEnd, st);
    }
    void bind() {
        // Changing the string can move its buffer or alter its length, so both are passed anew on
        // each call.
        layout.setText(reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()));
    }
    // Declared before the layout so that the string is built first and destroyed last, as the
    // layout was given its address.
    std::u16string text;
    StyledLayout layout;
};

std::shared_ptr<plat::Font> comic(int points) {
    return library()->faces().font(face("Comic Neue"), points, 0);
}

// The width in pixels of UTF-8 text in Comic Neue.
int widthOf(const char* utf8, int points = 24) {
    // This width is rounded to whole pixels while the layout keeps fractions, so comparisons with
    // it often allow one pixel.
    return comic(points)->width(utf8);
}

} // namespace

TEST(StyledLayout, LinesBreakAfterWordsThatFitAndAtLineBreaks) {
    struct Case {
        std::u16string text;
        uint32_t lineStart;
        int width; // pixels, 0 unlimited
        uint32_t end;
        int32_t status;
    };
    // The extra pixel makes up for a width that was rounded down, so that the words surely fit.
    const int catSat = widthOf("the cat sat") + 1;
    const int abcd = widthOf("abcd") + 1;
    // A line's end includes the space or line break that closes it: "the cat sat " ends at 12
    // though just 11 characters have to fit, and CR LF counts as one break, ending at 5.
    const Case cases[] = {
        {u"the cat sat on the mat", 0, catSat, 12, plat::kStyledNoErr},
        {u"the cat sat on", 12, catSat, 14, plat::kStyledNoErr},
        {u"abc\rdef", 0, 0, 4, plat::kStyledNoErr},
        {u"abc\r\ndef", 0, 0, 5, plat::kStyledNoErr},
        {u"abc\rdef", 4, 0, 7, plat::kStyledNoErr},
        // A word wider than the line: its last character that fits.
        {u"abcdefghij", 0, abcd, 4, plat::kStyledLineBreakInWord},
        {u"xx abcdefghij", 3, abcd, 7, plat::kStyledLineBreakInWord},
        // Not one character fits: the line start.
        {u"Wide", 0, 1, 0, plat::kStyledLineBreakInWord},
        {u"abc", 3, 10, 3, plat::kStyledNoErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " from " +
                     std::to_string(c.lineStart));
        Laid laid(c.text);
        // No case expects 999, so a call that leaves the end unwritten is noticed.
        uint32_t end = 999;
        EXPECT_EQ(laid.layout.breakLine(c.lineStart, fixedFromInt(c.width), true, &end), c.status);
        EXPECT_EQ(end, c.end);
        // A soft break is placed inside the text only.
        const std::vector<uint32_t> expected = c.end > c.lineStart && c.end < c.text.size()
                                                   ? std::vector<uint32_t>{c.end}
                                                   : std::vector<uint32_t>{};
        // The break found is recorded even after a carriage return: "abc\rdef" gives 4. An end at
        // the text's end or at the line start records nothing. Each case has a fresh layout, so no
        // break is left from the one before.
        EXPECT_EQ(laid.layout.softBreaks(0, uint32_t(c.text.size())), expected);
    }
}

TEST(StyledLayout, SoftBreaksMakeTheLines) {
    Laid laid(u"one two three");
    laid.layout.setSoftBreak(4);
    laid.layout.setSoftBreak(8);
    // Setting the same break twice keeps one entry, as the next check shows.
    laid.layout.setSoftBreak(4);
    EXPECT_EQ(laid.layout.softBreaks(0, 13), (std::vector<uint32_t>{4, 8}));
    // A break that lies right at the start of the range is not reported, so 4 is left out.
    EXPECT_EQ(laid.layout.softBreaks(4, 9), (std::vector<uint32_t>{8}));
    EXPECT_EQ(laid.layout.lineStartOf(3), 0u);
    // An offset on a break belongs to the line that begins there: 3 is still on the first line, 4
    // on the second.
    EXPECT_EQ(laid.layout.lineStartOf(4), 4u);
    EXPECT_EQ(laid.layout.lineEndOf(5), 8u);
    // The end of the text, 13, counts as part of the last line, while 14 is refused as a break.
    EXPECT_EQ(laid.layout.lineStartOf(13), 8u);
    EXPECT_EQ(laid.layout.setSoftBreak(14), plat::kStyledInvalidTextRange);
    laid.layout.clearSoftBreaks(0, 6);
    EXPECT_EQ(laid.layout.softBreaks(0, 13), (std::vector<uint32_t>{8}));
    // A shorter text drops what lies past its end.
    laid.text.resize(6);
    laid.bind();
    EXPECT_TRUE(laid.layout.softBreaks(0, 6).empty());
}

TEST(StyledLayout, FlushFactorsPlaceLinesInTheirWidth) {
    Laid laid(u"Hello there ");
    // Measured without the trailing space, which does not count in a line's text width.
    const int w = widthOf("Hello there");
    EXPECT_EQ(pixels(laid.layout.lineTextWidth(0)), w);
    struct Case {
        plat::Fract flush;
        int x;
    };
    // Flush factors are fractions with 30 bits after the point, so 0x40000000 is 1 and 0x20000000
    // is one half. The factor shares out the room left over: a text 120 wide in 300 starts at 0,
    // 90 or 180.
    const Case cases[] = {{0, 0}, {0x20000000, (300 - w) / 2}, {0x40000000, 300 - w}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flush);
        laid.layout.setLayoutWidth(fixedFromInt(300));
        laid.layout.setLayoutFlush(c.flush);
        EXPECT_NEAR(pixels(laid.layout.caretX(0)), c.x, 1);
    }
    // A line's own controls override the layout's; width 0 is unlimited.
    laid.layout.setLineFlush(0, 0);
    // The loop left the layout flush right, so 0 here proves that a line's own factor of 0 counts
    // as set.
    EXPECT_EQ(laid.layout.caretX(0), 0);
    laid.layout.setLineFlush(0, 0x40000000);
    laid.layout.setLineWidth(0, 0);
    // With no limit to the width there is no room to share out, so even a factor of 1 leaves the
    // line at 0.
    EXPECT_EQ(laid.layout.caretX(0), 0);
    EXPECT_EQ(laid.layout.lineWidth(0), 0);
    EXPECT_EQ(laid.layout.lineFlush(0), 0x40000000);
    EXPECT_FALSE(laid.layout.lineWidth(5));
}

TEST(StyledLayout, CaretsStandWhereThePrefixEnds) {
    Laid laid(u"Daubery");
    // Entry i holds the first i letters, so its width is where the caret at offset i should stand.
    const char* prefixes[] = {"", "D", "Da", "Dau", "Daub", "Daube", "Dauber", "Daubery"};
    for (uint32_t i = 0; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pixels(laid.layout.caretX(i)), widthOf(prefixes[i]), 1);
        // Offset to x and back.
        EXPECT_EQ(laid.layout.offsetAt(0, laid.layout.caretX(i)), i);
    }
    // Points outside the line give its nearer end instead of failing.
    EXPECT_EQ(laid.layout.offsetAt(0, fixedFromInt(-50)), 0u);
    EXPECT_EQ(laid.layout.offsetAt(0, fixedFromInt(5000)), 7u);
    // Nearer to the caret after 'D' than to the one before it.
    const Fixed d = laid.layout.caretX(1);
    // If "D" were 16 pixels wide, 12 would be nearer to the caret at 16 and 4 nearer to the one at
    // 0.
    EXPECT_EQ(laid.layout.offsetAt(0, d * 3 / 4), 1u);
    EXPECT_EQ(laid.layout.offsetAt(0, d / 4), 0u);
}

TEST(StyledLayout, CharacterStepsTakeWholeClusters) {
    struct Case {
        std::u16string text;
        std::vector<uint32_t> stops;
    };
    // Stops are the offsets where a caret may rest: a letter with its combining accent, a
    // surrogate pair and CR LF are each two units but one step.
    const Case cases[] = {
        {u"e\u0301x", {0, 2, 3}},
        {u"\U0001D11Ex", {0, 2, 3}},
        {u"\u00E9x", {0, 1, 2}},
        {u"a\r\nb", {0, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        Laid laid(c.text);
        std::vector<uint32_t> forward{0}, backward{uint32_t(c.text.size())};
        // The loops end only if every step moves on; a step that stayed in place would run
        // forever.
        for (uint32_t at = 0; at < c.text.size();)
            forward.push_back(at = laid.layout.nextCaret(at, plat::CaretMovement::Character));
        for (uint32_t at = uint32_t(c.text.size()); at > 0;)
            backward.insert(backward.begin(),
                            at = laid.layout.previousCaret(at, plat::CaretMovement::Character));
        EXPECT_EQ(forward, c.stops);
        EXPECT_EQ(backward, c.stops);
    }
    // Inside a surrogate pair the caret stands before it.
    Laid pair(u"a\U0001D11E");
    // Offset 2 falls between the two halves of the pair, which starts at 1.
    EXPECT_EQ(pair.layout.caretX(2), pair.layout.caretX(1));
}

TEST(StyledLayout, WordStepsGoToWordEndsAndStarts) {
    Laid laid(u"hello, world\rbye");
    struct Case {
        uint32_t from;
        uint32_t next;
        uint32_t previous;
    };
    // The words are 0 to 5, 7 to 12 and 13 to 16. A step forward skips what separates words and
    // stops at the next word's end, so 5 goes to 12; a step back stops at a start, so 13 goes to
    // 7. At either end of the text the caret stays.
    const Case cases[] = {
        {0, 5, 0},  {3, 5, 0},   {5, 12, 0},  {6, 12, 0},   {7, 12, 0},
        {9, 12, 7}, {12, 16, 7}, {13, 16, 7}, {16, 16, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(laid.layout.nextCaret(c.from, plat::CaretMovement::Word), c.next);
        EXPECT_EQ(laid.layout.previousCaret(c.from, plat::CaretMovement::Word), c.previous);
    }
}

TEST(StyledLayout, RunsOverlayAndFollowTheText) {
    Laid laid(u"0123456789");
    const RunStyle a = style("Comic Neue", 12), b = style("Andika", 18), c = style("Andika", 30);
    laid.layout.setRunStyle(0, plat::kToTextEnd, a);
    EXPECT_EQ(laid.layout.setRunStyle(3, 4, b), plat::kStyledNoErr);
    // 5 + 6 is 11, past the 10 characters, and the run is refused whole rather than shortened.
    EXPECT_EQ(laid.layout.setRunStyle(5, 6, c), plat::kStyledInvalidTextRange);
    EXPECT_EQ(laid.layout.setRunStyle(11, 0, c), plat::kStyledInvalidTextRange);
    // The run in the middle splits the first style in two, and the refused calls have left no
    // trace.
    const std::vector<RunStyle> expected{a, a, a, b, b, b, b, a, a, a};
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(laid.layout.styleAt(i), expected[i]) << i;
    // Text typed at the end takes the last run's style.
    laid.text += u"ab";
    laid.bind();
    EXPECT_EQ(laid.layout.styleAt(11), a);
    // Line metrics take the largest of the line's fonts.
    const plat::LineMetrics m = laid.layout.lineMetrics(0);
    const plat::FontMetrics big = library()->faces().font(b.font, 18, 0)->metrics();
    // Ascent and descent are compared separately, as the larger of each may come from different
    // fonts.
    EXPECT_EQ(m.ascent, std::max(big.ascent, comic(12)->metrics().ascent));
    EXPECT_EQ(m.descent, std::max(big.descent, comic(12)->metrics().descent));
}

TEST(StyledLayout, AnEditReshapesOnlyTheSegmentsItTouched) {
    Laid laid(u"one\rtwo\rthree");
    laid.layout.setRunStyle(8, 5, style("Andika", 24));
    // The position is asked for so that the text gets shaped before the counter is read.
    laid.layout.caretX(0);
    EXPECT_EQ(laid.layout.shapedSegments(), 3u);
    laid.text = u"one\rtwice\rthree";
    laid.bind();
    laid.layout.setRunStyle(0, plat::kToTextEnd, style("Comic Neue", 24));
    // "three" now starts at 10, two units later. It passes through Comic Neue for a moment, but
    // nothing is shaped until caretX, when it has its old style again.
    laid.layout.setRunStyle(10, 5, style("Andika", 24));
    laid.layout.caretX(0);
    // The counter adds up over the layout's life: three segments at first, then one more for
    // "twice".
    EXPECT_EQ(laid.layout.shapedSegments(), 4u);
    // A colour or an underline changes no shape.
    RunStyle red = style("Andika", 24, plat::kFontUnderline);
    red.red = 0xFFFF;
    laid.layout.setRunStyle(10, 5, red);
    laid.layout.caretX(0);
    EXPECT_EQ(laid.layout.shapedSegments(), 4u);
}

TEST(StyledLayout, HighlightsCoverTheRangeLineByLine) {
    Laid laid(u"first line next");
    laid.layout.setRunStyle(6, 4, style("Comic Neue", 36));
    laid.layout.setSoftBreak(11);
    const plat::LineMetrics l0 = laid.layout.lineMetrics(0), l1 = laid.layout.lineMetrics(11);
    // The second argument is a length: the range starts at 2 and ends at 13, two characters into
    // the second line.
    const std::vector<plat::Rect> rects =
        laid.layout.highlight(2, 11, fixedFromInt(10), fixedFromInt(100));
    ASSERT_EQ(rects.size(), 2u);
    // From the caret at 2 to the first line's end, then from the second
    // line's start to the caret at 13.
    EXPECT_EQ(rects[0].left, 10 + pixels(laid.layout.caretX(2)));
    // The space at 10 ends the first line and is highlighted too; it lies after the larger run, so
    // it is measured at 24.
    EXPECT_EQ(rects[0].right, 10 + pixels(laid.layout.caretX(10) + fixedFromInt(widthOf(" "))));
    EXPECT_EQ(rects[0].top, 100 - l0.ascent);
    EXPECT_EQ(rects[0].bottom, 100 + l0.descent);
    // The second baseline lies below the first by the upper line's descent plus the lower line's
    // leading and ascent. With a descent of 9, then 0 and 22, it would be 100 + 31 = 131.
    const int second = 100 + l0.descent + l1.leading + l1.ascent;
    EXPECT_EQ(rects[1], (plat::Rect{10, second - l1.ascent, 10 + pixels(laid.layout.caretX(13)),
                                    second + l1.descent}));
    EXPECT_TRUE(laid.layout.highlight(4, 0, 0, 0).empty());
}

TEST(StyledLayout, ImageBoundsHoldTheInk) {
    Laid laid(u"Hi   ");
    const plat::Rect r = laid.layout.imageBounds(0, 5, fixedFromInt(20), fixedFromInt(50));
    ASSERT_FALSE(r.empty());
    EXPECT_GE(r.left, 20);
    // The three trailing spaces have no ink, so the right edge stays near the end of "Hi".
    EXPECT_LE(r.right, 20 + widthOf("Hi") + 2);
    EXPECT_LT(r.top, 50);
    EXPECT_LE(r.bottom, 51);
    EXPECT_TRUE(laid.layout.imageBounds(2, 3, 0, 0).empty());
    // An underline reaches below the baseline.
    laid.layout.setRunStyle(0, plat::kToTextEnd, style("Comic Neue", 24, plat::kFontUnderline));
    EXPECT_GT(laid.layout.imageBounds(0, 2, 0, fixedFromInt(50)).bottom, 51);
}

TEST(StyledLayout, FontMatchesNameThePartsTheRunsFaceLacks) {
    // Comic Neue and DejaVu Sans only: Greek in Comic Neue needs DejaVu.
    auto fonts = plat::testing::fontsOf(
        {std::string(DAUBERY_TEST_FONTS) + "/ComicNeue-Regular.otf", DAUBERY_TEST_FALLBACK_FONT});
    const plat::FontId comicNeue = fonts->faces().findByName("Comic Neue", plat::kFaceNameFamily);
    const plat::FontId dejavu = fonts->faces().findByName("DejaVu Sans", plat::kFaceNameFamily);
    // The Greek word covers 4 to 8. The last character but one is a surrogate pair at 14 and 15,
    // which is why its match below has length 2.
    const std::u16string text = u"abc \u03BB\u03CC\u03B3\u03BF\u03C2 def \U0010FFFD!";
    StyledLayout layout(fonts);
    layout.setText(reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()));
    layout.setRunStyle(0, plat::kToTextEnd, RunStyle{comicNeue, fixedFromInt(24)});
    // A length past the end is accepted here and means up to the end, unlike in setRunStyle. Only
    // the first part that needs another font is reported, so the search goes on from 4 + 5 = 9.
    plat::FontMatch m = layout.matchFonts(0, 100);
    EXPECT_EQ(m.status, plat::kStyledFontsMatched);
    EXPECT_EQ(m.start, 4u);
    EXPECT_EQ(m.length, 5u);
    EXPECT_EQ(m.font, dejavu);
    // A character no face has.
    m = layout.matchFonts(9, 100);
    EXPECT_EQ(m.status, plat::kStyledFontsNotMatched);
    EXPECT_EQ(m.start, 14u);
    EXPECT_EQ(m.length, 2u);
    EXPECT_EQ(m.font, plat::kNoFontId);
    EXPECT_EQ(layout.matchFonts(0, 4).status, plat::kStyledNoErr);
    // Set in DejaVu, the Greek is shown.
    layout.setRunStyle(4, 5, RunStyle{dejavu, fixedFromInt(24)});
    EXPECT_EQ(layout.matchFonts(0, 12).status, plat::kStyledNoErr);
}

TEST(StyledLayout, DrawsEachRunInItsColourWithinTheArea) {
    Laid laid(u"AAAA BBBB");
    RunStyle red = style("Comic Neue Bold", 36);
    red.red = 0xFFFF;
    RunStyle blue = style("Comic Neue Bold", 36);
    blue.blue = 0xFFFF;
    laid.layout.setRunStyle(0, 5, red);
    laid.layout.setRunStyle(5, 4, blue);
    // The surface is 60 pixels wider than the area, so anything drawn past the clip would show up
    // in those columns.
    auto made = plat::Surface::create(260, 60, 32);
    ASSERT_TRUE(made);
    plat::Surface& surface = *made;
    const plat::Region area(plat::Rect{0, 0, 200, 60});
    laid.layout.draw(surface, 0, 9, fixedFromInt(4), fixedFromInt(44), &area);
    // Offset 5 lies after the space, so the split falls in the gap between the two colours.
    const int split = 4 + pixels(laid.layout.caretX(5));
    int redInk = 0, blueInk = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 260; ++x) {
            const uint8_t* p = surface.row(y) + x * 4; // A, R, G, B
            if (p[0] == 0) continue;
            EXPECT_LT(x, 200) << "outside the area";
            EXPECT_EQ(p[2], 0);
            if (x < split) {
                EXPECT_EQ(p[3], 0) << x << "," << y;
                ++redInk;
            } else {
                EXPECT_EQ(p[1], 0) << x << "," << y;
                ++blueInk;
            }
        }
    // Undrawn pixels are skipped above, so without these counts an empty surface would pass.
    EXPECT_GT(redInk, 100);
    EXPECT_GT(blueInk, 100);
}
