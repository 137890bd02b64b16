// The pencil, fill, eraser and mixer panels on an opened easel with the
// bundle's own pictures: what a child's choices build and hand the tool
// manager, and what the panels keep for the next time.

#include "panels/RCutMovePanel.h"
#include "panels/RPencilPanel.h"
#include "panels/RStripToolPanels.h"
#include "panels/ToolPanels.h"

#include "audio/RSpatialSound.h"
#include "documents/DocumentServices.h"
#include "framework/files/files.h"
#include "documents/tests/FakeUser.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "documents/undo/UndoManager.h"
#include "framework/events/wkDispatcher.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "interface/tests/FakeScreenParts.h"
#include "painting/effects/REraser.h"
#include "painting/fill/RFill.h"
#include "painting/manager/RToolMgr.h"
#include "painting/shapes/RDragTool.h"
#include "painting/tools/REraserTool.h"
#include "paintzone/canvas/RGraphicClip.h"
#include "paintzone/easel/REasel.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "painting/shapes/RCutTools.h"
#include "platform/image/TiffCodec.h"
#include "platform/textedit/Scrap.h"
#include "panels/tests/OpenedEaselFixture.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace paintzonetest;

struct Documents : RDocumentServices {
    uint32_t GetPictureFileType() override { return 0; }
    uint32_t GetTemplateFileType() override { return 0; }
    UndoManager* GetUndoManager() override { return &undo; }
    UndoManager undo{nullptr, 201, 248, false};
};

// What a panel broadcasts, in order.
struct Heard : CListener {
    void ListenToMessage(RMessage& m, int) override {
        ids.push_back(m.messageId);
        values.push_back(m.value);
    }
    size_t count(uint32_t id) const { return size_t(std::count(ids.begin(), ids.end(), id)); }
    // The value of the last message of the id; -1 without one.
    int last(uint32_t id) const {
        for (size_t i = ids.size(); i-- > 0;)
            if (ids[i] == id) return values[i];
        return -1;
    }
    std::vector<uint32_t> ids;
    std::vector<int> values;
};

class TrayPanels : public OpenedEaselTest {
  protected:
    // The choices are kept in a child's preferences, in a folder of the
    // test's own (the fixture's).
    void SetUp() override {
        previousDocuments = SetDocumentServices(&documents);
        OpenedEaselTest::SetUp();
    }
    void TearDown() override {
        OpenedEaselTest::TearDown();
        SetDocumentServices(previousDocuments);
    }
    template <class Panel>
    Panel* open(uint16_t button) {
        easel->CreateToolPanel(button);
        wkDispatcher::DispatchPending();
        return dynamic_cast<Panel*>(easel->GetCurrentPanel());
    }
    void press(RPanel* panel, uint32_t id, int16_t value = 0) {
        RMessage m(id, nullptr, value);
        panel->ListenToMessage(m, 0);
        wkDispatcher::DispatchPending();
    }
    // A cell of the panel's strip, clicked once or twice.
    void pick(RScrollToolPanel* panel, int16_t n, bool twice = false) {
        RMessage picked(RScroller::kItemPicked | (twice ? RScroller::kDoubleClickBit : 0), nullptr,
                        n);
        picked.sender = panel->Scroller();
        panel->ListenToMessage(picked, 0);
    }
    RTool* current() { return easel->GetToolManager()->CurrentTool(); }
    int currentTool() { return current() ? int(current()->ToolId()) : -1; }

    BundleContent tray{"ToolPanelsTray.qvk"};
    Documents documents;
    RDocumentServices* previousDocuments = nullptr;
};

// A new user's pencil panel: the round pencil at the middle size and no
// shape, chosen through the queue after the panel opened.
TEST_F(TrayPanels, ANewUserDrawsWithTheRoundPencilThroughTheQueue) {
    easel->CreateToolPanel(232);
    auto* panel = dynamic_cast<RPencilPanel*>(easel->GetCurrentPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Kind(), RToolPanelKind::Pencil);
    EXPECT_EQ(panel->Tool(), nullptr) << "the choices come through the queue";
    wkDispatcher::DispatchPending();
    EXPECT_EQ(currentTool(), 99);
    EXPECT_EQ(panel->Shape(), nullptr);
    EXPECT_EQ(panel->State().sizeIndex, 1);
    EXPECT_EQ(panel->ToolOptions().sizeSelector, 2.0f);
}

// Under a shape another pencil only changes what the shape draws with; no
// shape again makes the pencil the tool.
TEST_F(TrayPanels, APencilChosenUnderAShapeKeepsTheShape) {
    auto* panel = open<RPencilPanel>(232);
    ASSERT_NE(panel, nullptr);
    press(panel, 18452);
    EXPECT_EQ(currentTool(), 105);
    Heard heard;
    panel->AddListener(&heard);
    press(panel, RPencilPanel::kPencilMessage, 2);
    EXPECT_EQ(heard.count(RToolMgr::kBornMessage), 0u);
    EXPECT_EQ(heard.count(RToolMgr::kKildMessage), 0u);
    EXPECT_EQ(currentTool(), 105);
    ASSERT_NE(panel->Shape(), nullptr);
    ASSERT_NE(panel->Shape()->InnerTool(), nullptr);
    EXPECT_EQ(panel->Shape()->InnerTool()->ToolId(), 101u);
    EXPECT_EQ(panel->Shape()->InnerTool(), panel->Tool());
    heard.ids.clear();
    press(panel, RPencilPanel::kNoShape);
    ASSERT_GE(heard.ids.size(), 2u);
    EXPECT_EQ(heard.ids[0], RToolMgr::kKildMessage);
    EXPECT_EQ(heard.ids[1], RToolMgr::kBornMessage);
    EXPECT_EQ(currentTool(), 101);
    EXPECT_EQ(panel->Shape(), nullptr);
    panel->RemoveListener(&heard);
}

// Every shape button builds its shape around the pencil.
TEST_F(TrayPanels, EachShapeButtonBuildsItsShape) {
    auto* panel = open<RPencilPanel>(232);
    ASSERT_NE(panel, nullptr);
    for (uint32_t button = 18450; button <= 18457; ++button) {
        press(panel, button);
        EXPECT_EQ(currentTool(), int(button) - 18347) << button;
        ASSERT_NE(panel->Shape(), nullptr);
        EXPECT_EQ(panel->Shape()->InnerTool(), panel->Tool());
    }
}

// The choices left in each panel come back the next time it opens.
TEST_F(TrayPanels, EachPanelShowsTheChoicesLeftInIt) {
    auto* pencil = open<RPencilPanel>(232);
    ASSERT_NE(pencil, nullptr);
    press(pencil, RPencilPanel::kPencilMessage, 3);
    press(pencil, RPencilPanel::kSizeMessage, 3);
    press(pencil, 18455);
    auto* fill = open<RFillPanel>(234);
    ASSERT_NE(fill, nullptr);
    press(fill, RFillPanel::kGradient);
    pick(fill, 4);
    auto* eraser = open<REraserPanel>(228);
    ASSERT_NE(eraser, nullptr);
    press(eraser, REraserPanel::kSquare);
    press(eraser, REraserPanel::kSizeMessage, 1);
    auto* mixer = open<RMixerPanel>(237);
    ASSERT_NE(mixer, nullptr);
    press(mixer, RMixerPanel::kEffectBrushes);
    pick(mixer, 5);
    press(mixer, RMixerPanel::kSizeMessage, 3);

    pencil = open<RPencilPanel>(232);
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(pencil->State().pencil, 3);
    EXPECT_EQ(pencil->State().sizeIndex, 2);
    EXPECT_EQ(pencil->State().shapeButton, 18455);
    EXPECT_EQ(currentTool(), 108);
    EXPECT_EQ(pencil->Shape()->InnerTool()->ToolId(), 102u);
    {
        RPanelPrefsTmpl<RPencilPanel::tPencilPanelSaveData> prefs(RPencilPanel::kSection);
        pencil->SaveSettings();
        const int16_t* v = prefs.GetValues();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ((std::vector<int16_t>{v[0], v[1], v[2]}), (std::vector<int16_t>{3, 2, 18455}));
    }
    fill = open<RFillPanel>(234);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->FillButton(), int16_t(RFillPanel::kGradient));
    EXPECT_EQ(currentTool(), 118);
    EXPECT_EQ(dynamic_cast<RFill*>(current())->FillResource(), 21304);
    eraser = open<REraserPanel>(228);
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->EraserShape(), REraserTool::kSquare);
    EXPECT_EQ(eraser->ToolOptions().sizeSelector, 1.0f);
    ASSERT_NE(dynamic_cast<REraserTool*>(current()), nullptr);
    EXPECT_EQ(dynamic_cast<REraserTool*>(current())->Shape(), REraserTool::kSquare);
    mixer = open<RMixerPanel>(237);
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->MixerMode(), RMixerPanel::kEffectBrushes);
    EXPECT_EQ(currentTool(), 92);
    EXPECT_EQ(mixer->ToolOptions().sizeSelector, 3.0f);
}

// Each fill's strip shows its tiles, and its item n pours tile n.
TEST_F(TrayPanels, EachFillsItemPoursItsTile) {
    auto* panel = open<RFillPanel>(234);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(currentTool(), 116) << "a new user pours the solid fill";
    const struct {
        uint32_t button;
        size_t tiles;
        int16_t item;
        int tool;
        int16_t resource;
    } cases[] = {{RFillPanel::kPattern, 4, 3, 117, 20403},
                 {RFillPanel::kGradient, 6, 5, 118, 21305},
                 {RFillPanel::kSolid, 3, 2, 116, 20502}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        press(panel, c.button);
        ASSERT_EQ(panel->ItemCount(), c.tiles);
        for (int16_t n = 0; n < int16_t(c.tiles); ++n)
            EXPECT_NE(panel->Scroller()->GetItemBitmap(n), nullptr) << n;
        pick(panel, c.item);
        EXPECT_EQ(currentTool(), c.tool);
        ASSERT_NE(dynamic_cast<RFill*>(current()), nullptr);
        EXPECT_EQ(dynamic_cast<RFill*>(current())->FillResource(), c.resource);
    }
    // The current fill's button again changes nothing.
    Heard heard;
    panel->AddListener(&heard);
    RTool* before = current();
    press(panel, RFillPanel::kSolid);
    EXPECT_TRUE(heard.ids.empty());
    EXPECT_EQ(current(), before);
    panel->RemoveListener(&heard);
}

// A new eraser user rubs with the round eraser at size 3; the whole-picture
// strip lists the transitions, Vanish and the firecracker, and a double
// click starts one at once.
TEST_F(TrayPanels, TheEraserPanelsTwoModes) {
    auto* panel = open<REraserPanel>(228);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Kind(), RToolPanelKind::Eraser);
    ASSERT_NE(dynamic_cast<REraserTool*>(current()), nullptr);
    EXPECT_EQ(dynamic_cast<REraserTool*>(current())->Shape(), REraserTool::kCircle);
    EXPECT_EQ(panel->ToolOptions().sizeSelector, 3.0f);
    EXPECT_EQ(panel->Saved().mode, int16_t(REraserPanel::kRubberMode));
    // The strip rests under its cover (the buttons' places are looked at
    // in panels.e2e.PencilFillEraserAndMixerPanelsByMouse).
    EXPECT_EQ(panel->StripCover(), RPanelCover::kStripCover);
    EXPECT_EQ(panel->ModeCover(), 0);

    // Whole-picture mode: the strip shows; the shape and size buttons rest
    // under a cover, the shape kept (square here) marked on it.
    press(panel, REraserPanel::kSquare);
    press(panel, REraserPanel::kWholeMode);
    EXPECT_EQ(panel->StripCover(), 0);
    EXPECT_EQ(panel->ModeCover(), RPanelCover::kModeCover);
    EXPECT_EQ(panel->ShapeMarker(), RPanelCover::kSquareMarker);
    EXPECT_EQ(current(), nullptr) << "a whole-picture eraser is not a drawing tool";
    ASSERT_EQ(panel->ItemCount(), 15u);
    for (int16_t n = 0; n < 15; ++n) {
        EXPECT_NE(panel->Scroller()->GetItemBitmap(n), nullptr) << n;
        pick(panel, n);
        ASSERT_NE(panel->Eraser(), nullptr);
        EXPECT_EQ(panel->Eraser()->ToolId(), n < 14 ? 124 + n : 123) << n;
        EXPECT_FALSE(panel->Eraser()->IsBusy() || panel->Eraser()->RunPending());
    }
    EXPECT_EQ(panel->Saved().mode, int16_t(REraserPanel::kWholeMode));
    EXPECT_EQ(panel->Saved().item, 14);
    pick(panel, 3, true);
    ASSERT_NE(panel->Eraser(), nullptr);
    EXPECT_TRUE(panel->Eraser()->IsBusy() || panel->Eraser()->RunPending());
    panel->Eraser()->Finish();

    // Disabled (bubble mode), the panel builds no eraser.
    press(panel, REraserPanel::kEnableMessage, 0);
    REraser* before = panel->Eraser();
    pick(panel, 5);
    EXPECT_EQ(panel->Eraser(), before);
    press(panel, REraserPanel::kEnableMessage, 1);
    pick(panel, 5);
    ASSERT_NE(panel->Eraser(), nullptr);
    EXPECT_EQ(panel->Eraser()->ToolId(), 129);

    // The rubber again, square: the covers go but the strip's.
    press(panel, REraserPanel::kRubberMode);
    EXPECT_EQ(panel->StripCover(), RPanelCover::kStripCover);
    EXPECT_EQ(panel->ModeCover(), 0);
    EXPECT_EQ(panel->ShapeMarker(), 0);
    EXPECT_EQ(dynamic_cast<REraserTool*>(current())->Shape(), REraserTool::kSquare);
}

// The mixer's modes list the picture effects and the effect brushes; a
// double click applies an effect at once but only chooses a brush.
// The mixer's effects take the paint colour (colorize), its effect brushes
// none: the colour picker is on with the effects only, and on again when
// the panel goes.
TEST_F(TrayPanels, TheMixerTurnsTheColourPickerOffForItsEffectBrushes) {
    auto* panel = open<RMixerPanel>(237);
    ASSERT_NE(panel, nullptr);
    const struct {
        uint32_t mode;
        bool picker;
    } steps[] = {{RMixerPanel::kEffectBrushes, false},
                 {RMixerPanel::kEffectBrushes, false},
                 {RMixerPanel::kEffects, true},
                 {RMixerPanel::kEffects, true},
                 {RMixerPanel::kEffectBrushes, false}};
    for (const auto& step : steps) {
        press(panel, step.mode);
        EXPECT_EQ(easel->IsColorHotSpotEnabled(), step.picker) << step.mode;
    }
    open<RPencilPanel>(232);
    EXPECT_TRUE(easel->IsColorHotSpotEnabled()) << "the next panel has the picker back";
}

TEST_F(TrayPanels, TheMixerAppliesAnEffectOnADoubleClickOnly) {
    auto* panel = open<RMixerPanel>(237);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->MixerMode(), RMixerPanel::kEffects);
    EXPECT_EQ(currentTool(), 65);
    const struct {
        uint32_t mode;
        size_t items;
        int first;
        bool applies;
    } cases[] = {{RMixerPanel::kEffects, 22, 65, true}, {RMixerPanel::kEffectBrushes, 12, 87, false}};
    Heard heard;
    panel->AddListener(&heard);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        press(panel, c.mode);
        ASSERT_EQ(panel->ItemCount(), c.items);
        pick(panel, int16_t(c.items - 1));
        EXPECT_EQ(currentTool(), c.first + int(c.items) - 1);
        heard.ids.clear();
        pick(panel, 1, true);
        EXPECT_EQ(currentTool(), c.first + 1);
        EXPECT_EQ(heard.count(RToolMgr::kApplyOnceMessage), c.applies ? 1u : 0u);
    }
    heard.ids.clear();
    RMessage done(fourCC("kWea"), nullptr, 0);
    panel->ListenToMessage(done, 0);
    EXPECT_EQ(heard.count(RMixerPanel::kDropKeptBackground), 1u);
    panel->RemoveListener(&heard);
}

// Each panel sets the canvas's cursor of the tool it hands over, and its
// strip's cells tell of what the mode lists.
TEST_F(TrayPanels, EachChoiceShowsItsCanvasCursor) {
    const struct {
        uint16_t button;
        uint32_t message; // 0: the panel as it opens
        int16_t value;
        int cursor;
        int16_t itemHelp;
    } cases[] = {
        {232, 0, 0, 3, -1},
        {232, RPencilPanel::kPencilMessage, 1, 0, -1},
        {232, RPencilPanel::kPencilMessage, 2, 1, -1},
        {232, RPencilPanel::kPencilMessage, 3, 2, -1},
        {234, 0, 0, 7, 73},
        {234, RFillPanel::kPattern, 0, 7, 73},
        {228, 0, 0, 5, 148},
        {228, REraserPanel::kWholeMode, 0, 4, 148},
        {237, 0, 0, 10, 76},
        {237, RMixerPanel::kEffectBrushes, 0, 11, 136},
        {227, 0, 0, 13, 98},
        {227, RCutMovePanel::kClipState, RGraphicClip::kDragBegins, 27, 98},
        {227, RCutMovePanel::kClipState, RGraphicClip::kPressedOutside, 13, 98},
        {227, RCutMovePanel::kMoveMode, 0, 14, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.message << " " << c.value);
        easel->CreateToolPanel(c.button);
        auto* panel = dynamic_cast<RToolPanel*>(easel->GetCurrentPanel());
        ASSERT_NE(panel, nullptr);
        Heard heard;
        panel->AddListener(&heard);
        wkDispatcher::DispatchPending();
        if (c.message) press(panel, c.message, c.value);
        EXPECT_EQ(heard.last(kSetCanvasCursor), c.cursor);
        EXPECT_EQ(panel->ItemHelpID(), c.itemHelp);
        panel->RemoveListener(&heard);
        easel->CreateToolPanel(c.button == 232 ? 228 : 232);
    }
}

// The eraser panel's option holds while it shows and takes presses.
TEST_F(TrayPanels, TheEaselAsksTheEraserPanelForItsOption) {
    EXPECT_FALSE(easel->IsEraserOptionSet()) << "the pencil panel shows";
    auto* panel = open<REraserPanel>(228);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(easel->IsEraserOptionSet());
    press(panel, REraserPanel::kEnableMessage, 0);
    EXPECT_FALSE(easel->IsEraserOptionSet());
}

// The eraser and cut panels turn the easel's small colour picker off (and,
// with the fill and mixer panels, its texture button, which the fixture's
// easel has not); the next panel turns it on again, through the queue.
TEST_F(TrayPanels, PanelsWithoutTexturesOrColoursTurnTheirButtonsOff) {
    const struct {
        uint16_t button;
        bool colourOff;
    } cases[] = {{234, false}, {237, false}, {228, true}, {227, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(open<RToolPanel>(c.button), nullptr);
        EXPECT_EQ(easel->IsColorHotSpotEnabled(), !c.colourOff);
        ASSERT_NE(open<RPencilPanel>(232), nullptr);
        EXPECT_TRUE(easel->IsColorHotSpotEnabled());
    }
}

namespace cut {

dcRect boundsOf(memObject* region) {
    const auto* header = region ? static_cast<const rgnHeader*>(memDerefHandle(region)) : nullptr;
    return header ? header->bounds : dcRect{};
}

// The mouse where a test puts it, the canvas as the stage.
struct Mouse : RApplicationServices {
    Mouse() : previous(SetApplicationServices(this)) {}
    ~Mouse() override { SetApplicationServices(previous); }
    int32_t GetMouseInCanvas() override { return point; }
    RFloatRect CanvasToScreenRect(const RFloatRect& r) override { return r; }
    RFloatRect ScreenToCanvasRect(const RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return {0, 0, 640, 480}; }
    int32_t point = 0;
    RApplicationServices* previous;
};

dcPoint middleOf(const dcRect& r) {
    return {int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
}

} // namespace cut

// A new user's cut panel, and one whose page has nothing to move, opens in
// cut mode with the free-hand cut drawing with the marching ants; each of
// the four cut shapes is its cell's.
TEST_F(TrayPanels, TheCutPanelOpensInCutModeWithItsShapes) {
    auto* panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Kind(), RToolPanelKind::CutMove);
    EXPECT_EQ(panel->Mode(), RCutMovePanel::kCutMode);
    ASSERT_EQ(panel->ItemCount(), 8u) << "four cut tools and four ready-made shapes";
    ASSERT_EQ(panel->ShapeRegions().size(), 4u);
    for (memObject* region : panel->ShapeRegions())
        EXPECT_NE(region, nullptr);
    EXPECT_EQ(currentTool(), 111);
    ASSERT_NE(panel->CutTool(), nullptr);
    ASSERT_NE(panel->CutTool()->InnerTool(), nullptr);
    EXPECT_EQ(panel->CutTool()->InnerTool()->ToolId(), 122u);
    const int tools[] = {111, 114, 112, 113};
    for (int16_t n = 0; n < 4; ++n) {
        pick(panel, n);
        EXPECT_EQ(currentTool(), tools[n]) << n;
    }
    EXPECT_EQ(panel->StripCover(), 0);
    press(panel, RCutMovePanel::kMoveMode);
    EXPECT_EQ(panel->Mode(), RCutMovePanel::kMoveMode);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(panel->StripCover(), RPanelCover::kStripCover) << "the empty strip rests";
    press(panel, RCutMovePanel::kCutMode);
    EXPECT_EQ(panel->StripCover(), 0);
    press(panel, RCutMovePanel::kMoveMode);
    panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Mode(), RCutMovePanel::kCutMode) << "the page has nothing to move";
}

// A ready-made shape takes its own region, lifted under the mouse as one
// undo step and dragged at once; a cut right after it leaves no second
// record for the next shape.
TEST_F(TrayPanels, AReadyMadeShapeLiftsItsOwnRegion) {
    cut::Mouse mouse;
    auto* panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    const dcRect c = panel->CanvasRect();
    mouse.point = PackPoint(int16_t(c.left + 200), int16_t(c.top + 150));
    const size_t records = documents.undo.RecordCount();
    pick(panel, 6);
    ASSERT_NE(panel->Selection(), nullptr);
    EXPECT_EQ(documents.undo.RecordCount(), records + 1);
    const dcRect want = cut::boundsOf(panel->ShapeRegions()[2]);
    const dcRect got = panel->Selection()->GetSpriteRect();
    EXPECT_EQ(got.right - got.left, want.right - want.left);
    EXPECT_EQ(got.bottom - got.top, want.bottom - want.top);
    EXPECT_NEAR(cut::middleOf(got).x, c.left + 200, 1);
    EXPECT_NEAR(cut::middleOf(got).y, c.top + 150, 1);
    // Dragged: the piece follows the mouse, and rests where it is let go.
    EXPECT_FALSE(panel->Selection()->IsResting());
    panel->Selection()->MouseMoved(0, PackPoint(int16_t(c.left + 260), int16_t(c.top + 170)));
    EXPECT_NEAR(cut::middleOf(panel->Selection()->GetSpriteRect()).x, c.left + 260, 1);
    EXPECT_EQ(panel->Selection()->MouseUp(0, PackPoint(int16_t(c.left + 260), int16_t(c.top + 170))),
              1);
    EXPECT_TRUE(panel->Selection()->IsResting());
    press(panel, RCutMovePanel::kCut);
    EXPECT_EQ(panel->Selection(), nullptr);
    const size_t afterCut = documents.undo.RecordCount();
    pick(panel, 6);
    EXPECT_EQ(documents.undo.RecordCount(), afterCut) << "the cut's record serves the shape";
}

// Picked up with the mouse over the strip, below the canvas, the shape
// stays whole on the canvas nearest the mouse; cancelled after a library
// item was placed (value 1) it is picked up again and rests there, while
// the plain cancel leaves it following the mouse.
TEST_F(TrayPanels, AShapePickedUpAwayFromTheCanvasStaysOnIt) {
    cut::Mouse mouse;
    auto* panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    const dcRect c = panel->CanvasRect();
    for (int16_t value : {0, 1}) {
        SCOPED_TRACE(value);
        mouse.point = PackPoint(int16_t(c.left + 100), int16_t(c.bottom + 40));
        pick(panel, 4);
        ASSERT_NE(panel->Selection(), nullptr);
        const dcRect got = panel->Selection()->GetSpriteRect();
        EXPECT_EQ(got.bottom, c.bottom);
        EXPECT_NEAR(cut::middleOf(got).x, c.left + 100, 1);
        panel->CancelPendingCut(value);
        ASSERT_NE(panel->Selection(), nullptr) << "the shape is picked up again";
        EXPECT_EQ(panel->Selection()->IsResting(), value == 1);
    }
    // Over the canvas the value-1 cancel leaves the drag alone.
    mouse.point = PackPoint(int16_t(c.left + 100), int16_t(c.top + 100));
    panel->CancelPendingCut(1);
    ASSERT_NE(panel->Selection(), nullptr);
    EXPECT_FALSE(panel->Selection()->IsResting());
}

// A copied 40 x 30 selection is a 40 x 30 picture on the scrap, as 'PICT'
// and 'TIFF', which the panel can paste.
TEST_F(TrayPanels, ACopiedSelectionIsAPictureOnTheScrap) {
    auto* panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    plat::scrap().clear();
    memObject* region = rgnNew();
    rgnSetRect(region, {200, 100, 240, 130});
    RMessage cutDone(kCutRegionMessage, region, 0);
    panel->ListenToMessage(cutDone, 0);
    rgnDispose(region);
    ASSERT_NE(panel->Selection(), nullptr);
    EXPECT_TRUE(panel->HasSelection());
    press(panel, RCutMovePanel::kCopy);
    const plat::Scrap& scrap = plat::scrap();
    EXPECT_GT(scrap.size(fourCC("PICT")), 0u);
    ASSERT_GT(scrap.size(fourCC("TIFF")), 0u);
    plat::SurfaceRef picture;
    ASSERT_EQ(plat::decodeTiff(scrap.bytes(fourCC("TIFF")), &picture), 0);
    EXPECT_EQ(picture->width(), 40);
    EXPECT_EQ(picture->height(), 30);
    EXPECT_NE(panel->CanPaste(), 0);
}

// Backspace deletes the selection in cut mode; in move mode the key is
// not taken.
TEST_F(TrayPanels, BackspaceDeletesTheSelectionInCutModeOnly) {
    auto* panel = open<RCutMovePanel>(227);
    ASSERT_NE(panel, nullptr);
    const wkxKeyWord backspace = wkxKeyWord(8) << 16;
    EXPECT_EQ(panel->KeyDown(backspace), 0) << "nothing to delete";
    pick(panel, 4);
    ASSERT_NE(panel->Selection(), nullptr);
    EXPECT_EQ(panel->KeyDown(backspace), 1);
    EXPECT_EQ(panel->Selection(), nullptr);
    EXPECT_FALSE(panel->HasSelection());
    press(panel, RCutMovePanel::kMoveMode);
    EXPECT_EQ(panel->KeyDown(backspace), 0);
}

// The sounds the cut panel plays, by id, as the fake sounds hear them.
std::vector<int16_t> gPlayed;
struct FakeSound : RSpatialSound {
    explicit FakeSound(int16_t id) : RSpatialSound(id, 0, nullptr, 1, nullptr) {}
    void Prepare() override {}
    void Play(int16_t) override { gPlayed.push_back(SoundId()); }
    void Stop() override {}
    bool IsPlaying() const override { return false; }
};
std::unique_ptr<RSpatialSound> makeFake(int16_t id) {
    return std::make_unique<FakeSound>(id);
}

// Each sound of the tool configuration plays at its moment: a ready-made
// shape picked up, a piece cut, a drag and a let-go; without its section a
// sound is left out and nothing plays for it.
TEST_F(TrayPanels, TheCutSoundsPlayAtTheirMoments) {
    const RSpatialSoundMaker previous = RSpatialSound::SetMaker(makeFake);
    const fileSpec oldBase = fileGlobals().baseFolder;
    const struct {
        const char* settings;
        std::vector<int16_t> played;
    } cases[] = {
        {"[CutShapePosSnd]\nstartSoundID=7351\n[CutShapeActiveSnd]\nstartSoundID=7350\n"
         "[CutShapeDragSnd]\nstartSoundID=7352\n[CutShapeEndSnd]\nstartSoundID=7353\n",
         {7351, 7350, 7352, 7353}},
        {"[CutShapePosSnd]\nstartSoundID=7351\n[CutShapeActiveSnd]\nstartSoundID=7350\n"
         "[CutShapeEndSnd]\nstartSoundID=7353\n",
         {7351, 7350, 7353}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played.size());
        // A base folder of the case's own: its configuration read afresh.
        const std::filesystem::path base = home / std::to_string(n++);
        std::filesystem::create_directories(base);
        fileGlobals().baseFolder = fileSpec(base.c_str(), fileEncodingPOSIX);
        std::ofstream(base / "DBSX.cfg") << c.settings;
        gPlayed.clear();
        auto* panel = open<RCutMovePanel>(227);
        ASSERT_NE(panel, nullptr);
        pick(panel, 5);
        memObject* region = rgnNew();
        rgnSetRect(region, {200, 100, 240, 130});
        RMessage cutDone(kCutRegionMessage, region, 0);
        panel->ListenToMessage(cutDone, 0);
        rgnDispose(region);
        for (int16_t state : {RGraphicClip::kDragBegins, RGraphicClip::kPressedOutside}) {
            RMessage m(RCutMovePanel::kClipState, nullptr, state);
            panel->ListenToMessage(m, 0);
        }
        EXPECT_EQ(gPlayed, c.played);
        // The next case opens on the free-hand cut again.
        pick(panel, 0);
        easel->CreateToolPanel(232);
    }
    fileGlobals().baseFolder = oldBase;
    RSpatialSound::SetMaker(previous);
}

} // namespace
