/*
 * Checks the comparison that orders names in lists: runs of digits count by their value, case is
 * ignored, and accents decide between otherwise equal names. One table is sorted from shuffled
 * rows, another fixes which pairs compare equal, and the last test covers malformed UTF-8.
 */
#include "framework/text/strCompareNumeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

bool before(const std::string& a, const std::string& b) {
    return strCompareNumeric(a.c_str(), b.c_str()) < 0;
}

// Each row is in the order the lists show; every shuffle sorts back to it.
const std::vector<std::vector<std::string>> kSortTable = {
    {"Alice", "bob", "carl"},
    {"user1", "user2", "user9", "user10", "user11", "user100"},
    {"user9", "user09", "user10"},
    {"2 cats", "10 cats", "cats"},
    {"a", "ab", "abc"},
    {"Émile", "Emily", "Eve", "zoe", "Zoé", "Zoey"},
    {"Ana", "Ána", "Ann", "Anna"},
    {"Ølaf", "Oscar"},
    {"Čapek", "Dora", "Łukasz", "Mia", "Śmiały", "Tom", "Żaneta"},
    {"x99999999999999999999998", "x99999999999999999999999", "x100000000000000000000000"},
    {"", "0", "00", "1", "a"},
    {"Ирина", "Мария"},
};

TEST(StrCompareNumeric, SortTableRowsComeBackInTheirOrder) {
    // A fixed seed, so a failing shuffle comes back on the next run.
    std::mt19937 random(12345);
    for (const auto& row : kSortTable) {
        for (int round = 0; round < 8; ++round) {
            std::vector<std::string> shuffled = row;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            std::sort(shuffled.begin(), shuffled.end(), before);
            EXPECT_EQ(row, shuffled);
        }
        // Neighbours are compared both ways, since swapped arguments must flip the sign. The
        // digits in the row of x names exceed 64 bits, so a conversion to integers would not order
        // them.
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            EXPECT_LT(strCompareNumeric(row[i].c_str(), row[i + 1].c_str()), 0)
                << row[i] << " / " << row[i + 1];
            EXPECT_GT(strCompareNumeric(row[i + 1].c_str(), row[i].c_str()), 0)
                << row[i + 1] << " / " << row[i];
        }
    }
}

TEST(StrCompareNumeric, OnlyCaseDifferencesCompareEqual) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // user7 and user07 have the same value but must differ, or a sort could leave them in either
    // order. A null pointer counts as an empty string.
    const Case cases[] = {
        {"bob", "BOB", true},
        {"Zoé", "ZOÉ", true},
        {"łukasz", "ŁUKASZ", true},
        {"мария", "МАРИЯ", true},
        {"user7", "USER7", true},
        {"", nullptr, true},
        {"user7", "user07", false},
        {"zoe", "zoé", false},
        {"bob", "bobby", false},
        {"e\xCC\x81", "\xC3\xA9", false}, // a combining mark is not the precomposed letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, strCompareNumeric(c.a, c.b) == 0) << c.a;
        // The arguments are swapped here, so the equality function must agree in the other
        // direction too.
        EXPECT_EQ(c.equal, strEqualNoCaseUTF8(c.b, c.a)) << c.a;
    }
}

TEST(StrCompareNumeric, InvalidBytesCompareAsReplacementCharacters) {
    // Both read as U+FFFD between the letters, which sorts after every
    // letter; a character cut at the end is not read past it.
    EXPECT_EQ(0, strCompareNumeric("a\xFF"
                                   "b",
                                   "a\xFE"
                                   "b"));
    // C3 opens a two-byte character and E2 82 a three-byte one; the terminator must end both.
    EXPECT_GT(strCompareNumeric("a\xC3", "az"), 0);
    EXPECT_GT(strCompareNumeric("a\xE2\x82", "az"), 0);
}

} // namespace
