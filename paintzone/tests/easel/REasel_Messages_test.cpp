// The easel's messages on a started stage: the save question by request
// and by where a quit came from, every reply against each answer on a
// recording double of the pictures' operations, the quit request, play
// and sound mode with the mouse, the undo character's alternation, the
// tool buttons, the play button's kinds, the texture list of the layout
// the page number and the question about unsaved changes.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/REaselWarning.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "documents/undo/UndoRecord.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/global/NeighbourServices.h"
#include "interface/tests/FakeScreenParts.h"
#include "vdriver/vObject.h"

#include <filesystem>

namespace {

using namespace paintzonetest;

// A record that counts its applications: odd after an undo, even after a
// redo.
struct CountingRecord : UndoRecord {
    explicit CountingRecord(int& applied) : applied(applied) {}
    int16_t Apply() override {
        ++applied;
        return 0;
    }
    int& applied;
};

int32_t at(int x, int y) {
    return int32_t(uint32_t(uint16_t(y)) << 16 | uint16_t(x));
}

class EaselMessages : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020,
                                                           1024,
                                                           REasel::kPlayButton,
                                                           REasel::kStopButton,
                                                           REasel::kUndoButton,
                                                           REasel::kRedoButton};
        easel = std::make_unique<REasel>();
        easel->SetPictureOperations(&pictures);
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
        pictures.calls.clear();
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        wkDispatcher::DispatchPending();
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }
    void tell(uint32_t id, void* data = nullptr, int16_t value = 0, int button = 0) {
        RMessage message(id, data, value);
        easel->ListenToMessage(message, button);
    }
    // A page of the user's with a change.
    void modifiedPage() {
        zone.page = NewPage(pictureFolder("easel-messages"));
        ASSERT_TRUE(zone.page);
        zone.page->SetModified(1);
    }
    bool quitting() const { return wkxLoopState() == kwkxLoopQuitting; }
    RButton* button(int16_t image) const { return easel->ButtonByImage(image); }

    QuittingApplication app;
    FakeDocuments documents;
    RecordingPictures pictures;
    ScriptedWarnings warnings;
    ScriptedAlerts alerts;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

// ---- quitting ----

// Quitting a modified picture asks first, from the door (7550) as from the
// menu (7544), with save, cancel and don't save. The program quits only on
// an answer that saves or drops the picture, never under the question.
TEST_F(EaselMessages, QuittingAModifiedPictureAsksAndQuitsOnlyOnTheAnswer) {
    struct Case {
        uint32_t message;
        int button;
        int16_t answer;
        int16_t warning;
        bool quits;
        const char* calls;
    };
    const Case cases[] = {
        {REasel::kMsgQuit, 0, REasel::kAnswerDontSave, 7544, true, ""},
        {REasel::kMsgQuit, 0, REasel::kAnswerSaveFirst, 7544, true, "save 281"},
        {REasel::kMsgQuit, 0, REasel::kAnswerCancel, 7544, false, ""},
        {REasel::kMsgQuitButton, 0, REasel::kAnswerDontSave, 7550, true, ""},
        {REasel::kMsgQuit, 1, REasel::kAnswerSaveFirst, 7550, true, "save 281"},
        {REasel::kMsgQuitButton, 0, REasel::kAnswerCancel, 7550, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " answer " + std::to_string(c.answer));
        modifiedPage();
        warnings.asked.clear();
        warnings.answer = c.answer;
        pictures.calls.clear();
        tell(c.message, nullptr, 0, c.button);
        EXPECT_EQ(warnings.asked, std::vector<int16_t>{c.warning});
        wkDispatcher::DispatchPending();
        std::vector<std::string> calls;
        if (c.calls[0]) calls.push_back(c.calls);
        if (c.quits) calls.push_back("delete kept");
        EXPECT_EQ(pictures.calls, calls);
        EXPECT_EQ(quitting(), c.quits);
        EXPECT_FALSE(easel->HasWarningDialog());
        wkxResetLoopState();
    }
}

// "Don't save" drops the picture (and the undo history) before quitting;
// a failed save keeps the picture and the program.
TEST_F(EaselMessages, DontSaveDiscardsThePictureAndAFailedSaveStays) {
    modifiedPage();
    warnings.answer = REasel::kAnswerSaveFirst;
    pictures.saves = false;
    tell(REasel::kMsgQuit);
    wkDispatcher::DispatchPending();
    EXPECT_FALSE(quitting());
    EXPECT_TRUE(zone.page);
    EXPECT_TRUE(REasel::SavePromptFlag());

    warnings.answer = REasel::kAnswerDontSave;
    tell(REasel::kMsgQuit);
    EXPECT_FALSE(zone.page);
    EXPECT_EQ(documents.pops, 1);
    EXPECT_FALSE(REasel::SavePromptFlag());
    wkDispatcher::DispatchPending();
    EXPECT_TRUE(quitting());
}

// Without changes: from a button at once; from the menu "AreYouSureQuit"
// with QUIT and Cancel.
TEST_F(EaselMessages, QuittingACleanPictureAsksOnlyFromTheMenu) {
    tell(REasel::kMsgQuitButton);
    EXPECT_TRUE(quitting());
    EXPECT_TRUE(alerts.shown.empty());
    wkxResetLoopState();

    alerts.answer = 2; // Cancel
    tell(REasel::kMsgQuit);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].substr(0, 5), "4112 ");
    EXPECT_FALSE(quitting());
    alerts.answer = 16; // QUIT
    tell(REasel::kMsgQuit);
    EXPECT_TRUE(quitting());
    EXPECT_TRUE(warnings.asked.empty());
}

// A kept slide show is offered first; cancelling it ends the quit there.
TEST_F(EaselMessages, AKeptSlideShowIsOfferedBeforeTheQuit) {
    pictures.kept = 3;
    pictures.keepGoing = false;
    modifiedPage();
    tell(REasel::kMsgQuit);
    EXPECT_EQ(pictures.calls, std::vector<std::string>{"project QuitWithCurrentSlideShow"});
    EXPECT_TRUE(warnings.asked.empty());
    pictures.keepGoing = true;
    warnings.answer = REasel::kAnswerDontSave;
    tell(REasel::kMsgQuit);
    wkDispatcher::DispatchPending();
    EXPECT_TRUE(quitting());
    EXPECT_EQ(pictures.calls.back(), "delete kept");
}

// The quit request of the application: 1 only with nothing to lose; 0
// while a save dialog or the question is up, and 0 when it asked.
TEST_F(EaselMessages, TheQuitRequestRefusesWhileAskingAndWhenItAsked) {
    EXPECT_EQ(easel->RequestQuit(), 1);
    pictures.saveDialog = true;
    modifiedPage();
    EXPECT_EQ(easel->RequestQuit(), 0);
    EXPECT_TRUE(warnings.asked.empty());
    pictures.saveDialog = false;

    warnings.answerAtOnce = false;
    EXPECT_EQ(easel->RequestQuit(), 0);
    EXPECT_EQ(warnings.asked, std::vector<int16_t>{7544});
    EXPECT_TRUE(easel->HasWarningDialog());
    // While it asks, neither a request nor a quit message asks again.
    EXPECT_EQ(easel->RequestQuit(), 0);
    tell(REasel::kMsgQuit);
    EXPECT_EQ(warnings.asked.size(), 1u);
    ASSERT_NE(warnings.live, nullptr);
    warnings.live->Answer(REasel::kAnswerDontSave);
    EXPECT_FALSE(easel->HasWarningDialog());
    wkDispatcher::DispatchPending();
    EXPECT_TRUE(quitting());
}

// ---- the save question by request, and the replies ----

TEST_F(EaselMessages, EachRequestAsksItsWarningAndEachAnswerDoesItsStep) {
    struct Case {
        uint32_t request;
        int16_t answer;
        int16_t warning;
        std::vector<std::string> calls;
        bool pageKept;
    };
    const Case cases[] = {
        {249, REasel::kAnswerSaveFirst, 7547, {"save 281", "open"}, true},
        {249, REasel::kAnswerDontSave, 7547, {"open"}, true},
        {249, REasel::kAnswerCancel, 7547, {}, true},
        {245, REasel::kAnswerSaveFirst, 7546, {"save 281"}, true},
        {245, REasel::kAnswerDontSave, 7546, {}, false},
        {245, REasel::kAnswerCancel, 7546, {}, true},
        {246, REasel::kAnswerDontSave, 7548, {"open idea"}, true},
        {5567, REasel::kAnswerDontSave, 7542, {}, false},
        {5567, REasel::kAnswerSaveFirst, 7542, {"save 281"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.request) + " answer " + std::to_string(c.answer));
        modifiedPage();
        RPage* page = zone.page.get();
        warnings.asked.clear();
        warnings.answer = c.answer;
        pictures.calls.clear();
        tell(REasel::kMsgAskToSave, reinterpret_cast<void*>(uintptr_t(c.request)));
        wkDispatcher::DispatchPending();
        EXPECT_EQ(warnings.asked, std::vector<int16_t>{c.warning});
        EXPECT_EQ(pictures.calls, c.calls);
        // Don't save drops the page; the canvas's new page after it is made
        // by the fixture's services, which make none.
        EXPECT_EQ(zone.page.get() == page && page, c.pageKept);
        EXPECT_FALSE(easel->HasWarningDialog());
    }
    // The slide show's don't save goes to the builder.
    EXPECT_NE(std::find(documents.posted.begin(), documents.posted.end(), 5567u),
              documents.posted.end());
}

TEST_F(EaselMessages, ARequestWithoutAWarningAsksNothing) {
    modifiedPage();
    for (uint32_t request : {240u, 241u, 0u, 1234u})
        tell(REasel::kMsgAskToSave, reinterpret_cast<void*>(uintptr_t(request)));
    EXPECT_TRUE(warnings.asked.empty());
    EXPECT_FALSE(easel->HasWarningDialog());
}

// New picture: a modified page asks (245); a clean one gets a new page at
// once. Small-kids mode asks for a name instead.
TEST_F(EaselMessages, NewPictureAsksOnlyForAModifiedPage) {
    zone.page = NewPage(pictureFolder("easel-new"));
    tell(REasel::kMsgNewPicture);
    EXPECT_TRUE(warnings.asked.empty());

    modifiedPage();
    warnings.answer = REasel::kAnswerCancel;
    tell(REasel::kMsgNewPicture);
    EXPECT_EQ(warnings.asked, std::vector<int16_t>{7546});
    EXPECT_TRUE(zone.page);
}

// ---- play and sound mode, and the mouse ----

TEST_F(EaselMessages, InPlayModeTheStopButtonKeepsItsPressAndOthersStopPlay) {
    RButton* stop = button(REasel::kStopButton);
    ASSERT_NE(stop, nullptr);
    stop->SetRect({600, 10, 640, 40});
    struct Case {
        int x, y;
        int16_t taken;
        bool stillPlaying;
    };
    const Case cases[] = {
        {610, 20, 0, true},   // the stop button
        {200, 200, 1, false}, // the canvas
        {100, 50, 1, false},  // the canvas's corner
        {500, 400, 0, false}, // just outside it
        {20, 20, 0, false},   // elsewhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        tell(REasel::kMsgPlay);
        ASSERT_TRUE(easel->IsPlayMode());
        EXPECT_EQ(easel->MouseDown(0, at(c.x, c.y), 0, 0), c.taken);
        EXPECT_EQ(easel->IsPlayMode(), c.stillPlaying);
        tell(REasel::kMsgStop, nullptr, 1);
    }
    EXPECT_EQ(easel->MouseDown(0, at(200, 200), 0, 0), 0); // not playing
}

TEST_F(EaselMessages, PlayShowsTheStopButtonAndTheHelpGetsItsNotices) {
    zone.application.clear();
    tell(REasel::kMsgPlay);
    tell(REasel::kMsgPlay); // already on: nothing more
    EXPECT_TRUE(button(REasel::kStopButton)->IsVisible());
    EXPECT_FALSE(button(REasel::kPlayButton)->IsVisible());
    EXPECT_EQ(easel->EventMask(), uint32_t(kInputAllEvents));
    tell(REasel::kMsgStop, nullptr, 1);
    EXPECT_FALSE(easel->IsPlayMode());
    EXPECT_TRUE(button(REasel::kPlayButton)->IsVisible());
    EXPECT_FALSE(button(REasel::kStopButton)->IsVisible());
    EXPECT_EQ(zone.application, (std::vector<uint32_t>{5584, 5585}));
}

// Sound mode ends at any press (taken on the canvas) and before any
// canvas command.
TEST_F(EaselMessages, SoundModeEndsAtAPressAndBeforeACanvasCommand) {
    tell(REasel::kMsgPageSounds);
    ASSERT_TRUE(easel->IsSoundMode());
    EXPECT_EQ(easel->MouseDown(0, at(200, 200), 0, 0), 1);
    EXPECT_FALSE(easel->IsSoundMode());
    tell(REasel::kMsgPageSounds);
    EXPECT_EQ(easel->MouseDown(0, at(20, 20), 0, 0), 0);
    EXPECT_FALSE(easel->IsSoundMode());
    tell(REasel::kMsgPageSounds);
    tell(6620);
    EXPECT_FALSE(easel->IsSoundMode());
}

// ---- undo ----

// The undo character undoes, then redoes what it undid, in turn; in
// small-kids mode it only undoes.
TEST_F(EaselMessages, TheUndoCharacterAlternatesUndoAndRedo) {
    int applied = 0;
    documents.undo->AddRecord(std::make_unique<CountingRecord>(applied));
    documents.undo->AddRecord(std::make_unique<CountingRecord>(applied));
    tell(REasel::kMsgUndoCharacter);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(easel->UndoToggle());
    tell(REasel::kMsgUndoCharacter);
    EXPECT_EQ(applied, 2);
    EXPECT_FALSE(easel->UndoToggle());
    EXPECT_TRUE(documents.undo->CanUndo());
    EXPECT_FALSE(documents.undo->CanRedo());
    // The undo manager's notices clear the toggle: the next press undoes.
    tell(REasel::kMsgUndoCharacter);
    tell(fourCC("umwu"));
    EXPECT_FALSE(easel->UndoToggle());
    tell(REasel::kMsgUndoCharacter);
    EXPECT_EQ(applied, 4);
    EXPECT_FALSE(documents.undo->CanUndo());

    zone.smallKids = true;
    tell(REasel::kMsgUndoCharacter); // nothing left to undo, no redo
    EXPECT_EQ(applied, 4);
}

TEST_F(EaselMessages, TheUndoButtonsFollowTheManager) {
    RButton* undo = button(REasel::kUndoButton);
    RButton* redo = button(REasel::kRedoButton);
    undo->SetBitmapID(RButton::kSpent, 1131);
    redo->SetBitmapID(RButton::kSpent, 1135);
    tell(fourCC("umwi"));
    EXPECT_EQ(undo->State(), RButton::kSpent);
    EXPECT_EQ(redo->State(), RButton::kSpent);
    int applied = 0;
    documents.undo->AddRecord(std::make_unique<CountingRecord>(applied));
    tell(fourCC("umdb"));
    EXPECT_EQ(undo->State(), RButton::kNormal);
    EXPECT_EQ(redo->State(), RButton::kSpent);
    tell(REasel::kMsgUndoCharacter);
    tell(fourCC("umnu"));
    EXPECT_EQ(undo->State(), RButton::kSpent);
    EXPECT_EQ(redo->State(), RButton::kNormal);
}

// Small-kids mode keeps the undo and redo buttons following the manager,
// and switching it in or out keeps the picture's history.
TEST_F(EaselMessages, SmallKidsModeKeepsTheUndoButtonsAndTheHistory) {
    RButton* undo = button(REasel::kUndoButton);
    RButton* redo = button(REasel::kRedoButton);
    undo->SetBitmapID(RButton::kSpent, 1131);
    redo->SetBitmapID(RButton::kSpent, 1135);
    int applied = 0;
    documents.undo->AddRecord(std::make_unique<CountingRecord>(applied));
    tell(fourCC("umdb"));
    for (int16_t mode : {1, 0, 1}) {
        SCOPED_TRACE(mode);
        zone.smallKids = mode != 0;
        tell(263, nullptr, mode);
        EXPECT_EQ(documents.pops, 0);
        EXPECT_TRUE(documents.undo->CanUndo());
    }
    tell(302); // the undo button
    EXPECT_EQ(applied, 1);
    tell(fourCC("umnu"));
    EXPECT_EQ(undo->State(), RButton::kSpent);
    EXPECT_EQ(redo->State(), RButton::kNormal);
    tell(303); // the redo button
    EXPECT_EQ(applied, 2);
    tell(fourCC("umnu"));
    EXPECT_EQ(undo->State(), RButton::kNormal);
    EXPECT_EQ(redo->State(), RButton::kSpent);
}

// ---- tools, the play button, textures, the page number ----

TEST_F(EaselMessages, AToolButtonTwiceSwitchesOnceAndTheGapsDoNothing) {
    tell(228);
    EXPECT_EQ(easel->CurrentTool(), 228);
    RTool* eraser = easel->GetToolManager()->CurrentTool();
    tell(228);
    EXPECT_EQ(easel->GetToolManager()->CurrentTool(), eraser);
    for (uint32_t gap : {226u, 231u}) {
        tell(gap);
        EXPECT_EQ(easel->CurrentTool(), 228);
    }
}

TEST_F(EaselMessages, ThePlayButtonShowsByKindAndPlayableCount) {
    RButton* play = button(REasel::kPlayButton);
    RButton* stop = button(REasel::kStopButton);
    play->SetBitmapID(RButton::kSpent, 1043);
    // Nothing playable: dimmed whatever the kind but 2.
    for (int16_t kind : {0, 1, 5}) {
        easel->ShowPlayButton(kind);
        EXPECT_TRUE(play->IsVisible());
        EXPECT_FALSE(stop->IsVisible());
        EXPECT_EQ(play->State(), RButton::kSpent) << kind;
    }
    easel->ShowPlayButton(2);
    EXPECT_FALSE(play->IsVisible());
    EXPECT_TRUE(stop->IsVisible());
}

TEST(EaselTextures, TheListComesFromTheFrameRecordOrIsTheDefault) {
    std::vector<int16_t> defaults;
    for (int16_t id = 217; id <= 237; ++id)
        defaults.push_back(id);
    // A script: 26 bytes of head, then records.
    auto script = [](std::vector<uint8_t> records) {
        std::vector<uint8_t> bytes(26, 0);
        bytes.insert(bytes.end(), records.begin(), records.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> want;
    };
    const std::vector<Case> cases = {
        {"frames masked",
         script({3, 4, 0, 0, 16, 2, 0xF1, 0x2C, 0, 0, 0, 0, 0x10, 0xDA, 0, 1, 0, 2, 0}),
         {0x12C, 0x0DA}},
        {"count 0", script({16, 0, 0}), {}},
        {"no frame record", script({3, 4, 0, 0, 0}), defaults},
        {"a length of 0", script({3, 0, 16, 1, 0, 5, 0, 0, 0, 0, 0}), defaults},
        {"a length of 1", script({3, 1, 16, 1, 0, 5, 0, 0, 0, 0, 0}), defaults},
        {"past the end", script({3, 40, 16, 1, 0, 5, 0, 0, 0, 0, 0}), defaults},
        {"frames cut short", script({16, 3, 0, 5, 0, 0}), defaults},
        {"no script", {}, defaults},
    };
    for (Case c : cases)
        EXPECT_EQ(REasel::ReadTextureList(c.bytes.empty() ? nullptr : c.bytes.data(),
                                          uint32_t(c.bytes.size())),
                  c.want)
            << c.what;
}

TEST_F(EaselMessages, TextureRepliesSetTheIndex) {
    tell(3457, nullptr, 4);
    EXPECT_EQ(easel->TextureIndex(), 4);
    tell(3456, reinterpret_cast<void*>(1), 2);
    EXPECT_EQ(easel->TextureIndex(), 2);
}

TEST_F(EaselMessages, ThePageNumberFillsItsFormat) {
    // A picture outside a slide show is its one page.
    EXPECT_EQ(easel->PageNumberText(), "Page 1 of 1");
    easel->UpdatePageNumber(0, 0);
    EXPECT_EQ(easel->PageNumberText(), "Page 1 of 1");
    easel->UpdatePageNumber(3, 12);
    EXPECT_EQ(easel->PageNumberText(), "Page 3 of 12");
}

// A save command saves (with the dialog for save as); print goes to the
// program's print and, with a value, quits after it.
TEST_F(EaselMessages, SaveCommandsGoToTheSaveWithOrWithoutItsDialog) {
    for (uint32_t id : {281u, 6604u, 282u, 6645u})
        tell(id);
    EXPECT_EQ(pictures.calls, (std::vector<std::string>{"save 281", "save 6604", "save 282 dialog",
                                                        "save 6645 dialog"}));
}

// Warning 7539 (271) asks with OK and its reply (272) lets it go.
TEST_F(EaselMessages, TheNoticeWarningComesAndGoes) {
    warnings.answerAtOnce = false;
    tell(271);
    EXPECT_EQ(warnings.asked, std::vector<int16_t>{7539});
    EXPECT_TRUE(easel->HasWarningDialog());
    tell(272, nullptr); // not the dialog's reply
    EXPECT_TRUE(easel->HasWarningDialog());
    warnings.live->Answer(REasel::kAnswerSaveFirst);
    EXPECT_FALSE(easel->HasWarningDialog());
}

// The question the art libraries ask before the program may quit for a
// missing disc: a modified picture is offered for saving.
TEST_F(EaselMessages, ConfirmSaveChangesAsksOnlyAboutAModifiedPicture) {
    EXPECT_EQ(easel->ConfirmSaveChanges(), 0); // no page
    EXPECT_TRUE(alerts.shown.empty());
    struct Case {
        int16_t answer;
        bool saves;
        int16_t result;
        bool saved;
    };
    const Case cases[] = {
        {2, true, 1, false}, // Cancel: stop
        {3, true, 0, false}, // Don't Save: go on
        {1, true, 0, true},  // SAVE, saved: go on
        {1, false, 1, true}, // SAVE, the save failed: stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        modifiedPage();
        alerts.answer = c.answer;
        alerts.shown.clear();
        pictures.calls.clear();
        pictures.saves = c.saves;
        EXPECT_EQ(easel->ConfirmSaveChanges(), c.result);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].substr(0, 5), "4095 ");
        EXPECT_NE(alerts.shown[0].find("Save \"My Picture"), std::string::npos) << alerts.shown[0];
        EXPECT_EQ(pictures.calls.size(), c.saved ? 1u : 0u);
    }
}

} // namespace

// The pickers send a pointer to the colour; the swatch and the image
// cursors take the colour it points to, and a message without one changes
// nothing.
TEST_F(EaselMessages, AChosenColourComesByPointer) {
    for (const uint32_t id : {17646u, 17647u}) {
        SCOPED_TRACE(id);
        dcColor colour = dcColorFromRGB(200, 30, 40);
        tell(id, &colour);
        EXPECT_EQ(easel->CursorColor(), colour);
        const dcColor before = easel->CursorColor();
        tell(id, nullptr);
        EXPECT_EQ(easel->CursorColor(), before);
        colour = dcColorFromRGB(10, 20, 250);
        tell(id, &colour);
        EXPECT_EQ(easel->CursorColor(), dcColorFromRGB(10, 20, 250));
    }
}
