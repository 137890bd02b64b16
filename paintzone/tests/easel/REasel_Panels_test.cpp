// The easel's tool panels, pickers and bubble clean-up on an opened easel:
// the panel made for each tool button id from a table of fake makers (its
// content type, library and help ids), a missing library, the switch
// codes, the stand-in tool panels' hand-over to the tool manager, the
// colour picker's refusals, the texture picker's replies and the bubble
// modes with and without a cleaner.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RToolPanelMakers.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "painting/tests/ToolTestSupport.h"
#include "audio/VoiceInputMonitor.h"
#include "platform/audio/headless_capture.h"
#include "painting/tools/ToolServices.h"
#include "framework/events/wkxEventLoop.h"
#include "vdriver/packedPoint.h"
#include "framework/global/NeighbourServices.h"
#include "interface/tests/FakeScreenParts.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "framework/events/wkDispatcher.h"
#include "painting/fill/RPatternFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"

#include "documents/library/RLibrary.h"
#include "documents/pages/RPage.h"
#include "documents/pictures/PictureFiles.h"
#include "platform/image/ImageFormat.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

using namespace paintzonetest;
using painttest::at;

// The application as the panels see it: help ids, modal state and menus.
struct PanelZone : FakePaintZone {
    void SetHelpScreenId(int16_t id) override { screen = id; }
    void SetHelpPanelIds(int16_t p, int16_t m) override {
        panel = p;
        mode = m;
    }
    bool IsAutoHelpActive() override { return autoHelp; }
    bool IsMainWindowModal() override { return modal; }
    bool IsSmallKidsMode() override { return smallKids; }
    void SetMenuCommandEnabled(uint32_t command, bool on) override { commands[command] = on; }
    int16_t screen = -5, panel = -5, mode = -5;
    bool autoHelp = false, modal = false, smallKids = false;
    std::map<uint32_t, bool> commands;
};

// What a fake panel was asked.
struct PanelRecord {
    uint16_t tool = 0;
    uint32_t type = 0;
    bool opened = false;
    std::vector<uint32_t> heard;
    std::vector<int16_t> values;
    std::string path;
    int argument = 0;
    std::vector<int16_t> enabled;
    bool gone = false;
};

class FakePanel : public RPanel {
  public:
    FakePanel(PanelRecord& r, RToolPanelKind kind, bool library, int16_t openAnswer = 0)
        : RPanel(nullptr, fourCC("fake")), record(r), kind_(kind), library_(library),
          openAnswer_(openAnswer) {}
    ~FakePanel() override { record.gone = true; }
    RToolPanelKind Kind() const override { return kind_; }
    bool IsLibraryPanel() const override { return library_; }
    void OpenWithContentType(uint32_t type) override { record.type = type; }
    int16_t Open() override {
        record.opened = true;
        return openAnswer_;
    }
    void SetEnabled(int16_t value) override { record.enabled.push_back(value); }
    void ListenToMessage(RMessage& m, int argument) override {
        record.heard.push_back(m.messageId);
        record.values.push_back(m.value);
        if (m.messageId == REasel::kMsgLibraryOpen) {
            record.path = static_cast<const char*>(m.data);
            record.argument = argument;
        }
    }
    PanelRecord& record;

  private:
    RToolPanelKind kind_;
    bool library_;
    int16_t openAnswer_;
};

// A cleaner that records how it was started.
struct FakeCleaner : RBubbleCleaner {
    FakeCleaner() : RBubbleCleaner(nullptr) {}
    bool IsBusy() const override { return busy; }
    int16_t SetEraseRect(const dcRect& r) override {
        started = r;
        return 0;
    }
    int16_t Begin(int32_t p) override {
        point = dcPoint{PackedX(p), PackedY(p)};
        return 1;
    }
    bool busy = false;
    std::optional<dcRect> started;
    std::optional<dcPoint> point;
};

struct Documents : RDocumentServices {
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return &undo; }
    UndoManager undo{nullptr, 201, 248, false};
};

struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back({text.cString(), kind});
        return 1;
    }
    std::vector<std::pair<std::string, int16_t>> shown;
};

class EaselPanels : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        panelZone.canvasRect = kCanvas;
        panelZone.offscreenPort = zone.offscreenPort;
        SetPaintZoneServices(&panelZone);
        previousDocuments = SetDocumentServices(&documents);
        previousAlerts = SetAlertService(&alerts);
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        panelZone.module = easel.get();
        auto fake = std::make_unique<FakeLibraries>();
        libraries = fake.get();
        easel->UseLibraryManager(std::move(fake));
        ASSERT_EQ(easel->Open(), 0);
    }
    void TearDown() override {
        panelZone.module = nullptr;
        easel.reset();
        screens.reset();
        ClearToolPanelMakers();
        SetBubbleCleanerMaker(nullptr);
        SetAlertService(previousAlerts);
        SetDocumentServices(previousDocuments);
        SetPaintZoneServices(&zone);
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }
    // Fake panels for the tool: library or not, of a kind.
    PanelRecord& fakeMaker(uint16_t tool, RToolPanelKind kind, bool library, int16_t open = 0) {
        PanelRecord& r = records[tool];
        SetToolPanelMaker(tool, [&r, kind, library, open](const RToolPanelContext& c) {
            r.tool = c.tool;
            return std::make_unique<FakePanel>(r, kind, library, open);
        });
        return r;
    }
    RToolMgr* manager() { return easel->GetToolManager(); }

    PanelZone panelZone;
    Documents documents;
    Alerts alerts;
    RDocumentServices* previousDocuments = nullptr;
    RAlertService* previousAlerts = nullptr;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
    FakeLibraries* libraries = nullptr;
    std::map<uint16_t, PanelRecord> records;
};

constexpr uint32_t kSWF = fourCC("tSWF"), kSWA = fourCC("tSWA"), kBMP = fourCC("tBMP"),
                   kWAV = fourCC("tWAV");

// Each library button makes its panel, gives it its content type (the
// sound panel opens itself instead), opens the found library in it with
// the entry value and the type, and sets the help ids of the table; 235
// and the ids without a panel of their own are the backgrounds panel and
// leave the panel and mode ids as they were.
TEST_F(EaselPanels, EachLibraryButtonMakesItsPanelWithItsContentTypeAndHelp) {
    struct Case {
        uint16_t tool;
        uint32_t type;
        int16_t panel, mode;
    };
    const Case cases[] = {
        {222, kSWF, 797, 798}, {223, kSWA, 807, 808}, {224, kBMP, 787, 788},
        {225, kWAV, 817, 818}, {235, kBMP, -5, -5},   {226, kBMP, -5, -5},
        {231, kBMP, -5, -5},   {999, kBMP, -5, -5},
    };
    libraries->present = {kSWF, kSWA, kBMP, kWAV};
    for (const Case& c : cases) {
        easel->DeletePanelsAndPickers(); // the last case's panel, before its record goes
        records.clear();
        ClearToolPanelMakers();
        const bool sound = c.tool == 225;
        const bool own = c.tool >= 222 && c.tool <= 225;
        PanelRecord& r = fakeMaker(own ? c.tool : kAnyToolButton,
                                   sound ? RToolPanelKind::Sound : RToolPanelKind::Library, true);
        panelZone.screen = panelZone.panel = panelZone.mode = -5;
        easel->CreateToolPanel(c.tool);
        ASSERT_NE(easel->GetCurrentPanel(), nullptr) << c.tool;
        EXPECT_EQ(r.tool, c.tool);
        EXPECT_EQ(r.opened, sound) << c.tool;
        EXPECT_EQ(r.type, sound ? 0u : c.type) << c.tool;
        ASSERT_EQ(r.heard, std::vector<uint32_t>{REasel::kMsgLibraryOpen}) << c.tool;
        EXPECT_EQ(r.path, "/libs/" + std::to_string(c.type) + ".dlb");
        EXPECT_EQ(r.values[0], kLibInstalled);
        EXPECT_EQ(uint32_t(r.argument), c.type);
        EXPECT_EQ(panelZone.screen, REasel::kHelpScreen) << c.tool;
        EXPECT_EQ(panelZone.panel, c.panel) << c.tool;
        EXPECT_EQ(panelZone.mode, c.mode) << c.tool;
    }
    EXPECT_EQ(LibraryPanelValue(0), 40);
    EXPECT_EQ(LibraryPanelValue(1), 39);
}

// A sound panel whose own open fails is not kept.
TEST_F(EaselPanels, ASoundPanelThatDoesNotOpenIsNotKept) {
    libraries->present = {kWAV};
    PanelRecord& r = fakeMaker(225, RToolPanelKind::Sound, true, 1);
    easel->CreateToolPanel(225);
    EXPECT_TRUE(r.gone);
    EXPECT_EQ(easel->GetCurrentPanel(), nullptr);
}

// With its library file missing the panel is not made: the child is told
// with the missing-piece text and OK only, and the easel goes on with its
// picture (no panel, the canvas still there, the next tool works).
TEST_F(EaselPanels, AMissingLibraryShowsTheAlertWithOKAndMakesNoPanel) {
    PanelRecord& r = fakeMaker(222, RToolPanelKind::Library, true);
    easel->CreateToolPanel(222);
    EXPECT_EQ(easel->GetCurrentPanel(), nullptr);
    EXPECT_EQ(r.tool, 0); // never made
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_NE(alerts.shown[0].first.find("missing"), std::string::npos) << alerts.shown[0].first;
    EXPECT_EQ(alerts.shown[0].second, 4);
    ASSERT_NE(easel->GetCanvas(), nullptr);
    easel->CreateToolPanel(232);
    EXPECT_NE(dynamic_cast<RCircle*>(manager()->CurrentTool()), nullptr);
    EXPECT_EQ(alerts.shown.size(), 1u);
}

// Tool panels: made with the easel, given the canvas rectangle, the tool
// manager and the canvas as listeners, opened, and the canvas's listener;
// the text panel outside small-kids mode is opened first and the canvas
// does not listen to it; in small-kids mode 229 is the alphabet panel.
TEST_F(EaselPanels, ToolPanelsAreWiredToTheToolManagerAndTheCanvas) {
    struct Case {
        uint16_t tool;
        bool smallKids;
        RToolPanelKind kind;
        int16_t panel, mode;
        bool canvasListens;
    };
    const Case cases[] = {
        {227, false, RToolPanelKind::CutMove, 887, 888, true},
        {229, true, RToolPanelKind::Alphabet, 0, 0, true},
        {229, false, RToolPanelKind::Text, 877, 0, false},
        {230, false, RToolPanelKind::Wacky, -5, -5, true},
        {233, false, RToolPanelKind::RealMedia, 837, 838, true},
        {236, false, RToolPanelKind::Stamp, 867, 868, true},
        {237, false, RToolPanelKind::Mixer, 857, 858, true},
    };
    for (const Case& c : cases) {
        PanelRecord& r = fakeMaker(c.tool, c.kind, false);
        panelZone.smallKids = c.smallKids;
        panelZone.screen = panelZone.panel = panelZone.mode = -5;
        easel->CreateToolPanel(c.tool);
        RPanel* panel = easel->GetCurrentPanel();
        ASSERT_NE(panel, nullptr) << c.tool;
        EXPECT_TRUE(r.opened);
        EXPECT_GE(panel->IndexOfListener(manager()), 0) << c.tool;
        EXPECT_GE(panel->IndexOfListener(easel->GetCanvas()), 0) << c.tool;
        EXPECT_EQ(easel->GetCanvas()->IndexOfListener(panel) >= 0, c.canvasListens) << c.tool;
        EXPECT_EQ(panel->CanvasRect(), c.canvasListens ? kCanvas : dcRect{}) << c.tool;
        EXPECT_EQ(panelZone.screen, c.tool == 230 ? -5 : REasel::kHelpScreen) << c.tool;
        EXPECT_EQ(panelZone.panel, c.panel) << c.tool;
        EXPECT_EQ(panelZone.mode, c.mode) << c.tool;
    }
}

// 2341 tells a library panel the switch begins and remembers the tool;
// 2342 makes the remembered tool's panel again; 2343 only refreshes. A
// library panel hears that the switch ended.
TEST_F(EaselPanels, TheSwitchCodesSelectRecreateAndRefresh) {
    libraries->present = {kBMP};
    PanelRecord& backgrounds = fakeMaker(224, RToolPanelKind::Library, true);
    easel->SwitchToolPanel(224, REasel::kSelectToolPanel);
    EXPECT_EQ(REasel::RememberedTool(), 224);
    EXPECT_EQ(backgrounds.heard, (std::vector<uint32_t>{5568, 5571}));
    EXPECT_EQ(backgrounds.values.back(), 1);

    RPanel* first = easel->GetCurrentPanel();
    easel->SwitchToolPanel(232, REasel::kRefreshToolPanel);
    EXPECT_EQ(easel->GetCurrentPanel(), first);
    EXPECT_EQ(backgrounds.heard.size(), 3u);
    EXPECT_EQ(REasel::RememberedTool(), 224);

    easel->SwitchToolPanel(232, REasel::kRecreateToolPanel);
    EXPECT_TRUE(backgrounds.gone);
    EXPECT_EQ(backgrounds.heard, (std::vector<uint32_t>{5568, 5571, 5571, 5568, 5571}));
    backgrounds.gone = false;
    backgrounds.heard.clear();

    easel->SwitchToolPanel(232, REasel::kSelectToolPanel);
    EXPECT_EQ(backgrounds.heard, std::vector<uint32_t>{5571});
    EXPECT_EQ(backgrounds.values.back(), 0);
    EXPECT_TRUE(backgrounds.gone);
    EXPECT_EQ(REasel::RememberedTool(), 232);
    EXPECT_NE(dynamic_cast<RCircle*>(manager()->CurrentTool()), nullptr);
}

// The colour picker, made without its images, has no hot spot and
// draws no swatch; it opens only with a page, outside play mode, with no
// stroke under way and no automatic help, and the current panel then
// hears it.
TEST_F(EaselPanels, TheColourPickerOpensOnlyWhenNothingElseIsGoingOn) {
    easel->CreateColorPicker();
    RColorPicker* picker = easel->GetColorPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(easel->ColorHotSpot(), nullptr);
    EXPECT_GE(picker->IndexOfListener(easel.get()), 0);

    easel->OpenColorPicker(); // no page
    EXPECT_FALSE(picker->IsOpen());

    zone.page.reset();
    panelZone.page = NewPage(fileSpec(::testing::TempDir().c_str(), fileEncodingPOSIX));
    ASSERT_NE(panelZone.page, nullptr);
    panelZone.autoHelp = true;
    easel->OpenColorPicker();
    EXPECT_FALSE(picker->IsOpen());
    panelZone.autoHelp = false;

    RMessage play(REasel::kMsgPlay, nullptr, 0);
    easel->ListenToMessage(play, 0);
    ASSERT_TRUE(easel->IsPlayMode());
    easel->OpenColorPicker();
    EXPECT_FALSE(picker->IsOpen());
    RMessage stop(REasel::kMsgStop, nullptr, 0);
    easel->ListenToMessage(stop, 0);
    ASSERT_FALSE(easel->IsPlayMode());

    manager()->MouseDown(0, at(200, 200), 0, 0);
    ASSERT_TRUE(manager()->IsDrawing());
    easel->OpenColorPicker();
    EXPECT_FALSE(picker->IsOpen());
    manager()->MouseUp(0, at(200, 200));

    easel->OpenColorPicker();
    EXPECT_TRUE(picker->IsOpen());
    EXPECT_GE(picker->IndexOfListener(easel->GetCurrentPanel()), 0);
    easel->DetachPanelFromColorPicker();
    EXPECT_LT(picker->IndexOfListener(easel->GetCurrentPanel()), 0);
    easel->CloseColorPicker();
    EXPECT_FALSE(picker->IsOpen());

    // A chosen colour tints the cursors.
    easel->ColorChosen(dcColorFromRGB(0, 0, 255));
    EXPECT_EQ(easel->CursorColor(), dcColorFromRGB(0, 0, 255));
    panelZone.page.reset();
}

// With the paint screen's own pictures on the stage, the colour hot spot
// lies over the swatch's place and sends its click (295) and its hover
// (293) to the easel, with the swatch's cursors; made again while the
// enabled flag is clear it is made inactive. The small-kids picker's spot
// is the small palette's image, here missing: then there is no spot.
TEST_F(EaselPanels, TheColourHotSpotLiesOverTheSwatchAndTellsTheEasel) {
    BundleContent content;
    ASSERT_NE(content.archive, nullptr);
    ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
    dcRect swatch[1] = {};
    ASSERT_EQ(vdGetImageRects(REasel::kSwatchImage, swatch, 1), 1);

    easel->CreateColorPicker();
    RHotSpotItem* spot = easel->ColorHotSpot();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->Rect(), swatch[0]);
    EXPECT_EQ(spot->GetTarget(), easel.get());
    EXPECT_EQ(spot->Message(), int32_t(REasel::kMsgOpenColorPicker));
    EXPECT_EQ(spot->HoverMessage(), int16_t(REasel::kMsgHoverColorPicker));
    EXPECT_EQ(spot->HoverCursor(), 20);
    EXPECT_EQ(spot->PressedCursor(), 20);
    EXPECT_TRUE(spot->IsActive());

    easel->SetColorHotSpotEnabled(false);
    easel->CreateColorPicker();
    ASSERT_NE(easel->ColorHotSpot(), nullptr);
    EXPECT_FALSE(easel->ColorHotSpot()->IsActive());

    panelZone.smallKids = true;
    easel->CreateColorPicker();
    EXPECT_EQ(easel->ColorHotSpot(), nullptr);
    easel.reset();
    vdAnimUnload(REasel::kContentId);
}

// In small-kids mode the colour spot lies over the small picker's pots
// (image 1502) with the cursors 200 and none, and the swatch over its
// strip (1501); back in normal mode both return to the swatch's place.
TEST_F(EaselPanels, InSmallKidsModeTheSpotAndTheSwatchTakeTheSmallPickersPlaces) {
    BundleContent content;
    BundleContent small("SmallPicker.qvk");
    ASSERT_NE(content.archive, nullptr);
    ASSERT_NE(small.archive, nullptr);
    ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
    panelZone.smallKids = true;
    easel->CreateColorPicker();
    dcRect strip[1] = {}, pots[1] = {}, swatch[1] = {};
    ASSERT_EQ(vdGetImageRects(REasel::kSmallSwatchImage, strip, 1), 1);
    ASSERT_EQ(vdGetImageRects(REasel::kSmallColourSpotImage, pots, 1), 1);
    ASSERT_NE(strip[0], pots[0]);
    RHotSpotItem* spot = easel->ColorHotSpot();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->Rect(), pots[0]);
    EXPECT_EQ(spot->HoverCursor(), 200);
    EXPECT_EQ(spot->PressedCursor(), -1);
    EXPECT_EQ(easel->SwatchRect(), strip[0]);

    panelZone.smallKids = false;
    easel->CreateColorPicker();
    ASSERT_EQ(vdGetImageRects(REasel::kSwatchImage, swatch, 1), 1);
    ASSERT_NE(easel->ColorHotSpot(), nullptr);
    EXPECT_EQ(easel->ColorHotSpot()->Rect(), swatch[0]);
    EXPECT_EQ(easel->SwatchRect(), swatch[0]);
    easel.reset();
    vdAnimUnload(REasel::kContentId);
}

// In small-kids mode the picker is the small one.
TEST_F(EaselPanels, SmallKidsModeMakesTheSmallPicker) {
    panelZone.smallKids = true;
    easel->CreateColorPicker();
    EXPECT_NE(dynamic_cast<RSmallColorPicker*>(easel->GetColorPicker()), nullptr);
    panelZone.smallKids = false;
    easel->CreateColorPicker();
    EXPECT_EQ(dynamic_cast<RSmallColorPicker*>(easel->GetColorPicker()), nullptr);
}

// 3456 and 3457: the value becomes the texture index; with data the
// picker closes and the panel hears 1469; without, it stays open.
TEST_F(EaselPanels, TheTexturePickerRepliesSetTheIndexAndCloseIt) {
    PanelRecord& r = fakeMaker(232, RToolPanelKind::Pencil, false);
    easel->CreateToolPanel(232);
    for (uint32_t reply : {IEaselView::kTextureChosen, IEaselView::kTexturePickerClose}) {
        r.heard.clear();
        easel->OpenTexturePicker();
        ASSERT_NE(easel->GetTexturePicker(), nullptr);
        RMessage stay(reply, nullptr, 5);
        easel->ListenToMessage(stay, 0);
        EXPECT_EQ(easel->TextureIndex(), 5);
        EXPECT_NE(easel->GetTexturePicker(), nullptr);
        RMessage close(reply, reinterpret_cast<void*>(1), 3);
        easel->ListenToMessage(close, 0);
        EXPECT_EQ(easel->TextureIndex(), 3);
        EXPECT_EQ(easel->GetTexturePicker(), nullptr);
        EXPECT_EQ(r.heard, std::vector<uint32_t>{REasel::kMsgPanelTexture}) << reply;
    }
}

// 8201 from the bubble button: pressed, bubble mode 2 with undo off and
// a current eraser panel disabled; released, mode 0 with undo on and the
// eraser enabled again.
TEST_F(EaselPanels, TheBubbleButtonSetsTheBubbleModeAndUndo) {
    PanelRecord& eraser = fakeMaker(228, RToolPanelKind::Eraser, false);
    easel->CreateToolPanel(228);
    easel->BubbleButtonChanged(1);
    EXPECT_EQ(easel->BubbleMode(), REasel::kBubbleModeOn);
    EXPECT_FALSE(documents.undo.IsEnabled());
    easel->BubbleButtonChanged(0);
    EXPECT_TRUE(easel->IsBubbleModeOff());
    EXPECT_TRUE(documents.undo.IsEnabled());
    EXPECT_EQ(eraser.enabled, (std::vector<int16_t>{0, 1}));
}

// The clean-up: without a cleaner (as now), or out of bubble mode, it
// ends at once; with one in bubble mode it starts over the canvas from
// the middle of its bottom; a modal window keeps it from starting. Its
// end enables Paste again and leaves undo as it was.
TEST_F(EaselPanels, TheBubbleCleanUpStartsOrEndsAtOnce) {
    easel->StartBubbleCleanup();
    EXPECT_FALSE(easel->IsBubbleActive());
    EXPECT_TRUE(easel->IsBubbleModeOff());
    EXPECT_TRUE(panelZone.commands.at(REasel::kPasteCommand));

    FakeCleaner* made = nullptr;
    SetBubbleCleanerMaker([&made](CListener&) {
        auto cleaner = std::make_unique<FakeCleaner>();
        made = cleaner.get();
        return cleaner;
    });
    easel->StartBubbleCleanup(); // bubble mode 0: ended at once
    EXPECT_FALSE(easel->IsBubbleActive());

    easel->BubbleButtonChanged(1);
    panelZone.modal = true;
    easel->StartBubbleCleanup();
    EXPECT_FALSE(easel->IsBubbleActive());
    panelZone.modal = false;

    made = nullptr;
    easel->StartBubbleCleanup();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(easel->IsBubbleActive());
    EXPECT_FALSE(panelZone.commands.at(REasel::kPasteCommand));
    ASSERT_TRUE(made->started && made->point);
    EXPECT_EQ(*made->started, kCanvas);
    EXPECT_EQ(made->point->x, 300);
    EXPECT_EQ(made->point->y, int16_t(400 - GetCanvasDisplayScale() * 50));
    made->busy = true;
    EXPECT_TRUE(easel->IsBubbleCleanerBusy());
    made->busy = false;

    easel->EndBubbleCleanup();
    EXPECT_FALSE(easel->IsBubbleActive());
    EXPECT_FALSE(easel->IsBubbleCleanerBusy());
    EXPECT_TRUE(panelZone.commands.at(REasel::kPasteCommand));
    EXPECT_TRUE(easel->IsBubbleModeOff());
    EXPECT_FALSE(documents.undo.IsEnabled()); // left as the button set it
}

// The child's background library of the test, made empty when missing.
std::filesystem::path gBackgrounds;
fileSpec TestBackgrounds() {
    const fileSpec path(gBackgrounds.c_str(), fileEncodingPOSIX);
    if (!std::filesystem::exists(gBackgrounds)) RLibrary(path, kBMP, false, true).CreateFile();
    return path;
}

// A background kept in the child's library while the backgrounds panel
// shows opens the library in the panel again, for the picture types the
// panel shows; under another tool the panel is not told.
TEST_F(EaselPanels, ABackgroundKeptInTheLibraryRefreshesTheBackgroundsPanel) {
    const std::filesystem::path folder = pictureFolder("panel-backgrounds").path();
    gBackgrounds = folder / "Backgrounds.dlb";
    const auto previous = RCanvas::SetBackgroundLibrarySource(TestBackgrounds);
    panelZone.page =
        std::make_unique<RPage>(fileSpec((folder / "page.dbx").c_str(), fileEncodingPOSIX), nullptr,
                                0, SlideSettings{}, true, 0);
    auto surface = plat::Surface::create(40, 30, 32);
    std::vector<uint8_t> png;
    ASSERT_EQ(plat::encodeImage(*surface, plat::ImageKind::Png, 0, &png), plat::kStatusOK);
    const auto picture = [&](const char* name) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return fileSpec((folder / name).c_str(), fileEncodingPOSIX);
    };
    libraries->present = {kBMP, kSWF};
    PanelRecord& backgrounds = fakeMaker(224, RToolPanelKind::Library, true);
    PanelRecord& stickers = fakeMaker(222, RToolPanelKind::Library, true);
    const struct {
        uint16_t tool;
        const char* file;
        bool told;
    } cases[] = {{224, "sun.png", true},
                 {224, "sun.PNG", true},
                 {224, "sun.jpeg", true},
                 {224, "sun.dat", false},
                 {222, "sun.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RMessage select(c.tool, nullptr, 0);
        easel->ListenToMessage(select, 0);
        ASSERT_EQ(easel->CurrentTool(), c.tool);
        PanelRecord& shown = c.tool == 224 ? backgrounds : stickers;
        shown.heard.clear();
        shown.path.clear();
        ASSERT_EQ(easel->GetCanvas()->ImportBackground(picture(c.file), 1, kPictureFit), 0);
        EXPECT_EQ(shown.heard.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(shown.heard[0], REasel::kMsgLibraryOpen);
            EXPECT_EQ(shown.path, gBackgrounds.string());
            EXPECT_EQ(shown.argument, int(kBMP));
        }
    }
    RCanvas::SetBackgroundLibrarySource(previous);
    panelZone.page.reset();
}

} // namespace
