/*
 * Checks how RFlattenDlg turns the menu item it was opened for into a list of object kinds, and a
 * button press into an answer. The answer is kept in the dialog and also sent to the owner under
 * kReply. Key presses and typed characters go in through the shared input list, as they would from
 * the user.
 */
#include "shell/tests/dialogs/TextDialogFixture.h"

#include "shell/dialogs/RFlattenDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace dlgtest;

constexpr uint32_t kReply = 6652;

using Flatten = TextDialogTest;

TEST_F(Flatten, TheAskingMenuItemGivesTheKindsToFlatten) {
    struct Case {
        int16_t item;
        std::vector<uint32_t> kinds;
    };
    // One item can stand for several kinds, as 214 does for two. An item without kinds, such as
    // 215 or 0, gives an empty list.
    const Case cases[] = {
        {214, {fourCC("tSWF"), fourCC("t3DA")}},
        {225, {fourCC("tTXT")}},
        {241, {fourCC("tMOV")}},
        {215, {}},
        {0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kinds, RFlattenDlg(&owner, kReply, c.item).ObjectKinds()) << c.item;
}

TEST_F(Flatten, EachButtonIsTheAnswerAndEscapeCancels) {
    for (int32_t button : {1600, 1601, int32_t(kDlgCancel)}) {
        owner.clear();
        RFlattenDlg dialog(&owner, kReply, 225);
        ASSERT_EQ(0, dialog.Open());
        EXPECT_EQ(3, dialog.ButtonCount());
        // Cancel is the answer before anything is pressed, so reading it early never asks for a
        // flattening.
        EXPECT_EQ(kDlgCancel, dialog.Answer());
        clickButton(dialog, button);
        EXPECT_EQ(button, dialog.Answer());
        EXPECT_EQ(button, replied());
        EXPECT_EQ(1, owner.count(kReply));
    }
    for (bool keyDown : {true, false}) {
        owner.clear();
        RFlattenDlg dialog(&owner, kReply, 214);
        ASSERT_EQ(0, dialog.Open());
        // Return does nothing here; Escape presses cancel.
        inputs.OfferKeyDown(keyWord(13, 13));
        run(400);
        EXPECT_EQ(0, owner.count(kReply));
        const uint16_t escape = 27;
        if (keyDown)
            inputs.OfferKeyDown(keyWord(27, 27));
        else
            inputs.OfferTextInput(27, &escape, 1, 0);
        run(400);
        EXPECT_EQ(kDlgCancel, replied()) << (keyDown ? "key" : "text");
    }
}

TEST_F(Flatten, OtherMessagesAreIgnored) {
    RFlattenDlg dialog(&owner, kReply, 241);
    ASSERT_EQ(0, dialog.Open());
    // None of these is a button of the dialog; 1602 is just past the two choices 1600 and 1601.
    for (uint32_t id : {1u, 1396u, 1602u}) {
        RMessage m(id, nullptr, 0);
        dialog.ListenToMessage(m, 0);
    }
    run(100);
    EXPECT_EQ(0, owner.count(kReply));
    EXPECT_EQ(kDlgCancel, dialog.Answer());
}

} // namespace
