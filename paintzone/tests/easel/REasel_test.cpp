// The easel on a started stage, with screen parts that log: its opening
// (content, buttons of record 75, the canvas erased, the pencil, the
// listeners), the tool buttons, saving, opening a picture file, quitting
// without a page, the display scale and the open hook.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselPictureFakes.h"

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/tests/FakeScreenParts.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"
#include "vdriver/ShellServices.h"

#include <filesystem>

namespace {

using namespace paintzonetest;
using painttest::at;

class Easel : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        screens = std::make_unique<test::ScreenServices>();
        // The main input list is the screens' own from here on.
        screens->parts.resources[REasel::kButtonRecord] = {1020, 1024};
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        wkxResetLoopState();
        PaintZoneTest::TearDown();
    }
    void tell(uint32_t id) {
        RMessage message(id, nullptr, 0);
        easel->ListenToMessage(message, 0);
    }
    RToolMgr* manager() { return easel->GetToolManager(); }

    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<REasel> easel;
};

// The sky behind the screen comes from a content file of its own, open
// only while its sprite is drawn, after the easel's own content opened.
TEST_F(Easel, OpeningDrawsTheSkyOfItsOwnContentFile) {
    ASSERT_EQ(easel->Open(), 0);
    const std::string log = screens->log.joined();
    const size_t own = log.find("open Easel");
    const size_t sky = log.find("open StarySky, close StarySky");
    ASSERT_NE(sky, std::string::npos) << log;
    EXPECT_LT(own, sky) << log;
}

TEST_F(Easel, OpeningMakesTheButtonsTheErasedCanvasAndThePencil) {
    ASSERT_EQ(easel->Open(), 0);
    EXPECT_NE(screens->log.joined().find("open Easel"), std::string::npos) << screens->log.joined();
    ASSERT_EQ(screens->parts.loads.size(), 1u);
    EXPECT_EQ(screens->parts.loads[0].id, REasel::kButtonRecord);
    EXPECT_EQ(easel->ButtonCount(), 2);

    ASSERT_NE(easel->GetCanvas(), nullptr);
    EXPECT_EQ(easel->GetCanvas()->CanvasRect(), kCanvas);
    EXPECT_EQ(GetCanvasRect(), kCanvas);
    EXPECT_EQ(canvasPixel(kCanvas.left, kCanvas.top), 0xFFFFFFFFu);
    EXPECT_EQ(canvasPixel(kCanvas.right - 1, kCanvas.bottom - 1), 0xFFFFFFFFu);

    // The pencil, as its panel hands it over: bound to the canvas, current,
    // the manager enabled, the middle size.
    EXPECT_EQ(easel->CurrentTool(), REasel::kMsgPencilButton);
    ASSERT_NE(manager(), nullptr);
    RTool* tool = manager()->CurrentTool();
    ASSERT_NE(dynamic_cast<RCircle*>(tool), nullptr);
    EXPECT_EQ(tool->Port(), state.backdropPort);
    EXPECT_EQ(tool->ClipBounds(), kCanvas);
    EXPECT_TRUE(manager()->IsEnabled());
    EXPECT_EQ(manager()->ToolParams().sizeSelector, 2.0f);

    EXPECT_EQ(zone.windowListeners, (std::vector<CListener*>{easel.get()}));
    EXPECT_EQ(easel->GetHotSpotList(), nullptr); // the stand-in panel has none
}

TEST_F(Easel, WithoutItsContentFileItOpensNothing) {
    screens->host.missing.insert("Easel");
    EXPECT_EQ(easel->Open(), 1);
    EXPECT_EQ(easel->GetCanvas(), nullptr);
    EXPECT_TRUE(screens->parts.loads.empty());
    EXPECT_NE(screens->log.joined().find("alert 7550"), std::string::npos);
}

TEST_F(Easel, AToolButtonSwitchesToolsOnceAndTheSameOneAgainDoesNothing) {
    ASSERT_EQ(easel->Open(), 0);
    RTool* pencil = manager()->CurrentTool();
    tell(REasel::kMsgPencilButton);
    EXPECT_EQ(manager()->CurrentTool(), pencil);

    tell(REasel::kMsgEraserButton);
    auto* eraser = dynamic_cast<REraserTool*>(manager()->CurrentTool());
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->Shape(), REraserTool::kCircle);
    EXPECT_EQ(eraser->ToolId(), REraserTool::kBaseToolId);
    EXPECT_EQ(easel->CurrentTool(), REasel::kMsgEraserButton);
    tell(REasel::kMsgEraserButton);
    EXPECT_EQ(manager()->CurrentTool(), eraser);

    tell(REasel::kMsgPencilButton);
    EXPECT_NE(dynamic_cast<RCircle*>(manager()->CurrentTool()), nullptr);
}

TEST_F(Easel, ThePencilPaintsThroughTheCanvasAndTheEraserRubsItOut) {
    ASSERT_EQ(easel->Open(), 0);
    services.color = dcColorFromRGB(0, 0, 255);
    RCanvas* canvas = easel->GetCanvas();
    canvas->MouseDown(0, at(200, 200), 0, 0);
    advanceMs(20);
    canvas->GetToolManager()->Idle(0);
    canvas->GetToolManager()->MouseUp(0, at(200, 200));
    EXPECT_EQ(canvasPixel(200, 200), 0xFF0000FFu);

    tell(REasel::kMsgEraserButton);
    canvas->MouseDown(0, at(200, 200), 0, 0);
    canvas->GetToolManager()->MouseUp(0, at(200, 200));
    EXPECT_EQ(canvasPixel(200, 200), 0xFFFFFFFFu);
}

TEST_F(Easel, OtherMessagesAreIgnored) {
    ASSERT_EQ(easel->Open(), 0);
    RTool* pencil = manager()->CurrentTool();
    for (uint32_t id : {226u, 231u, 1234u, 9999u})
        tell(id);
    EXPECT_EQ(manager()->CurrentTool(), pencil);
    EXPECT_EQ(wkxLoopState() == kwkxLoopQuitting, false);
}

// The quit button quits at once when there is nothing to lose.
TEST_F(Easel, QuittingWithoutAPageQuitsAtOnce) {
    QuittingApplication app;
    ASSERT_EQ(easel->Open(), 0);
    tell(REasel::kMsgQuitButton);
    EXPECT_EQ(wkxLoopState(), kwkxLoopQuitting);
    EXPECT_TRUE(zone.fileErrors.empty());
}

// A blue dot painted with the pencil at (200, 200).
void paintDot(RCanvas* canvas) {
    canvas->MouseDown(0, at(200, 200), 0, 0);
    canvas->GetToolManager()->MouseUp(0, at(200, 200));
}

// Both save messages write the page into its file (chosen in the save
// dialog, as a new picture has none yet), which then has no changes, and
// nothing is reported.
TEST_F(Easel, SavingWritesThePageWhichIsThenUnmodified) {
    FakePictureHost host;
    for (uint32_t save : {REasel::kMsgSave, REasel::kMsgSaveCommand}) {
        ASSERT_EQ(easel->Open(), 0) << save;
        zone.page = NewPage(pictureFolder("easel-save"));
        ASSERT_TRUE(zone.page && zone.page->GetPageData()) << save;
        host.saveChoices = {zone.page->GetPageData()->GetFile().path()};
        services.color = dcColorFromRGB(0, 0, 255);
        paintDot(easel->GetCanvas());
        zone.page->SetModified(1);
        tell(save);
        EXPECT_TRUE(std::filesystem::exists(zone.page->GetPageData()->GetFile().path())) << save;
        EXPECT_EQ(zone.page->GetPageData()->IsModified(), 0) << save;
        EXPECT_TRUE(zone.fileErrors.empty()) << save;
        zone.page.reset();
        easel = std::make_unique<REasel>();
        zone.module = easel.get();
    }
}

// A saved picture opened again becomes the current page and its painting
// shows on the canvas; a file that cannot be read keeps the page there.
TEST_F(Easel, OpeningAPictureFileShowsItAndABadOneKeepsThePage) {
    FakePictureHost host;
    // The pages store and read the program's canvas: the easel's here.
    zone.canvasRect = GetAppCanvasRect();
    ASSERT_EQ(easel->Open(), 0);
    zone.page = NewPage(pictureFolder("easel-open"));
    ASSERT_TRUE(zone.page);
    host.saveChoices = {zone.page->GetPageData()->GetFile().path()};
    services.color = dcColorFromRGB(0, 0, 255);
    paintDot(easel->GetCanvas());
    zone.page->SetModified(1);
    tell(REasel::kMsgSave);
    ASSERT_TRUE(zone.fileErrors.empty());
    const fileSpec saved = zone.page->GetPageData()->GetFile();
    zone.page.reset();

    easel = std::make_unique<REasel>();
    zone.module = easel.get();
    ASSERT_EQ(easel->Open(), 0);
    ASSERT_EQ(canvasPixel(200, 200), 0xFFFFFFFFu);
    const int pagesBefore = zone.pagesSet;
    EXPECT_EQ(easel->OpenFile(saved), 0);
    EXPECT_EQ(zone.pagesSet, pagesBefore + 1);
    ASSERT_TRUE(zone.page);
    EXPECT_EQ(canvasPixel(200, 200), 0xFF0000FFu);

    RPage* shown = zone.page.get();
    const fileSpec missing((std::string(::testing::TempDir()) + "/missing.dbx").c_str(),
                           fileEncodingPOSIX);
    EXPECT_EQ(easel->OpenFile(missing), 1);
    EXPECT_EQ(zone.page.get(), shown);
}

TEST_F(Easel, TheDisplayScaleIsTheMeanOfTheDocumentTransformsScales) {
    zone.canvasRect = {112, 48, 712, 500};
    EXPECT_FLOAT_EQ(GetCanvasDisplayScale(), 1.0f);
    zone.canvasRect = {0, 0, 1200, 904};
    EXPECT_FLOAT_EQ(GetCanvasDisplayScale(), 2.0f);
    zone.canvasRect = {0, 0, 900, 452}; // 1.5 across, 1 down
    EXPECT_FLOAT_EQ(GetCanvasDisplayScale(), 1.25f);
}

TEST_F(Easel, TheOpenHookHandsTheToolManagerATestsTool) {
    RCircle big;
    const REaselOpenHook previous = SetEaselOpenHook([&](REasel& e) {
        e.UseTool(std::unique_ptr<RTool>(new RCircle), 3.0f);
        RMessage born(RToolMgr::kBornMessage, &big, 0);
        e.GetToolManager()->ListenToMessage(born, 0);
    });
    ASSERT_EQ(easel->Open(), 0);
    SetEaselOpenHook(previous);
    EXPECT_EQ(manager()->CurrentTool(), &big);
    EXPECT_EQ(manager()->ToolParams().sizeSelector, 3.0f);
    easel.reset(); // the easel's own tool goes; the test's stays the test's
}

} // namespace
