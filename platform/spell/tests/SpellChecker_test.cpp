// Spelling over hunspell with fixture dictionaries: one in UTF-8, one in
// Latin-1, the words found by the word iterator, guesses, ignoring per
// spell document and learning kept across a restart.

#include "platform/spell/SpellBridge.h"
#include "platform/spell/SpellChecker.h"

#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using plat::SpellChecker;
using plat::SpellRange;
using plat::String;

const std::filesystem::path kFixtures = DAUBERY_SPELL_FIXTURES;

String S(const char* utf8) {
    return String::fromUTF8(utf8);
}

TEST(SpellChecker, FindsTheFirstMisspelledWordInEitherEncoding) {
    struct Case {
        const char* language;
        const char* text;
        int32_t start;
        SpellRange found;
    };
    // Locations count UTF-16 units, not bytes: in "Zoë sat on 42 mats." the ë is one unit, which
    // puts "mats" at 14. An expected {0, 0} means that nothing is misspelled.
    const Case cases[] = {
        {"xx_TEST", "the caf\xC3\xA9", 0, {0, 0}},                // é in a UTF-8 dictionary
        {"xx_TEST", "a happy teh cat", 0, {8, 3}},
        {"xx_TEST", "teh cat teh", 1, {8, 3}},                    // at or after the start
        {"xx_TEST", "Zo\xC3\xAB sat on 42 mats.", 0, {14, 4}},  // numbers are no words
        {"xx_TEST", "", 0, {0, 0}},
        {"xx_TEST", "teh.", 0, {0, 3}},                           // one word, then a stop
        {"xx_TEST", "cat,", 0, {0, 0}},
        {"xx_TEST", "caf\xC3\xA9!", 0, {0, 0}},
        {"xx_TEST", ".teh", 0, {1, 3}},
        {"yy_LATIN", "the caf\xC3\xA9", 0, {0, 0}},               // converted to Latin-1
        {"yy_LATIN", "the cafe", 0, {4, 4}},
    };
    for (const Case& c : cases) {
        // Each case opens its own checker, without a learned folder, so no case can affect
        // another.
        auto checker = SpellChecker::open(kFixtures, c.language, {});
        ASSERT_TRUE(checker) << c.language;
        EXPECT_EQ(c.found, checker->firstMisspelled(S(c.text), c.start, 0)) << c.text;
    }
}

TEST(SpellChecker, GuessesOnlyForMisspelledWords) {
    auto checker = SpellChecker::open(kFixtures, "xx_TEST", {});
    ASSERT_TRUE(checker);
    const auto guesses = checker->guesses(S("teh"));
    ASSERT_FALSE(guesses.empty());
    EXPECT_EQ("the", guesses.front().utf8());
    // A correct word returns before hunspell is asked to suggest anything.
    EXPECT_TRUE(checker->guesses(S("cat")).empty());
}

TEST(SpellChecker, IgnoringHoldsInItsOwnDocumentOnly) {
    auto checker = SpellChecker::open(kFixtures, "xx_TEST", {});
    ASSERT_TRUE(checker);
    // Tags are counted up within one checker, so two calls in a row differ.
    const int32_t one = checker->newDocumentTag(), two = checker->newDocumentTag();
    EXPECT_NE(one, two);
    checker->ignore(S("Daubery"), one);
    EXPECT_EQ((SpellRange{0, 0}), checker->firstMisspelled(S("Daubery"), 0, one));
    // The same word under the other tag is reported over its full seven letters, which shows that
    // the tag is compared as well as the word.
    EXPECT_EQ((SpellRange{0, 7}), checker->firstMisspelled(S("Daubery"), 0, two));
}

TEST(SpellChecker, LearnedWordsAreKnownAfterARestart) {
    plat::testing::TempFolder folder;
    {
        auto checker = SpellChecker::open(kFixtures, "xx_TEST", folder.path());
        ASSERT_TRUE(checker);
        EXPECT_TRUE(checker->canLearn());
        EXPECT_TRUE(checker->learn(S("Pippi")));
        // The second call finds the word in the list and succeeds without writing, so the file
        // below holds a single line.
        EXPECT_TRUE(checker->learn(S("Pippi"))); // once in the file
        // Refused because of the line break, before the dictionary or the list is touched.
        EXPECT_FALSE(checker->learn(S("two\nlines")));
    }
    std::ifstream in(folder.path() / "xx_TEST.dic");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("Pippi\n", all);
    auto again = SpellChecker::open(kFixtures, "xx_TEST", folder.path());
    ASSERT_TRUE(again);
    // The word was read by open() and added to the new dictionary, so it is found correct without
    // being ignored.
    EXPECT_EQ((SpellRange{0, 0}), again->firstMisspelled(S("Pippi"), 0, 0));
    // Without a folder nothing is learned.
    auto forgetful = SpellChecker::open(kFixtures, "xx_TEST", {});
    // An empty folder path is what switches learning off, and learn() then returns before adding
    // anything.
    EXPECT_FALSE(forgetful->canLearn());
    EXPECT_FALSE(forgetful->learn(S("Pippi")));
}

// Switching the dictionary changes its encoding too; the documents' ignored
// words stay.
TEST(SpellChecker, ASwitchedLanguageKeepsTheIgnoredWords) {
    auto checker = SpellChecker::open(kFixtures, "xx_TEST", {});
    ASSERT_TRUE(checker);
    const int32_t tag = checker->newDocumentTag();
    checker->ignore(S("Zorb"), tag);
    // A language without files is refused before anything is swapped, so the checker goes on with
    // the old dictionary.
    EXPECT_FALSE(checker->setLanguage("zz_NONE"));
    EXPECT_EQ("xx_TEST", checker->language());
    ASSERT_TRUE(checker->setLanguage("yy_LATIN"));
    EXPECT_EQ("yy_LATIN", checker->language());
    // "cafe" without its accent is wrong in this dictionary, which shows that the new one is in
    // use.
    EXPECT_EQ((SpellRange{4, 4}), checker->firstMisspelled(S("the cafe"), 0, tag));
    // Two things must hold for an empty range: é goes through the converter that was swapped in
    // with the dictionary, and "Zorb" is still ignored under the tag given out before the switch.
    EXPECT_EQ((SpellRange{0, 0}), checker->firstMisspelled(S("the caf\xC3\xA9 Zorb"), 0, tag));
}

TEST(SpellChecker, AMissingDictionaryFallsBackOrOpensNothing) {
    // The name is well formed but has no files, so open() tries en_US, which the fixtures lack as
    // well.
    EXPECT_EQ(nullptr, SpellChecker::open(kFixtures, "zz_NONE", {})); // no en_US there
    // Here the dot and slash rule out the name itself, although the path could lead to a real
    // file.
    EXPECT_EQ(nullptr, SpellChecker::open(kFixtures, "../xx_TEST", {}));
    // An empty language takes the locale of whoever runs the test; the folder does not exist, so
    // the result is null whatever that locale is.
    EXPECT_EQ(nullptr, SpellChecker::open("/nonexistent", "", {}));
}

TEST(SpellBridge, TheTableBindsTheFunctionsByName) {
    // Puts the fixture checker in place before the first bridge call, so that the system's
    // dictionaries are not needed.
    SpellChecker::setShared(SpellChecker::open(kFixtures, "xx_TEST", {}));
    const plat::SpellBridgeTable table = plat::HunspellBridgeTable();
    EXPECT_EQ(14u, table.size());
    EXPECT_NE(nullptr, plat::FindBridgeFunction(table, "CloseSpellDocumentWithTag"));
    EXPECT_EQ(nullptr, plat::FindBridgeFunction(table, "NoSuchFunction"));
    // The cast must name the exact type of the function, here CheckFn, because the table keeps its
    // entries without their types.
    auto check = reinterpret_cast<plat::spellbridge::CheckFn>(
        plat::FindBridgeFunction(table, "CheckSpellingOfString"));
    ASSERT_NE(nullptr, check);
    EXPECT_EQ((SpellRange{2, 3}), check(S("a teh"), 0));
    auto guesses = reinterpret_cast<plat::spellbridge::GuessesFn>(
        plat::FindBridgeFunction(table, "GuessesForWord"));
    plat::ValueRef list = guesses(S("teh"));
    ASSERT_TRUE(list && list->asArray() && !list->asArray()->empty());
    EXPECT_EQ("the", list->asArray()->front()->asUTF8().value_or(""));
    // No guesses arrive as null, not as an empty array.
    EXPECT_EQ(nullptr, guesses(S("cat")));
    // The fixture checker was opened without a learned folder, so the answer does not depend on
    // the user's home.
    EXPECT_FALSE(plat::spellbridge::IsLearnWordAvailable());
    // Destroys the fixture checker, so that later users of shared() do not get it.
    SpellChecker::setShared(nullptr);
}

} // namespace
