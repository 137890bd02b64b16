#include "text/styled/ATSUIInterface.h"

#include "TextFixture.h"
#include "text/styled/StyleConversion.h"

#include "platform/text/StyledLayout.h"

#include <random>

using texttest::Ranges;
using texttest::Style;
using texttest::StyledText;
using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

namespace {

// The text in runs of these lengths and styles.
void Runs(StyledText& t, const std::vector<std::pair<uint32_t, ATSUIStyle>>& runs) {
    MultiStyleStorage storage;
    uint32_t at = 0;
    for (const auto& [length, style] : runs) {
        storage.Append(&style, at, length);
        at += length;
    }
    ASSERT_EQ(t.face.SetStyles(&storage), kATSUNoErr);
}

// The runs lie sorted and end to end over the whole text (one empty run for
// an empty text), and the layout draws each unit in its run's style.
void ExpectConsistent(StyledText& t) {
    const auto& runs = t.face.runs.runs;
    ASSERT_FALSE(runs.empty());
    uint32_t at = 0;
    for (const MultiStyleSpec& r : runs) {
        EXPECT_EQ(r.start, at);
        if (t.length > 0) {
            EXPECT_GT(r.length, 0u);
        }
        for (uint32_t i = r.start; i < r.start + r.length; ++i)
            ASSERT_EQ(t.face.Layout().styleAt(i), ToRunStyle(r.style.get())) << "unit " << i;
        at += r.length;
    }
    EXPECT_EQ(at, t.length);
    if (t.length == 0) {
        EXPECT_EQ(runs.size(), 1u);
    }
}

// Three styles of the tests' fonts.
class ATSUIRuns : public ::testing::Test {
  protected:
    const ATSUIStyle andika = Style("Andika", 24);
    const ATSUIStyle red = Style("Comic Neue", 36, 1, {0xFFFF, 0, 0});
    const ATSUIStyle serif = Style("DejaVu Serif", 12, 2 | 4);
};

} // namespace

TEST_F(ATSUIRuns, ANewLayoutHasOneEmptyRunForTheWholeText) {
    StyledText t;
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 0}}));
    EXPECT_EQ(t.face.multiStyle, 1);
    // Typing into it takes that run's style.
    t.Replace(0, 0, u"hi");
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 2}}));
    ExpectConsistent(t);
}

TEST_F(ATSUIRuns, InsertingAtARunBoundaryLengthensTheEarlierOrTheLaterRun) {
    for (bool atRunStart : {false, true}) {
        SCOPED_TRACE(atRunStart);
        StyledText t(u"aaaaabbbbb");
        Runs(t, {{5, andika}, {5, red}});
        t.Set(u"aaaaaXXbbbbb");
        t.face.AdjustRuns(5, 2, atRunStart);
        EXPECT_EQ(Ranges(t.face.runs),
                  atRunStart ? (Spans{{0, 5}, {5, 7}}) : (Spans{{0, 7}, {7, 5}}));
        ExpectConsistent(t);
    }
}

TEST_F(ATSUIRuns, DeletionsShortenAndRemoveRuns) {
    struct Case {
        uint32_t at;
        uint32_t removed;
        Spans after;
    };
    // Runs of 3, 4 and 3 over "aaabbbbccc".
    const Case cases[] = {
        {2, 2, {{0, 2}, {2, 3}, {5, 3}}}, // across the first boundary
        {3, 4, {{0, 3}, {3, 3}}},         // the middle run whole
        {1, 8, {{0, 1}, {1, 1}}},         // into the last run
        {0, 10, {{0, 0}}},                // everything: one empty run
        {7, 3, {{0, 3}, {3, 4}}},         // the last run whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + "+" + std::to_string(c.removed));
        StyledText t(u"aaabbbbccc");
        Runs(t, {{3, andika}, {4, red}, {3, serif}});
        t.Replace(c.at, c.removed, u"");
        EXPECT_EQ(Ranges(t.face.runs), c.after);
        ExpectConsistent(t);
    }
}

TEST_F(ATSUIRuns, RandomEditsKeepTheRunsCoveringTheText) {
    std::mt19937 random(20240607);
    StyledText t(u"The quick brown fox");
    Runs(t, {{4, andika}, {6, red}, {9, serif}});
    const ATSUIStyle* styles[] = {&andika, &red, &serif};
    auto pick = [&](uint32_t n) { return n == 0 ? 0u : uint32_t(random() % (n + 1)); };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const uint32_t at = pick(t.length);
        switch (random() % 4) {
        case 0: // typing
            t.Replace(at, 0, std::u16string(1 + random() % 3, u'x'));
            break;
        case 1: // deleting
            t.Replace(at, std::min<uint32_t>(t.length - at, 1 + random() % 5), u"");
            break;
        case 2: // replacing a selection
            t.Replace(at, std::min<uint32_t>(t.length - at, random() % 4), u"yz");
            break;
        default: { // restyling a selection
            const uint32_t length = pick(t.length - at);
            const ATSUIStyle* s = styles[random() % 3];
            const ATSUFontID font = StyleFontID(s);
            const uint8_t bold = random() % 2;
            t.face.SetAttributeInRange(at, length, kATSUFontTag, sizeof font, &font);
            t.face.SetAttributeInRange(at, length, kATSUBoldTag, 1, &bold);
            break;
        }
        }
        ExpectConsistent(t);
        if (HasFatalFailure()) return;
        // No two neighbours look the same.
        const auto& runs = t.face.runs.runs;
        for (auto it = runs.begin(); std::next(it) != runs.end(); ++it)
            EXPECT_FALSE(*it->style == *std::next(it)->style);
    }
}

TEST_F(ATSUIRuns, SettingAnAttributeSplitsRunsAndSettingItBackMerges) {
    StyledText t(u"0123456789");
    Runs(t, {{10, andika}});
    const uint8_t on = 1, off = 0;
    EXPECT_EQ(t.face.SetAttributeInRange(3, 4, kATSUBoldTag, 1, &on), kATSUNoErr);
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 3}, {3, 4}, {7, 3}}));
    EXPECT_TRUE(StyleIsBold(t.face.StyleAt(4)));
    EXPECT_FALSE(StyleIsBold(t.face.StyleAt(7)));
    ExpectConsistent(t);
    EXPECT_EQ(t.face.SetAttributeInRange(3, 4, kATSUBoldTag, 1, &off), kATSUNoErr);
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 10}}));
    // A range over two runs sets both; the font's failure is told.
    Runs(t, {{5, andika}, {5, red}});
    const Fixed size = 20 << 16;
    EXPECT_EQ(t.face.SetAttributeInRange(2, 6, kATSUSizeTag, sizeof size, &size), kATSUNoErr);
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 2}, {2, 3}, {5, 3}, {8, 2}}));
    EXPECT_EQ(StyleSize(t.face.StyleAt(6)), 20);
    const ATSUFontID missing = 0x7FFFFFF0;
    EXPECT_EQ(t.face.SetAttributeInRange(0, 10, kATSUFontTag, sizeof missing, &missing),
              kATSUInvalidFontErr);
    ExpectConsistent(t);
    // An empty text's run takes the attribute.
    StyledText empty;
    EXPECT_EQ(empty.face.SetAttributeInRange(0, 0, kATSUBoldTag, 1, &on), kATSUNoErr);
    EXPECT_TRUE(StyleIsBold(empty.face.StyleAt(0)));
}

TEST_F(ATSUIRuns, CopiesOfARangeStartFromZero) {
    StyledText t(u"aaabbbbccc");
    Runs(t, {{3, andika}, {4, red}, {3, serif}});
    struct Case {
        uint32_t start;
        uint32_t length;
        Spans copied;
        std::vector<const ATSUIStyle*> styles;
    };
    const Case cases[] = {
        {4, 2, {{0, 2}}, {&red}},                                   // inside one run
        {1, 8, {{0, 2}, {2, 4}, {6, 2}}, {&andika, &red, &serif}},  // over three
        {0, 3, {{0, 3}}, {&andika}},                                // the first run whole
        {7, 3, {{0, 3}}, {&serif}},                                 // at the end
        {0, 10, {{0, 3}, {3, 4}, {7, 3}}, {&andika, &red, &serif}}, // everything
        {5, 0, {{0, 0}}, {&red}},                                   // a caret: its run's style
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        const auto copy = t.face.CopyStylesInRange(c.start, c.length);
        EXPECT_EQ(Ranges(*copy), c.copied);
        size_t i = 0;
        for (const MultiStyleSpec& r : copy->runs) {
            EXPECT_TRUE(*r.style == *c.styles[i++]);
            // Copies have styles of their own.
            EXPECT_EQ(t.face.FindSpecByStyle(r.style.get()), nullptr);
        }
    }
    const auto all = t.face.CopyStyles();
    EXPECT_EQ(Ranges(*all), Ranges(t.face.runs));
    const auto clone = all->Clone();
    EXPECT_EQ(Ranges(*dynamic_cast<MultiStyleStorage*>(clone.get())), Ranges(t.face.runs));
}

TEST_F(ATSUIRuns, FindingRunsAtOffsets) {
    StyledText t(u"aaabbbbccc");
    Runs(t, {{3, andika}, {4, red}, {3, serif}});
    const auto& runs = t.face.runs.runs;
    const MultiStyleSpec* first = &runs.front();
    const MultiStyleSpec* last = &runs.back();
    // At a boundary the earlier run holds the offset; past the end, the
    // last run.
    EXPECT_EQ(t.face.FindSpecAt(3), first);
    EXPECT_EQ(t.face.FindSpecAt(10), last);
    EXPECT_EQ(t.face.FindSpecAt(99), last);
    // StyleAt answers the run that draws the unit.
    uint32_t start = 0, length = 0;
    EXPECT_EQ(t.face.StyleAt(3, &start, &length), std::next(runs.begin())->style.get());
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(t.face.StyleAt(10), last->style.get());
    EXPECT_EQ(t.face.FindSpecByStyle(first->style.get()), first);
    EXPECT_EQ(t.face.runs.GetSpec(1), first);
    EXPECT_EQ(t.face.runs.GetSpec(3), last);
    EXPECT_EQ(t.face.runs.GetSpec(0), nullptr);
    EXPECT_EQ(t.face.runs.GetStyle(4), nullptr);
    // Applied runs carry the upright caret.
    uint8_t upright = 0;
    EXPECT_EQ(first->style->Get(kATSUNoCaretAngleTag, 1, &upright, nullptr), kATSUNoErr);
    EXPECT_EQ(upright, 1);
}

TEST_F(ATSUIRuns, InsertedStylesTakeTheirPlace) {
    StyledText t(u"aaaaaa");
    Runs(t, {{6, andika}});
    // Two runs of 2 and 1 pasted at 2, with their characters.
    MultiStyleStorage pasted;
    pasted.Append(&red, 40, 2);
    pasted.Append(&serif, 90, 1);
    t.Set(u"aabbcaaaa");
    EXPECT_EQ(t.face.InsertStyles(2, 0, 3, &pasted), kATSUNoErr);
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 2}, {2, 2}, {4, 1}, {5, 4}}));
    // The storage's runs were given their new starts.
    EXPECT_EQ(Ranges(pasted), (Spans{{2, 2}, {4, 1}}));
    ExpectConsistent(t);
    // A pasted run in the same style merges with its neighbour.
    MultiStyleStorage same;
    same.Append(&andika, 0, 1);
    t.Set(u"aabbcaaaaa");
    EXPECT_EQ(t.face.InsertStyles(9, 0, 1, &same), kATSUNoErr);
    EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 2}, {2, 2}, {4, 1}, {5, 5}}));
    EXPECT_EQ(t.face.InsertStyles(0, 0, 0, nullptr), kATSUParamErr);
}

TEST_F(ATSUIRuns, AStorageThatDoesNotCoverTheTextIsRefused) {
    StyledText t(u"abcdef");
    Runs(t, {{2, andika}, {4, red}});
    struct Case {
        Spans runs;
    };
    const Case cases[] = {
        {{{0, 2}, {3, 3}}}, // a gap
        {{{0, 2}, {2, 5}}}, // past the end
        {{{0, 2}}},         // short
        {{{1, 5}}},         // not from 0
        {{}},               // none
    };
    for (const Case& c : cases) {
        MultiStyleStorage storage;
        for (const auto& [start, length] : c.runs)
            storage.Append(&serif, start, length);
        EXPECT_EQ(t.face.SetStyles(&storage), kATSUInvalidTextRangeErr);
        EXPECT_EQ(Ranges(t.face.runs), (Spans{{0, 2}, {2, 4}}));
    }
    EXPECT_EQ(t.face.SetStyles(nullptr), kATSUParamErr);
    ExpectConsistent(t);
}

TEST_F(ATSUIRuns, FontsNoLongerListedGiveWayToTheSystemFont) {
    StyledText t(u"abc");
    Runs(t, {{3, Style("DejaVu Serif", 18)}});
    // The program's fonts without DejaVu Serif.
    plat::FontLibrary::setShared(plat::testing::bundleFonts());
    EXPECT_EQ(t.face.UseSystemFontForUnknownFonts(), kATSUNoErr);
    EXPECT_EQ(StyleFontID(t.face.StyleAt(0)), SystemFontID());
    EXPECT_EQ(StyleSize(t.face.StyleAt(0)), 18);
    plat::FontLibrary::setShared(texttest::TestLibrary());
}
