// The canvas on a started stage: where its presses go (inside the canvas
// rectangle to the tool manager, its right and bottom edges outside), the
// interaction's messages to the application, the page's sounds stopped
// before a press, the release always left to the tool manager, erasing,
// and the set-up.

#include "paintzone/canvas/RCanvas.h"
#include "paintzone/tests/PaintZoneFixture.h"

#include "painting/manager/RToolMgr.h"

namespace {

using namespace paintzonetest;
using painttest::at;

// A tool that counts its presses and releases.
struct CountingTool : RTool {
    CountingTool() : RTool(kNoToolId) {}
    int32_t MouseDown(int32_t point, memObject* update, const tToolParams* p) override {
        ++presses;
        return RTool::MouseDown(point, update, p);
    }
    int16_t MouseUp(int32_t point, memObject* update) override {
        ++releases;
        return RTool::MouseUp(point, update);
    }
    int presses = 0, releases = 0;
};

// A canvas whose page sounds are a flag the test watches.
struct SoundingCanvas : RCanvas {
    using RCanvas::RCanvas;
    void StopPageSounds() override {
        stopsSeen.push_back(application ? application->size() : 0);
        RCanvas::StopPageSounds();
    }
    std::vector<uint32_t>* application = nullptr;
    std::vector<size_t> stopsSeen;
};

class Canvas : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        canvas = std::make_unique<SoundingCanvas>(kCanvas);
        canvas->SetUp(nullptr);
        canvas->application = &services.application;
        RMessage enable(RToolMgr::kEnableMessage, nullptr, 0);
        canvas->GetToolManager()->ListenToMessage(enable, 0);
        RMessage born(RToolMgr::kBornMessage, &tool, 0);
        canvas->GetToolManager()->ListenToMessage(born, 0);
        tool.BeginUseRect(state.backdropPort, -1, kCanvas);
    }
    void TearDown() override {
        RCanvas::SetPageSoundsPlaying(false);
        canvas.reset();
        PaintZoneTest::TearDown();
    }
    int16_t press(int x, int y) { return canvas->MouseDown(0, at(x, y), 0, 0); }
    void release(int x, int y) {
        // As the main window offers it: the canvas first, then the tool
        // manager when the canvas did not take it.
        if (!canvas->MouseUp(0, at(x, y))) canvas->GetToolManager()->MouseUp(0, at(x, y));
    }

    CountingTool tool;
    std::unique_ptr<SoundingCanvas> canvas;
};

TEST_F(Canvas, ItsRectangleIsTheProgramsCanvasRectangle) {
    EXPECT_EQ(GetCanvasRect(), kCanvas);
    EXPECT_EQ(canvas->LocalRect(), (dcRect{0, 0, 400, 350}));
    EXPECT_EQ(canvas->GetToolManager()->CanvasRect(), kCanvas);
    EXPECT_TRUE(inputs.Contains(canvas.get()));
    EXPECT_EQ(canvas->EventMask(), kInputAllEvents);
}

TEST_F(Canvas, PressesInsideGoToTheToolManagerAndTheRightAndBottomEdgesAreOutside) {
    struct Case {
        int x, y;
        int16_t taken;
    };
    const Case cases[] = {{100, 50, 1},  {499, 399, 1}, {300, 200, 1}, {500, 200, 0},
                          {300, 400, 0}, {99, 200, 0},  {300, 49, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const int before = tool.presses;
        services.application.clear();
        EXPECT_EQ(press(c.x, c.y), c.taken);
        EXPECT_EQ(tool.presses - before, c.taken);
        // The application hears of every press, taken or not.
        EXPECT_EQ(services.application.front(), kMsgInteractionBegins);
        if (c.taken) release(c.x, c.y);
    }
}

TEST_F(Canvas, ThePagesSoundsStopBeforeAnythingElse) {
    press(300, 200);
    release(300, 200);
    EXPECT_TRUE(canvas->stopsSeen.empty());
    RCanvas::SetPageSoundsPlaying(true);
    services.application.clear();
    press(300, 200);
    ASSERT_EQ(canvas->stopsSeen.size(), 1u);
    EXPECT_EQ(canvas->stopsSeen[0], 0u); // before 5581
    EXPECT_FALSE(RCanvas::PageSoundsPlaying());
}

TEST_F(Canvas, AReleaseIsNeverTakenSoTheToolManagerEndsTheStroke) {
    press(300, 200);
    services.application.clear();
    EXPECT_EQ(canvas->MouseUp(0, at(300, 200)), 0);
    EXPECT_EQ(services.application, (std::vector<uint32_t>{kMsgInteractionEnded}));
    EXPECT_EQ(canvas->GetToolManager()->MouseUp(0, at(300, 200)), 1);
    EXPECT_EQ(tool.releases, 1);
}

TEST_F(Canvas, EraseCanvasPaintsItsRectangleWhiteAndNothingElse) {
    const uint16_t previous = uint16_t(std::max<int32_t>(dcGetPort(), 0));
    EXPECT_EQ(canvas->EraseCanvas(), 0);
    EXPECT_EQ(canvasPixel(100, 50), 0xFFFFFFFFu);
    EXPECT_EQ(canvasPixel(499, 399), 0xFFFFFFFFu);
    EXPECT_EQ(canvasPixel(500, 399), 0xFF000080u);
    EXPECT_EQ(canvasPixel(99, 50), 0xFF000080u);
    EXPECT_EQ(dcGetPort(), previous);
    EXPECT_EQ(RCanvas::GetBackgroundColor(), dcColorFromRGB(255, 255, 255, 2));
}

TEST_F(Canvas, AMovedPointerRunsTheDueTasksAndIsNotTaken) {
    EXPECT_EQ(canvas->MouseMoved(0, at(300, 200)), 0);
    EXPECT_EQ(canvas->IsPlacingObject(), 0);
}

} // namespace
