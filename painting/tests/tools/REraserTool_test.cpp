// The eraser through the tool manager on a small canvas painted over: one
// dab for a click, round and square dabs against golden images, the
// spacing, the cursor outlines, the pencil's settings sections and the
// display names; and a pencil line partly rubbed out and brought back by
// undo.

#include "painting/tests/tools/RoundToolFixture.h"
#include "painting/tools/RCircle.h"
#include "painting/tools/REraserTool.h"

#include "framework/drawing/dcDraw.h"
#include "vdriver/vdCore.h"

namespace {

using namespace painttest;

constexpr uint32_t kWhiteWord = 0xFFFFFFFF;
// This is the paint that SetUp lays down, as canvasPixel returns it: opaque alpha in the top byte,
// then red, green and blue. dcColorFromRGB(0x20, 0xA0, 0x40) therefore reads back as 0xFF20A040,
// and the two have to change together.
constexpr uint32_t kGreenWord = 0xFF20A040;

class Eraser : public RoundToolTest {
  protected:
    // The canvas starts out painted, since the eraser leaves white and would show nothing on a
    // white canvas.
    void SetUp() override {
        RoundToolTest::SetUp();
        fillCanvas(dcColorFromRGB(0x20, 0xA0, 0x40));
    }
    // The canvas pixels that are white.
    int whitePixels() const {
        // Only exact white counts, so a pixel that an edge covers in part, and that keeps some
        // green, is left out.
        int n = 0;
        for (uint32_t p : canvasPixels())
            n += p == kWhiteWord ? 1 : 0;
        return n;
    }
    REraserTool eraser;
};

TEST_F(Eraser, AClickErasesOneDabOfTheSizeAtThePress) {
    // A count of -1 means the number of pixels is not checked. The circle relies on its golden
    // image after the loop instead, so it has to stay the last case.
    struct Case {
        int32_t shape;
        float selector;
        int white; // the dab's pixels
    };
    // The square is s x s; the circle its inscribed oval.
    const Case cases[] = {{REraserTool::kSquare, 1, 4},
                          {REraserTool::kSquare, 2, 100},
                          {REraserTool::kSquare, 3, 400},
                          {REraserTool::kCircle, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.selector);
        // Each case needs fresh paint, or the dab before it would still be counted as white.
        fillCanvas(dcColorFromRGB(0x20, 0xA0, 0x40));
        eraser.SetShape(c.shape);
        use(eraser, c.selector);
        driver.press(at(130, 70));
        // The press alone erases nothing; the dab comes with the release.
        EXPECT_EQ(whitePixels(), 0);
        driver.release(at(130, 70));
        // Selectors count from 1 and SizeAt from 0. The sizes are 2, 10 and 20, which gives the
        // squares their 4, 100 and 400 pixels.
        const int s = eraser.SizeAt(int(c.selector) - 1);
        const dcRect dab = RoundToolRect(at(130, 70), float(s));
        EXPECT_EQ(eraser.ToolRect(), dab);
        if (c.white >= 0) {
            EXPECT_EQ(whitePixels(), c.white);
        }
        // Inside the dab it is white, round it the paint stays.
        EXPECT_EQ(canvasPixel(130, 70), kWhiteWord);
        // The rectangle leaves out its right edge: dab.right is already the first column outside,
        // while on the left and at the top the first pixel outside is one less than the edge.
        EXPECT_EQ(canvasPixel(dab.right, 70), kGreenWord);
        EXPECT_EQ(canvasPixel(dab.left - 1, 70), kGreenWord);
        EXPECT_EQ(canvasPixel(130, dab.top - 1), kGreenWord);
    }
    EXPECT_TRUE(matchesGolden("eraser-dab-circle-20"));
}

TEST_F(Eraser, TheSpacingIsAThirdOfTheScaledSizeFromOneToThree) {
    struct Case {
        float selector, scale;
        uint16_t spacing;
    };
    // Sizes 2, 5 (10 at half scale) and 20.
    for (const Case c : {Case{1, 1.0f, 1}, Case{2, 0.5f, 1}, Case{3, 1.0f, 3}}) {
        SCOPED_TRACE(testing::Message() << c.selector << " at scale " << c.scale);
        services.scale = c.scale;
        use(eraser, c.selector);
        driver.press(at(130, 70));
        EXPECT_EQ(eraser.Spacing(), c.spacing);
        driver.release(at(130, 70));
    }
}

TEST_F(Eraser, RubbingMatchesTheGoldenImagesOfBothShapes) {
    const std::vector<int32_t> path = {at(110, 60), at(150, 64), at(152, 85), at(112, 90)};
    for (int32_t shape : {REraserTool::kCircle, REraserTool::kSquare}) {
        SCOPED_TRACE(shape);
        // Both shapes rub along the same path, so without new paint the square's image would also
        // contain the circle's track.
        fillCanvas(dcColorFromRGB(0x20, 0xA0, 0x40));
        eraser.SetShape(shape);
        use(eraser, 2);
        stroke(path);
        EXPECT_TRUE(matchesGolden(shape == REraserTool::kCircle ? "eraser-rub-circle-10"
                                                                : "eraser-rub-square-10"));
    }
}

TEST_F(Eraser, EveryStepShowsWhatAWholeRedrawShows) {
    use(eraser, 3);
    // The window begins fully drawn, so a later difference comes from a step that changed a pixel
    // without showing it.
    fullRedraw();
    driver.press(at(110, 60));
    for (int32_t p : {at(130, 65), at(131, 90), at(160, 55)}) {
        advanceMs(20);
        driver.move(p);
        vdScreenUpdate(true);
        // The bytes are taken before fullRedraw paints the window again; taken afterwards, they
        // would compare the redraw with itself.
        const std::vector<uint8_t> shown = windowBytes();
        EXPECT_EQ(shown, fullRedraw());
    }
    driver.release(at(160, 55));
}

TEST_F(Eraser, TheSquareCursorOfATwoPixelRectangleIsThreeByThree) {
    // A side of 2 is widened to 3 and its start moves in to 2.5, while sides of 10 and 4 keep
    // their length and start at 1.5.
    const REraserSquareOutline small = EraserSquareOutline({0, 0, 2, 2});
    EXPECT_EQ(small.width, 3);
    EXPECT_EQ(small.height, 3);
    EXPECT_EQ(small.x, 2.5);
    EXPECT_EQ(small.y, 2.5);
    const REraserSquareOutline big = EraserSquareOutline({0, 0, 10, 4});
    EXPECT_EQ(big.width, 10);
    EXPECT_EQ(big.height, 4);
    EXPECT_EQ(big.x, 1.5);

    // Drawn in the cursor's outline layer: with a 12 x 12 picture about the
    // 2-pixel rectangle the outline's drawing starts at (4, 4) of the layer,
    // so the black square's sides run through columns and rows 6 and 9,
    // white inside them.
    add(RTool::kCursorType, REraserTool::kCursorId,
        cursorRecord(6, 6, 0, vdtest::bitmapRecord(12, 12, 0xFF8800)));
    eraser.SetShape(REraserTool::kSquare);
    use(eraser, 1);
    driver.press(at(130, 70));
    ASSERT_NE(eraser.CursorPort(), 0);
    // The layer is read while the button is still down, because the release takes the cursor away.
    // The outline's 2.5 lands at 4 + 2.5 = 6.5, the middle of pixel 6, and its far side at 6.5 + 3
    // = 9.5, the middle of pixel 9, so a line one pixel wide fills those pixels completely and the
    // black is exact.
    const plat::Surface* layer = dcPortAt(eraser.CursorPort())->pixMap();
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(layer->pixel(6, i), 0xFF000000u) << i;
        EXPECT_EQ(layer->pixel(9, i), 0xFF000000u) << i;
        EXPECT_EQ(layer->pixel(i, 6), 0xFF000000u) << i;
        EXPECT_EQ(layer->pixel(i, 9), 0xFF000000u) << i;
    }
    EXPECT_EQ(layer->pixel(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(layer->pixel(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(layer->pixel(10, 10), 0u);
    driver.release(at(130, 70));
}

TEST_F(Eraser, TheCircleOutlineOfASmallRectangleIsMovedOut) {
    const REraserCircleOutline small = EraserCircleOutline({0, 0, 2, 2});
    // The radius is 2 although half the rectangle is only 1. The centre is that half, plus the
    // one-pixel margin that the large circle has too (10 + 1 = 11), plus a shift for the small
    // circle of 3 to the right and 1 down.
    EXPECT_EQ(small.radius, 2);
    EXPECT_EQ(small.cx, 1 + 1 + 3);
    EXPECT_EQ(small.cy, 1 + 1 + 1);
    const REraserCircleOutline big = EraserCircleOutline({0, 0, 20, 20});
    EXPECT_EQ(big.radius, 10);
    EXPECT_EQ(big.cx, 11);
    EXPECT_EQ(big.cy, 11);
}

TEST_F(Eraser, ItReadsThePencilsSections) {
    // The sections hold different values, so an eraser that read its own would answer 3 here and
    // 99 for the sound.
    writeSettings("DBSX.ini", "[Circle]\nmaxMovement=7\n[Eraser]\nmaxMovement=3\n");
    writeSettings("DBSX.cfg", "[CircleSnd]\nstartSoundID=4321\n[EraserSnd]\nstartSoundID=99\n");
    use(eraser, 1);
    EXPECT_EQ(eraser.GetMaxMovement(), 7);
    EXPECT_EQ(eraser.SoundId(kSoundStart), 4321);
}

TEST_F(Eraser, ItsDisplayNameFollowsItsShape) {
    // A new eraser is round without any call to SetShape. After the square, a shape of 0 still
    // gives the square's name.
    EXPECT_STREQ(eraser.GetDisplayName().cString(), "Round Eraser");
    eraser.SetShape(REraserTool::kSquare);
    EXPECT_STREQ(eraser.GetDisplayName().cString(), "Square Eraser");
    eraser.SetShape(0);
    EXPECT_STREQ(eraser.GetDisplayName().cString(), "Square Eraser");
}

TEST_F(Eraser, APencilLinePartlyRubbedOutComesBackWithUndo) {
    // On white, the rubbed gap looks the same as canvas that was never painted.
    fillCanvas(dcColorWhite);
    services.color = dcColorFromRGB(200, 40, 120);
    RCircle pencil;
    use(pencil, 2);
    stroke({at(108, 74), at(156, 74)});
    const std::vector<uint32_t> line = canvasPixels();
    EXPECT_TRUE(matchesGolden("pencil-line-10"));

    // The rub is 20 wide and crosses the 10-pixel line at a right angle, so it cuts right through
    // it at x = 132.
    use(eraser, 3);
    stroke({at(132, 60), at(132, 88)});
    EXPECT_TRUE(matchesGolden("pencil-line-erased"));
    EXPECT_EQ(canvasPixel(132, 74), kWhiteWord);
    ASSERT_EQ(undo.RecordCount(), 2u);

    // The line and the rub are separate records, so one step back removes the rub alone and must
    // restore the line pixel for pixel.
    undo.Undo();
    EXPECT_EQ(canvasPixels(), line);
    EXPECT_TRUE(matchesGolden("pencil-line-10"));
}

} // namespace
