// The help manager's hints on the virtual clock, the order of overlapping
// areas, help mode, the help settings, the composed balloon's shape and
// side, and the coach's waits and contexts, over a fake application.

#include "shell/help/RCoach.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpManager.h"
#include "shell/help/RHelpState.h"
#include "shell/help/RScriptComposer.h"

#include "audio/RAppleSpeechHandler.h"
#include "platform/speech/Speech.h"
#include "documents/undo/UndoManager.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/tests/events/EventTestSetup.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/modules/IEaselView.h"
#include "platform/fs/BundlePaths.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

// The four plain fields are the whole state a test can steer; the remaining overrides return fixed
// neutral answers, so the easel never engages the canvas and never offers a hot spot list. IsBusy
// stays false even when busy is set, because busy feeds IsCoachingBusy alone. A test can therefore
// make the coach see a busy easel without any other caller seeing one.
struct FakeEasel : IEaselView {
    RToolPanelKind panel = RToolPanelKind::None;
    bool eraserOption = false, toolInUse = false, busy = false;
    std::vector<uint32_t> toolMessages;
    bool IsCanvasEngaged() override { return false; }
    int16_t CanvasMouseDown(int16_t, int32_t, int16_t, int32_t) override { return 0; }
    bool IsBusy() override { return false; }
    bool IsExclusive() override { return false; }
    bool HasInteraction() override { return false; }
    void ResetInteraction() override {}
    void ReleasePressedButton() override {}
    void PrepareForDialog() override {}
    RHotSpotList* CurrentPanelHotSpotList() override { return nullptr; }
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener*, RHotSpotList*) override {
        return nullptr;
    }
    RToolPanelKind CurrentToolPanelKind() override { return panel; }
    bool IsEraserOptionSet() override { return eraserOption; }
    bool IsToolInUse() override { return toolInUse; }
    bool IsCoachingBusy() override { return busy; }
    // Messages are kept in order and go no further, so nothing reacts to them during a test.
    void TellToolManager(uint32_t m) override { toolMessages.push_back(m); }
};

// Stands in for the application around the help code. Answers come from plain fields that a test
// may change between two calls, and requests leave a trace in sent or soundsOn. The undo and easel
// pointers are borrowed: the test owns both objects and must keep them alive while help may ask
// for them.
struct FakeHost : RHelpHost {
    std::vector<uint32_t> sent;
    int32_t mouse = 0;
    std::map<std::string, plat::ValueRef> user;
    UndoManager* undo = nullptr;
    FakeEasel* easel = nullptr;
    bool picker = false, advanced = false, soundsOn = false, recording = false;
    bool helpSounds = true, speech = true;
    int16_t panelId = 0, modeId = 0;
    // Sending only records the id; the message never comes back to the manager. A test that wants
    // the effect of a sent message has to hand it to ListenToMessage itself, as the layer test
    // does with kMsgHelpLayers.
    void SendToApplication(uint32_t id, int16_t) override { sent.push_back(id); }
    int32_t MouseInCanvas() override { return mouse; }
    dcRect LayoutRect() override { return {0, 0, 800, 600}; }
    // Corners run left, top, right, bottom. The canvas covers only part of the layout, which lets
    // the coach tests press inside it at (200, 200) and outside it at (50, 50).
    dcRect CanvasRect() override { return {100, 100, 500, 400}; }
    dcRect LayoutToScreen(const dcRect& r) override { return r; }
    bool IsActive() override { return true; }
    bool IsSpeechAvailable() override { return speech; }
    bool IsRecording() override { return recording; }
    bool HelpSoundsAllowed() override { return helpSounds; }
    void SetSoundsEnabled(bool on) override { soundsOn = on; }
    // Restoring always goes back to off and does not remember what was set before, so a true
    // soundsOn means sounds were enabled and not restored since.
    void RestoreSounds() override { soundsOn = false; }
    UndoManager* GetUndoManager() override { return undo; }
    bool IsPickerCurrent() override { return picker; }
    bool IsPickerAdvanced() override { return advanced; }
    IEaselView* CurrentEasel() override { return easel; }
    int16_t HelpPanelID() override { return panelId; }
    int16_t HelpModeID() override { return modeId; }
    int32_t OpenContentFile(const char*) override { return 0; }
    void CloseContentFile(const char*) override {}
    bool IsInterfaceBusy() override { return false; }
    // A missing key yields null, not a zero value. The settings tests depend on the difference: an
    // absent switch leaves hints on, while a stored 0 turns them off.
    plat::ValueRef CopyUserValue(const std::string& key) override {
        auto it = user.find(key);
        return it == user.end() ? nullptr : it->second;
    }
    void RedrawStage() override {}
};

// An area whose hint and help balloon only count their showings.
struct CountingItem : RAutoHelpItem, RExtendedHelpItem {
    int hints = 0, helps = 0, helpStops = 0;
    // Both bases carry their own rectangle and helpId, so each is set through its qualified name;
    // setting one alone would leave the area findable for hints but not for help mode, or the
    // reverse. Building an item is all a test does to make it known to the handlers.
    CountingItem(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t id) {
        RAutoHelpItem::SetRect({left, top}, {right, bottom});
        RExtendedHelpItem::SetRect({left, top}, {right, bottom});
        RAutoHelpItem::helpId = id;
        RExtendedHelpItem::helpId = id;
    }
    // Counts first and then compares, so the result is true from the first call on and the caller
    // is told that the hint shows.
    bool startAutoHelp() override { return ++hints > 0; }
    void stopAutoHelp() override {}
    bool startExtendedHelp() override { return ++helps > 0; }
    void stopExtendedHelp() override { ++helpStops; }
};

// Owns the input list, the fake host and the manager for one test. The help state, the help host,
// the interaction record and the main input list live outside the fixture, so SetUp and TearDown
// put them into a known state to keep one test from colouring the next.
struct HelpTest : HeadlessToolbox {
    RInputObjectList inputs;
    FakeHost host;
    RHelpHost* previousHost = nullptr;
    std::unique_ptr<RHelpManager> manager;

    void SetUp() override {
        HeadlessToolbox::SetUp();
        startIdleList(inputs);
        // The fake goes in before the manager is built, so whatever the manager asks from its
        // first moment is answered by it. The earlier host is kept for TearDown to put back.
        previousHost = SetHelpHost(&host);
        HelpState() = RHelpState{};
        manager = std::make_unique<RHelpManager>();
    }
    void TearDown() override {
        // The manager goes first, while the fake host is still installed; after the next line its
        // destructor would be talking to another host.
        manager.reset();
        SetHelpHost(previousHost);
        // Help mode raises this count while it is on. Clearing it here covers a test that ends
        // with help mode still running.
        GetInteractionRecord().cursorHold = 0;
        SetMainInputList(nullptr);
        HeadlessToolbox::TearDown();
    }
    // Moves the virtual clock and then makes a single idle pass. A timer that falls due inside the
    // step is noticed only in that pass, so a limit is tested with two calls: rest(2999) must
    // leave a 3000 ms timer silent and rest(1) must fire it.
    void rest(int ms) {
        advanceMs(ms);
        idlePass(inputs);
    }
    // The position is stored in the host as well as offered as an event, so code that asks for the
    // pointer and code that is told about it agree. Without the first line, help mode would start
    // at a stale position.
    void moveTo(int16_t x, int16_t y) {
        host.mouse = PackPoint(x, y);
        inputs.OfferMouseMoved(0, host.mouse);
    }
};

// ---- hints ----

TEST_F(HelpTest, FirstHintAfterThreeSecondsNextAfterAThirdOfASecondAndThreeAgainAfterNoArea) {
    CountingItem a(10, 10, 60, 60, 201), b(100, 10, 150, 60, 202);
    manager->Start();
    moveTo(20, 20);
    rest(2999);
    EXPECT_EQ(a.hints, 0);
    rest(1);
    EXPECT_EQ(a.hints, 1) << "3 s of rest";

    // On to the next area: its hint 0.3 s after the pointer rests there.
    moveTo(120, 20);
    rest(299);
    EXPECT_EQ(b.hints, 0);
    rest(1);
    EXPECT_EQ(b.hints, 1);

    // Resting where no area is, then on an area: 3 s again.
    moveTo(400, 400);
    rest(300);
    moveTo(20, 20);
    rest(300);
    EXPECT_EQ(a.hints, 1);
    // The 300 ms already spent on the area count towards the wait: 300 + 2700 makes the full 3000.
    // Had the short delay still applied after the empty spot, the hint would have come at the
    // check before this one.
    rest(2700);
    EXPECT_EQ(a.hints, 2);
}

TEST_F(HelpTest, SuspendedDisabledOrOffHandlerShowsNoHint) {
    struct Case {
        uint32_t message;
        const char* why;
    } cases[] = {{kMsgAutoHelpSuspend, "suspended"},
                 {kMsgAutoHelpEnable, "disabled"},
                 {kMsgAutoHelpToggle, "toggled off"}};
    // Assigning a new manager builds it before the old one is destroyed, so without this reset the
    // fixture's manager and the first case's would exist side by side for a moment.
    manager.reset();
    for (const Case& c : cases) {
        manager = std::make_unique<RHelpManager>();
        CountingItem item(10, 10, 60, 60, 201);
        manager->Start();
        moveTo(20, 20);
        RMessage m(c.message, nullptr, 0);
        manager->ListenToMessage(m, 0);
        // Well past the 3000 ms first delay, so a hint that was merely late would still be
        // counted.
        rest(5000);
        EXPECT_EQ(item.hints, 0) << c.why;
        // Ends the manager while the item is still alive, since the item leaves scope only at the
        // closing brace below.
        manager.reset();
    }
}

TEST_F(HelpTest, AfterLayerSortTheHighestLayerWinsAndEqualLayersKeepTheLastRegistered) {
    CountingItem high(0, 0, 100, 100, 1), low(0, 0, 100, 100, 2), later(0, 0, 100, 100, 3);
    manager->Start();
    // Each SetLayer asks for a new sort through the host and does not reorder anything the test
    // can rely on yet; three calls give three kMsgHelpLayers. The order is checked only after the
    // message is delivered by hand.
    high.RAutoHelpItem::SetLayer(2);
    low.RAutoHelpItem::SetLayer(1);
    later.RAutoHelpItem::SetLayer(1);
    EXPECT_EQ(std::count(host.sent.begin(), host.sent.end(), kMsgHelpLayers), 3);
    RMessage sort(kMsgHelpLayers, nullptr, 0);
    manager->ListenToMessage(sort, 0);
    RAutoHelpHandler* handler = manager->GetAutoHelpHandler();
    // CountingItem has two bases, so its address is converted to the hint base, the type the
    // handler's list deals in.
    EXPECT_EQ(handler->FindAt(PackPoint(50, 50)), static_cast<RAutoHelpItem*>(&high));
    // Dropping the top item to layer 0 leaves low and later tied at 1. Later was built last and
    // wins the tie, which also shows that the second sort did not carry over the winner of the
    // first.
    high.RAutoHelpItem::SetLayer(0);
    manager->ListenToMessage(sort, 0);
    EXPECT_EQ(handler->FindAt(PackPoint(50, 50)), static_cast<RAutoHelpItem*>(&later));
}

TEST_F(HelpTest, MissingHintSwitchMeansHintsOnAndNotSpoken) {
    // Set to true beforehand so that the false found after Start proves the setting was written
    // and not just left at its default.
    HelpState().speaking = true;
    manager->Start();
    EXPECT_TRUE(manager->GetAutoHelpHandler()->HintsOn());
    EXPECT_FALSE(HelpState().speaking);
    EXPECT_TRUE(manager->GetAutoHelpHandler()->Timer().IsRunning());

    host.user["Provide Auto Help Hints"] = plat::Value::integer(1);
    host.user["Provide Auto Help Hints Speaking"] = plat::Value::integer(1);
    // The delay is stored as text and in seconds; "1.5" must arrive as the number 1.5. Nothing
    // changes until the reload message makes the handler read the user values again.
    host.user["Delay Before Auto Help Hints Speaking"] = plat::Value::string("1.5");
    RMessage reload(kMsgAutoHelpReload, nullptr, 0);
    manager->ListenToMessage(reload, 0);
    EXPECT_TRUE(HelpState().speaking);
    EXPECT_DOUBLE_EQ(HelpState().speakingDelay, 1.5);

    // An explicit 0 has to do more than hide hints: the handler's timer stops too, where the
    // missing value at the start of the test left it running.
    host.user["Provide Auto Help Hints"] = plat::Value::integer(0);
    manager->ListenToMessage(reload, 0);
    EXPECT_FALSE(manager->GetAutoHelpHandler()->HintsOn());
    EXPECT_FALSE(manager->GetAutoHelpHandler()->Timer().IsRunning());
}

// A voice that keeps what it was asked to say.
struct RecordingVoice : RAppleSpeechHandler {
    std::vector<std::string> said;
    RecordingVoice() : RAppleSpeechHandler(nullptr) {}
    int16_t GetVoiceCount() const override { return 1; }
    int16_t IsSpeaking() const override { return 0; }
    int32_t Speak(const char* text, int32_t length, int16_t, int16_t, int16_t, int16_t,
                  const char*) override {
        // Copies exactly length bytes, so the stored text does not depend on a terminator and
        // outlives the caller's buffer.
        said.emplace_back(text, size_t(length));
        return 0;
    }
};

TEST_F(HelpTest, HintIsSpokenAfterTheDelayOnlyWithSpeechAndNoRecording) {
    auto voice = std::make_unique<RecordingVoice>();
    RecordingVoice* heard = voice.get();
    // Ownership passes to the speech handler slot, and heard stays behind as a plain pointer to
    // look into it. It must not be used after DestroySpeechHandler at the end of the test.
    SetSpeechHandler(std::move(voice));
    struct Case {
        bool speech, recording;
        size_t spoken;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        heard->said.clear();
        host.speech = c.speech;
        host.recording = c.recording;
        RAutoHelpItem item;
        item.hintText = "Draw with the pencil";
        // The hint shows in its balloon; the speaking delay runs.
        HelpState().hintItem = &item;
        HelpState().hintBalloon = 1;
        item.SpeakingTimer().Start(1500, 0, nullptr, 0);
        rest(1499);
        EXPECT_TRUE(heard->said.empty());
        rest(1);
        EXPECT_EQ(heard->said.size(), c.spoken) << c.speech << c.recording;
        // The item dies at the end of this round, so the shared state must let go of its address
        // first; the next round would otherwise begin with a pointer to a dead item.
        HelpState().hintItem = nullptr;
        HelpState().hintBalloon = 0;
    }
    heard->said.clear();
    RAutoHelpItem gone;
    gone.hintText = "Rub out";
    gone.SpeakingTimer().Start(10, 0, nullptr, 0);
    rest(20);
    EXPECT_TRUE(heard->said.empty()) << "no balloon shows: nothing to read";
    DestroySpeechHandler();
}

// ---- help mode ----

TEST_F(HelpTest, HelpModeFollowsThePointerAndAClickEndsItAndIsTaken) {
    // Undo is switched on before help mode so that the test can watch it go off during help and
    // come back afterwards.
    UndoManager undo(nullptr, 0, 0, false);
    undo.SetEnabled(true);
    host.undo = &undo;
    CountingItem a(10, 10, 60, 60, 201), b(100, 10, 150, 60, 202);
    manager->Start();
    moveTo(20, 20);
    // Drops whatever starting and moving have sent, so that the comparison below sees help mode's
    // own messages. It compares whole vectors: an extra message or a changed order fails.
    host.sent.clear();
    manager->StartExtendedHelp();
    RExtendedHelpHandler* handler = manager->GetExtendedHelpHandler(false);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(manager->IsHelpModeOn());
    EXPECT_EQ(host.sent, (std::vector<uint32_t>{kMsgCoachOff, kMsgAutoHelpSuspend}));
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_TRUE(host.soundsOn);
    EXPECT_GT(GetInteractionRecord().cursorHold, 0);
    // The pointer was already resting on the first area, so its balloon comes with the start of
    // help mode, with no move and no delay.
    EXPECT_EQ(a.helps, 1);

    // A move to another area has two effects, checked separately: the old balloon is stopped once
    // and the new area's help is started once.
    moveTo(120, 20);
    EXPECT_EQ(a.helpStops, 1);
    EXPECT_EQ(b.helps, 1);
    moveTo(400, 400);
    EXPECT_EQ(b.helpStops, 1) << "no area: the balloon goes";
    host.sent.clear();

    host.sent.clear();
    // The pointer is over no area here, so the click is taken because help mode is on, not because
    // it hit something. Taking it keeps the click that ends help from also acting on what lies
    // beneath.
    EXPECT_EQ(handler->MouseDown(0, host.mouse, 0, 0), 1) << "the click is taken";
    EXPECT_FALSE(manager->IsHelpModeOn());
    EXPECT_TRUE(undo.IsEnabled());
    // Back to exactly zero: the hold taken at the start has been released once, neither kept nor
    // released twice.
    EXPECT_EQ(GetInteractionRecord().cursorHold, 0);
    EXPECT_EQ(host.sent, (std::vector<uint32_t>{kMsgCoachOn, kMsgAutoHelpResumeHints, kMsgHelpStopped}));
    EXPECT_EQ(handler->MouseDown(0, host.mouse, 0, 0), 0) << "off: passed on";
    EXPECT_EQ(handler->KeyDown(0), 0);
}

TEST_F(HelpTest, HelpModeKeepsUndoOffWhenItWasOffAndNoticesDuringItLeaveCoachAlone) {
    UndoManager undo(nullptr, 0, 0, false);
    // Undo is off going in and must still be off after the key press. Leaving help mode may
    // restore what it found but must not simply switch undo on.
    undo.SetEnabled(false);
    host.undo = &undo;
    CountingItem a(10, 10, 60, 60, 201);
    manager->Start();
    manager->StartExtendedHelp();
    RAutoHelpHandler* hints = manager->GetAutoHelpHandler();
    RMessage toggle(kMsgAutoHelpToggle, nullptr, 0);
    // Outside help mode this same message turns the hints off, as the no-hint test shows with a
    // rest of 5 s. Here it must have no effect.
    manager->ListenToMessage(toggle, 0);
    EXPECT_TRUE(hints->HintsOn()) << "help mode keeps notices from the hints";
    manager->GetExtendedHelpHandler(false)->KeyDown(0);
    EXPECT_FALSE(undo.IsEnabled());
}

// ---- settings and balloons ----

struct HelpBundle : ::testing::Test {
    fs::path bundle = fs::temp_directory_path() / ("daubery-help-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(bundle / "Contents" / "Resources");
        fs::create_directories(bundle / "Contents" / "MacOS");
        plat::setMainBundleForTesting(bundle.string());
        ResetHelpFonts();
    }
    void TearDown() override {
        ResetHelpFonts();
        plat::setMainBundleForTesting("");
        fs::remove_all(bundle);
    }
    void write(const std::string& name, const std::string& body) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the reset that follows. That reset is needed because a later write
        // replaces a file whose settings may already have been read.
        std::ofstream(bundle / "Contents" / "Resources" / name)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" << body
            << "</plist>\n";
        ResetHelpFonts();
    }
};

TEST_F(HelpBundle, HelpFontSettingsFallBackEntryByEntryAndAMissingPartGivesNoFont) {
    RHelpFontSettings s;
    EXPECT_FALSE(ReadHelpFontSettings("AutoHelp", &s)) << "no file";
    write("HelpTextSettings.plist",
          "<dict><key>AutoHelp</key><dict><key>HelpFontSize</key><integer>18</integer></dict>"
          "<key>ExtendedHelp</key><dict><key>HelpFontName</key>"
          "<string>ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh</string><key>HelpFontSize</key>"
          "<integer>12</integer><key>HelpFontStyle</key><integer>1</integer></dict></dict>");
    // The AutoHelp part gives a size and nothing else. The size comes from the file, while name
    // and style take their fallbacks, so one missing entry does not discard the others.
    ASSERT_TRUE(ReadHelpFontSettings("AutoHelp", &s));
    EXPECT_EQ(s.name, "Jester");
    EXPECT_EQ(s.size, 18);
    EXPECT_EQ(s.style, 0);
    ASSERT_TRUE(ReadHelpFontSettings("ExtendedHelp", &s));
    // The name in the file has 34 characters, the alphabet and then a to h. Cutting it to 31
    // leaves the alphabet and a to e.
    EXPECT_EQ(s.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde") << "31 characters at most";
    EXPECT_EQ(s.size, 12);
    EXPECT_EQ(s.style, 1);
    write("HelpTextSettings.plist", "<dict><key>AutoHelp</key><dict/></dict>");
    EXPECT_FALSE(ReadHelpFontSettings("ExtendedHelp", &s));
    // With no ExtendedHelp part there are no settings to build from, and the font getter reports
    // that as 0 instead of substituting the fallback name and size.
    EXPECT_EQ(GetExtendedHelpFont(), 0u);
    write("HelpTextSettings.plist", "<array/>");
    EXPECT_FALSE(ReadHelpFontSettings("AutoHelp", &s)) << "not a dictionary";
}

TEST(ShapeInfo, ShapeFrameByTheHelpTextsLength) {
    struct Case {
        size_t length;
        int16_t shape;
    } cases[] = {{1, 24},   {44, 24},  {45, 25},  {84, 25},  {85, 26},
                 {144, 26}, {145, 27}, {214, 27}, {215, 28}, {999, 28}};
    // The lengths come in pairs on either side of a limit: 44, 84, 144 and 214 are the last
    // lengths for shapes 24 to 27, and one character more moves to the next shape. Shape 28 has no
    // upper limit in the cases tried.
    for (const Case& c : cases) EXPECT_EQ(RShapeInfo::ShapeFrameForLength(c.length), c.shape) << c.length;
}

// Frames of fixed sizes: the bodies 200 x 100, corners 40 x 30, shapes
// 180 x 80.
struct FixedFrames : IShapeIndexSize {
    // Each branch sets both sizes through the comma operator, so width and height belong to the
    // same condition. Every frame number is answered, with 180 x 80 for anything outside 10 to 18.
    bool FrameExtent(int16_t frame, int16_t* w, int16_t* h) const override {
        if (frame >= 10 && frame <= 13) *w = 40, *h = 30;
        else if (frame >= 14 && frame <= 18) *w = 200, *h = 100;
        else *w = 180, *h = 80;
        return true;
    }
};

TEST(ShapeInfo, SideFitsTheLayoutAndIsKeptWhileTheBalloonStillFits) {
    // The chosen side is remembered across RShapeInfo objects, not inside one. It is forgotten
    // before the test, so the first balloon has a free choice, and again after it, so later tests
    // do too.
    RShapeInfo::ForgetSide();
    const FixedFrames frames;
    const dcRect layout{0, 0, 800, 600};
    const std::string text(44, 'a');
    const RShapeInfo first(frames, layout, text, {100, 100, 140, 140});
    EXPECT_EQ(first.sideFrame, 10);
    EXPECT_EQ(first.textFrame, 14);
    // The balloon's corner sits on the centre of the area: (100 + 140) / 2 is 120 both ways, and a
    // 200 x 100 body then ends at (320, 220). The shape is centred in that body: (200 - 180) / 2
    // and (100 - 80) / 2 both give 10.
    EXPECT_EQ(first.balloon, (dcRect{120, 120, 320, 220}));
    EXPECT_EQ(first.shapePosition.x, 10);
    EXPECT_EQ(first.shapePosition.y, 10);

    // Near the right edge: on the left; near the bottom too: above.
    const RShapeInfo right(frames, layout, text, {700, 100, 740, 140});
    EXPECT_EQ(right.sideFrame, 12);
    // From the centre at x 720 a body to the right would end at 920, beyond the layout's 800, so
    // it spans 520 to 720 instead. The side piece moves to the body's right edge: 200 - 40 gives
    // 160.
    EXPECT_EQ(right.balloon, (dcRect{520, 120, 720, 220}));
    EXPECT_EQ(right.sidePosition.x, 160);
    EXPECT_EQ(right.sidePosition.y, 0);
    // Back on the left of the screen the left side still fits: kept.
    const RShapeInfo kept(frames, layout, text, {300, 100, 340, 140});
    EXPECT_EQ(kept.sideFrame, 12);
    const RShapeInfo corner(frames, layout, text, {700, 540, 740, 580});
    EXPECT_EQ(corner.sideFrame, 13);
    // The centre is at y 560, and 560 + 100 would pass the layout's 600, so the balloon ends at
    // the centre and starts at 460. The side piece then sits at the body's lower edge: 100 - 30
    // gives 70.
    EXPECT_EQ(corner.balloon, (dcRect{520, 460, 720, 560}));
    EXPECT_EQ(corner.sidePosition.y, 70);
    RShapeInfo::ForgetSide();
}


// ---- the composed balloon ----

// A stage whose one range holds images 20000-20002, the composite's record
// given, in a bundle whose string tables hold help 201's text and sound.
struct ComposeTest : HelpTest {
    vdState stage;
    std::vector<uint8_t> record;
    fs::path bundle = fs::temp_directory_path() / ("daubery-compose-" + std::to_string(::getpid()));

    void SetUp() override {
        // The base runs first because it clears the shared help state and builds the manager. The
        // tests call Start themselves, so by then the bundle and stage prepared here are in place.
        HelpTest::SetUp();
        fs::create_directories(bundle / "Contents/Resources/en.lproj");
        fs::create_directories(bundle / "Contents/MacOS");
        std::ofstream(bundle / "Contents/Resources/en.lproj/Localizable.strings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>HelpStrings.201</key><string>The pencil draws thin lines.</string>"
               "<key>HelpSounds.201</key><string>7</string>"
               "<key>HelpStrings.202</key><string>The eraser rubs out.</string>"
               "<key>HintStrings.201</key><string>Draw with the pencil</string>"
               "</dict></plist>\n";
        std::ofstream(bundle / "Contents/Resources/CoachingTags.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Draw</key><array>"
               "<array><integer>1020</integer><integer>14</integer><integer>-1</integer></array>"
               "<array><integer>1024</integer><integer>15</integer><integer>3</integer></array>"
               "<array><integer>1024</integer><integer>16</integer><integer>4</integer></array>"
               "</array><key>Fill</key><array/><key>Mix</key><string>no</string>"
               "</dict></plist>\n";
        plat::setMainBundleForTesting(bundle.string());
        // The head, a frame record of three entries (top bits set in the
        // first), a sound record, the end.
        record.assign(26, 0);
        record.insert(record.end(), {16, 3, 0x50, 0x01, 0, 9, 0, 9, 0, 2, 0, 0, 0, 0, 0, 3, 0, 0,
                                     0, 0, 3, 6, 0, 0, 0, 1, 0, 0});
        stage.rangeTotal = 1;
        stage.rangeFirstId[0] = 20000;
        stage.rangeCount[0] = 3;
        // Index 1 belongs to image 20001, the first id plus one. The stage only borrows the bytes,
        // so record must not grow after this line; growing could move them and leave the stage
        // pointing at freed memory.
        stage.scripts[1] = record.data();
        stage.scriptSizes[1] = uint32_t(record.size());
        vdSetState(&stage);
        RShapeInfo::ForgetSide();
    }
    void TearDown() override {
        // The stage is a member of this fixture, so it is withdrawn here, before it is destroyed.
        vdSetState(nullptr);
        RShapeInfo::ForgetSide();
        plat::setMainBundleForTesting("");
        fs::remove_all(bundle);
        HelpTest::TearDown();
    }
    // Reads a big-endian word from the record and makes it signed, so that a stored 0xFFFF
    // compares as -1, the value of a balloon without sound.
    int16_t at(size_t offset) const { return int16_t(bmRead16(record.data() + offset)); }
    // Help started on the paint screen.
    FakeEasel easel;
    RCoach* startCoach() {
        host.easel = &easel;
        manager->Start();
        return manager->GetCoach();
    }
};

// Frames of the sizes FixedFrames gives, without an animation loaded.
struct FixedComposer : RScriptComposer {
    using RScriptComposer::RScriptComposer;
    bool FrameExtent(int16_t frame, int16_t* w, int16_t* h) const override {
        return FixedFrames().FrameExtent(frame, w, h);
    }
};

TEST_F(ComposeTest, ComposeFillsBoundsThreeFramesRaisedShapeAndTheHelpSound) {
    // Compose writes into the record of image 20001 in place, so the test reads its results
    // straight from the record. The three frame entries lie six bytes apart, at 28, 34 and 40,
    // each a frame number followed by x and y.
    FixedComposer composer(201, {100, 100, 140, 140}, 20001);
    ASSERT_TRUE(composer.Compose());
    EXPECT_EQ(composer.Text(), "The pencil draws thin lines.");
    EXPECT_EQ(vdScriptBounds(record.data()), (dcRect{120, 120, 320, 220}));
    EXPECT_EQ(record[16], 0);
    EXPECT_EQ(record[17], 120) << "big-endian";
    // Side 10 at (0, 0) with its top bits kept, body 14 at (0, 0), shape 24
    // centred at (10, 10) and 5 lower.
    EXPECT_EQ(uint16_t(at(28)), 0x500A);
    // These two words began as 9, so the zeros here were written by Compose and are not left over.
    EXPECT_EQ(at(30), 0);
    EXPECT_EQ(at(32), 0);
    EXPECT_EQ(at(34), 14);
    EXPECT_EQ(at(40), 24);
    EXPECT_EQ(at(42), 10);
    // Centring gives y 10 and the extra 5 makes 15, while x stays at the centred 10.
    EXPECT_EQ(at(44), 15);
    EXPECT_EQ(at(48), 7) << "the help sound";

    host.helpSounds = false;
    // The same record is composed again, so the -1 must overwrite the 7 of the first run. Skipping
    // the write when sounds are off would leave the old sound in place.
    FixedComposer silent(201, {100, 100, 140, 140}, 20001);
    ASSERT_TRUE(silent.Compose());
    EXPECT_EQ(at(48), -1);
    host.helpSounds = true;
    FixedComposer noSound(202, {100, 100, 140, 140}, 20001);
    ASSERT_TRUE(noSound.Compose());
    EXPECT_EQ(at(48), -1) << "no HelpSounds entry";
}

TEST_F(ComposeTest, ComposeFailsWithoutTextBelowTheFirstImageOrWithoutARecord) {
    EXPECT_FALSE(FixedComposer(999, {0, 0, 10, 10}, 20001).Compose()) << "no help text";
    // The stage's range starts at 20000, so 19999 has no index in it, while 20002 on the next line
    // lies inside the range but has no record at its index.
    EXPECT_FALSE(FixedComposer(201, {0, 0, 10, 10}, 19999).Compose());
    EXPECT_FALSE(FixedComposer(201, {0, 0, 10, 10}, 20002).Compose()) << "no record";
    // Removes the last two bytes. Shrinking a vector does not move its data, so the stage's
    // pointer stays good and only the size has to be updated.
    record.resize(record.size() - 2);
    stage.scriptSizes[1] = uint32_t(record.size());
    EXPECT_FALSE(FixedComposer(201, {0, 0, 10, 10}, 20001).Compose()) << "no end code";
}

TEST_F(ComposeTest, CoachTagsOfTheContextAndTheWaitsBetweenAndAfterItsHints) {
    RCoach* coach = startCoach();
    struct Case {
        RToolPanelKind panel;
        int16_t status, count;
    } cases[] = {{RToolPanelKind::Pencil, kCoachDone, 3},
                 {RToolPanelKind::Fill, kCoachNoHints, 0},
                 {RToolPanelKind::Mixer, kCoachNoHints, 0},
                 {RToolPanelKind::Text, kCoachNoHints, 0}};
    // Three ways to have no hints follow the good case: Fill holds an empty list, Mix holds a
    // string where a list belongs, and Text has no entry. The count must return to 0 each time, so
    // nothing of Draw's three hints may survive.
    for (const Case& c : cases) {
        easel.panel = c.panel;
        EXPECT_EQ(coach->LoadTags(), c.status) << int(c.panel);
        EXPECT_EQ(coach->HintCount(), c.count) << int(c.panel);
    }
    // The loop ended on a context without hints, so the Draw list has to be loaded again before
    // stepping through it.
    easel.panel = RToolPanelKind::Pencil;
    ASSERT_EQ(coach->LoadTags(), kCoachDone);
    // Each balloon's end leads to the next hint 3 ms later; after the last
    // one the coach waits 10 s and starts the list again.
    coach->BalloonEnded();
    EXPECT_EQ(RCoach::HintIndex(), 1);
    EXPECT_EQ(coach->Timer().Period(), RCoach::kBetweenHints);
    coach->BalloonEnded();
    EXPECT_EQ(RCoach::HintIndex(), 2);
    coach->BalloonEnded();
    EXPECT_EQ(RCoach::HintIndex(), 0);
    EXPECT_EQ(coach->Timer().Period(), 10000u);
    EXPECT_TRUE(coach->Timer().IsRunning());
}

TEST_F(ComposeTest, CoachSkipsTheHintsItsPanelAndModeRuleOut) {
    RCoach* coach = startCoach();
    struct Case {
        int index;
        RToolPanelKind panel;
        bool option;
        int16_t mode;
        int16_t status;
    } cases[] = {
        // Skipped: the eraser's second hint without its option, the second
        // in mode 888, the third in mode 840.
        {1, RToolPanelKind::Eraser, false, 0, kCoachSkip},
        {1, RToolPanelKind::Pencil, false, 888, kCoachSkip},
        {2, RToolPanelKind::Pencil, false, 840, kCoachSkip},
        // Skipped: the first hint has no sound to say it with.
        {0, RToolPanelKind::Pencil, false, 0, kCoachSkip},
        // Shown (placing fails here: no image on the stage to place by).
        {1, RToolPanelKind::Eraser, true, 0, kCoachPlacingFailed},
        {1, RToolPanelKind::Eraser, false, 839, kCoachPlacingFailed},
        {2, RToolPanelKind::Pencil, false, 888, kCoachPlacingFailed},
    };
    for (const Case& c : cases) {
        coach->Reset(false, false);
        // The tags are loaded as Pencil in every case, because the bundle lists hints under Draw
        // but none for the eraser. The panel under test is set only afterwards, so the same three
        // hints are judged under different panels.
        easel.panel = RToolPanelKind::Pencil;
        ASSERT_EQ(coach->LoadTags(), kCoachDone);
        easel.panel = c.panel;
        easel.eraserOption = c.option;
        host.modeId = c.mode;
        // The position in the list is moved only by ended balloons, so index 2 takes two of them.
        // The Reset at the top of the round must have put it back to 0, or the steps would add up
        // across cases.
        for (int i = 0; i < c.index; ++i) coach->BalloonEnded();
        EXPECT_EQ(coach->ShowNextHint(), c.status) << c.index << " mode " << c.mode;
    }
    easel.busy = true;
    // A busy easel is reported before the hint itself is considered, whichever hint the last case
    // left current.
    EXPECT_EQ(coach->ShowNextHint(), kCoachBusy);
}

TEST_F(ComposeTest, CoachBalloonRecordTakesTheRectangleFrameAndValue) {
    std::vector<uint8_t> coachRecord(26, 0);
    coachRecord.insert(coachRecord.end(), {16, 1, 0x20, 0x0E, 0, 0, 0, 0, 3, 6, 0, 0, 0, 1, 0, 0});
    stage.scripts[2] = coachRecord.data();
    stage.scriptSizes[2] = uint32_t(coachRecord.size());
    manager->Start();
    EXPECT_EQ(manager->GetCoach()->PlaceCoachBalloon({10, 20, 110, 80}, 17, 116), kCoachDone);
    EXPECT_EQ(vdScriptBounds(coachRecord.data()), (dcRect{10, 20, 110, 80}));
    // As in the help balloon, the upper bits survive: 0x200E with frame 17, 0x0011, becomes
    // 0x2011.
    EXPECT_EQ(bmRead16(coachRecord.data() + 28), 0x2011);
    EXPECT_EQ(bmRead16(coachRecord.data() + 36), 116);
}

// An area asking for its hint, whose balloon placing only counts.
struct PlacingItem : RAutoHelpItem {
    int placed = 0;
    // Returning false says that no balloon was placed, so StartAutoHelp fails in every case and
    // hintBalloon stays 0. The counter is what tells an attempt that reached placing from one
    // given up earlier for lack of text.
    bool PlaceBalloon(const dcRect&) override {
        ++placed;
        return false;
    }
};

TEST_F(ComposeTest, AnAreaWhoseHelpIdHasNoHintShowsNoBalloon) {
    manager->Start();
    struct Case {
        int16_t helpId;
        const char* ownText;
        int placed;
    } cases[] = {{201, "", 1}, {999, "", 0}, {999, "Its own words", 1}};
    // Help 201 has a HintStrings entry and reaches placing. 999 has none and reaches it only when
    // the item brings its own words.
    for (const Case& c : cases) {
        PlacingItem item;
        item.helpId = c.helpId;
        item.hintText = c.ownText;
        EXPECT_FALSE(manager->StartAutoHelp(item));
        EXPECT_EQ(item.placed, c.placed) << c.helpId << " '" << c.ownText << "'";
        EXPECT_EQ(HelpState().hintBalloon, 0);
    }
}

// ---- the coach ----

TEST_F(HelpTest, CoachWaitsFifteenSecondsByDefaultOrTheUsersDelayAndNotWhenOff) {
    manager->Start();
    RCoach* coach = manager->GetCoach();
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(coach->Delay(), 15000u);
    EXPECT_EQ(coach->Timer().Period(), 15000u);
    // The user's delay is text in seconds, so "4" becomes a period of 4000 ms. It takes effect at
    // the restart message; the timer already running kept its 15000.
    host.user["Delay Before Hints"] = plat::Value::string("4");
    RMessage restart(kMsgCoachRestart, nullptr, 0);
    manager->ListenToMessage(restart, 0);
    EXPECT_EQ(coach->Timer().Period(), 4000u);
    host.user["Provide Coaching Hints"] = plat::Value::integer(0);
    // The delay of 4 is still stored, so the stopped timer is owed to the switch alone.
    manager->ListenToMessage(restart, 0);
    EXPECT_FALSE(coach->Timer().IsRunning());
}

TEST_F(HelpTest, CoachContextFollowsTheScreenAndThePanel) {
    FakeEasel easel;
    struct Case {
        bool picker, advanced, onEasel;
        RToolPanelKind panel;
        int16_t panelId, modeId;
        const char* key;
    } cases[] = {
        {true, false, false, RToolPanelKind::None, 0, 0, "Picker"},
        {true, true, false, RToolPanelKind::None, 0, 0, "PickerAdv"},
        {false, false, true, RToolPanelKind::Pencil, 0, 0, "Draw"},
        {false, false, true, RToolPanelKind::RealMedia, 0, 0, "Paint"},
        {false, false, true, RToolPanelKind::Fill, 0, 0, "Fill"},
        {false, false, true, RToolPanelKind::Mixer, 0, 0, "Mix"},
        {false, false, true, RToolPanelKind::CutMove, 0, 0, "Grab"},
        {false, false, true, RToolPanelKind::Eraser, 0, 0, "Eraser"},
        {false, false, true, RToolPanelKind::Text, 0, 0, "Text"},
        {false, false, true, RToolPanelKind::Alphabet, 0, 0, "KidText"},
        {false, false, true, RToolPanelKind::Sound, 0, 818, "Sounds"},
        {false, false, true, RToolPanelKind::Sound, 0, 0, "SoundRec"},
        {false, false, true, RToolPanelKind::None, 787, 0, "Backgrounds"},
        {false, false, true, RToolPanelKind::None, 797, 0, "Stickers"},
        {false, false, true, RToolPanelKind::None, 807, 0, "Animations"},
        {false, false, true, RToolPanelKind::None, 867, 0, "Stamp"},
        {false, false, true, RToolPanelKind::None, 5, 0, ""},
        {false, false, false, RToolPanelKind::None, 787, 0, ""},
    };
    for (const Case& c : cases) {
        // Each row sets every input, so nothing carries over from the row before. In the last row
        // panel id 787 is set but there is no easel: the id that gave Backgrounds earlier now
        // gives no context. For Sound, mode 818 decides between the two keys.
        host.picker = c.picker;
        host.advanced = c.advanced;
        host.easel = c.onEasel ? &easel : nullptr;
        easel.panel = c.panel;
        host.panelId = c.panelId;
        host.modeId = c.modeId;
        EXPECT_EQ(RCoach::ContextKey(), c.key) << c.key;
    }
}

TEST_F(HelpTest, CoachSkipsOnceAndAPressInTheCanvasKeepsItQuietUntilRelease) {
    FakeEasel easel;
    easel.panel = RToolPanelKind::Pencil;
    host.easel = &easel;
    manager->Start();
    RCoach* coach = manager->GetCoach();
    // Without tags the coach waits again.
    coach->OnTimeout();
    EXPECT_FALSE(coach->IsShowing());
    EXPECT_EQ(coach->LoadTags(), kCoachNoHints);

    // A wait that tries a hint and finds none waits again, which resumes
    // the hints (5585); a skipped or blocked one does nothing.
    auto tried = [&] {
        host.sent.clear();
        coach->OnTimeout();
        return std::count(host.sent.begin(), host.sent.end(), kMsgAutoHelpResumeHints) > 0;
    };
    RMessage skip(kMsgCoachSkipOnce, nullptr, 0);
    manager->ListenToMessage(skip, 0);
    EXPECT_FALSE(tried()) << "skipped once";
    EXPECT_TRUE(tried()) << "the next wait tries the first hint";

    coach->MouseDown(0, PackPoint(200, 200), 0, 0);
    EXPECT_FALSE(tried()) << "pressed in the canvas";
    coach->MouseUp(0, PackPoint(200, 200));
    EXPECT_TRUE(tried());
    // No release follows this press, and the wait still tries a hint: the block depends on where
    // the button went down, not on whether it is held.
    coach->MouseDown(0, PackPoint(50, 50), 0, 0);
    EXPECT_TRUE(tried()) << "a press outside the canvas does not block";
}

TEST_F(HelpTest, CoachWaitsAgainWhileAToolIsInUseAndReportsBusyOnTheEasel) {
    FakeEasel easel;
    host.easel = &easel;
    manager->Start();
    RCoach* coach = manager->GetCoach();
    easel.toolInUse = true;
    // The fake host turns this true when sounds are enabled, so a false value after the wait is
    // the sign that no hint was started.
    host.soundsOn = false;
    coach->OnTimeout();
    EXPECT_FALSE(host.soundsOn) << "a new wait, no hint tried";
    EXPECT_TRUE(coach->Timer().IsRunning());
    // Called directly, ShowNextHint does not stop at the tool in use; it gets as far as the empty
    // list and reports that.
    EXPECT_EQ(coach->ShowNextHint(), kCoachNoMoreHints) << "no hints loaded";
}

TEST_F(HelpTest, CoachBalloonWithoutItsRecordFailsToPlace) {
    manager->Start();
    // This fixture puts no record on a stage, so placing has nothing to write into and must report
    // failure to its caller.
    EXPECT_EQ(manager->GetCoach()->PlaceCoachBalloon({0, 0, 10, 10}, 3, 1), kCoachPlacingFailed);
}

} // namespace
