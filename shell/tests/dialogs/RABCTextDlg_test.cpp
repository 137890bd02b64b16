/*
 * Checks how the alphabet text dialog fills its field, switches its OK button and hands the text
 * back. A typical test opens a dialog on the fixture's owner, edits the field through typed input
 * and ends it with a button. Replies travel through a queue, so the loop runs before a test asks
 * what was replied. The owner's new text is then worked out from the ended dialog, the old text
 * and the default.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RABCTextDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 6633;
constexpr const char* kDefault = "A is for apple";

class AlphabetText : public TextDialogTest {
  protected:
    std::unique_ptr<RABCTextDlg> open(const char* text, uint32_t reply = kReply) {
        auto dialog = std::make_unique<RABCTextDlg>(&owner, reply);
        EXPECT_EQ(0, dialog->Open(text, kDefault));
        return dialog;
    }
    static bool okHit(const RABCTextDlg& dialog) {
        return dialog.Buttons()[0]->HotSpot() && dialog.Buttons()[0]->HotSpot()->IsActive();
    }
};

TEST_F(AlphabetText, AReplyIdOfZeroIsPostedAs1446) {
    EXPECT_EQ(1446u, RABCTextDlg(&owner, 0).ReplyId());
    EXPECT_EQ(77u, RABCTextDlg(&owner, 77).ReplyId());
}

TEST_F(AlphabetText, ItShowsTheAlphabetTextOrTheDefault) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // An empty text and a null one both give way to the default.
    const Case cases[] = {{"B is for ball", "B is for ball"}, {"", kDefault}, {nullptr, kDefault}};
    for (const Case& c : cases) {
        auto dialog = open(c.text);
        EXPECT_EQ(c.shown, dialog->Field()->TextUTF8());
        EXPECT_EQ(0, dialog->Field()->SelectionStart());
        EXPECT_EQ(dialog->Field()->Length(), dialog->Field()->SelectionEnd());
        EXPECT_EQ(3, dialog->ButtonCount());
        dcRect area{};
        vdGetImageRects(RABCTextDlg::kTextAreaImage, &area, 1);
        EXPECT_EQ(464, area.right - area.left);
        // The field is the text area less 3 at each side and 2 at top and bottom, so an area 464
        // wide leaves 458 for the text.
        EXPECT_EQ((dcRect{int16_t(area.left + 3), int16_t(area.top + 2), int16_t(area.right - 3),
                          int16_t(area.bottom - 2)}),
                  dialog->Field()->TextRect());
    }
}

TEST_F(AlphabetText, OKIsActiveOnlyWhileTheTextHoldsMoreThanBlanks) {
    auto dialog = open("abc");
    struct Step {
        const char* typed; // over all of the text
        bool active;
    };
    const Step steps[] = {{"", false}, {" ", false}, {"   ", false}, {"a", true}, {" b ", true}};
    for (const Step& s : steps) {
        // The backspace deletes what the step before left. The first step types nothing after it,
        // so OK is judged on an empty field.
        dialog->Field()->SelectAll();
        type(*dialog, u"\b");
        type(*dialog, s.typed);
        EXPECT_EQ(s.active, dialog->IsOKActive()) << "'" << s.typed << "'";
        EXPECT_EQ(s.active, okHit(*dialog)) << "'" << s.typed << "'";
        EXPECT_EQ(s.active ? 8201 : RABCTextDlg::kOKOffImage, dialog->Buttons()[0]->GetBitmapID(0));
    }
    // Return cannot press an inactive OK.
    dialog->Field()->SelectAll();
    // This blank replaces the selected " b " of the last step and so turns OK off again.
    type(*dialog, " ");
    inputs.OfferKeyDown(keyWord(13, 13));
    run(400);
    EXPECT_EQ(0, owner.count(kReply));
}

TEST_F(AlphabetText, TheTextIsKeptOnlyOnOK) {
    struct Case {
        int32_t button;
        std::string kept; // what the owner keeps of "old"
    };
    // 1641 is answered with its own id but leaves the owner's text alone, as Cancel does.
    const Case cases[] = {{kDlgOK, "C is for cat"}, {kDlgCancel, "old"}, {1641, "old"}};
    for (const Case& c : cases) {
        owner.clear();
        auto dialog = open("old");
        type(*dialog, "C is for cat");
        clickButton(*dialog, c.button);
        run(100);
        EXPECT_EQ(c.button, replied());
        EXPECT_EQ(c.kept, AlphabetTextAfter(*dialog, "old", kDefault)) << c.button;
        EXPECT_EQ(c.button == kDlgOK ? "C is for cat" : "", dialog->Text()) << c.button;
    }
}

TEST_F(AlphabetText, AnEmptyTextTakenWithOKFallsBackToTheDefault) {
    auto dialog = open("old");
    // The message goes straight to the dialog because emptying the field turns OK off, and a click
    // could not send it.
    RMessage ok(kDlgOK, nullptr, 0);
    type(*dialog, u"\b");
    dialog->ListenToMessage(ok, 0);
    run(100);
    EXPECT_EQ(kDlgOK, replied());
    EXPECT_EQ(kDefault, AlphabetTextAfter(*dialog, "old", kDefault));
}

TEST_F(AlphabetText, TypedTextIsTakenUnfilteredAndUndoneInsideTheDialog) {
    auto dialog = open("x");
    type(*dialog, "a/b:c");
    EXPECT_EQ("a/b:c", dialog->Field()->TextUTF8());
    ASSERT_EQ(1u, text.undo.size());
    text.undo.back()->Undo(); // the run of typing
    EXPECT_EQ("x", dialog->Field()->TextUTF8());
    // The dialog's undo history goes with the dialog, so the stack is empty again.
    dialog.reset();
    EXPECT_TRUE(text.undo.empty());
}

} // namespace
