/*
 * Runs RDlgWarnings and RDeleter with the program's alert swapped for a scripted one that answers
 * with a preset button and records what it was shown. Opening a dialog runs the alert and settles
 * Result() at once, and the reply then reaches the owner, which counts it by message number and
 * keeps its data, the dialog itself. A posted reply waits for deliver(), so the tests check the
 * result first, deliver, and then look at the owner. Two tests skip the alert and open a button
 * layout through RDlgBase::Open, answering it with keys and clicks.
 */
#include "shell/tests/dialogs/DialogFixture.h"

#include "framework/global/NeighbourServices.h"
#include "framework/text/RParamText.h"
#include "shell/dialogs/RDeleter.h"
#include "shell/dialogs/RDlgWarnings.h"

#include "platform/fs/BundlePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// The program's alert: answers `answer`, notes the text, the kind and the
// user name parameter while it is up.
class ScriptedAlert : public RAlertService {
  public:
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        texts.push_back(text.c_str());
        kinds.push_back(kind);
        const plat::StringRef user = RParamText::Find("username");
        // A dash stands for a parameter that is not set, so a test can tell it from a name that is
        // set but empty.
        users.push_back(user ? user->utf8() : "-");
        return answer;
    }
    // Stays in force until a test changes it, so a test that sets nothing answers with the first
    // button.
    int16_t answer = 1;
    std::vector<std::string> texts, users;
    std::vector<int16_t> kinds;
};

// An owner that holds a typed name, as the enter-name dialog does.
class NamingOwner : public hstest::Recorder, public RNameHolder {
  public:
    std::string HeldName() const override { return name; }
    std::string name;
};

// The program's texts come from its own bundle.
class Warnings : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        plat::setMainBundleForTesting(DAUBERY_BUNDLE);
        // Keeps the service that was in place. The scripted alert is a member of the fixture, so
        // it must be unhooked again before the fixture goes.
        previousAlert = SetAlertService(&alert);
    }
    void TearDown() override {
        SetAlertService(previousAlert);
        plat::setMainBundleForTesting("");
        DialogTest::TearDown();
    }
    // The result the owner reads from the reply's dialog.
    int16_t replied(const hstest::Recorder& to) const {
        // Zero stands for no reply yet. Otherwise the data of the last reply is read as a dialog,
        // so the dialog that answered must still exist when this is called.
        if (to.data.empty()) return 0;
        return static_cast<RDlgBase*>(to.data.back())->Result();
    }
    ScriptedAlert alert;
    RAlertService* previousAlert = nullptr;
    NamingOwner owner;
};

TEST_F(Warnings, EachWarningAsksItsQuestionAndTurnsTheAnswerIntoAButton) {
    struct Case {
        int16_t warning, answer;
        int16_t kind;
        const char* says; // part of the question
        int16_t result;
    };
    // In these rows answer 2 gives 1395 for every warning it is tried on, and answer 3 gives 1703.
    // Answer 1 gives 1396 for the kind 4 warnings and 1702 for the kind 4095 ones. An answer past
    // the third button counts as the first: 7547 answered 4 gives 1702.
    const Case cases[] = {
        {7535, 1, 4, "cannot be thrown away", 1396}, {7535, 2, 4, "cannot be thrown away", 1395},
        {7537, 1, 4, "not there any more", 1396},
        {7542, 1, 4095, "leaving the easel", 1702},  {7542, 3, 4095, "leaving the easel", 1703},
        {7544, 2, 4095, "before you stop", 1395},    {7544, 3, 4095, "before you stop", 1703},
        {7544, 1, 4095, "before you stop", 1702},    {7545, 2, 4095, "Someone else", 1395},
        {7546, 1, 4095, "starting a new one", 1702}, {7547, 4, 4095, "opening another", 1702},
        {7548, 3, 4095, "Idea Machine", 1703},       {7549, 2, 4095, "recording", 1395},
        {7550, 2, 4095, "before you stop", 1395},    {7550, 3, 4095, "before you stop", 1703},
        {7550, 1, 4095, "before you stop", 1702},
    };
    for (const Case& c : cases) {
        // Owner and alert outlive the single case, so their records are emptied first; otherwise
        // the counts of one below would add up from row to row.
        owner.clear();
        alert.texts.clear();
        alert.kinds.clear();
        alert.answer = c.answer;
        RDlgWarnings dialog(&owner, 42);
        EXPECT_EQ(0, dialog.Open(c.warning));
        ASSERT_EQ(1u, alert.texts.size()) << c.warning;
        EXPECT_NE(std::string::npos, alert.texts[0].find(c.says)) << alert.texts[0];
        EXPECT_EQ(c.kind, alert.kinds[0]) << c.warning;
        // The result is already there before the reply is delivered, since the alert has returned
        // by the time Open does.
        EXPECT_EQ(c.result, dialog.Result()) << c.warning << " answered " << c.answer;
        deliver();
        ASSERT_EQ(1, owner.count(42)) << c.warning;
        // The reply carries the dialog, which is how an owner gets at the result.
        EXPECT_EQ(&dialog, owner.data.back());
    }
}

// 7543 lies between two known warnings, 7542 and 7544. Open still returns 0 and the reply still
// comes, so an owner waiting for an answer gets a cancel and is not left hanging.
TEST_F(Warnings, AnUnknownWarningCancelsWithoutAnAlert) {
    RDlgWarnings dialog(&owner, 42);
    EXPECT_EQ(0, dialog.Open(7543));
    EXPECT_TRUE(alert.texts.empty());
    deliver();
    ASSERT_EQ(1, owner.count(42));
    EXPECT_EQ(kDlgCancel, replied(owner));
}

TEST_F(Warnings, ANameAlreadyUsedNamesItOnlyForTheEnterNameDialog) {
    // An owner without a name: the one-button note is not shown, and its
    // only answer stands.
    hstest::Recorder plain;
    RDlgWarnings nobody(&plain, 42);
    nobody.Open(RDlgWarnings::kNameAlreadyUsed);
    EXPECT_TRUE(alert.texts.empty());
    deliver();
    EXPECT_EQ(kDlgOK, replied(plain));

    // The name has a letter outside ASCII and a "%s" in it: it must appear in the question exactly
    // as typed, neither garbled nor taken for a format.
    owner.name = "Zoë %s";
    RDlgWarnings named(&owner, 42);
    named.Open(RDlgWarnings::kNameAlreadyUsed);
    // The nameless owner above added no text, so the one entry here belongs to this dialog.
    ASSERT_EQ(1u, alert.texts.size());
    EXPECT_NE(std::string::npos, alert.texts[0].find("The name \"Zoë %s\" is already used"))
        << alert.texts[0];
    EXPECT_EQ(4, alert.kinds[0]);
    deliver();
    EXPECT_EQ(kDlgOK, replied(owner));
}

TEST_F(Warnings, TheReplyIsPostedOnlyWhileSoundCanPlay) {
    struct Case {
        bool audio;
        uint32_t reply;
        bool atOnce;
    };
    // Of the four pairs only sound on with reply 42 is posted. Reply 258 arrives during Open
    // whatever the sound does, and with sound off so does 42.
    const Case cases[] = {
        {true, 42, false}, {true, 258, true}, {false, 42, true}, {false, 258, true}};
    for (const Case& c : cases) {
        owner.clear();
        host.audio = c.audio;
        RDlgWarnings dialog(&owner, c.reply);
        dialog.Open(7544);
        EXPECT_EQ(c.atOnce ? 1 : 0, owner.count(c.reply)) << c.audio << " " << c.reply;
        deliver();
        // Still one after delivery: a reply given at once is not posted a second time.
        EXPECT_EQ(1, owner.count(c.reply)) << c.audio << " " << c.reply;
    }
}

TEST_F(Warnings, ButtonsOfTheLayoutAnswerThroughTheKeys) {
    struct Case {
        const char* layout;
        uint8_t key;
        int16_t result; // 0: no reply
    };
    // Escape in the layout with OK alone is taken, as KeyDown returns 1, but it has no cancel
    // button to press and so sends no reply.
    const Case cases[] = {
        {"dialog", RDlgBase::kKeyReturn, kDlgOK},
        {"dialog", RDlgBase::kKeyEscape, kDlgCancel},
        {"dialog_ok_only", RDlgBase::kKeyEscape, 0},
        {"dialog_ok_only", RDlgBase::kKeyReturn, kDlgOK},
    };
    for (const Case& c : cases) {
        owner.clear();
        RDlgWarnings dialog(&owner, 42);
        // The qualified call goes past the Open that takes a warning number and builds the named
        // layout, so there are buttons for the keys to press and no alert is run.
        ASSERT_EQ(0, dialog.RDlgBase::Open(c.layout, kDialogImage)) << c.layout;
        EXPECT_EQ(1, dialog.KeyDown(c.key));
        run(400);
        EXPECT_EQ(c.result ? 1 : 0, owner.count(42)) << c.layout << " key " << int(c.key);
        if (c.result) {
            EXPECT_EQ(c.result, replied(owner)) << c.layout;
        }
    }
    // Enter typed as a character confirms too.
    owner.clear();
    RDlgWarnings dialog(&owner, 42);
    ASSERT_EQ(0, dialog.RDlgBase::Open("dialog", kDialogImage));
    // No text comes with the character here; its code alone is enough to confirm.
    EXPECT_EQ(1, dialog.TextInput(int8_t(RDlgBase::kCharEnter), nullptr, 0));
    run(400);
    EXPECT_EQ(kDlgOK, replied(owner));
}

TEST_F(Warnings, TheDeleterAsksAndOnlyTheFirstButtonDeletes) {
    struct Case {
        int16_t request, answer;
        const char* says;
        int16_t result;
    };
    // For the two user requests answer 1 gives kDlgOK and answer 2 kDlgCancel. The slide show row
    // expects kDlgOK for answer 3.
    const Case cases[] = {
        {RDeleter::kDeleteSpecifiedUser, 1, "Delete Mia?", kDlgOK},
        {RDeleter::kDeleteSpecifiedUser, 2, "Delete Mia?", kDlgCancel},
        {RDeleter::kDeleteSelectedUsers, 2, "Delete these users?", kDlgCancel},
        {RDeleter::kDeleteSelectedUsers, 1, "Delete these users?", kDlgOK},
        {RDeleter::kDeleteProject, 3, "Throw this slide show away?", kDlgOK},
    };
    for (const Case& c : cases) {
        owner.clear();
        alert.texts.clear();
        alert.users.clear();
        alert.answer = c.answer;
        RDeleter deleter(&owner, 77);
        EXPECT_EQ(0, deleter.Open(c.request, "Mia"));
        ASSERT_EQ(1u, alert.texts.size());
        // The kinds are not emptied between the cases, so the last entry is the one that belongs
        // to this alert.
        EXPECT_EQ(RDeleter::kAlertKind, alert.kinds.back());
        EXPECT_EQ(c.result, deleter.Result()) << c.request << " answered " << c.answer;
        // The user's name is a text parameter only while the alert shows.
        EXPECT_EQ(c.request == RDeleter::kDeleteSpecifiedUser ? "Mia" : "-", alert.users[0]);
        EXPECT_EQ(nullptr, RParamText::Find("username"));
        // The result is settled but the owner has not heard yet: the reply waits for deliver().
        EXPECT_EQ(0, owner.count(77)) << "posted";
        deliver();
        EXPECT_EQ(1, owner.count(77));
    }
}

// A request number the deleter does not know must never count as consent, so it answers with
// cancel and asks nothing.
TEST_F(Warnings, TheDeleterCancelsAnUnknownRequestWithoutAnAlert) {
    RDeleter deleter(&owner, 77);
    EXPECT_EQ(0, deleter.Open(7811, "Mia"));
    EXPECT_TRUE(alert.texts.empty());
    deliver();
    ASSERT_EQ(1, owner.count(77));
    EXPECT_EQ(kDlgCancel, replied(owner));
}

// One dialog answers three times, so the owner's count climbs from 1 to 3. The result goes from
// cancel to OK with Return, and then stays OK although Escape replies once more.
TEST_F(Warnings, TheDeletersButtonsConfirmOrKeepTheAnswer) {
    RDeleter deleter(&owner, 77);
    ASSERT_EQ(0, deleter.RDlgBase::Open("dialog", kDialogImage));
    click(cancelPoint());
    ASSERT_EQ(1, owner.count(77));
    EXPECT_EQ(kDlgCancel, replied(owner));
    deleter.KeyDown(RDlgBase::kKeyReturn);
    run(400);
    ASSERT_EQ(2, owner.count(77));
    EXPECT_EQ(kDlgOK, replied(owner));
    // Cancel afterwards keeps the answer given.
    deleter.KeyDown(RDlgBase::kKeyEscape);
    run(400);
    ASSERT_EQ(3, owner.count(77));
    EXPECT_EQ(kDlgOK, replied(owner));
}

} // namespace
