// The spelling check window over a fake checker: which word it shows, what
// the replacement field holds, where the walk goes on after a change, the
// finished window, the question when closing early and the end alert.

#include "shell/tests/AlertFixture.h"
#include "text/spelling/SpellCheckDialog.h"
#include "platform/hitoolbox/EditTextField.h"

#include <map>
#include <set>

namespace Pictorion::testing {
namespace {

namespace sb = plat::spellbridge;

// The fake checker: the words it does not know and their guesses.
const std::map<std::u16string, std::vector<std::string>>& unknown() {
    // One word for each number of guesses the window treats differently: a single one, several,
    // and none.
    static const std::map<std::u16string, std::vector<std::string>> words = {
        {u"teh", {"the"}}, {u"helo", {"hello", "help"}}, {u"frend", {}}};
    return words;
}
// Makes the checker start again from the beginning when it finds nothing further on. SetUp turns
// it off for each test.
bool gWraps = false;

// Gives the place and length, in UTF-16 units, of the first unknown word from `start` on; a length
// of 0 means none. Only spaces divide words, so the test texts have no punctuation. In "a teh cat"
// the search from 0 passes "a" and gives {2, 3}.
sb::Range check(const plat::String& text, int32_t start) {
    const std::u16string& t = text.units();
    auto found = [&](size_t from) -> sb::Range {
        size_t i = from;
        while (i < t.size()) {
            while (i < t.size() && t[i] == u' ') ++i;
            size_t end = i;
            while (end < t.size() && t[end] != u' ') ++end;
            if (end > i && unknown().count(t.substr(i, end - i))) return {int32_t(i), int32_t(end - i)};
            i = end;
        }
        return {0, 0};
    };
    const sb::Range r = found(size_t(start));
    // A checker that wraps round finds the first word again.
    if (r.length == 0 && gWraps) return found(0);
    return r;
}
void initialize() {}
int32_t tag() { return 1; }
sb::Range checkWithOptions(const plat::String& text, int32_t start, const plat::String*, bool,
                           int32_t, int32_t*) {
    return check(text, start);
}
// Null for a word the checker does not list, but an empty array for "frend", which is listed
// without guesses.
plat::ValueRef guesses(const plat::String& word) {
    auto it = unknown().find(word.units());
    if (it == unknown().end()) return nullptr;
    plat::Array items;
    for (const std::string& g : it->second)
        items.push_back(plat::Value::string(g));
    return plat::Value::array(std::move(items));
}
void ignore(const plat::String&, int32_t) {}
bool learnAvailable() { return true; }
std::vector<std::string> gLearned;
void learn(const plat::String& word) { gLearned.push_back(word.utf8()); }

// The casts drop the signatures, so the compiler cannot notice when a function here no longer fits
// the way it is called under its name. Each must keep the exact parameters and result of its
// entry.
plat::SpellBridgeTable fakeTable() {
    return {{"InitializeCocoa", reinterpret_cast<void (*)()>(&initialize)},
            {"UniqueSpellDocumentTag", reinterpret_cast<void (*)()>(&tag)},
            {"CheckSpellingOfString", reinterpret_cast<void (*)()>(&check)},
            {"CheckSpellingOfStringWithOptions", reinterpret_cast<void (*)()>(&checkWithOptions)},
            {"GuessesForWord", reinterpret_cast<void (*)()>(&guesses)},
            {"IgnoreWord", reinterpret_cast<void (*)()>(&ignore)},
            {"IsLearnWordAvailable", reinterpret_cast<void (*)()>(&learnAvailable)},
            {"LearnWord", reinterpret_cast<void (*)()>(&learn)}};
}

struct SpellCheck : AlertFixture {
    void SetUp() override {
        AlertFixture::SetUp();
        TheToolboxObjectManager();
        ResetSpellingBridge();
        RegisterSpellingBridge(fakeTable());
        gWraps = false;
        gLearned.clear();
    }
    void TearDown() override {
        // The dialog goes first, while the checker it works over is still registered.
        dialog.Destroy();
        RegisterSpellingBridge({});
        ResetSpellingBridge();
        AlertFixture::TearDown();
    }
    // The dialog over the texts, one after another; `refuse` refuses every
    // change.
    void open(std::vector<std::u16string> texts, bool refuse = false) {
        // `texts` must hold at least one entry, since the first is taken with front(). It goes in
        // through SetText, and the others wait in `pending` until the dialog asks for the next.
        pending = std::move(texts);
        ASSERT_EQ(dialog.Create(
                      [this, refuse](const std::u16string& text, const std::u16string& with,
                                     int32_t at, int32_t length) {
                          // The dialog passes the whole text as it would be after the change, then
                          // the replacement and the range of the old word. A result of 0 accepts
                          // the change, -1 refuses it.
                          changes.push_back({text, with, at, length});
                          return refuse ? -1 : 0;
                      },
                      [this](int32_t at, int32_t length) { shown.push_back({at, length}); },
                      [this](std::u16string* text) {
                          // False tells the dialog that no text is left, which ends the walk.
                          if (pending.empty()) return false;
                          *text = pending.front();
                          pending.erase(pending.begin());
                          return true;
                      }),
                  0);
        ASSERT_NE(dialog.Window(), nullptr);
        // Answers at once with `answer` in place of a real alert, and records key and kind as one
        // text such as "EndChecking 4".
        dialog.SetAlert([this](const char* key, int16_t kind) {
            alerts.push_back(std::string(key) + " " + std::to_string(kind));
            return answer;
        });
        dialog.SetTell([](uint32_t) {});
        const std::u16string first = pending.front();
        pending.erase(pending.begin());
        ASSERT_EQ(dialog.SetText(first), 0);
    }
    bool enabled(int32_t n) const { return dialog.Control(n)->isEnabled(); }

    struct Change {
        std::u16string text, with;
        int32_t at, length;
    };
    SpellCheckDialog dialog;
    std::vector<std::u16string> pending;
    std::vector<Change> changes;
    std::vector<std::pair<int32_t, int32_t>> shown;
    std::vector<std::string> alerts;
    // What the alert answers when asked. A test that wants the checking to go on sets it to 16
    // before closing.
    int16_t answer = 1;
};

TEST_F(SpellCheck, TheFieldHoldsTheOnlyGuessElseTheWord) {
    struct Case {
        std::u16string text;
        std::string word, field;
        size_t guesses;
    };
    // With exactly one guess the field offers it. With two, or with none, it holds the misspelled
    // word itself.
    const Case cases[] = {{u"a teh cat", "teh", "the", 1},
                          {u"helo there", "helo", "helo", 2},
                          {u"my frend", "frend", "frend", 0}};
    for (const Case& c : cases) {
        open({c.text});
        ASSERT_TRUE(dialog.Start());
        EXPECT_EQ(dialog.Word(), c.word);
        EXPECT_EQ(dialog.Replacement(), c.field) << c.word;
        EXPECT_EQ(dialog.Guesses().size(), c.guesses) << c.word;
        dialog.Destroy();
    }
}

TEST_F(SpellCheck, ALongerWordGoesOnAfterItself) {
    open({u"helo teh"});
    ASSERT_TRUE(dialog.Start());
    dialog.SetReplacement("hello");
    dialog.HandleCommand(SpellCheckDialog::kChange);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].text, u"hello teh");
    EXPECT_EQ(changes[0].at, 0);
    // The length is that of the replaced word, 4 for "helo", not the 5 of "hello".
    EXPECT_EQ(changes[0].length, 4);
    EXPECT_EQ(dialog.Text(), u"hello teh");
    // "teh" in the changed text, after "hello ".
    EXPECT_EQ(dialog.Word(), "teh");
    // The walk goes on at 5, the end of "hello", and finds "teh" at 6. In the old text the word
    // stood at 5, so the position shows that the changed text was searched.
    EXPECT_EQ(dialog.Position(), 6);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::pair<int32_t, int32_t>{6, 3}));
}

TEST_F(SpellCheck, ARefusedChangeKeepsTheTextAndSkipsTheWord) {
    open({u"helo teh"}, true);
    ASSERT_TRUE(dialog.Start());
    // The replacement has 18 units and the text only 8. If a refused change still moved the walk
    // by the new length, it would pass the end and miss "teh" at 5.
    dialog.SetReplacement("hello there friend");
    dialog.HandleCommand(SpellCheckDialog::kChange);
    EXPECT_EQ(dialog.Text(), u"helo teh");
    EXPECT_EQ(dialog.Word(), "teh");
    EXPECT_EQ(dialog.Position(), 5);
}

TEST_F(SpellCheck, AGuessDoubleClickedChangesTheWord) {
    open({u"helo"});
    ASSERT_TRUE(dialog.Start());
    // A single click only puts the guess into the field. The double click below changes the word
    // in the text as well.
    dialog.ChooseGuess(1, false);
    EXPECT_EQ(dialog.Replacement(), "help");
    EXPECT_TRUE(changes.empty());
    dialog.ChooseGuess(0, true);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].with, u"hello");
}

TEST_F(SpellCheck, TheWalkGoesOnToTheNextTextAndFinishes) {
    open({u"teh end", u"all fine", u"my frend"});
    ASSERT_TRUE(dialog.Start());
    dialog.HandleCommand(SpellCheckDialog::kLearn);
    // The word learned is the one in the field, here "the", the only guess for "teh".
    EXPECT_EQ(gLearned, std::vector<std::string>{"the"});
    // The second text has nothing; the third's word from its start.
    EXPECT_EQ(dialog.Text(), u"my frend");
    EXPECT_EQ(dialog.Word(), "frend");
    EXPECT_EQ(dialog.Position(), 3);
    EXPECT_FALSE(dialog.Finished());
    dialog.HandleCommand(SpellCheckDialog::kSkip);
    // The last text is used up, so the window stays open in its finished form: no word, the three
    // buttons off, the field locked and Close as the default button.
    EXPECT_TRUE(dialog.Finished());
    EXPECT_EQ(dialog.Word(), "");
    for (int32_t n : {SpellCheckDialog::kChangeButton, SpellCheckDialog::kLearnButton,
                      SpellCheckDialog::kSkipButton})
        EXPECT_FALSE(enabled(n)) << n;
    EXPECT_TRUE(plat::isEditTextFieldLocked(dialog.Control(SpellCheckDialog::kReplacementField)));
    EXPECT_EQ(plat::windowDefaultButton(dialog.Window()),
              dialog.Control(SpellCheckDialog::kCloseButton));
    // Closing now asks nothing.
    dialog.HandleCommand(SpellCheckDialog::kClose);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SpellCheck, AWrappedFindCountsAsNone) {
    // After skipping "teh" the search starts at 3, finds nothing and wraps to 0. A find before the
    // place asked must end the walk, or the same word would come up without end.
    gWraps = true;
    open({u"teh cat"});
    ASSERT_TRUE(dialog.Start());
    dialog.HandleCommand(SpellCheckDialog::kSkip);
    // The checker found "teh" again before the place asked: the end.
    EXPECT_TRUE(dialog.Finished());
}

TEST_F(SpellCheck, ClosingEarlyAsksAndGoingOnKeepsTheWord) {
    open({u"teh helo"});
    ASSERT_TRUE(dialog.Start());
    answer = 16;
    dialog.HandleCommand(SpellCheckDialog::kClose);
    // The question comes up once, and going on leaves the window, the word and its position as
    // they were.
    EXPECT_EQ(alerts, std::vector<std::string>{"AskToContinue 4102"});
    EXPECT_TRUE(dialog.Window()->isVisible());
    EXPECT_EQ(dialog.Word(), "teh");
    EXPECT_EQ(dialog.Position(), 0);
    EXPECT_FALSE(dialog.Finished());
}

TEST_F(SpellCheck, NothingMisspelledShowsOnlyTheEndAlert) {
    open({u"all is fine"});
    // Run is used here in place of Start because it also shows the end alert. With no misspelled
    // word the window is not left visible.
    dialog.Run();
    EXPECT_EQ(alerts, std::vector<std::string>{"EndChecking 4"});
    EXPECT_FALSE(dialog.Window()->isVisible());
}

} // namespace
} // namespace Pictorion::testing
