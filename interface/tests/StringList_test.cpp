/*
 * Tests StringList against records kept in a test archive: a count byte followed by strings that
 * each end in a zero. Load takes a record by id, and GetString, Contains and the two walking
 * helpers then search it without leaving its data. Several records are damaged on purpose, because
 * the count cannot be relied on.
 */
#include "interface/text/StringList.h"

#include "ArchiveFixture.h"

#include <cstring>

namespace {

using Pictorion::kStringListType;
using Pictorion::StringList;

class StringListTest : public itest::ArchiveTest {};

TEST_F(StringListTest, StringsByIndexWithTheLastOneKept) {
    add(kStringListType, 7500, itest::stringList(3, {"Fade", "Wipe", "Zoom"}));
    StringList list;
    ASSERT_EQ(0, list.Load(7500));
    EXPECT_EQ(3, list.Count());
    EXPECT_STREQ("Fade", list.GetString(0));
    const char* wipe = list.GetString(1);
    EXPECT_STREQ("Wipe", wipe);
    // Comparing pointers, not text, shows that asking for the same index twice does not make a new
    // copy.
    EXPECT_EQ(wipe, list.GetString(1)); // the same copy again
    EXPECT_STREQ("Zoom", list.GetString(2));
    EXPECT_EQ(nullptr, list.GetString(3)); // the count itself is past the end
    EXPECT_EQ(nullptr, list.GetString(-1));
    EXPECT_TRUE(list.Contains("Zoom"));
    EXPECT_FALSE(list.Contains("zoom"));
    EXPECT_FALSE(list.Contains(nullptr));
}

// A failed load also empties the list, so no strings of the earlier record can be mistaken for the
// new one's.
TEST_F(StringListTest, AMissingListAnswersOneAndStaysEmpty) {
    add(kStringListType, 1, itest::stringList(1, {"one"}));
    StringList list;
    ASSERT_EQ(0, list.Load(int16_t(1)));
    EXPECT_EQ(1, list.Load(2)); // the earlier list goes too
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(nullptr, list.GetString(0));
    EXPECT_FALSE(list.Contains("one"));
    // This id does not fit in 16 bits and is answered like a missing record.
    EXPECT_EQ(1, list.Load(70000));
}

// Records that claim more than they hold give no string past their end.
TEST_F(StringListTest, ATruncatedListGivesNoStringPastItsData) {
    struct Case {
        const char* what;
        itest::Bytes record;
        int index;
        const char* expected;
    };
    // Loading succeeds for each of these; the damage shows when a string is asked for. In {2, 'a',
    // 0, 'b', 'c'} the second string starts inside the data but has no closing zero, so it counts
    // as absent.
    const std::vector<Case> cases = {
        {"count beyond the strings", itest::stringList(5, {"a", "b"}), 2, nullptr},
        {"count beyond the strings, earlier one", itest::stringList(5, {"a", "b"}), 1, "b"},
        {"no final zero", {2, 'a', 0, 'b', 'c'}, 1, nullptr},
        {"no zero at all", {1, 'x', 'y'}, 0, nullptr},
        {"only the count", {4}, 0, nullptr},
        {"empty strings", {2, 0, 0}, 1, ""},
    };
    int16_t id = 100;
    for (const Case& c : cases) {
        add(kStringListType, id, c.record);
        StringList list;
        ASSERT_EQ(0, list.Load(id)) << c.what;
        const char* s = list.GetString(c.index);
        if (c.expected) {
            ASSERT_NE(nullptr, s) << c.what;
            EXPECT_STREQ(c.expected, s) << c.what;
        } else {
            EXPECT_EQ(nullptr, s) << c.what;
        }
        // A search for an absent string has to visit the whole record, so it must stop at the end
        // of the data as well.
        EXPECT_FALSE(list.Contains("zz")) << c.what;
        ++id;
    }
}

// SkipStrings passes over n zeros: two lead to offset 4, and a third is not found. FindString
// counts from 1, unlike GetString, so 0 is refused. Shortening the data by one byte cuts off the
// zero of "b", and the string is no longer given.
TEST_F(StringListTest, WalksStopAtTheEndOfTheData) {
    StringList list;
    const char text[] = {'a', 0, 'b', 0, 'c'};
    EXPECT_EQ(text + 2, list.SkipStrings(text, text + sizeof text, 1));
    EXPECT_EQ(text + 4, list.SkipStrings(text, text + sizeof text, 2));
    EXPECT_EQ(nullptr, list.SkipStrings(text, text + sizeof text, 3));
    EXPECT_EQ(text, list.SkipStrings(text, text + sizeof text, 0));
    const uint8_t data[] = {2, 'a', 0, 'b', 0};
    EXPECT_EQ(nullptr, list.FindString(data, sizeof data, 0));
    EXPECT_EQ(nullptr, list.FindString(data, sizeof data, 3));
    EXPECT_STREQ("b", list.FindString(data, sizeof data, 2));
    EXPECT_EQ(nullptr, list.FindString(data, sizeof data - 1, 2));
}

} // namespace
