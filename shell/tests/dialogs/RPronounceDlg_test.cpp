// The pronunciation dialog: the word and how it sounds, the focus between
// them, Save keeping the pair in the user's dictionary, the two listen
// buttons asking the owner to read, and Done.

#include "shell/tests/dialogs/TextDialogFixture.h"

#include "audio/RUserDict.h"
#include "documents/tests/FakeUser.h"
#include "framework/memory/memPtr.h"
#include "framework/tests/files/TempTree.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "shell/dialogs/RPronounceDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

// Gives each test an empty preferences store and a current user named "Kid", because the saved
// pronunciations belong to a user and would otherwise carry over from one test to the next.
class Pronounce : public TextDialogTest {
  protected:
    void SetUp() override {
        TextDialogTest::SetUp();
        plat::PreferencesDomain::forgetAll();
        user.name = "Kid";
        previousUser = SetCurrentUser(&user);
    }
    void TearDown() override {
        // The user is a member of the fixture, so the former one is put back before this one is
        // destroyed.
        SetCurrentUser(previousUser);
        plat::PreferencesDomain::forgetAll();
        TextDialogTest::TearDown();
    }
    std::unique_ptr<RPronounceDlg> open() {
        // The reply number 0 leaves the choice to the dialog, which then answers under its own
        // number, 1395.
        auto dialog = std::make_unique<RPronounceDlg>(&owner, 0);
        EXPECT_EQ(0, dialog->Open());
        return dialog;
    }
    static void tab(RPronounceDlg& dialog) { dialog.KeyDown(keyWord(9, 9)); }
    // Both fields filled: the word typed, a tab, how it sounds typed.
    void fill(RPronounceDlg& dialog, const char* word, const char* sound) {
        type(dialog, word);
        tab(dialog);
        type(dialog, sound);
    }
    static std::string said(const char* word) {
        char buffer[64];
        // Lookup returns 0 when it finds the word. A dash stands for a word without an entry.
        return RUserDict().Lookup(word, buffer, sizeof buffer) == 0 ? buffer : "-";
    }
    // Counts the saves rather than the different words: saving "Zoe" twice gives 2.
    static int32_t storedCount() { return RUserDict().ReadCount(false); }
    static dcPoint middle(voTextEdit* field) {
        const dcRect& r = field->TextRect();
        return {int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }

    TempTree home; // the preferences' folder
    FakeUser user;
    RCurrentUser* previousUser = nullptr;
};

TEST_F(Pronounce, ItOpensWithTwoEmptyFieldsAndTheWordFocused) {
    auto dialog = open();
    EXPECT_EQ(1395u, dialog->ReplyId());
    EXPECT_EQ(4, dialog->ButtonCount());
    ASSERT_NE(dialog->WordField(), nullptr);
    ASSERT_NE(dialog->SoundField(), nullptr);
    EXPECT_EQ("", dialog->WordField()->TextUTF8());
    EXPECT_EQ("", dialog->SoundField()->TextUTF8());
    EXPECT_EQ(RPronounceDlg::kWordImage, dialog->Focus());
    EXPECT_EQ(1, text.count(RDlgBase::kMsgModalBegins));
    dialog.reset();
    // Once the dialog is gone it must leave nothing in the undo list, where an entry could still
    // point at its fields.
    EXPECT_TRUE(text.undo.empty());
}

TEST_F(Pronounce, TabAndClicksMoveTheFocusAndTypingGoesToTheFocusedField) {
    auto dialog = open();
    type(*dialog, "Zoe");
    tab(*dialog);
    EXPECT_EQ(RPronounceDlg::kSoundImage, dialog->Focus());
    type(*dialog, "zo ee");
    // Back in the word, its text is selected: typing replaces it.
    tab(*dialog);
    EXPECT_EQ(RPronounceDlg::kWordImage, dialog->Focus());
    type(*dialog, "Max");
    EXPECT_EQ("Max", dialog->WordField()->TextUTF8());
    EXPECT_EQ("zo ee", dialog->SoundField()->TextUTF8());

    // Focus is on the word at this point, so the click has to move it and cannot pass by chance.
    const dcPoint sound = middle(dialog->SoundField());
    click(PackPoint(sound.x, sound.y));
    EXPECT_EQ(RPronounceDlg::kSoundImage, dialog->Focus());
    // Every press tells the owner to stop reading.
    EXPECT_EQ(1, owner.count(RPronounceDlg::kMsgPressed));
}

TEST_F(Pronounce, SaveKeepsThePairAndEmptiesTheFieldsForTheNextWord) {
    auto dialog = open();
    // The blanks around the word are there to be dropped: the entry is found below under plain
    // "Zoe".
    fill(*dialog, "  Zoe ", "zo ee");
    clickButton(*dialog, RPronounceDlg::kSave);
    EXPECT_EQ("zo ee", said("Zoe"));
    EXPECT_EQ(1, storedCount());
    // Save sets the result without closing the dialog, so a result other than 0 does not mean that
    // the owner has been answered.
    EXPECT_EQ(RPronounceDlg::kSave, dialog->Result());
    EXPECT_EQ("", dialog->WordField()->TextUTF8());
    EXPECT_EQ("", dialog->SoundField()->TextUTF8());
    EXPECT_EQ(RPronounceDlg::kWordImage, dialog->Focus());
    EXPECT_EQ(0, owner.count(1395)); // still open

    // The same word again by Return: the last pronunciation, counted again.
    fill(*dialog, "Zoe", "zoh");
    dialog->KeyDown(keyWord(13, 13));
    run(400);
    EXPECT_EQ("zoh", said("Zoe"));
    EXPECT_EQ(2, storedCount());
}

TEST_F(Pronounce, NothingIsKeptWithoutBothTexts) {
    struct Case {
        const char* word;
        const char* sound;
        bool emptied; // both given: the fields are emptied
    };
    // An empty field stops the save and leaves both texts for the user to complete. A word of
    // blanks is not empty, so the save goes through and clears the fields, yet nothing is stored.
    const Case cases[] = {
        {"", "zo ee", false},
        {"Zoe", "", false},
        {"   ", "zo ee", true}, // a word of blanks has no entry
    };
    for (const Case& c : cases) {
        auto dialog = open();
        fill(*dialog, c.word, c.sound);
        // The message goes straight to the dialog, so the rule is tested in the handler itself and
        // does not depend on the button.
        dialog->ListenToMessage(*std::make_unique<RMessage>(RPronounceDlg::kSave, nullptr, 0), 0);
        EXPECT_EQ(0, storedCount()) << c.word << "/" << c.sound;
        EXPECT_EQ(c.emptied ? "" : c.word, dialog->WordField()->TextUTF8());
        EXPECT_EQ(c.emptied ? "" : c.sound, dialog->SoundField()->TextUTF8());
    }
}

TEST_F(Pronounce, ListenAsksTheOwnerToReadAndSpendsTheButtonsUntilTheReadingEnds) {
    struct Case {
        int16_t button;
        uint32_t reply;
        const char* word;
        const char* sound;
        const char* read; // nullptr: nothing asked
    };
    // The word is trimmed before it is read, so " Zoe " is asked for as "Zoe" and blanks alone ask
    // for nothing. In the last row three UTF-8 bytes make one character and become one space. Its
    // literal is split because the "b" would otherwise be read as part of the hex escape before
    // it.
    const Case cases[] = {
        {RPronounceDlg::kHearWord, RPronounceDlg::kMsgSayWord, " Zoe ", "zo ee", "Zoe"},
        {RPronounceDlg::kHearSound, RPronounceDlg::kMsgSaySound, "Zoe", "zo ee", "zo ee"},
        {RPronounceDlg::kHearWord, RPronounceDlg::kMsgSayWord, "   ", "zo ee", nullptr},
        // A character Mac OS Roman lacks is read as a space.
        {RPronounceDlg::kHearWord, RPronounceDlg::kMsgSayWord, "a\xE2\x98\x83" "b", "x", "a b"},
    };
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open();
        fill(*dialog, c.word, c.sound);
        RMessage hear(uint32_t(c.button), nullptr, 0);
        dialog->ListenToMessage(hear, 0);
        deliver();
        if (!c.read) {
            EXPECT_EQ(0, owner.count(c.reply)) << c.word;
            // Nothing was asked, so there is no text to free and no reading to end.
            continue;
        }
        ASSERT_EQ(1, owner.count(c.reply)) << c.word;
        const std::string got = static_cast<const char*>(owner.data.back());
        EXPECT_EQ(c.read, got);
        // The reply's value is the length of the text without its closing zero: "Zoe" is sent with
        // 3.
        EXPECT_EQ(std::to_string(c.reply) + " " + std::to_string(got.size()), owner.heard.back());
        // The text belongs to whoever receives the message, so the test frees it in the owner's
        // place.
        memFreePtr(owner.data.back());
        // Buttons 1 and 2 are the listen buttons. Both are spent whichever was pressed, so a
        // second reading cannot be asked for during the first.
        EXPECT_EQ(RButton::kSpent, dialog->Buttons()[1]->State());
        EXPECT_EQ(RButton::kSpent, dialog->Buttons()[2]->State());
        // The dialog does not notice the end of a reading by itself; it has to be told before the
        // buttons work again.
        dialog->Tell(IPronounceDlg::kReadingEndedMessage);
        EXPECT_EQ(RButton::kNormal, dialog->Buttons()[1]->State());
        EXPECT_EQ(RButton::kNormal, dialog->Buttons()[2]->State());
    }
}

TEST_F(Pronounce, EscapeAndDoneAnswerTheReplyWithTheDialog) {
    for (bool byKey : {true, false}) {
        owner.clear();
        auto dialog = open();
        if (byKey) {
            dialog->KeyDown(keyWord(27, 27));
            run(400);
        } else {
            clickButton(*dialog, kDlgCancel);
        }
        ASSERT_EQ(1, owner.count(1395)) << byKey;
        // The reply's data is the dialog as an RDlgBase pointer, so it is cast back to that type
        // before the comparison.
        EXPECT_EQ(dialog.get(), static_cast<RDlgBase*>(owner.data.back()));
        EXPECT_EQ(kDlgCancel, dialog->Result());
    }
}

TEST_F(Pronounce, TheEditMenuWorksOnTheFocusedField) {
    auto dialog = open();
    // Filling ends in the sound field, so that is where the cut below takes place, and the word
    // must stay untouched.
    fill(*dialog, "Zoe", "zo ee");
    dialog->SelectAll();
    dialog->Cut();
    EXPECT_EQ("", dialog->SoundField()->TextUTF8());
    EXPECT_EQ("Zoe", dialog->WordField()->TextUTF8());
    tab(*dialog);
    dialog->SelectAll();
    dialog->Paste();
    // The pasted text replaces the selected "Zoe". It has travelled from one field to the other,
    // so the two share one clipboard.
    EXPECT_EQ("zo ee", dialog->WordField()->TextUTF8());
    EXPECT_EQ(1, dialog->CanPaste());
}

} // namespace
