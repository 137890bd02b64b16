/*
 * Checks text search through a table of cases, each giving a text, target, options, range and
 * expected start, and then character sets directly and through findCharacter(). Expected positions
 * count from the start of the text, not of the range.
 */
#include "platform/core/foundation/TextSearch.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

struct FindCase {
    const char* text;
    const char* target;
    uint32_t options;
    TextRange range;
    // Signed so that -1 can stand beside real positions; it is converted to size_t only after the
    // negative case is dealt with.
    long expected; // -1: not found
};

TEST(TextSearch, FindTextTable) {
    const FindCase cases[] = {
        {"abcabc", "bc", 0, {0, 6}, 1},
        {"abcabc", "bc", kSearchBackwards, {0, 6}, 4},
        {"abcabc", "BC", 0, {0, 6}, -1},
        {"abcabc", "BC", kSearchCaseInsensitive, {0, 6}, 1},
        {"abcabc", "bc", 0, {2, 4}, 4},
        {"abcabc", "bc", 0, {2, 2}, -1}, // the match would run past the range
        {"abcabc", "ab", kSearchAnchored, {0, 6}, 0},
        {"abcabc", "bc", kSearchAnchored, {0, 6}, -1},
        {"abcabc", "bc", kSearchAnchored | kSearchBackwards, {0, 6}, 4},
        {"abc", "", 0, {0, 3}, -1},
        {"", "a", 0, {0, 0}, -1},
        {"abc", "c", 0, {1, 100}, 2}, // a range past the end is clamped
        {"ÉTÉ", "été", kSearchCaseInsensitive, {0, 3}, 0},
    };
    for (const FindCase& c : cases) {
        // Names the texts in a failure message, since the checks below are shared by all rows.
        SCOPED_TRACE(std::string(c.text) + " / " + c.target);
        // Conversion comes first because ranges count UTF-16 units, not the bytes of the literals.
        auto found = findText(String::fromUTF8(c.text), String::fromUTF8(c.target), c.options,
                              c.range);
        if (c.expected < 0) {
            EXPECT_FALSE(found);
        } else {
            // Stops the test before an empty result is dereferenced.
            ASSERT_TRUE(found);
            EXPECT_EQ(found->location, static_cast<size_t>(c.expected));
        }
    }
}

TEST(TextSearch, CharacterSets) {
    EXPECT_TRUE(CharacterSet::whitespace().contains(u' '));
    EXPECT_TRUE(CharacterSet::whitespace().contains(u'\t'));
    // The no-break space counts too, being a space separator in Unicode.
    EXPECT_TRUE(CharacterSet::whitespace().contains(u'\u00A0'));
    EXPECT_FALSE(CharacterSet::whitespace().contains(u'\n'));
    EXPECT_TRUE(CharacterSet::whitespaceAndNewline().contains(u'\n'));
    EXPECT_TRUE(CharacterSet::whitespaceAndNewline().contains(u'\u2028'));
    EXPECT_FALSE(CharacterSet::whitespaceAndNewline().contains(u'x'));
    auto commas = CharacterSet::of(",;");
    EXPECT_TRUE(commas.contains(u';'));
    EXPECT_FALSE(commas.contains(u'.'));

    // The separators are at 1 and 3, so the two directions give different answers.
    String text = String::fromUTF8("a,b;c");
    auto first = findCharacter(text, commas, 0, {0, 5});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->location, 1u);
    auto last = findCharacter(text, commas, kSearchBackwards, {0, 5});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->location, 3u);
    // This range holds just the "c" at 4, so the separators before it must not be found.
    EXPECT_FALSE(findCharacter(text, commas, 0, {4, 1}));
    EXPECT_TRUE(findCharacter(String::fromUTF8("X"), CharacterSet::of("x"),
                              kSearchCaseInsensitive, {0, 1}));
}

} // namespace
