// The tool panels' factory and page digits, and the brushes and wacky
// panels on an opened easel with the bundle's own icons: what a child's
// choice of mode, kind, item and size builds and hands the tool manager.

#include "panels/RRealMediaToolPanel.h"
#include "panels/RScrollSubPanels.h"
#include "panels/RToolPanel.h"
#include "panels/ToolPanels.h"

#include "audio/VoiceInputMonitor.h"
#include "documents/DocumentServices.h"
#include "framework/global/NeighbourServices.h"
#include "platform/audio/headless_capture.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "interface/tests/FakeScreenParts.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/ToolServices.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "vdriver/vdCore.h"
#include "vdriver/vObject.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "interface/buttons/RButton.h"
#include "painting/stamps/RCyclic.h"

#include <set>
#include <typeinfo>

namespace {

using namespace paintzonetest;

TEST(MakeToolOfId, BuildsTheToolsOfItsTableAndNothingElse) {
    std::set<int> none;
    for (int id = 103; id <= 114; ++id)
        none.insert(id);
    for (int id = 120; id <= 140; ++id)
        if (id != 122) none.insert(id);
    none.insert(-1);
    for (int id = -1; id <= 140; ++id) {
        std::unique_ptr<RTool> tool = MakeToolOfId(int16_t(id));
        EXPECT_EQ(tool == nullptr, none.count(id) == 1) << id;
        // The eraser tool answers the round pencil's id, whose circle it
        // rubs with.
        if (tool && id != 115) {
            EXPECT_EQ(tool->ToolId(), uint32_t(id)) << id;
        }
    }
    EXPECT_EQ(MakeToolOfId(-32768), nullptr);
    // The two looping lines are one class with two ids.
    std::unique_ptr<RTool> a = MakeToolOfId(30), b = MakeToolOfId(31);
    const RTool &first = *a, &second = *b;
    EXPECT_EQ(typeid(first), typeid(second));
    // Two named unlike their class: the mosaic builds the kaleidoscope, the
    // colour cycle the hue shift.
    EXPECT_STREQ(RTool::ToolName(86), "Mosaic");
    EXPECT_STREQ(RTool::ToolName(71), "ColorCycle");
}

TEST(PageNumberDigits, ShowTwoDigitsOfThePage) {
    const struct {
        int page, tens, units;
    } cases[] = {{1, 0, 1}, {7, 0, 7}, {10, 1, 0}, {99, 9, 9}, {123, 1, 2}, {1000, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        const PageDigits d = PageNumberDigits(c.page);
        EXPECT_EQ(d.tens, c.tens) << c.page;
        EXPECT_EQ(d.units, c.units) << c.page;
    }
}

// The coloured part of a tool button is the second frame's place, as big
// as both frames allow.
TEST(ToolButtonColourArea, IsTheSmallerOfTheTwoFramesAtTheSecondsOffset) {
    const struct {
        dcRect first, second, want;
    } cases[] = {
        {{0, 0, 40, 30}, {0, 0, 50, 20}, {0, 0, 40, 20}},
        {{10, 10, 50, 40}, {14, 12, 34, 22}, {14, 12, 34, 22}},
        // A second frame up and left of the first starts at the first's corner.
        {{10, 10, 50, 40}, {4, 6, 24, 16}, {10, 10, 30, 20}},
    };
    for (const auto& c : cases) {
        const dcRect got = ToolButtonColourArea(c.first, c.second);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
}

struct Documents : RDocumentServices {
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return &undo; }
    UndoManager undo{nullptr, 201, 248, false};
};

// What a panel broadcasts.
struct Heard : CListener {
    void ListenToMessage(RMessage& m, int) override {
        ids.push_back(m.messageId);
        if (m.messageId == RToolMgr::kChangeMessage && m.data)
            sizes.push_back(static_cast<tToolParams*>(m.data)->sizeSelector);
    }
    std::vector<uint32_t> ids;
    std::vector<float> sizes;
};

class BrushPanels : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        previousDocuments = SetDocumentServices(&documents);
        InstallToolPanels();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        screens->parts.resources[RRealMediaToolPanel::kModeButtons] = {18400, 18403, 18406};
        screens->parts.resources[RRealMediaToolPanel::kRollerKindButtons] = {18421, 18424};
        screens->parts.resources[RRealMediaToolPanel::kBrushKindButtons] = {18409, 18412};
        screens->parts.resources[RRealMediaToolPanel::kVoiceKindButtons] = {18415, 18418};
        screens->parts.resources[RRealMediaToolPanel::kSizeButtons] = {18427, 18430, 18433};
        ASSERT_GE(vdAnimLoad(REasel::kContentId, -1, 0, false, -1), 0);
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        vdAnimUnload(REasel::kContentId);
        RemoveToolPanels();
        wkxResetLoopState();
        SetDocumentServices(previousDocuments);
        PaintZoneTest::TearDown();
    }
    RRealMediaToolPanel* openBrushes() {
        easel->CreateToolPanel(233);
        wkDispatcher::DispatchPending();
        return dynamic_cast<RRealMediaToolPanel*>(easel->GetCurrentPanel());
    }
    RScrollToolPanel* strip(RPanel* panel) {
        return dynamic_cast<RScrollToolPanel*>(panel->GetSubPanel());
    }
    // A cell of the panel's strip, clicked.
    void pick(RScrollToolPanel* s, int16_t n) {
        RMessage picked(RScroller::kItemPicked, nullptr, n);
        picked.sender = s->Scroller();
        s->ListenToMessage(picked, 0);
    }
    void press(RPanel* panel, uint32_t button, int16_t value = 0) {
        RMessage m(button, nullptr, value);
        panel->ListenToMessage(m, 0);
        // A new strip chooses its item through the queue.
        wkDispatcher::DispatchPending();
    }
    int currentTool() {
        RTool* t = easel->GetToolManager()->CurrentTool();
        return t ? int(t->ToolId()) : -1;
    }
    std::vector<uint32_t> interactions() const {
        std::vector<uint32_t> out;
        for (uint32_t id : services.application)
            if (id == kMsgInteractionBegins || id == kMsgInteractionEnded) out.push_back(id);
        return out;
    }

    BundleContent content;
    BundleContent panels{"ToolPanels.qvk"};
    BundleContent rollers{"Cyclic.qvk"};
    BundleContent sprays{"RSprayPanel.qvk"};
    Documents documents;
    RDocumentServices* previousDocuments = nullptr;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

struct Alerts : RAlertService {
    int16_t RunAlert(const tString& text, int16_t, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back(text.cString());
        return 1;
    }
    std::vector<std::string> shown;
};

// Without a microphone the voice strip's first brush tells the child, once
// a run, and is the tool all the same.
TEST_F(BrushPanels, AVoiceBrushWithoutAMicrophoneSaysSoOnce) {
    RStandInToolPanel::ForgetMicrophoneNotice();
    Alerts alerts;
    RAlertService* previous = SetAlertService(&alerts);
    auto mic = std::make_unique<plat::HeadlessCaptureDevice>(*clock);
    mic->simulate(plat::DeviceState::missing);
    audioSetCaptureDevice(std::move(mic));
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(alerts.shown.empty()) << "the brushes need no microphone";
    press(panel, RRealMediaToolPanel::kModeVoice);
    EXPECT_EQ(currentTool(), 45);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_NE(alerts.shown[0].find("microphone"), std::string::npos);
    press(panel, RVoiceSubPanel::kHandsFree);
    EXPECT_EQ(currentTool(), 55);
    EXPECT_EQ(alerts.shown.size(), 1u);
    easel.reset();
    audioSetCaptureDevice(nullptr);
    SetAlertService(previous);
}

// A new user: brush mode, the brushes' kind, item 0 (tool 0), the middle
// size, every brush's icon in the strip.
TEST_F(BrushPanels, ANewUserStartsWithTheFirstBrushAtTheMiddleSize) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Kind(), RToolPanelKind::RealMedia);
    const auto& s = panel->State();
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.sizeIndex, 1);
    EXPECT_EQ(s.brushKind, 18003);
    EXPECT_EQ(s.voiceKind, 18006);
    EXPECT_EQ(s.rollerKind, 18007);
    EXPECT_EQ(currentTool(), 0);
    EXPECT_EQ(panel->ToolOptions().sizeSelector, 2.0f);
    auto* brushes = dynamic_cast<RBrushSubPanel*>(panel->GetSubPanel());
    ASSERT_NE(brushes, nullptr);
    ASSERT_EQ(brushes->ItemCount(), 20u);
    for (int16_t n = 0; n < 20; ++n)
        EXPECT_NE(brushes->Scroller()->GetItemBitmap(n), nullptr) << n;
}

// Each kind's strip shows its range of tools, the end never, and its item
// n builds the range's n-th tool.
TEST_F(BrushPanels, EachKindsItemBuildsItsTool) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    const struct {
        uint32_t kind;
        size_t items;
        int16_t item;
        int tool;
    } cases[] = {{18004, 25, 4, 24}, {18006, 10, 3, 48}, {18005, 10, 3, 58}, {18003, 20, 19, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        press(panel, c.kind);
        RScrollToolPanel* s = strip(panel);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ItemCount(), c.items);
        EXPECT_EQ(s->EndToolID() - s->FirstToolID(), int(c.items));
        pick(s, c.item);
        EXPECT_EQ(currentTool(), c.tool);
        EXPECT_EQ(panel->Tool(), easel->GetToolManager()->CurrentTool());
        EXPECT_EQ(panel->Tool()->Port(), state.backdropPort);
    }
}

// Every kind keeps its own last item: leaving a mode and coming back
// chooses it again.
TEST_F(BrushPanels, AModeRoundTripKeepsEachKindsItem) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    pick(strip(panel), 5);
    press(panel, RRealMediaToolPanel::kModeVoice);
    EXPECT_EQ(currentTool(), 45) << "the voice kind's item 0";
    pick(strip(panel), 2);
    EXPECT_EQ(currentTool(), 47);
    press(panel, RRealMediaToolPanel::kModeBrushes);
    EXPECT_EQ(currentTool(), 5);
    press(panel, RRealMediaToolPanel::kModeVoice);
    EXPECT_EQ(currentTool(), 47);
    const auto& s = panel->State();
    EXPECT_EQ(s.item[0], 5);
    EXPECT_EQ(s.item[2], 2);
    EXPECT_EQ(s.mode, 1);
}

// A size button sets the size and tells the manager at once; a value
// outside the three sizes changes nothing.
TEST_F(BrushPanels, TheSizeButtonsTellTheSize) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    Heard heard;
    panel->AddListener(&heard);
    press(panel, RRealMediaToolPanel::kSizeMessage, 3);
    press(panel, RRealMediaToolPanel::kSizeMessage, 0);
    press(panel, RRealMediaToolPanel::kSizeMessage, 4);
    EXPECT_EQ(heard.sizes, std::vector<float>{3.0f});
    EXPECT_EQ(panel->State().sizeIndex, 2);
    pick(strip(panel), 1);
    ASSERT_FALSE(heard.sizes.empty());
    EXPECT_EQ(heard.sizes.back(), 3.0f) << "a new tool keeps the size";
    panel->RemoveListener(&heard);
}

// An item past the strip's end (a saved item of a longer strip) chooses
// nothing: the tool stays.
TEST_F(BrushPanels, AnItemPastTheStripsEndChoosesNothing) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    pick(strip(panel), 7);
    press(panel, RScrollToolPanel::kSelectItem, 20);
    press(panel, RScrollToolPanel::kSelectItem, -1);
    EXPECT_EQ(currentTool(), 7);
}

// The hands-free strip keeps the hints quiet while it is open, and a
// hands-free brush comes after an undo record of the canvas.
TEST_F(BrushPanels, TheHandsFreeStripQuietsTheHintsAndUndoesAsOne) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    services.application.clear();
    press(panel, RVoiceSubPanel::kHandsFree);
    EXPECT_EQ(interactions(), std::vector<uint32_t>{kMsgInteractionBegins});
    EXPECT_EQ(currentTool(), 55);
    EXPECT_TRUE(documents.undo.CanUndo());
    press(panel, RBrushSubPanel::kBrushes);
    EXPECT_EQ(interactions(),
              (std::vector<uint32_t>{kMsgInteractionBegins, kMsgInteractionEnded}));
    EXPECT_EQ(currentTool(), 0);
}

// The wacky button's strip: tools 20-44, nothing chosen at open; a cell
// takes the old tool back and hands its own over; its size message sets
// the size quietly.
TEST_F(BrushPanels, TheWackyStripBuildsToolsTwentyToFortyFour) {
    easel->CreateToolPanel(230);
    wkDispatcher::DispatchPending();
    auto* panel = dynamic_cast<RWackyToolPanel*>(easel->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Kind(), RToolPanelKind::Wacky);
    ASSERT_EQ(panel->ItemCount(), 25u);
    for (int16_t n = 0; n < 25; ++n)
        EXPECT_NE(panel->Scroller()->GetItemBitmap(n), nullptr) << "the icon of tool " << 20 + n;
    EXPECT_EQ(currentTool(), -1);
    Heard heard;
    panel->AddListener(&heard);
    for (int16_t n : {0, 1, 12, 24}) {
        heard.ids.clear();
        pick(panel, n);
        EXPECT_EQ(currentTool(), 20 + n);
        if (n > 0) {
            ASSERT_FALSE(heard.ids.empty());
            EXPECT_EQ(heard.ids.front(), RToolMgr::kKildMessage);
        }
    }
    heard.ids.clear();
    press(panel, RWackyToolPanel::kSizeMessage, 3);
    EXPECT_TRUE(heard.ids.empty());
    EXPECT_EQ(panel->ToolOptions().sizeSelector, 3.0f);
    panel->RemoveListener(&heard);
}

// Roller mode: the sizes hide, the strip lists the rollers' pictures, the
// panel gives up its tool and the strip's roller is current; a roller
// chosen loads its animation after unloading the one before; the item is
// kept for the next time.
TEST_F(BrushPanels, TheRollerStripRollsItsOwnRoller) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    press(panel, RRealMediaToolPanel::kModeRollers);
    auto* rollers = dynamic_cast<RRollerSubPanel*>(panel->GetSubPanel());
    ASSERT_NE(rollers, nullptr);
    EXPECT_EQ(rollers->ItemCount(), 6u);
    EXPECT_EQ(panel->Tool(), nullptr) << "the roller is the strip's own tool";
    const auto sizesShown = [&] {
        int shown = 0;
        for (const auto& b : panel->SizeButtons())
            shown += b && b->IsVisible();
        return shown;
    };
    EXPECT_EQ(sizesShown(), 0) << "a roller has no size";
    auto* roller = dynamic_cast<RCyclic*>(easel->GetToolManager()->CurrentTool());
    ASSERT_NE(roller, nullptr);
    EXPECT_EQ(roller, rollers->Tool());
    EXPECT_EQ(rollers->RollerImage(), 24000);
    EXPECT_GE(vdAnimFindSlot(24000), 0);
    for (int16_t i = 0; i < panel->ButtonCount(); ++i)
        ASSERT_NE(panel->Button(i), nullptr);
    pick(rollers, 3);
    EXPECT_EQ(rollers->RollerImage(), 24300);
    EXPECT_LT(vdAnimFindSlot(24000), 0) << "the old roller is unloaded";
    EXPECT_GE(roller->Slot(), 0);
    EXPECT_EQ(roller->AnimationId(), 24300);
    EXPECT_EQ(panel->State().item[4], 3);
    press(panel, RRealMediaToolPanel::kModeBrushes);
    EXPECT_LT(vdAnimFindSlot(24300), 0) << "the roller goes with its strip";
    EXPECT_EQ(currentTool(), 0);
    EXPECT_EQ(sizesShown(), 3);
    press(panel, RRealMediaToolPanel::kModeRollers);
    rollers = dynamic_cast<RRollerSubPanel*>(panel->GetSubPanel());
    ASSERT_NE(rollers, nullptr);
    EXPECT_EQ(rollers->RollerImage(), 24300);
}

// The spray strip: the panel builds the spray gun (119) and hands it the
// chosen spray's three pictures; another spray releases the first's.
TEST_F(BrushPanels, TheSprayStripHandsTheSprayGunItsPictures) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    press(panel, RSpraySubPanel::kKind);
    EXPECT_EQ(panel->State().mode, 2);
    auto* sprays = dynamic_cast<RSpraySubPanel*>(panel->GetSubPanel());
    ASSERT_NE(sprays, nullptr);
    EXPECT_TRUE(sprays->IsSpraySubPanel());
    EXPECT_EQ(sprays->ItemCount(), 6u);
    EXPECT_EQ(currentTool(), 119);
    EXPECT_EQ(panel->Tool(), easel->GetToolManager()->CurrentTool());
    EXPECT_EQ(sprays->SprayImage(), 24000);
    EXPECT_EQ(sprays->SprayImageCount(), 3);
    pick(sprays, 2);
    EXPECT_EQ(sprays->CurrentValue(), 2);
    EXPECT_EQ(sprays->SprayImage(), 24200);
    EXPECT_EQ(sprays->Pictures().animationId, 24200);
    EXPECT_LT(vdAnimFindSlot(24000), 0);
    EXPECT_EQ(panel->State().item[5], 2);
    EXPECT_EQ(currentTool(), 119);
    // The easel's bubble clean-up asks the strip for its spray again.
    RMessage again(RScroller::kItemPicked, nullptr, sprays->CurrentValue());
    sprays->ListenToMessage(again, 0);
    EXPECT_EQ(sprays->SprayImage(), 24200);
    EXPECT_GE(vdAnimFindSlot(24200), 0);
    press(panel, RRealMediaToolPanel::kModeVoice);
    EXPECT_LT(vdAnimFindSlot(24200), 0);
    press(panel, RRealMediaToolPanel::kModeRollers);
    EXPECT_EQ(currentTool(), 119) << "the mode comes back with its kind";
    EXPECT_EQ(dynamic_cast<RSpraySubPanel*>(panel->GetSubPanel())->SprayImage(), 24200);
}

// A mode button's paint shows the colour the tools paint with, not the
// picture's own.
TEST_F(BrushPanels, TheModeButtonsPaintInThePaintColour) {
    RRealMediaToolPanel* panel = openBrushes();
    ASSERT_NE(panel, nullptr);
    const int16_t id = voCreate(0, 18400, nullptr);
    vObject* sprite = voFindById(id);
    ASSERT_NE(sprite, nullptr);
    voUpdate(sprite, state.dirtyRegion);
    ASSERT_NE(sprite->images[1].frame, 0) << "the brushes button has its paint part";
    const dcColor paint = dcColorFromRGB(155, 93, 229);
    services.color = paint;
    const uint16_t port = dcNewMemoryPort(800, 600, 32, nullptr, 0);
    dcLockPort(port);
    const int32_t previous = dcSetPort(port);
    dcFillRect({0, 0, 800, 600}, dcColorFromRGB(255, 255, 255), 0);
    DrawToolButton(sprite);
    // The brush's tip, in the button's picture at (12, 26).
    const int16_t x = sprite->images[0].x, y = sprite->images[0].y;
    const dcColor tip = dcGetPixel(int16_t(x + 12), int16_t(y + 26));
    // The button's face beside the brush keeps its own white.
    const dcColor face = dcGetPixel(int16_t(x + 30), int16_t(y + 30));
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    dcUnlockPort(port);
    dcDisposePort(port);
    voRemove(sprite, true, false);
    EXPECT_EQ(face, dcColorFromRGB(255, 255, 255));
    EXPECT_EQ(dcColorRed(tip), dcColorRed(paint));
    EXPECT_EQ(dcColorGreen(tip), dcColorGreen(paint));
    EXPECT_EQ(dcColorBlue(tip), dcColorBlue(paint));
}

// The page number shows the strip's page in two digit parts.
TEST_F(BrushPanels, TheStripShowsItsPageNumber) {
    easel->CreateToolPanel(230);
    wkDispatcher::DispatchPending();
    auto* panel = dynamic_cast<RWackyToolPanel*>(easel->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    vObject* number = voFindById(panel->PageNumberObject());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->imageId, RScrollToolPanel::kPageNumberImage);
    const struct {
        int16_t scrolled;
        int tens, units;
    } cases[] = {{0, 0, 1}, {6, 0, 7}, {11, 1, 2}, {122, 1, 2}};
    int16_t zero = 0;
    for (const auto& c : cases) {
        RMessage scrolled(RScroller::kScrolled, nullptr, c.scrolled);
        scrolled.sender = panel->Scroller();
        panel->ListenToMessage(scrolled, 0);
        number->onStep(number, state.dirtyRegion);
        if (!zero) zero = int16_t(number->images[0].frame - c.tens);
        EXPECT_EQ(number->images[0].frame, zero + c.tens) << c.scrolled;
        EXPECT_EQ(number->images[1].frame, zero + c.units) << c.scrolled;
        EXPECT_EQ(panel->PageNumber(), c.scrolled + 1);
    }
    // The strip's arrow pages on: page 2.
    panel->Scroller()->ScrollToItem(0);
    panel->Scroller()->Scroll(true);
    EXPECT_EQ(panel->PageNumber(), 2);
    number->onStep(number, state.dirtyRegion);
    EXPECT_EQ(number->images[1].frame, zero + 2);
}

} // namespace
