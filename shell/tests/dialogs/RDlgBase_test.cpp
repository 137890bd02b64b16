/*
 * Checks the base of the drawn dialogs: its modal state, its layout with picture and buttons, its
 * place in the input list and the reply to its owner. A dialog announces its modal state when it
 * is made and ends it when it is destroyed, whether or not a layout was opened in between, so
 * several tests count what the fake host was sent. Button presses and replies arrive later, which
 * is why the loop runs before a test looks at what was heard.
 */
#include "shell/tests/dialogs/DialogFixture.h"

#include "interface/tests/FakeScreenParts.h"

#include "platform/core/bundle/Bundle.h"

#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/scrollers/ScrollerShell.h"
#include "shell/dialogs/RDlgBase.h"
#include "vdriver/vdCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

// A dialog that notes the messages its buttons send (not its list's
// notices of their looks).
class NotingDialog : public RDlgBase {
  public:
    NotingDialog(CListener* owner, uint32_t reply) : RDlgBase(owner, reply, "NotingDialog") {}
    // Notes a message before the base acts on it. Without the early return the list's notices
    // would land in heard, and a test that expects just one button id would fail.
    void ListenToMessage(RMessage& m, int value) override {
        if (m.messageId == RHotSpotList::kLookStarted || m.messageId == RHotSpotList::kPressEnded)
            return;
        heard.push_back(m.messageId);
        tags.push_back(m.tag);
        RDlgBase::ListenToMessage(m, value);
    }
    std::vector<uint32_t> heard;
    std::vector<uint32_t> tags;
};

class DrawnDialog : public DialogTest {
  protected:
    hstest::Recorder owner;
};

TEST_F(DrawnDialog, AReplyIdOfZeroIsPostedAsOne) {
    RDlgBase dialog(&owner, 0, "Test");
    EXPECT_EQ(1u, dialog.ReplyId());
    EXPECT_EQ(kDlgCancel, dialog.Result());
    // Posting only queues the reply: the owner hears nothing until deliver() runs, and then gets
    // the dialog itself as the data.
    RMessage post(RDlgBase::kMsgPostReply, nullptr, 0);
    dialog.ListenToMessage(post, 0);
    EXPECT_TRUE(owner.heard.empty()) << "the reply comes through the queue";
    deliver();
    ASSERT_EQ(std::vector<std::string>{"1 0"}, owner.heard);
    EXPECT_EQ(&dialog, owner.data[0]);
}

TEST_F(DrawnDialog, AnUnopenedDialogEndsItsModalStateOnceAndRestoresTheMenus) {
    Pictorion::test::ScreenLog log;
    Pictorion::test::FakeEasel easel(log);
    host.easel = &easel;
    {
        // The inner block ends the dialog, and its destructor must clear the easel's dialog mark
        // and refresh the menus once.
        RDlgBase dialog(&owner, 7, "Test");
        EXPECT_EQ(std::vector<uint32_t>{RDlgBase::kMsgModalBegins}, host.sent);
        EXPECT_TRUE(easel.IsDialogUp());
        EXPECT_EQ(0, host.menuUpdates);
    }
    EXPECT_EQ((std::vector<uint32_t>{RDlgBase::kMsgModalBegins, RDlgBase::kMsgModalEnds}),
              host.sent);
    EXPECT_FALSE(easel.IsDialogUp());
    EXPECT_EQ(1, host.menuUpdates);
    EXPECT_TRUE(files.closed.empty()) << "nothing was opened";
}

TEST_F(DrawnDialog, OpeningWithoutALayoutShowsNothing) {
    // The cast gives the list one element type; with a bare nullptr the type could not be deduced.
    for (const char* name : {static_cast<const char*>(nullptr), "", "NoSuchLayout"}) {
        auto dialog = std::make_unique<RDlgBase>(&owner, 7, "Test");
        EXPECT_EQ(1, dialog->Open(name, kDialogImage)) << (name ? name : "(none)");
        // A failed Open leaves no sprite, no input entry and no change of menus behind, and the
        // destructor then has no layout to close.
        EXPECT_FALSE(dialog->IsLayoutOpen());
        EXPECT_EQ(0, dialog->SpriteId());
        EXPECT_FALSE(inputs.Contains(dialog.get()));
        EXPECT_EQ(0, host.modalMenuCalls);
        dialog.reset();
        EXPECT_TRUE(files.closed.empty());
    }
}

TEST_F(DrawnDialog, OpenShowsThePictureAndTheButtonsOnIt) {
    auto dialog = std::make_unique<RDlgBase>(&owner, 7, "Test");
    ASSERT_EQ(0, dialog->Open("dialog", kDialogImage));
    EXPECT_TRUE(dialog->IsLayoutOpen());
    EXPECT_STREQ("dialog", dialog->LayoutName());
    EXPECT_EQ(kDialogImage, dialog->ImageId());
    EXPECT_EQ(200, dialog->PartRect(0).left);
    EXPECT_EQ(230, dialog->PartRect(1).left);
    vObject* picture = Pictorion::LiveSprite(dialog->SpriteId());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(RDlgBase::kDialogSpriteFlags, picture->flags & RDlgBase::kDialogSpriteFlags);
    EXPECT_EQ(inputs.Objects().front(), static_cast<RInputObject*>(dialog.get()));
    EXPECT_EQ(RDlgBase::kInputMask, dialog->EventMask());
    ASSERT_EQ(2, dialog->ButtonCount());
    // 902 and 906 give places 0 and 1 in Buttons(); an id that no button answers to gives -1.
    EXPECT_EQ(0, dialog->FindButtonIndex(902));
    EXPECT_EQ(1, dialog->FindButtonIndex(906));
    EXPECT_EQ(-1, dialog->FindButtonIndex(903));
    EXPECT_TRUE(host.modalMenus);
    // The buttons lie in front of the picture.
    for (const auto& b : dialog->Buttons()) {
        bool pictureSeen = false;
        // Objects further on in the driver's list lie in front, so the walk must meet the picture
        // before the button's sprite.
        for (vObject* o = vdGetState()->firstObject; o; o = o->next) {
            if (o == picture) pictureSeen = true;
            if (o == b->Sprite()) {
                EXPECT_TRUE(pictureSeen) << "button " << b->GetBitmapID(0);
            }
        }
    }
    dialog.reset();
    EXPECT_EQ(std::vector<std::string>{"dialog"}, files.closed);
    // The picture's slot must be given up too, or image 900 would still be found after the dialog
    // is gone.
    EXPECT_EQ(-1, vdAnimFindSlot(kDialogImage));
    EXPECT_EQ(1, host.count(RDlgBase::kMsgModalEnds));
}

// The labels of the log-in dialog's buttons, "777/1" and "777/2" of its
// text objects in the program's bundle.
TEST_F(DrawnDialog, ButtonsTakeTheirLabelsFromTheDialogsTextObjects) {
    // The main bundle is global, so the hot spots' one is set again at the end. The inner block
    // destroys both dialogs before that switch.
    plat::Bundle::setMainForTesting(DAUBERY_BUNDLE);
    {
        RDlgBase dialog(&owner, 7, "LoginDialog");
        ASSERT_EQ(0, dialog.Open("dialog", kDialogImage));
        ASSERT_EQ(2, dialog.ButtonCount());
        EXPECT_STREQ("Let's paint!", dialog.Buttons()[0]->Text().GetText().c_str());
        EXPECT_STREQ("Quit", dialog.Buttons()[1]->Text().GetText().c_str());
        // The name given at construction picks the text objects, so one without any leaves the
        // label empty.
        RDlgBase unnamed(&owner, 7, "NoTexts");
        ASSERT_EQ(0, unnamed.Open("dialog_ok_only", kDialogImage));
        EXPECT_TRUE(unnamed.Buttons()[0]->Text().HasNoText());
    }
    plat::Bundle::setMainForTesting(DAUBERY_HOTSPOTS_BUNDLE);
}

TEST_F(DrawnDialog, TheNextIdlePassUndoesAMenuRefresh) {
    RDlgBase dialog(&owner, 7, "Test");
    ASSERT_EQ(0, dialog.Open("dialog", kDialogImage));
    host.modalMenus = false; // the menus were refreshed for the screen
    run(10);
    EXPECT_TRUE(host.modalMenus);
}

TEST_F(DrawnDialog, PressHotSpotButtonClicksTheButtonOnce) {
    NotingDialog dialog(&owner, 7);
    ASSERT_EQ(0, dialog.Open("dialog", kDialogImage));
    RButton* ok = dialog.Buttons()[0].get();
    dialog.PressButton(kDlgOK);
    // The look changes at once; the run then lets the press play out and its message arrive, and
    // exactly one id must be there.
    EXPECT_EQ(RButton::kPressed, ok->State()) << "the press shows its look";
    run(400);
    ASSERT_EQ(std::vector<uint32_t>{uint32_t(kDlgOK)}, dialog.heard);
    // A button nobody has sends nothing.
    dialog.PressButton(1500);
    run(400);
    EXPECT_EQ(1u, dialog.heard.size());
}

TEST_F(DrawnDialog, ItTakesEveryClickAndKeyAheadOfTheObjectsBehind) {
    Pictorion::test::ScreenLog log;
    LoggingInput behind("behind", log);
    // Registered first, so the dialog must put itself ahead of it in the list when it opens.
    behind.Register(kInputAllEvents);
    NotingDialog dialog(&owner, 7);
    ASSERT_EQ(0, dialog.Open("dialog", kDialogImage));
    click(cancelPoint());
    EXPECT_EQ(std::vector<uint32_t>{uint32_t(kDlgCancel)}, dialog.heard);
    EXPECT_EQ(1, inputs.OfferKeyDown(wkxKeyWord('a') << 16));
    EXPECT_EQ(1, inputs.OfferMouseMoved(0, okPoint()));
    EXPECT_EQ(std::string::npos, log.joined().find("behind/down")) << log.joined();
    EXPECT_EQ(std::string::npos, log.joined().find("behind/key")) << log.joined();
}

// Without a main window only a drawn dialog's own scrollers take the wheel.
TEST_F(DrawnDialog, TheShellTellsTheScrollersWhoseWheelItIs) {
    InstallScrollerShell();
    RDlgBase dialog(&owner, 7, "Test");
    RScrollerShell* answers = GetScrollerShell();
    ASSERT_NE(nullptr, answers);
    EXPECT_TRUE(answers->IsDrawnDialog(&dialog));
    EXPECT_FALSE(answers->IsDrawnDialog(&owner));
    EXPECT_FALSE(answers->HasMainWindow());
    EXPECT_TRUE(ScrollerOwnerTakesWheel(&dialog));
    EXPECT_FALSE(ScrollerOwnerTakesWheel(&owner));
    // The shell is global and would outlast this test, so it is taken away again.
    SetScrollerShell(nullptr);
}

TEST_F(DrawnDialog, ModalBracketsBalanceAcrossNestedDialogs) {
    auto outer = std::make_unique<RDlgBase>(&owner, 7, "Outer");
    ASSERT_EQ(0, outer->Open("dialog", kDialogImage));
    // The inner dialog is never opened, yet it sends its own begin and end. With the outer pair
    // that makes two of each, and the last message is the outer dialog's end.
    auto inner = std::make_unique<RDlgBase>(&owner, 8, "Inner");
    inner.reset();
    outer.reset();
    EXPECT_EQ(2, host.count(RDlgBase::kMsgModalBegins));
    EXPECT_EQ(2, host.count(RDlgBase::kMsgModalEnds));
    EXPECT_EQ(RDlgBase::kMsgModalEnds, host.sent.back());
}

} // namespace
