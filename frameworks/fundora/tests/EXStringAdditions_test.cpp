/*
 * Exercises the string helpers: reading numbers and booleans from text, searching, trimming,
 * splitting, replacing, four-character codes and choosing unused file names. Most tests run a
 * table of inputs through one helper and name the failing row with a trace. Only the file name
 * test touches the disk, in a temporary folder.
 */
#include "frameworks/fundora/EXStringAdditions.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using plat::CharacterSet;
using plat::String;

String S(const char* utf8) { return String::fromUTF8(utf8); }

// Empty pieces show up as bars at an edge or side by side. An empty list and a list holding one
// empty piece both give "", so the two can't be told apart here.
std::string joined(const std::vector<String>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i)
        out += (i ? "|" : "") + pieces[i].utf8();
    return out;
}

TEST(EXStringAdditions, Values) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Text is true as a known word or as a nonzero number: " -3x" reads as -3. A word must match
    // whole, so "yess" fails, and having no digits it counts as zero.
    const Case cases[] = {{"YES", true}, {"yes", true}, {"True", true}, {"no", false},
                          {"2", true},   {"0", false},  {"", false},    {" -3x", true},
                          {"yess", false}};
    for (const Case& c : cases)
        EXPECT_EQ(BOOLValue::boolValue(S(c.text)), c.expected) << c.text;
    EXPECT_EQ(BOOLValue::stringWithInt(-42).utf8(), "-42");
    // A number too large for 32 bits is clamped to the maximum instead of wrapping.
    EXPECT_EQ(BOOLValue::intValue(S("99999999999")), INT32_MAX);
    // Leading spaces and a plus sign are accepted, and reading stops at the first character that
    // can't belong to the number.
    EXPECT_EQ(BOOLValue::intValue(S("  +17 apples")), 17);
    EXPECT_DOUBLE_EQ(BOOLValue::doubleValue(S(" 2.5e1x")), 25.0);
    EXPECT_EQ(EXCharacters::newlineString().utf8(), "\n");
    String text = S("abc");
    EXMutableStringExtensions::clear(text);
    EXPECT_TRUE(text.empty());
}

TEST(EXStringAdditions, SearchingAndCounting) {
    struct Case {
        const char* text;
        const char* target;
        uint32_t options;
        uint32_t count;
        uint32_t location;
    };
    // In "xAbab" a case-insensitive search matches at 1 and 3, a case-sensitive one just at 3. An
    // empty target is never found and counts 0.
    const Case cases[] = {
        {"abab", "ab", 0, 2, 0},
        {"aba", "ab", 0, 1, 0},
        {"", "ab", 0, 0, kEXNotFound},
        {"aaaa", "aa", 0, 2, 0}, // non-overlapping
        {"xAbab", "ab", plat::kSearchCaseInsensitive, 2, 1},
        {"xAbab", "ab", 0, 1, 3},
        {"abc", "", 0, 0, kEXNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.target);
        EXPECT_EQ(EXSearching::countOfString(S(c.text), S(c.target), c.options), c.count);
        EXPECT_EQ(EXSearching::locationOfString(S(c.text), S(c.target), c.options), c.location);
        // containsString gets no options, so it is held against a default search and not against
        // the table's location column.
        EXPECT_EQ(EXSearching::containsString(S(c.text), S(c.target)),
                  EXSearching::locationOfString(S(c.text), S(c.target)) != kEXNotFound);
    }
    EXPECT_EQ(EXSearching::indexOfCharacter(S("hello"), u'l'), 2u);
    EXPECT_EQ(EXSearching::indexOfCharacter(S("hello"), u'z'), kEXNotFound);
    // The space, the tab and the second space are counted one by one, giving 3.
    EXPECT_EQ(EXSearching::countOfCharacterFromSet(S("a b\tc d"), CharacterSet::whitespace()), 3u);
    EXPECT_EQ(EXSearching::countOfCharacterFromSet(S(""), CharacterSet::whitespace()), 0u);
}

TEST(EXStringAdditions, Trimming) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Whitespace goes beyond ASCII: the no-break space and the line separator are trimmed too,
    // while spaces inside the text stay.
    const Case cases[] = {{"  a b \n", "a b"}, {"\t\r\n", ""}, {"", ""}, {"x", "x"},
                          {"\u00A0x\u2028", "x"}};
    for (const Case& c : cases)
        EXPECT_EQ(EXSearching::stringByTrimmingWhitespaceCharacters(S(c.text)).utf8(), c.expected)
            << c.text;
    EXPECT_EQ(EXSearching::_pumaStringByTrimmingCharactersInSet(S("--a-b--"), CharacterSet::of("-"))
                  .utf8(),
              "a-b");
}

TEST(EXStringAdditions, SeparationBothWays) {
    struct Case {
        const char* text;
        uint32_t options;
        EXRange range;
        const char* expected;
    };
    const uint32_t back = plat::kSearchBackwards;
    // Empty pieces are kept: the four commas in ",a,,b," make five pieces. A backwards search
    // returns the pieces in reverse order but leaves the text of each piece as it is. A range is a
    // start and a length, so {2, 3} splits just "b,c".
    const Case cases[] = {
        {"a,b,c", 0, {0, 5}, "a|b|c"},
        {"a,b,c", back, {0, 5}, "c|b|a"},
        {",a,,b,", 0, {0, 6}, "|a||b|"},
        {",a,,b,", back, {0, 6}, "|b||a|"},
        {"a,b,c", 0, {2, 3}, "b|c"},
        {"a,b,c", back, {0, 3}, "b|a"},
        {"abc", 0, {0, 3}, "abc"},
        {"", 0, {0, 0}, ""},
    };
    auto comma = CharacterSet::of(",");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joined(EXSeparation::componentsSeparatedByCharacterFromSet(S(c.text), comma,
                                                                             c.options, c.range)),
                  c.expected);
    }
    // Left to their defaults, the options and range split the whole text from the front.
    EXPECT_EQ(joined(EXSeparation::componentsSeparatedByCharacterFromSet(S("a b"),
                                                                         CharacterSet::whitespace())),
              "a|b");
}

TEST(EXStringAdditions, ReplacementOptions) {
    using namespace EXReplacement;
    struct Case {
        const char* text;
        const char* target;
        const char* replacement;
        // Flags for finding a match, such as direction and case.
        uint32_t search;
        // Flags for what happens to a match once found: repeat, rescan and the word conditions.
        uint32_t replace;
        const char* expected;
        // The expected return value: whether anything was replaced.
        bool changed;
    };
    // The word flags are narrower than they sound. Word start alone takes a match that opens a
    // word and runs on, so "catalog" changes but the separate "cat" doesn't; start and end
    // together take the "cat" inside "scatter". Rescanning turns "aaab" into "aab", "ab" and then
    // "b", while a single pass stops at "aab".
    const Case cases[] = {
        {"cat catalog", "cat", "dog", 0, kReplaceAll | kReplaceWholeWord, "dog catalog", true},
        {"cat catalog", "cat", "dog", 0, kReplaceAll | kReplaceWordStart, "cat dogalog", true},
        {"cat catalog", "cat", "dog", 0, kReplaceAll | kReplaceWordEnd, "cat catalog", false},
        {"scatter", "cat", "dog", 0, kReplaceAll | kReplaceWordStart | kReplaceWordEnd,
         "sdogter", true},
        {"cat cat cat", "cat", "dog", 0, 0, "dog cat cat", true},
        {"cat cat cat", "cat", "dog", 0, kReplaceAll, "dog dog dog", true},
        {"cat cat cat", "cat", "dog", plat::kSearchBackwards, 0, "cat cat dog", true},
        {"cat cat cat", "cat", "dog", plat::kSearchBackwards, kReplaceAll, "dog dog dog", true},
        {"CAT cat", "cat", "dog", plat::kSearchCaseInsensitive, kReplaceAll, "dog dog", true},
        // Only the first match is looked at without replace-all, replaced or not.
        {"catalog cat", "cat", "dog", 0, kReplaceWholeWord, "catalog cat", false},
        // Rescanning: the joined pairs are found again.
        {"aaab", "ab", "b", 0, kReplaceAll | kReplaceRescan, "b", true},
        {"aaab", "ab", "b", 0, kReplaceAll, "aab", true},
        // A replacement holding the target ends with a rescan too.
        {"a a", "a", "aa", 0, kReplaceAll | kReplaceRescan, "aa aa", true},
        {"a a", "a", "aa", 0, kReplaceAll, "aa aa", true},
        {"", "a", "b", 0, kReplaceAll, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.replace));
        // replaceString edits its argument in place, so each row needs a fresh string.
        String text = S(c.text);
        EXPECT_EQ(replaceString(text, S(c.target), S(c.replacement), c.search, c.replace),
                  c.changed);
        EXPECT_EQ(text.utf8(), c.expected);
    }
}

TEST(EXStringAdditions, ReplacementWithinRangeAndSets) {
    using namespace EXReplacement;
    String text = S("cat,cat,cat");
    // The range starts at 4 and covers the last seven characters, so the first "cat" lies outside
    // and stays.
    EXPECT_TRUE(replaceString(text, S("cat"), S("dog"), 0, kReplaceAll, EXRange{4, 7}));
    EXPECT_EQ(text.utf8(), "cat,dog,dog");

    auto comma = CharacterSet::of(",");
    text = S("cat,cat cat");
    // With the comma as sole delimiter a space no longer ends a word. The first "cat" runs from
    // the start to the comma and is replaced; the other two touch the space and are not whole
    // words.
    EXPECT_TRUE(replaceString(text, S("cat"), S("dog"), 0, kReplaceAll | kReplaceWholeWord,
                              EXRange{0, 11}, &comma, nullptr));
    EXPECT_EQ(text.utf8(), "dog,cat cat");

    // Word characters decide what continues a word; the delimiters what ends one.
    auto letters = CharacterSet::of("abcdefghijklmnopqrstuvwxyz");
    auto dash = CharacterSet::of("-");
    text = S("xcat-caty");
    // The x before the first "cat" is a word character and the dash after it a delimiter, so that
    // match ends a word. The second one follows the dash and runs on into y, so it stays.
    EXPECT_TRUE(replaceString(text, S("cat"), S("dog"), 0, kReplaceAll | kReplaceWordEnd,
                              EXRange{0, 9}, &dash, &letters));
    EXPECT_EQ(text.utf8(), "xdog-caty");
    // Resets the text, since the call above changed it.
    text = S("xcat-caty");
    EXPECT_FALSE(replaceString(text, S("cat"), S("dog"), 0, kReplaceAll | kReplaceWordEnd,
                               EXRange{0, 9}, nullptr, &letters)); // "-" is no delimiter here
}

TEST(EXStringAdditions, FourCharacterCodes) {
    // The first character sits in the lowest byte, so "abcd" is 0x64636261.
    const uint32_t code = 'a' | ('b' << 8) | ('c' << 16) | (uint32_t('d') << 24);
    EXPECT_EQ(EXMacTypes::fourCharCode(S("abcd")), code);
    // One pair of surrounding single quotes is dropped before the length is checked.
    EXPECT_EQ(EXMacTypes::fourCharCode(S("'abcd'")), code);
    // Anything but four characters gives 0, counted inside the quotes where there are any.
    for (const char* other : {"abcde", "abc", "", "'abcde'"})
        EXPECT_EQ(EXMacTypes::fourCharCode(S(other)), 0u) << other;
    EXPECT_EQ(EXMacTypes::stringWithFourCharCode(code).utf8(), "abcd");
    EXPECT_EQ(EXMacTypes::stringWithFourCharCode(EXMacTypes::fourCharCode(S("TEXT"))).utf8(),
              "TEXT");
    // The two upper bytes are zero and add no characters, so the result has length 2.
    EXPECT_EQ(EXMacTypes::stringWithFourCharCode('a' | ('b' << 8)).utf8(), "ab");

    // The first byte is the length: 5 takes "hello" and leaves the "!" unread.
    const unsigned char pascal[] = {5, 'h', 'e', 'l', 'l', 'o', '!'};
    EXPECT_EQ(EXMacTypes::stringWithPascalString(pascal).utf8(), "hello");
    // A zero byte ends the text early, even though the length byte promises three characters.
    const unsigned char zero[] = {3, 'a', 0, 'b'};
    EXPECT_EQ(EXMacTypes::stringWithPascalString(zero).utf8(), "a");
    EXPECT_TRUE(EXMacTypes::stringWithPascalString(nullptr).empty());
}

TEST(EXStringAdditions, UniqueFileNames) {
    plat::testing::TempFolder folder;
    auto touch = [&](const std::string& name) { plat::testing::writeText(folder / name, "x"); };
    const std::string base = (folder / "Picture").string();
    // While the plain name is free it comes back without a number.
    EXPECT_EQ(EXUniqueFilename::createUniqueFilename(base, "png"), base + ".png");
    touch("Picture.png");
    touch("Picture 1.png");
    // Numbering starts at 1 and takes the first free number; "Picture 1.png" exists, so the result
    // is 2.
    EXPECT_EQ(EXUniqueFilename::createUniqueFilename(base, "png"), base + " 2.png");
    // A number already ending the name is counted up, from 9 to 10, instead of getting a second
    // number after it.
    touch("Report 9");
    EXPECT_EQ(EXUniqueFilename::createUniqueFilename((folder / "Report 9").string(), ""),
              (folder / "Report 10").string());
    // A trailing 0 is not counted up; it stays part of the name and " 1" is added.
    touch("Item 0");
    EXPECT_EQ(EXUniqueFilename::createUniqueFilename((folder / "Item 0").string(), ""),
              (folder / "Item 0 1").string());
    // A dangling link takes the name too.
    std::filesystem::create_symlink(folder / "nowhere", folder / "Link.txt");
    // The link's target doesn't exist, so an existence check that follows links would wrongly
    // report the name as free.
    EXPECT_EQ(EXUniqueFilename::createUniqueFilename((folder / "Link").string(), "txt"),
              (folder / "Link 1.txt").string());
}

} // namespace
