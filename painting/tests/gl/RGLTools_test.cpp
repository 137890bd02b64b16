// The OpenGL tool base and the spinning triangle and ring, painted through
// the real OpenGL context on the small canvas.

#include "painting/tests/gl/GLToolFixture.h"

#include "painting/gl/RTriSpin.h"
#include "painting/gl/RWhispyCircle.h"
#include "platform/gl/GL.h"

namespace {

using namespace painttest;
namespace gl = plat::gl;

constexpr dcColor kBlack = dcColorFromRGB(0, 0, 0);

class GLTools : public GLToolTest {};

// A tool of the base whose Draw only counts.
struct CountingGLTool : RGLTool {
    CountingGLTool() : RGLTool(26) {}
    // The tools are locals of the test bodies, so their lists are deleted before TearDown releases
    // the shared context.
    ~CountingGLTool() override { DeleteDisplayLists(); }
    void Draw(int32_t, int32_t, memObject*) override { ++draws; }
    int draws = 0;
};

TEST_F(GLTools, NewDisplayListsDeletesTheRangeItHeldFirst) {
    CountingGLTool tool;
    tool.BeginUseRect(state.backdropPort, -1, kCanvas);
    tool.DeleteDisplayLists(); // none held: nothing happens
    EXPECT_EQ(tool.FirstDisplayList(), -1);
    ASSERT_EQ(tool.BeginGLDrawing(), 0);
    const int32_t first = tool.NewDisplayLists(2);
    ASSERT_GT(first, 0);
    EXPECT_EQ(tool.DisplayListCount(), 2);
    // Fills the second list of the range, since the last one is where a delete that stopped short
    // would show.
    gl::NewList(uint32_t(first + 1), gl::kCompile);
    gl::Vertex2f(0, 0);
    gl::EndList();
    EXPECT_TRUE(gl::IsList(uint32_t(first + 1)));
    const int32_t second = tool.NewDisplayLists(1);
    EXPECT_EQ(tool.DisplayListCount(), 1);
    EXPECT_EQ(tool.FirstDisplayList(), second);
    // OpenGL may hand out freed numbers again. If the first range was 1 and 2 and the new list is
    // 2, then 2 is rightly a list and proves nothing; with any other number, 2 must be gone.
    if (second != first + 1) {
        EXPECT_FALSE(gl::IsList(uint32_t(first + 1)));
    }
    tool.DeleteDisplayLists();
    EXPECT_EQ(tool.FirstDisplayList(), -1);
    tool.EndGLDrawing();
}

TEST_F(GLTools, AToolStillDrawsAfterAnotherToolLetTheContextGo) {
    RTriSpin::SharedAngle() = 0;
    RTriSpin tool;
    use(tool, 2);
    stroke({at(120, 70), at(124, 70)});
    const int first = inked();
    ASSERT_GT(first, 0);
    {
        RTriSpin other; // bound, then ended: its end detaches the shared context
        other.BeginUseRect(state.backdropPort, -1, kCanvas);
        ASSERT_EQ(other.BeginGLDrawing(), 0);
        other.EndGLDrawing();
    }
    driver.use(&tool);
    // Painted 20 pixels right of and 10 below the first stroke, so that it reaches white pixels
    // and the count can grow.
    stroke({at(140, 80), at(144, 80)});
    EXPECT_GT(inked(), first);
}

TEST_F(GLTools, AStepMovesTheToolRectangleWithThePointer) {
    CountingGLTool tool;
    use(tool, 1);
    tool.SetToolRect({110, 60, 120, 70});
    driver.press(at(115, 65));
    idle(at(125, 62), 1);
    // The pointer went from (115, 65) to (125, 62), so each edge moves by +10 across and -3 down:
    // left 110 becomes 120, top 60 becomes 57.
    EXPECT_EQ(tool.ToolRect(), (dcRect{120, 57, 130, 67}));
    EXPECT_GE(tool.draws, 1);
    driver.release(at(125, 62));
}

TEST_F(GLTools, TheTriangleTurnsSixDegreesAStepAcrossStrokesAndTools) {
    // A reference, so each check below reads the current angle: 354 + 6 + 6 = 366 after two Draws,
    // then 372 after the second tool's one.
    float& angle = RTriSpin::SharedAngle();
    angle = 354;
    {
        RTriSpin tool;
        use(tool, 1);
        driver.press(at(120, 70)); // one Draw
        idle(at(124, 70), 1);      // and one more
        driver.release(at(124, 70));
        EXPECT_FLOAT_EQ(angle, 366); // past 360, never brought back
    }
    RTriSpin other;
    use(other, 1);
    driver.press(at(140, 70));
    EXPECT_FLOAT_EQ(angle, 372);
    driver.release(at(140, 70));
    EXPECT_GT(inked(), 0);
}

TEST_F(GLTools, ATriSpinStrokeMatchesItsGolden) {
    // The golden holds only for this starting angle; without it the picture would depend on which
    // tests ran before.
    RTriSpin::SharedAngle() = 0;
    RTriSpin tool;
    use(tool, 2);
    stroke({at(116, 74), at(126, 70), at(136, 66), at(146, 72)});
    EXPECT_TRUE(nearGolden("gl-trispin"));
}

TEST_F(GLTools, ShiftGivesTheFainterTriangleAndCommandTheStrongest) {
    // The triangle's middle, at a third of the way into it: the corners'
    // mean colour (2/3, 1/3, 1/3) over white, so green falls by 2/3 alpha.
    struct Case {
        uint8_t key;
        float alpha;
    };
    for (const Case& c : {Case{0, 0.3f}, Case{plat::kVKShift, 0.085f}, Case{plat::kVKCommand, 0.65f}}) {
        fillCanvas(dcColorWhite);
        if (c.key) hold(c.key, true);
        // Each case starts from the same angle, so the sampled pixel falls at the same place in
        // the triangle.
        RTriSpin::SharedAngle() = 0;
        RTriSpin tool;
        use(tool, 3); // size 20
        driver.press(at(130, 74));
        driver.release(at(130, 74));
        if (c.key) hold(c.key, false);
        // A third of size 20 is about 7, taken right and up from the pointer.
        const Rgb middle = rgbAt(130 + 7, 74 - 7);
        // For alpha 0.3 green falls by 51 and red by 25.5; for 0.085 by about 14 and 7; for 0.65
        // by about 110 and 55.
        EXPECT_NEAR(255 - middle.g, 255 * 2 * c.alpha / 3, 5) << int(c.key);
        EXPECT_NEAR(255 - middle.r, 255 * c.alpha / 3, 5) << int(c.key);
    }
}

TEST_F(GLTools, TheRingsRadiusFollowsTheSizeSelector) {
    struct Case {
        float selector;
        int16_t radius;
    };
    for (const Case& c : {Case{1, 5}, Case{2, 15}, Case{3, 25}}) {
        RWhispyCircle tool;
        use(tool, c.selector);
        driver.press(at(130, 74));
        // The radius is ten times the selector less 5. Selector 2 gives 15, and so the rectangle
        // {115, 59, 145, 89} about the pointer.
        EXPECT_EQ(tool.Radius(), c.radius);
        EXPECT_EQ(tool.ToolRect(), (dcRect{int16_t(130 - c.radius), int16_t(74 - c.radius),
                                           int16_t(130 + c.radius), int16_t(74 + c.radius)}));
        driver.release(at(130, 74));
    }
}

TEST_F(GLTools, TheRingIsFainterWithShift) {
    services.color = kBlack;
    int darkness[2] = {};
    for (int shift = 0; shift < 2; ++shift) {
        fillCanvas(dcColorWhite);
        if (shift) hold(plat::kVKShift, true);
        RWhispyCircle tool;
        use(tool, 2);
        driver.press(at(130, 74));
        driver.release(at(130, 74));
        hold(plat::kVKShift, false);
        // Down the column of the outer ring's left edge, the darkest pixel.
        for (int y = 70; y < 79; ++y)
            darkness[shift] = std::max(darkness[shift], 255 - rgbAt(130 - 15, y).g);
    }
    // The accepted ranges, 52 to 68 and 19 to 31, do not meet, so passing both also proves that
    // Shift is fainter.
    EXPECT_NEAR(darkness[0], 60, 8);
    EXPECT_NEAR(darkness[1], 25, 6);
}

TEST_F(GLTools, AWhispyCircleStrokeMatchesItsGolden) {
    services.color = dcColorFromRGB(0, 80, 200);
    RWhispyCircle tool;
    use(tool, 2);
    stroke({at(118, 72), at(132, 70), at(146, 76)});
    EXPECT_TRUE(nearGolden("gl-whispy-circle"));
}

TEST_F(GLTools, WithoutOpenGLTheToolsDrawNothingAndDoNotFail) {
    // Must come before the first stroke, as it stops only new contexts; the previous test's
    // TearDown has already released the shared one.
    withoutGL();
    RTriSpin spin;
    use(spin, 2);
    stroke({at(116, 74), at(136, 66)});
    RWhispyCircle ring;
    use(ring, 2);
    stroke({at(116, 74), at(136, 66)});
    EXPECT_EQ(inked(), 0);
}

} // namespace
