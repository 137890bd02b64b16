// The easel's messages that depend on the kind of its current panel, with
// fake panels of each kind made through the table of panel makers: the
// sound panel's deferral while it records, its finished recording and
// button updates, the text panel's commands and the alphabet panel that
// small-kids mode swaps in (with the menus it changes), the stamp panel's
// colour spot, the cut-and-move panel's pending cut and the frames around
// printing, play and pause of the edited frame, the spray sub-panel at a
// clean-up, the animations library and the animation options, the colour
// picker kept shut while a selected animation plays; and beside them the
// texture button's picture and the bubble button's place in the stage.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RToolPanelMakers.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "paintzone/tests/frames/EditFrameFixture.h"

#include "documents/pages/RPageData.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/buttons/ButtonInfo.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/tests/FakeScreenParts.h"
#include "painting/effects/RBubbleCleaner.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace {

using namespace paintzonetest;

constexpr uint32_t kSWF = kFlashObjectType, kSWA = kFlashAnimationObjectType,
                   k3DA = k3DAnimationObjectType, kMOV = kMoviePageObjectType,
                   kBMP = fourCC("tBMP"), kWAV = fourCC("tWAV");
constexpr uint16_t kSounds = 225, kToons = 223, kBackgrounds = 224, kCutMove = 227, kText = 229,
                   kPencil = 232, kStamps = 236;

// The application as the panels' messages see it, with the menu calls of
// small-kids mode written down.
struct KindsZone : FakePaintZone {
    bool IsAutoHelpActive() override { return autoHelp; }
    void ShowRestrictedMenus() override { menuCalls.push_back("restricted"); }
    void ShowMenuSet(int16_t set) override { menuCalls.push_back("set " + std::to_string(set)); }
    void MoveHideItem() override { menuCalls.push_back("move hide"); }
    void SetApplicationItemsRestricted(bool on) override {
        menuCalls.push_back(on ? "items off" : "items on");
    }
    bool autoHelp = false;
    std::vector<std::string> menuCalls;
};

// What the fake panels and frame makers are asked, in order.
using CallLog = std::vector<std::string>;

// An object frame that is only there.
struct StillFrame : RObjectFrame {
    void SetRect(const dcRect&) override {}
    void MoveTo(int32_t) override {}
};

// A frame maker editing the frame at an index.
struct FakeFrameMaker : RFrameMaker {
    explicit FakeFrameMaker(CallLog& log, int32_t& editing) : log(log), editing(editing) {
        log.push_back("frames made");
    }
    ~FakeFrameMaker() override { log.push_back("frames gone"); }
    RObjectFrame* EditedFrame() override { return editing >= 0 ? &frame : nullptr; }
    int32_t EditedIndex() override { return editing; }
    void EndEdit() override {
        log.push_back("end edit " + std::to_string(editing));
        editing = -1;
    }
    void BeginEdit(int32_t index) override {
        log.push_back("begin edit " + std::to_string(index));
        editing = index;
    }
    CallLog& log;
    int32_t& editing;
    StillFrame frame;
};

// The easel as a panel sees it when it makes its frame maker.
struct FrameEasel : test::FakeEasel {
    explicit FrameEasel(test::ScreenLog& screen) : FakeEasel(screen) {}
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener*, RHotSpotList*) override {
        return std::make_unique<FakeFrameMaker>(*log, editing);
    }
    CallLog* log = nullptr;
    int32_t editing = -1;
};

// An edit frame that takes messages, as the movie and Flash frames do.
struct ListeningFrame : TestFrame, CListener {
    ListeningFrame(REditFrameHost* host, std::vector<uint32_t>& heard)
        : TestFrame(host), heard(heard) {}
    void ListenToMessage(RMessage& m, int) override { heard.push_back(m.messageId); }
    std::vector<uint32_t>& heard;
};

// Frame makers whose Flash objects get the listening frame (the other
// kinds their own frames).
struct ListeningMaker : REditFrameMaker {
    ListeningMaker(CListener* owner, RHotSpotList* list, REditFrameHost* host,
                   std::vector<uint32_t>& heard)
        : REditFrameMaker(owner, EFrameMakerOwner::kPanel, list, host), heard(heard) {}
    std::unique_ptr<REditFrame> NewEditFrame(RPageObject* object) override {
        if (object->GetResourceType() != kFlashObjectType) return nullptr;
        return std::make_unique<ListeningFrame>(Host(), heard);
    }
    std::vector<uint32_t>& heard;
};

// The easel as a panel sees it when it makes a real frame maker.
struct EditingEasel : FrameEasel {
    using FrameEasel::FrameEasel;
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener* owner, RHotSpotList*) override {
        return std::make_unique<ListeningMaker>(owner, &list, &host, heard);
    }
    FakeFrameHost host;
    RHotSpotList list{nullptr};
    std::vector<uint32_t> heard;
};

// A sub-panel that sprays.
struct SprayPanel : RPanel {
    explicit SprayPanel(CallLog& log) : RPanel(nullptr, fourCC("spry")), log(log) {}
    bool IsSpraySubPanel() const override { return true; }
    int16_t CurrentValue() const override { return 7; }
    void ListenToMessage(RMessage& m, int) override {
        log.push_back("spray " + std::to_string(m.messageId) + " " + std::to_string(m.value));
    }
    CallLog& log;
};

// A panel of a kind, writing down what the easel asks of it.
class KindPanel : public RPanel {
  public:
    KindPanel(CallLog& log, RToolPanelKind kind, bool library, IEaselView* frames)
        : RPanel(frames, fourCC("kind")), log_(log), kind_(kind), library_(library) {}
    ~KindPanel() override { log_.push_back("panel gone"); }
    RToolPanelKind Kind() const override { return kind_; }
    bool IsLibraryPanel() const override { return library_; }
    int16_t Open() override { return 0; }
    void ListenToMessage(RMessage& m, int) override {
        if (m.messageId == 6644)
            log_.push_back("6644 " + std::to_string(m.value) + " recheck " +
                           std::to_string(GetInteractionRecord().hoverRecheck));
        else if (m.messageId != REasel::kMsgLibraryOpen && m.messageId != REasel::kMsgLibrarySwitch)
            log_.push_back("heard " + std::to_string(m.messageId));
    }
    bool IsRecordingOrPending() override { return recording; }
    void DeferMessage(RMessage& m) override {
        log_.push_back("defer " + std::to_string(m.messageId) + (m.target ? " back" : ""));
        deferredTarget = m.target;
    }
    void FinishRecording() override { log_.push_back("finish recording"); }
    bool DeletePreviewSound() override { return std::exchange(preview, false); }
    void UpdateSoundButtons() override { log_.push_back("sound buttons"); }
    void CancelPendingCut(int16_t) override { log_.push_back("cancel cut"); }
    int16_t TextCommand(RMessage& m) override {
        log_.push_back("text " + std::to_string(m.messageId));
        return 0;
    }
    void UpdateButtonStates() override { log_.push_back("button states"); }
    RPanel* GetSubPanel() override { return sub.get(); }

    bool recording = false, preview = false;
    CListener* deferredTarget = nullptr;
    std::unique_ptr<RPanel> sub;

  private:
    CallLog& log_;
    RToolPanelKind kind_;
    bool library_;
};

// A page object whose movie plays, or not.
struct PlayingObject : RPageObject {
    PlayingObject(uint32_t type, bool playing) : RPageObject(type, 40), playing(playing) {}
    void ReleaseRuntime() override {}
    int32_t CreateRuntime(int16_t) override { return 0; }
    int16_t IsPlaying() override { return playing ? 1 : 0; }
    bool playing;
};

// The play, stop and bubble buttons with sprites of the paint screen's own
// images.
struct SpriteParts : test::FakeScreenParts {
    using FakeScreenParts::FakeScreenParts;
    RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                    int16_t id, uint32_t spriteFlags) override {
        RButtonArray buttons;
        if (id != REasel::kButtonRecord) return buttons;
        for (int16_t image : {REasel::kPlayButton, REasel::kStopButton, REasel::kBubbleButton}) {
            auto button = std::make_unique<RButton>();
            ButtonInfo info;
            info.images[0] = image;
            info.mIsHotSpot = kShapeNone;
            button->LoadFromCDATA(info, listener, list, spriteFlags);
            buttons.push_back(std::move(button));
        }
        if (count) *count = int16_t(buttons.size());
        return buttons;
    }
};

class EaselPanelKinds : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        kinds.canvasRect = kCanvas;
        kinds.offscreenPort = zone.offscreenPort;
        SetPaintZoneServices(&kinds);
        frames.log = &log;
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
    }
    void TearDown() override {
        kinds.module = nullptr;
        easel.reset();
        screens.reset();
        ClearToolPanelMakers();
        SetBubbleCleanerMaker(nullptr);
        wkDispatcher::DispatchPending();
        wkxResetLoopState();
        kinds.page.reset();
        PaintZoneTest::TearDown();
    }
    void open() {
        easel = std::make_unique<REasel>();
        easel->SetPictureOperations(&pictures);
        kinds.module = easel.get();
        auto fake = std::make_unique<FakeLibraries>();
        fake->present = {kSWF, kSWA, kBMP, kWAV};
        easel->UseLibraryManager(std::move(fake));
        ASSERT_EQ(easel->Open(), 0);
        pictures.calls.clear();
    }
    // Every later panel of the tool button is of the kind.
    void maker(uint16_t tool, RToolPanelKind kind, bool library = false) {
        SetToolPanelMaker(tool, [this, kind, library](const RToolPanelContext&) {
            auto panel = std::make_unique<KindPanel>(log, kind, library, panelEasel);
            latest = panel.get();
            ++made;
            return panel;
        });
    }
    // The tool button pressed: its panel is current.
    KindPanel& choose(uint16_t tool, RToolPanelKind kind, bool library = false) {
        maker(tool, kind, library);
        // The pencil is chosen at open: its button again would do nothing.
        if (easel->CurrentTool() == tool)
            easel->CreateToolPanel(tool);
        else
            tell(tool);
        EXPECT_EQ(easel->GetCurrentPanel(), latest) << tool;
        log.clear();
        return *latest;
    }
    void tell(uint32_t id, void* data = nullptr, int16_t value = 0, int button = 0) {
        RMessage message(id, data, value);
        easel->ListenToMessage(message, button);
    }
    RPageData& page() {
        if (!kinds.page) kinds.page = NewPage(pictureFolder("easel-panel-kinds"));
        return *kinds.page->GetPageData();
    }
    bool logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    KindsZone kinds;
    FakeDocuments documents;
    RecordingPictures pictures;
    ScriptedWarnings warnings;
    ScriptedAlerts alerts;
    test::ScreenLog easelLog;
    FrameEasel frames{easelLog};
    IEaselView* panelEasel = &frames;
    CallLog log;
    KindPanel* latest = nullptr;
    int made = 0;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

// ---- the sound panel ----

// While the sound panel records, the commands that would leave it go to
// its deferral as copies that come back to the easel, and nothing else
// happens: no tool switch, no question, no quit, no log-in, no slide show.
// A message that already has its return target is handed on as it is.
TEST_F(EaselPanelKinds, WhileTheSoundPanelRecordsItsDeferralTakesTheCommands) {
    open();
    KindPanel& sound = choose(kSounds, RToolPanelKind::Sound, true);
    sound.recording = true;
    page().SetModified(1);
    kinds.application.clear();
    const uint32_t commands[] = {kPencil, REasel::kMsgQuit, 5576, 270, 5567};
    for (uint32_t id : commands) {
        log.clear();
        tell(id);
        // (A quit closes the colour picker first, which enables the panel.)
        ASSERT_FALSE(log.empty()) << id;
        EXPECT_EQ(log.back(), "defer " + std::to_string(id) + " back") << id;
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& e) { return e.starts_with("defer"); }),
                  1)
            << id;
        EXPECT_EQ(sound.deferredTarget, easel.get()) << id;
    }
    EXPECT_EQ(easel->CurrentTool(), kSounds);
    EXPECT_EQ(easel->GetCurrentPanel(), &sound);
    EXPECT_TRUE(warnings.asked.empty());
    EXPECT_NE(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_TRUE(kinds.application.empty());
    EXPECT_TRUE(documents.posted.empty());

    log.clear();
    RMessage handedBack(kPencil, nullptr, 0);
    handedBack.target = &sound;
    easel->ListenToMessage(handedBack, 0);
    EXPECT_EQ(sound.deferredTarget, &sound);

    // The application's quit request: refused, the recording told once.
    log.clear();
    EXPECT_EQ(easel->RequestQuit(), 0);
    EXPECT_EQ(log, CallLog{"defer 0"});
    EXPECT_TRUE(easel->IsCoachingBusy());

    sound.recording = false;
    EXPECT_FALSE(easel->IsCoachingBusy());
    tell(kPencil);
    EXPECT_EQ(easel->CurrentTool(), kPencil);
}

// Not recording: the question finishes a recording before it asks; a
// preview sound goes whenever editing ends (and the application hears the
// interaction ended); the sound buttons follow the page and the page
// sound commands 112, 121 and 134.
TEST_F(EaselPanelKinds, TheSoundPanelFinishesItsRecordingAndFollowsThePage) {
    open();
    KindPanel& sound = choose(kSounds, RToolPanelKind::Sound, true);
    page().SetModified(1);
    warnings.answer = REasel::kAnswerCancel;
    tell(REasel::kMsgNewPicture);
    ASSERT_EQ(warnings.asked, std::vector<int16_t>{7546});
    EXPECT_TRUE(logged("finish recording"));

    kinds.application.clear();
    sound.preview = true;
    tell(238); // the texture picker: editing ends first
    tell(238);
    EXPECT_EQ(std::count(kinds.application.begin(), kinds.application.end(), 5582u), 1);

    struct Case {
        int16_t value;
        bool updates;
    };
    // Every file command ends with the canvas drawing the page again, whose
    // edit state updates the buttons once more.
    for (const Case c : {Case{112, true}, Case{121, true}, Case{134, true}, Case{113, false}}) {
        log.clear();
        tell(6613, nullptr, c.value);
        EXPECT_EQ(std::count(log.begin(), log.end(), "sound buttons"), c.updates ? 2 : 1)
            << c.value;
    }
    log.clear();
    tell(kMsgEaselEditState);
    EXPECT_TRUE(logged("sound buttons"));
}

// ---- the text and alphabet panels ----

// The text panel alone takes the text commands (5593) and hears that a
// clean-up starts (266).
TEST_F(EaselPanelKinds, OnlyTheTextPanelTakesTheTextCommandsAndTheCleanUpStart) {
    open();
    choose(kPencil, RToolPanelKind::Pencil);
    tell(5593);
    tell(REasel::kMsgBubbleStart);
    EXPECT_TRUE(log.empty()) << log.front();

    choose(kText, RToolPanelKind::Text);
    tell(5593);
    tell(REasel::kMsgBubbleStart);
    EXPECT_EQ(log, (CallLog{"text 5593", "heard 266"}));
}

// Small-kids mode turns a text panel into the alphabet panel and back: the
// old panel hears the change (18900) and goes, the new one updates its
// buttons. The menus follow: the "hide" item is moved (the application
// moves it once), the application items and the restricted menus go with
// the mode, and menu set 128 comes back.
TEST_F(EaselPanelKinds, SmallKidsModeSwapsTextAndAlphabetAndTheMenus) {
    open();
    SetToolPanelMaker(kText, [this](const RToolPanelContext& c) {
        auto panel = std::make_unique<KindPanel>(
            log, c.smallKids ? RToolPanelKind::Alphabet : RToolPanelKind::Text, false, &frames);
        latest = panel.get();
        ++made;
        return panel;
    });
    tell(kText);
    ASSERT_EQ(easel->CurrentToolPanelKind(), RToolPanelKind::Text);
    struct Case {
        int16_t mode;
        RToolPanelKind kind;
        std::vector<std::string> menus;
    };
    const Case cases[] = {
        {1, RToolPanelKind::Alphabet, {"move hide", "items off", "restricted"}},
        {0, RToolPanelKind::Text, {"move hide", "items on", "set 128"}},
    };
    for (const Case& c : cases) {
        kinds.smallKids = c.mode != 0;
        kinds.menuCalls.clear();
        const int before = made;
        log.clear();
        tell(263, nullptr, c.mode);
        EXPECT_EQ(easel->CurrentToolPanelKind(), c.kind) << c.mode;
        EXPECT_EQ(made, before + 1);
        EXPECT_EQ(easel->GetCurrentPanel(), latest);
        EXPECT_EQ(log, (CallLog{"heard 18900", "panel gone", "button states"})) << c.mode;
        EXPECT_EQ(kinds.menuCalls, c.menus) << c.mode;
    }
}

// Opening in small-kids mode shows the restricted menus.
TEST_F(EaselPanelKinds, OpeningInSmallKidsModeShowsTheRestrictedMenus) {
    kinds.smallKids = true;
    open();
    EXPECT_EQ(kinds.menuCalls, std::vector<std::string>{"restricted"});
}

// A mode change keeps a tool panel, whose buttons update; the colour spot
// made again over the swatch is active, except beside the stamp panel.
TEST_F(EaselPanelKinds, TheStampPanelKeepsTheColourSpotOffAcrossAModeChange) {
    BundleContent content;
    ASSERT_NE(content.archive, nullptr);
    ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
    open();
    for (auto [tool, kind, active] : {std::tuple{kPencil, RToolPanelKind::Pencil, true},
                                      std::tuple{kStamps, RToolPanelKind::Stamp, false}}) {
        KindPanel& panel = choose(tool, kind);
        tell(263, nullptr, 0);
        EXPECT_EQ(easel->GetCurrentPanel(), &panel);
        EXPECT_EQ(log, (CallLog{"heard 18900", "button states"}));
        ASSERT_NE(easel->ColorHotSpot(), nullptr);
        EXPECT_EQ(easel->ColorHotSpot()->IsActive(), active) << int(tool);
    }
    easel.reset();
    vdAnimUnload(REasel::kContentId);
}

// ---- the cut-and-move panel ----

// After opening and saving a picture the cut-and-move panel drops its
// pending cut shape; the other panels are not asked.
TEST_F(EaselPanelKinds, TheCutAndMovePanelDropsItsCutAfterOpeningAndSaving) {
    open();
    for (auto [tool, kind, drops] : {std::tuple{kCutMove, RToolPanelKind::CutMove, true},
                                     std::tuple{kPencil, RToolPanelKind::Pencil, false}}) {
        choose(tool, kind);
        for (uint32_t command : {6648u, 250u, 281u, 6604u, 282u, 6645u}) {
            log.clear();
            tell(command);
            EXPECT_EQ(logged("cancel cut"), drops) << command;
        }
    }
}

// Printing: a cut-and-move panel hands its selection back (6644, 1) with
// the hover re-check off, the frame under edit is ended, the frames close
// for the print and come back, the edit begins again on the same frame,
// and the pending cut is dropped. Another panel without frames is only
// given back by the colour picker.
TEST_F(EaselPanelKinds, PrintingClosesThePanelsFramesAndBringsThemBack) {
    open();
    KindPanel& cut = choose(kCutMove, RToolPanelKind::CutMove);
    cut.CreateFrameMaker();
    frames.editing = 2;
    log.clear();
    tell(242);
    // (17650: the colour picker closes and gives the panel back.)
    EXPECT_EQ(log, (CallLog{"6644 1 recheck 0", "end edit 2", "heard 17650", "frames gone",
                            "frames made", "begin edit 2", "cancel cut"}));
    EXPECT_EQ(GetInteractionRecord().hoverRecheck, 1);
    EXPECT_EQ(frames.editing, 2);

    choose(kPencil, RToolPanelKind::Pencil);
    tell(242);
    EXPECT_EQ(log, CallLog{"heard 17650"});
}

// 304 and 305 play and pause the edited frame (7012, 7013) when it takes
// messages; a frame that does not, or no edit, hears nothing.
TEST_F(EaselPanelKinds, PlayAndPauseGoToTheEditedFrame) {
    open();
    EditingEasel editing(easelLog);
    editing.log = &log;
    auto page = std::make_unique<RPageData>(fileSpec("/nonexistent/kinds.dbx", fileEncodingPOSIX),
                                            false, false);
    editing.host.pageData = page.get();
    editing.host.canvas = kCanvas;
    editing.host.PushUndoManager();
    panelEasel = &editing;
    KindPanel& cut = choose(kCutMove, RToolPanelKind::CutMove);
    cut.CreateFrameMaker();
    auto* maker = dynamic_cast<REditFrameMaker*>(cut.FrameMaker());
    ASSERT_NE(maker, nullptr);
    const auto place = [&](uint32_t kind, int16_t id) {
        RPageObject* object = new RBitMapPageObject(kind, id);
        object->SetBounds({120, 60, 180, 120});
        object->SetOwner(page.get());
        page->AppendObject(object);
        return object;
    };
    RPageObject* flash = place(kFlashObjectType, 11);
    RPageObject* picture = place(kMoveableBitmapObjectType, 12);

    tell(304);
    EXPECT_TRUE(editing.heard.empty());
    maker->AddFrame(flash, true);
    ASSERT_NE(maker->EditedFrame(), nullptr);
    tell(304);
    tell(305);
    EXPECT_EQ(editing.heard, (std::vector<uint32_t>{7012, 7013}));

    maker->AddFrame(picture, true);
    tell(304);
    EXPECT_EQ(editing.heard.size(), 2u);

    // The panel and its frames go before the page and the host.
    easel.reset();
    page.reset();
}

// ---- the spray sub-panel and the bubble clean-up ----

// A clean-up tells a spray sub-panel its current value ("scht").
TEST_F(EaselPanelKinds, ACleanUpTellsASpraySubPanelItsValue) {
    open();
    KindPanel& brushes = choose(233, RToolPanelKind::RealMedia);
    brushes.sub = std::make_unique<SprayPanel>(log);
    tell(REasel::kMsgBubbleStart);
    EXPECT_EQ(log, CallLog{"spray " + std::to_string(fourCC("scht")) + " 7"});
}

// ---- the library panels and the edit state ----

// With an animation on the page the animation options (214) follow the
// panel: the animations and stickers libraries and the cut-and-move panel
// enable them, the backgrounds library and the pencil do not.
TEST_F(EaselPanelKinds, TheAnimationOptionsFollowTheLibraryAndTheCutAndMovePanel) {
    open();
    const dcRect r{120, 60, 180, 120};
    RPageObject* animation = CreatePageObject(12, kSWF, &r, 0, nullptr, &page());
    ASSERT_NE(animation, nullptr);
    page().AppendObject(animation);
    struct Case {
        uint16_t tool;
        RToolPanelKind kind;
        bool library, enabled;
    };
    const Case cases[] = {
        {kToons, RToolPanelKind::Library, true, true},
        {222, RToolPanelKind::Library, true, true},
        {kBackgrounds, RToolPanelKind::Library, true, false},
        {kCutMove, RToolPanelKind::CutMove, false, true},
        {kPencil, RToolPanelKind::Pencil, false, false},
    };
    for (const Case& c : cases) {
        choose(c.tool, c.kind, c.library);
        kinds.menus.clear();
        tell(kMsgEaselEditState);
        ASSERT_TRUE(kinds.menus.count(kMenuAnimationOptions)) << c.tool;
        EXPECT_EQ(kinds.menus[kMenuAnimationOptions], c.enabled) << c.tool;
    }
}

// ---- the colour picker ----

// The colour picker stays shut while the selected Flash or 3-D animation
// plays; a stopped one, a playing movie or automatic help showing a hint
// decide as they should.
TEST_F(EaselPanelKinds, TheColourPickerStaysShutWhileTheSelectedAnimationPlays) {
    open();
    struct Case {
        uint32_t type;
        bool playing, autoHelp, opens;
    };
    const Case cases[] = {
        {kSWF, true, false, false}, {k3DA, true, false, false}, {kSWF, false, false, true},
        {kMOV, true, false, true},  {kBMP, false, true, false},
    };
    for (const Case& c : cases) {
        auto object = std::make_unique<PlayingObject>(c.type, c.playing);
        page().SetSelectedObject(object.get());
        kinds.autoHelp = c.autoHelp;
        easel->OpenColorPicker();
        EXPECT_EQ(easel->GetColorPicker()->IsOpen(), c.opens) << c.type << " " << c.playing;
        easel->CloseColorPicker();
        page().SetSelectedObject(nullptr);
    }
}

// ---- the texture button ----

// The texture button shows the picture of the texture its index selects:
// each of the 21 default textures is in the paint screen's content, and
// an index outside the list shows none.
TEST_F(EaselPanelKinds, TheTextureButtonShowsThePictureOfItsIndex) {
    BundleContent content;
    ASSERT_NE(content.archive, nullptr);
    open();
    ASSERT_EQ(easel->TextureList().size(), 21u);
    for (int16_t index = 0; index < 21; ++index) {
        tell(IEaselView::kTextureChosen, nullptr, index);
        const void* picture = easel->TexturePicture();
        ASSERT_NE(picture, nullptr) << index;
        EXPECT_EQ(bmReadHeader(picture).width, 40) << index;
    }
    for (int16_t outside : {int16_t(21), int16_t(-1)}) {
        tell(IEaselView::kTextureChosen, nullptr, outside);
        EXPECT_EQ(easel->TexturePicture(), nullptr) << outside;
    }
}

// ---- the bubble button's sprite ----

// The stage's order runs from object 10 at the back to object 1 at the
// front. 294 brings the bubble button's sprite to the front (before object
// 1), except in play mode or while automatic help shows a hint; play sends
// it to the back (after object 10).
TEST_F(EaselPanelKinds, TheBubbleSpriteComesToTheFrontOrGoesBackForPlay) {
    BundleContent content;
    ASSERT_NE(content.archive, nullptr);
    ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
    SpriteParts parts(screens->log);
    SetScreenParts(&parts);
    open();
    RButton* button = easel->ButtonByImage(REasel::kBubbleButton);
    vObject* bubble = button ? button->Sprite() : nullptr;
    ASSERT_NE(bubble, nullptr);
    const vObject* back = vdGetState()->firstObject;
    const vObject* front = vdGetState()->lastObject;
    ASSERT_EQ(back->id, 10);
    ASSERT_EQ(front->id, 1);

    tell(294, nullptr, 0);
    EXPECT_EQ(bubble->next, front);
    voMoveRelative(bubble, true, 10);
    kinds.autoHelp = true;
    tell(294, nullptr, 0);
    EXPECT_EQ(bubble->prev, back);
    kinds.autoHelp = false;

    voMoveRelative(bubble, false, 1);
    tell(REasel::kMsgPlay);
    ASSERT_TRUE(easel->IsPlayMode());
    EXPECT_EQ(bubble->prev, back);
    tell(294, nullptr, -1);
    EXPECT_EQ(bubble->prev, back);
    tell(REasel::kMsgStop);

    easel.reset();
    SetScreenParts(&screens->parts);
    vdAnimUnload(REasel::kContentId);
}

} // namespace
