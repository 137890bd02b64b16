/*
 * Drives a name dialog from opening to reply through typed keys, button clicks, mouse presses and
 * the clipboard calls. While it is up the dialog has an undo history of its own on the stack and a
 * place in the clipboard and input lists, and what was there before must come through untouched.
 * OK trims the name, puts it to the owner's check and replies only if it passes; Cancel replies
 * without taking the text. Replies are queued, so the loop must run between a click and the look
 * at the answer.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RDlgEnterSnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 4401;

class SoundName : public TextDialogTest {
  protected:
    std::unique_ptr<RDlgEnterSnd> open(const char* initial) {
        auto dialog = std::make_unique<RDlgEnterSnd>(&owner, kReply);
        EXPECT_EQ(0, dialog->Open(initial));
        return dialog;
    }
    static std::string shown(const RDlgEnterSnd& dialog) { return dialog.Field()->TextUTF8(); }
};

TEST_F(SoundName, OpensOnItsLayoutWithTheNameSelectedAndTakesEveryEvent) {
    auto dialog = open("Drum");
    EXPECT_EQ(std::vector<std::string>{"EnterSnd"}, kit.opened);
    EXPECT_EQ(2, dialog->ButtonCount());
    ASSERT_NE(nullptr, dialog->Field());
    EXPECT_EQ("Drum", shown(*dialog));
    EXPECT_EQ(0, dialog->Field()->SelectionStart());
    EXPECT_EQ(4, dialog->Field()->SelectionEnd());
    EXPECT_TRUE(dialog->Field()->IsActive());
    // The text area of image 7201, raised by 4.
    dcRect area{};
    vdGetImageRects(RDlgNameEntry::kTextAreaImage, &area, 1);
    EXPECT_EQ(356, area.right - area.left);
    // Only the top edge moves, so the field is 4 taller than the area.
    EXPECT_EQ((dcRect{area.left, int16_t(area.top - 4), area.right, area.bottom}),
              dialog->Field()->TextRect());
    EXPECT_TRUE(inputs.Contains(dialog.get()));
    // Typing replaces the selected name.
    type(*dialog, "Bell");
    EXPECT_EQ("Bell", shown(*dialog));
    EXPECT_EQ(1, text.count(RDlgBase::kMsgModalBegins));
}

TEST_F(SoundName, OKAnswersTheTrimmedNameAndNothingWhenOnlyBlanksWereTyped) {
    struct Case {
        const char* typed;
        int16_t result; // 0: no answer, the dialog stays
        const char* name;
    };
    const Case cases[] = {
        {"   ", 0, ""},
        {"", 0, ""},
        {"  a  ", kDlgOK, "a"},
        {"Big drum ", kDlgOK, "Big drum"},
    };
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open("x");
        // The backspace clears the selected "x", so the case that types nothing tests an empty
        // field.
        type(*dialog, u"\b");
        type(*dialog, c.typed);
        clickButton(*dialog, kDlgOK);
        run(100);
        EXPECT_EQ(c.result, replied()) << "'" << c.typed << "'";
        if (c.result) {
            EXPECT_EQ(c.name, dialog->Name());
            EXPECT_EQ(dialog.get(), owner.data.back());
            EXPECT_EQ(1, owner.count(kReply));
        }
    }
}

TEST_F(SoundName, ReturnEnterAndEscapePressTheButtons) {
    struct Case {
        bool keyDown;
        uint8_t key;
        int16_t result;
    };
    // Return and Escape are tried on both input paths, as a key press and as text; 3, the
    // character Enter sends, is tried as text only.
    const Case cases[] = {
        {true, 13, kDlgOK}, {true, 27, kDlgCancel}, {false, 13, kDlgOK},
        {false, 3, kDlgOK}, {false, 27, kDlgCancel},
    };
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open("Song");
        if (c.keyDown) {
            inputs.OfferKeyDown(keyWord(c.key, 0));
        } else {
            const uint16_t unit = c.key;
            inputs.OfferTextInput(int8_t(c.key), &unit, 1, 0);
        }
        run(400);
        EXPECT_EQ(c.result, replied()) << int(c.key) << (c.keyDown ? " key" : " text");
        if (c.result == kDlgOK) {
            EXPECT_EQ("Song", dialog->Name());
        }
    }
}

TEST_F(SoundName, SlashAndColonAreRefusedWithTheRefusalSoundOrABeep) {
    for (bool toolSounds : {true, false}) {
        text.toolSounds = toolSounds;
        text.sounds.clear();
        text.beeps = 0;
        auto dialog = open("ab");
        // With the caret after "ab" the later backspace deletes just the "b"; with the text still
        // selected it would clear the field.
        dialog->Field()->SetSelection(2, 2);
        type(*dialog, "/:");
        EXPECT_EQ("ab", shown(*dialog));
        if (toolSounds) {
            EXPECT_EQ((std::vector<int16_t>{31503, 31503}), text.sounds);
            EXPECT_EQ(0, text.beeps);
        } else {
            EXPECT_TRUE(text.sounds.empty());
            EXPECT_EQ(2, text.beeps);
        }
        // The editing keys still edit.
        type(*dialog, u"\b");
        EXPECT_EQ("a", shown(*dialog));
    }
}

TEST_F(SoundName, ARefusedNameShowsTheOwnersWarningAndKeepsTheText) {
    auto dialog = open("Meow");
    std::vector<std::string> asked;
    dialog->SetNameCheck([&](const char* name) -> int16_t {
        asked.push_back(name);
        return 1;
    });
    dialog->SetWarningId(RDlgWarnings::kNameAlreadyUsed);
    clickButton(*dialog, kDlgOK);
    EXPECT_EQ(std::vector<std::string>{"Meow"}, asked);
    ASSERT_EQ(1u, alerts.texts.size());
    EXPECT_NE(std::string::npos, alerts.texts[0].find("Meow")) << alerts.texts[0];
    // The alert is up as soon as OK is clicked. This run ends it, and neither a reply nor an OK
    // result may remain from the refused try.
    run(100);
    EXPECT_EQ(nullptr, dialog->Warning()) << "1438 ended the warning";
    EXPECT_EQ(0, owner.count(kReply));
    EXPECT_EQ("Meow", shown(*dialog));
    EXPECT_EQ(kDlgCancel, dialog->Result());
    // Another name passes.
    dialog->SetNameCheck([](const char*) -> int16_t { return 0; });
    // The name comes out as "Woof" and not "MeowWoof", so the refused text must be selected when
    // typing resumes.
    type(*dialog, "Woof");
    clickButton(*dialog, kDlgOK);
    run(100);
    EXPECT_EQ(kDlgOK, replied());
    EXPECT_EQ("Woof", dialog->Name());
}

TEST_F(SoundName, UndoTakesBackTypingOnlyAndTheOldHistoryIsBackAfter) {
    // An older history already on the stack. The dialog puts its own on top, so its steps must not
    // be recorded here, and this one must be the top again when the dialog ends.
    text.undo.push_back(std::make_unique<UndoManager>(nullptr, 201, 248, false));
    UndoManager* old = text.undo.back().get();
    {
        auto dialog = open("x");
        ASSERT_EQ(2u, text.undo.size());
        UndoManager& mine = *text.undo.back();
        type(*dialog, "ab"); // one run of typing, one step
        EXPECT_EQ("ab", shown(*dialog));
        mine.Undo();
        EXPECT_EQ("x", shown(*dialog));
        EXPECT_FALSE(mine.CanUndo());
        mine.Redo();
        EXPECT_EQ("ab", shown(*dialog));
        // After a redo the next key starts a step of its own.
        type(*dialog, "c");
        mine.Undo();
        EXPECT_EQ("ab", shown(*dialog));
        EXPECT_EQ(0u, old->RecordCount());
    }
    ASSERT_EQ(1u, text.undo.size());
    EXPECT_EQ(old, text.undo.back().get());
}

TEST_F(SoundName, TheEditMenuReachesTheFieldThroughTheClipboardList) {
    auto dialog = open("Rain");
    ASSERT_FALSE(GetClipParticipants().empty());
    EXPECT_EQ(static_cast<ClipNode*>(dialog.get()), GetClipParticipants().back());
    DispatchCopy(1);
    EXPECT_EQ("Rain", plat::clipboard().text());
    // The caret goes behind the four letters, so the paste adds a second "Rain" instead of
    // replacing the selected one.
    dialog->Field()->SetSelection(4, 4);
    DispatchPaste(1);
    EXPECT_EQ("RainRain", shown(*dialog));
    DispatchSelectAll(1);
    DispatchCut(1);
    EXPECT_EQ("", shown(*dialog));
    // A paste must pass the dialog's filter.
    plat::clipboard().setText("a/b");
    // The paste is refused in one piece: no "ab" is left behind, and there is one beep for all of
    // it.
    DispatchPaste(1);
    EXPECT_EQ("", shown(*dialog));
    EXPECT_EQ(1, text.beeps);
}

// The screen's menus may have select all off; its key must still reach
// the field, also after a menu refresh while the dialog is up.
TEST_F(SoundName, TheEditItemsAreOnWhileTheDialogIsUp) {
    auto dialog = open("Rain");
    EXPECT_TRUE(text.editItemsOn);
    text.editItemsOn = false;
    text.modalMenus = false; // a refresh turned the screen's menus back on
    // One idle pass must set both the modal menus and the edit items again. The second pass below
    // finds the menus still modal and must not ask for the edit items once more.
    inputs.IdleAll(now());
    EXPECT_TRUE(text.modalMenus);
    EXPECT_TRUE(text.editItemsOn);
    const int calls = text.editItemCalls;
    inputs.IdleAll(now());
    EXPECT_EQ(calls, text.editItemCalls) << "nothing to do while the dialog's menus stand";
}

TEST_F(SoundName, AClickPlacesTheCaretAndADragEndsWhereverTheButtonIsLetGo) {
    auto dialog = open("Rain");
    const dcRect r = dialog->Field()->TextRect();
    const int16_t middle = int16_t((r.top + r.bottom) / 2);
    // A press at the field's left end puts the caret before the text.
    dialog->MouseDown(0, PackPoint(int16_t(r.left + 1), middle), 0, 0);
    dialog->MouseUp(0, PackPoint(int16_t(r.left + 1), middle));
    type(*dialog, "A");
    EXPECT_EQ("ARain", shown(*dialog));
    // Let go outside the field: typing still reaches it.
    dialog->MouseDown(0, PackPoint(int16_t(r.left + 1), middle), 0, 0);
    // The release lies 40 below the field but at the same x as the press, so nothing becomes
    // selected and "B" goes in front of "ARain".
    dialog->MouseUp(0, PackPoint(int16_t(r.left + 1), int16_t(r.bottom + 40)));
    type(*dialog, "B");
    EXPECT_EQ("BARain", shown(*dialog));
}

TEST_F(SoundName, CancelAnswersWithoutAName) {
    auto dialog = open("Hum");
    type(*dialog, "Buzz");
    clickButton(*dialog, kDlgCancel);
    run(100);
    EXPECT_EQ(kDlgCancel, replied());
    // The field's text becomes the name on OK, so the typed "Buzz" is dropped here.
    EXPECT_EQ("Hum", dialog->Name()) << "the name stays the initial text";
}

TEST_F(SoundName, AMissingLayoutShowsNothingAndClosesCleanly) {
    {
        RDlgEnterSnd dialog(&owner, kReply);
        // Open is what looks for the layout, so the host can still be swapped after the dialog is
        // made.
        SetScreenHost(&files); // the test layouts: no "EnterSnd"
        EXPECT_EQ(1, dialog.Open("x"));
        EXPECT_EQ(nullptr, dialog.Field());
        EXPECT_TRUE(text.undo.empty());
    }
    // The destructor ends the modal state that the constructor began, even though Open failed.
    EXPECT_EQ(1, text.count(RDlgBase::kMsgModalEnds));
}

} // namespace
