// The round pencil through the tool manager on a small white canvas: dots
// for clicks (also after a drag back to the press), the spacing and the
// smallest radius, strokes at each size against golden images, what each
// step shows against a whole redraw, nothing painted off the canvas, and
// one undo step per stroke.

#include "painting/tests/tools/RoundToolFixture.h"
#include "painting/tools/RCircle.h"

#include "vdriver/vdCore.h"

namespace {

using namespace painttest;

constexpr dcColor kBlue = dcColorFromRGB(30, 90, 200);
constexpr uint32_t kBlueWord = 0xFF1E5AC8;
constexpr uint32_t kWhiteWord = 0xFFFFFFFF;
constexpr uint32_t kBackdrop = 0xFF000080; // the stage fixture's, round the canvas

// The pencil, with where each dot landed and how many lines it drew.
struct RecordingPencil : RCircle {
    void Draw(int32_t dx, int32_t dy, memObject* update) override {
        RCircle::Draw(dx, dy, update);
        dots.push_back(vdRectCentre(ToolRect()));
    }
    void DrawLine(int32_t from, int32_t to, memObject* update, int16_t useClip) override {
        ++lines;
        RCircle::DrawLine(from, to, update, useClip);
    }
    std::vector<int32_t> dots;
    int lines = 0;
};

class Pencil : public RoundToolTest {
  protected:
    void SetUp() override {
        RoundToolTest::SetUp();
        services.color = kBlue;
    }
    RecordingPencil pencil;
};

TEST_F(Pencil, AClickPaintsOneDotAtTheRelease) {
    for (float selector : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(selector);
        fillCanvas(dcColorWhite);
        pencil.dots.clear();
        use(pencil, selector);
        driver.press(at(130, 70));
        EXPECT_TRUE(pencil.dots.empty()); // nothing until the release
        driver.release(at(130, 70));
        EXPECT_EQ(pencil.dots, (std::vector<int32_t>{at(130, 70)}));
        EXPECT_EQ(pencil.lines, 0);
        // The pixel up and left of the point lies wholly inside the dot from
        // size 10 on; at size 2 the dot's edge crosses it.
        if (selector > 1) {
            EXPECT_EQ(canvasPixel(129, 69), kBlueWord);
        } else {
            EXPECT_NE(canvasPixel(129, 69), kWhiteWord);
        }
    }
    EXPECT_TRUE(matchesGolden("pencil-dot-20"));
}

TEST_F(Pencil, ADragBackToThePressPointPaintsItsDotThere) {
    use(pencil, 2);
    stroke({at(120, 60), at(150, 80), at(120, 60)});
    EXPECT_EQ(pencil.lines, 2);
    EXPECT_EQ(pencil.dots, (std::vector<int32_t>{at(120, 60)}));
}

TEST_F(Pencil, AReleaseAwayFromThePressPaintsNoDot) {
    use(pencil, 2);
    stroke({at(120, 60), at(150, 80)});
    EXPECT_EQ(pencil.lines, 1);
    EXPECT_TRUE(pencil.dots.empty());
}

TEST_F(Pencil, TheSpacingIsAThirdOfTheScaledSizeFromOneToThree) {
    struct Case {
        float selector, scale;
        uint16_t spacing;
    };
    for (const Case c : {Case{1, 1.0f, 1}, Case{2, 1.0f, 3}, Case{3, 1.0f, 3}, Case{1, 0.5f, 1},
                         Case{2, 0.5f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.selector << " at scale " << c.scale);
        services.scale = c.scale;
        use(pencil, c.selector);
        driver.press(at(130, 70));
        EXPECT_EQ(pencil.Spacing(), c.spacing);
        driver.release(at(130, 70));
    }
}

TEST_F(Pencil, ADotOfScaledSizeOneStillHasARadiusOfThreeQuarters) {
    services.color = dcColorBlack;
    services.scale = 0.5f; // size 2 becomes 1
    use(pencil, 1);
    driver.press(at(130, 70));
    driver.release(at(130, 70));
    EXPECT_EQ(pencil.ToolRect(), (dcRect{130, 70, 131, 71}));
    // The disc's centre is the middle of pixel (130, 70); radius 0.75
    // covers about 0.97 of it and a little of its four neighbours, where
    // radius 0.5 would leave the pixel partly white and them untouched.
    EXPECT_LT(canvasPixel(130, 70) & 0xFF, 0x10u);
    for (auto [x, y] : {std::pair{129, 70}, {131, 70}, {130, 69}, {130, 71}}) {
        const uint32_t grey = canvasPixel(x, y) & 0xFF;
        EXPECT_LT(grey, 0xF0u) << x << "," << y;
        EXPECT_GT(grey, 0xA0u) << x << "," << y;
    }
    EXPECT_EQ(canvasPixel(129, 69), kWhiteWord);
}

TEST_F(Pencil, StrokesAtEachSizeMatchTheirGoldenImages) {
    const std::vector<int32_t> path = {at(110, 60), at(125, 62), at(140, 80),
                                       at(141, 81), at(155, 64), at(118, 88)};
    for (int selector = 1; selector <= 3; ++selector) {
        SCOPED_TRACE(selector);
        fillCanvas(dcColorWhite);
        use(pencil, float(selector));
        stroke(path);
        EXPECT_TRUE(matchesGolden("pencil-stroke-" + std::to_string(pencil.SizeAt(selector - 1))));
    }
    // The line is the drawing colour through its middle.
    EXPECT_EQ(canvasPixel(132, 71), kBlueWord);
}

TEST_F(Pencil, EveryStepShowsWhatAWholeRedrawShows) {
    use(pencil, 3);
    fullRedraw();
    driver.press(at(110, 60));
    for (int32_t p : {at(130, 65), at(131, 90), at(160, 55), at(110, 95)}) {
        advanceMs(20);
        driver.move(p);
        vdScreenUpdate(true);
        const std::vector<uint8_t> shown = windowBytes();
        EXPECT_EQ(shown, fullRedraw()) << PackedX(p) << "," << PackedY(p);
    }
    driver.release(at(110, 95));
    vdScreenUpdate(true);
    EXPECT_EQ(windowBytes(), fullRedraw());
}

TEST_F(Pencil, NothingIsPaintedOffTheCanvas) {
    use(pencil, 3);
    stroke({at(150, 60), at(180, 60), at(180, 120), at(90, 120), at(90, 40), at(150, 40)});
    for (int x = 80; x < 190; ++x) {
        EXPECT_EQ(canvasPixel(x, kCanvas.top - 1), kBackdrop) << x;
        EXPECT_EQ(canvasPixel(x, kCanvas.bottom), kBackdrop) << x;
    }
    for (int y = 40; y < 110; ++y) {
        EXPECT_EQ(canvasPixel(kCanvas.left - 1, y), kBackdrop) << y;
        EXPECT_EQ(canvasPixel(kCanvas.right, y), kBackdrop) << y;
    }
    EXPECT_EQ(canvasPixel(162, 60), kBlueWord); // up to the edge inside
}

TEST_F(Pencil, AStrokeIsOneUndoStepThatGivesTheCanvasBack) {
    const std::vector<uint32_t> before = canvasPixels();
    use(pencil, 2);
    stroke({at(110, 60), at(150, 90)});
    const std::vector<uint32_t> after = canvasPixels();
    ASSERT_NE(after, before);
    ASSERT_EQ(undo.RecordCount(), 1u);
    EXPECT_EQ(services.pageModified, 1);
    undo.Undo();
    EXPECT_EQ(canvasPixels(), before);
    undo.Redo();
    EXPECT_EQ(canvasPixels(), after);
}

TEST_F(Pencil, ItsCursorIsThePencilPictureAndGoesAtTheRelease) {
    add(RTool::kCursorType, RCircle::kCursorId,
        cursorRecord(0, 11, 0, vdtest::bitmapRecord(12, 12, 0xFF8800)));
    use(pencil, 2);
    driver.press(at(130, 70));
    ASSERT_TRUE(pencil.HasCursor());
    EXPECT_NE(pencil.CursorImage(), nullptr);
    driver.release(at(130, 70));
    EXPECT_FALSE(pencil.HasCursor());
}

} // namespace
