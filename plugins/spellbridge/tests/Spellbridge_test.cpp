// Spellbridge.bundle loaded as the program loads it (trust check, functions
// by name) over the system's en_US dictionary: both checks, guesses, word
// counts, ignored words per document, learning asked once, the language.
// Each case runs in a child process that loads the bundle afresh, since the
// bundle keeps its answer about learning for the life of the process.

#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/spell/SpellBridge.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

namespace sb = plat::spellbridge;
using plat::SpellRange;
using plat::String;

String S(const char* utf8) {
    return String::fromUTF8(utf8);
}

// The bundle's functions, bound by name.
struct Bridge {
    // Slots stay null until load finds the function, so a Bridge whose bundle could not be opened
    // is an empty one.
    sb::InitializeFn initialize = nullptr;
    sb::UniqueTagFn uniqueTag = nullptr;
    sb::CloseDocumentFn close = nullptr;
    sb::CheckFn check = nullptr;
    sb::CheckWithOptionsFn checkWithOptions = nullptr;
    sb::CountWordsFn countWords = nullptr;
    sb::IgnoreFn ignore = nullptr;
    sb::LearnAvailableFn learnAvailable = nullptr;
    sb::LearnFn learn = nullptr;
    sb::SetIgnoredFn setIgnored = nullptr;
    sb::CopyIgnoredFn copyIgnored = nullptr;
    sb::GuessesFn guesses = nullptr;
    sb::CopyLanguageFn copyLanguage = nullptr;
    sb::SetLanguageFn setLanguage = nullptr;

    // A bundle that is not there records a failure and gives back the empty Bridge; inChild then
    // skips its body, and the recorded failure still makes the child exit with 1.
    static Bridge load() {
        Bridge b;
        plat::Bundle::setMainForTesting(DAUBERY_BUNDLE);
        auto bundle = plat::Bundle::atPath(SPELLBRIDGE_BUNDLE);
        EXPECT_TRUE(bundle);
        if (!bundle) return b;
        EXPECT_EQ(plat::kStatusOK, bundle->load());
        // The slot's own type supplies the cast, so a name is tied to its signature by nothing but
        // the field it is stored in. decltype(slot) is a reference here, which reinterpret_cast
        // must not be given for this conversion, hence remove_reference_t.
        auto find = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
                bundle->functionNamed(name));
            EXPECT_NE(nullptr, slot) << name;
        };
        find(b.initialize, "InitializeCocoa");
        find(b.uniqueTag, "UniqueSpellDocumentTag");
        find(b.close, "CloseSpellDocumentWithTag");
        find(b.check, "CheckSpellingOfString");
        find(b.checkWithOptions, "CheckSpellingOfStringWithOptions");
        find(b.countWords, "CountWordsInString");
        find(b.ignore, "IgnoreWord");
        find(b.learnAvailable, "IsLearnWordAvailable");
        find(b.learn, "LearnWord");
        find(b.setIgnored, "SetIgnoredWords");
        find(b.copyIgnored, "CopyIgnoredWordsInSpellDocumentWithTag");
        find(b.guesses, "GuessesForWord");
        find(b.copyLanguage, "CopyCurrentLanguage");
        find(b.setLanguage, "SetCurrentLanguage");
        return b;
    }
    // Four slots are tested here as a guard against running a body on an empty Bridge. A null in
    // one of the others has already been recorded as a failure by load.
    bool complete() const { return initialize && setLanguage && learn && checkWithOptions; }
};

// A null list and a value that is not an array both come back empty; an item without text becomes
// "?", so it shows up in a comparison instead of vanishing.
std::vector<std::string> texts(const plat::ValueRef& list) {
    std::vector<std::string> out;
    if (const plat::Array* items = list ? list->asArray() : nullptr)
        for (const plat::ValueRef& item : *items)
            out.push_back(item ? item->asUTF8().value_or("?") : "?");
    return out;
}

class Spellbridge : public ::testing::Test {
  protected:
    // `body` runs in a child with the bundle loaded and set up, the user's
    // data folder in `data`; the child's failures fail the test.
    template <class Body>
    void inChild(Body body) {
        // The fork comes before the load, so this process never holds the bundle and each child
        // starts with the bundle's globals unset.
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
            ::setenv("LANG", "C", 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            Bridge bridge = Bridge::load();
            if (bridge.complete()) {
                bridge.initialize();
                body(bridge);
            }
            // _Exit flushes no streams, so the child's failure messages would be lost without
            // this.
            std::fflush(stdout);
            // Leaves at once: returning would let the child go on to the remaining tests and tear
            // down the fixture it shares with the parent. Failures are recorded per process, so
            // the exit status is what carries them across.
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        // A child killed by a signal fails too, because WIFEXITED is then false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    // Follows from XDG_DATA_HOME, which inChild points at the temporary folder.
    std::filesystem::path spellingFolder() const { return data.path() / "daubery" / "Spelling"; }
    plat::testing::TempFolder data;
};

TEST_F(Spellbridge, BothChecksFindTheFirstMisspelledWordAtOrAfterTheStart) {
    inChild([](Bridge& b) {
        const int32_t tag = b.uniqueTag();
        // A range of {0, 0} means nothing was found. In "a teh cat teh" the start 3 lies inside
        // the first "teh" (offsets 2 to 4), so that word no longer counts and the answer is the
        // one at offset 10.
        const struct Case {
            const char* text;
            int32_t start;
            SpellRange found;
        } cases[] = {
            {"The cat sat on the mat.", 0, {0, 0}},
            {"Teh cat", 0, {0, 3}},
            {"a teh cat teh", 3, {10, 3}},  // past the first: the later one
            {"a teh cat", 3, {0, 0}},       // past the only one: none
            {"", 0, {0, 0}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.found, b.check(S(c.text), c.start)) << c.text;
            // Starts at -1 so that the check below proves the call wrote a count, even for the
            // empty text.
            int32_t words = -1;
            EXPECT_EQ(c.found, b.checkWithOptions(S(c.text), c.start, nullptr, false, tag, &words))
                << c.text;
            EXPECT_GE(words, 0) << c.text;
        }
        // Wrapping goes back to the beginning.
        EXPECT_EQ((SpellRange{2, 3}), b.checkWithOptions(S("a teh cat"), 3, nullptr, true, tag,
                                                         nullptr));
        // "The", "cat", "42" and "mats" make four: a number counts as a word, punctuation does
        // not.
        EXPECT_EQ(4, b.countWords(S("The cat, 42 mats."), nullptr));
        EXPECT_EQ(0, b.countWords(S(" ... "), nullptr));
    });
}

TEST_F(Spellbridge, GuessesAreAnOwnedListThatOutlivesTheCall) {
    inChild([](Bridge& b) {
        // Held across the second call, so that reading it again afterwards shows the later list
        // did not overwrite it.
        plat::ValueRef guesses = b.guesses(S("Teh"));
        const std::vector<std::string> list = texts(guesses);
        EXPECT_NE(std::find(list.begin(), list.end(), "The"), list.end());
        plat::ValueRef again = b.guesses(S("Teh"));
        EXPECT_NE(guesses, again); // each call hands over its own list
        EXPECT_EQ(list, texts(guesses));
        // A correctly spelled word gives null, not an empty list.
        EXPECT_EQ(nullptr, b.guesses(S("cat")));
    });
}

TEST_F(Spellbridge, IgnoredWordsBelongToTheirDocument) {
    inChild([](Bridge& b) {
        const int32_t one = b.uniqueTag(), two = b.uniqueTag();
        EXPECT_GE(one, 1);
        EXPECT_GT(two, one);
        // Length of the first misspelled word under that document's ignored words; 0 when there is
        // none.
        auto found = [&](const char* text, int32_t tag) {
            return b.checkWithOptions(S(text), 0, nullptr, false, tag, nullptr).length;
        };
        b.ignore(S("Zorbly"), one);
        EXPECT_EQ(0, found("Zorbly", one));
        EXPECT_EQ(6, found("Zorbly", two));
        b.setIgnored(plat::Value::array({plat::Value::string("Pippi"), plat::Value::string("Zorb")}),
                     two);
        EXPECT_EQ((std::vector<std::string>{"Pippi", "Zorb"}), texts(b.copyIgnored(two)));
        EXPECT_EQ(0, found("Zorb Pippi", two));
        // Set again: replaced whole.
        b.setIgnored(plat::Value::array({plat::Value::string("Zorb")}), two);
        EXPECT_EQ(5, found("Pippi", two));
        // Closing drops the document's words: its list is null again and "Zorbly" is once more a
        // six-letter misspelling, while the other document keeps its own list.
        b.close(one);
        EXPECT_EQ(nullptr, b.copyIgnored(one));
        EXPECT_EQ(6, found("Zorbly", one));
        EXPECT_EQ((std::vector<std::string>{"Zorb"}), texts(b.copyIgnored(two)));
    });
}

TEST_F(Spellbridge, ALearnedWordIsCorrectAndKeptInTheUsersFile) {
    inChild([this](Bridge& b) {
        // An ASSERT in the body leaves just the lambda; inChild still goes on to flush and exit
        // with the failure.
        ASSERT_TRUE(b.learnAvailable());
        b.learn(S("Zorbly"));
        EXPECT_EQ(0, b.check(S("Zorbly"), 0).length);
        std::ifstream in(spellingFolder() / "en_US.dic");
        std::string line;
        std::getline(in, line);
        EXPECT_EQ("Zorbly", line);
    });
}

// Learning is asked about once: a folder that could not be made at the
// first question stays "not available" after it could, and nothing is
// learned meanwhile.
TEST_F(Spellbridge, LearningIsAskedAboutOnceAndNothingIsLearnedWithout) {
    // Done in the parent before the fork: a plain file sits where the folder belongs, so the
    // child's first question is answered with no.
    std::filesystem::create_directories(spellingFolder().parent_path());
    std::ofstream(spellingFolder()) << "in the way";
    inChild([this](Bridge& b) {
        EXPECT_FALSE(b.learnAvailable());
        // With the file gone the folder could be made, so a second "no" can come just from the
        // remembered answer.
        std::filesystem::remove(spellingFolder());
        EXPECT_FALSE(b.learnAvailable());
        b.learn(S("Zorbly"));
        EXPECT_EQ(6, b.check(S("Zorbly"), 0).length);
        // LearnWord returned before reaching the checker, so not even the folder was made.
        EXPECT_FALSE(std::filesystem::exists(spellingFolder()));
    });
}

TEST_F(Spellbridge, OnlyAnInstalledLanguageCanBeChosen) {
    inChild([](Bridge& b) {
        // inChild sets LANG to "C" and clears the variables that would override it, so en_US here
        // does not come from the tester's own locale.
        EXPECT_EQ("en_US", b.copyLanguage()->utf8());
        EXPECT_FALSE(b.setLanguage(S("zz_NONE")));
        // A name with path parts is refused even though it ends in an installed language.
        EXPECT_FALSE(b.setLanguage(S("../en_US")));
        EXPECT_EQ("en_US", b.copyLanguage()->utf8());
        EXPECT_TRUE(b.setLanguage(S("en_US")));
        EXPECT_EQ((SpellRange{0, 3}), b.check(S("Teh"), 0));
    });
}

} // namespace
