// The drag port's copy and restore, the drag tool's press against its clip,
// and what a shape modifier takes from its inner tool.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/RLine.h"

namespace painttest {
namespace {

using DragTool = ShapeToolTest;

TEST_F(DragTool, APressWhoseShapeMissesTheClipAnswersZeroAndLeavesNoShape) {
    RLine line(&owner);
    // The clip is the right half of the canvas.
    ASSERT_EQ(kToolDone, line.BeginUseRect(state.backdropPort, -1, {132, 50, 164, 98}));
    memObject* update = rgnNew();
    tToolParams params;
    struct Case {
        int32_t press;
        int32_t answer;
        dcRect shape;
    };
    // Size 5 grows the press point by 5 on every side.
    const Case cases[] = {
        {at(110, 70), 0, {}},
        {at(130, 70), 1, {132, 65, 135, 75}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, line.MouseDown(c.press, update, &params)) << RecordingTool::xy(c.press);
        EXPECT_EQ(c.shape, line.ShapeRect());
        line.MouseUp(c.press, update);
    }
    rgnDispose(update);
}

TEST_F(DragTool, RestoreCopiesBackOnlyTheOverlapWithTheSavedRectangle) {
    RDragPort copy;
    ASSERT_EQ(kToolDone, copy.Setup(state.backdropPort, {110, 60, 130, 80}));
    copy.Save({110, 60, 130, 80});
    fillCanvas(dcColorFromRGB(255, 0, 0));
    copy.Restore({120, 70, 150, 90});
    const uint32_t red = 0xFFFF0000, white = 0xFFFFFFFF;
    EXPECT_EQ(white, canvasPixel(125, 75)) << "inside both";
    EXPECT_EQ(red, canvasPixel(115, 65)) << "saved, but outside what was restored";
    EXPECT_EQ(red, canvasPixel(140, 85)) << "restored, but never saved";
}

TEST_F(DragTool, NoRoomForTheCopyAnswers890) {
    RLine line(&owner);
    EXPECT_EQ(kToolNoPort, line.BeginUseRect(state.backdropPort, -1, {120, 60, 120, 60}));
    EXPECT_EQ(0, line.SavePort());
}

TEST_F(DragTool, TheModifierStrokesWithItsInnerToolsSizeAndName) {
    RLine line(&owner);
    RecordingTool inner(20);
    useShape(line, inner);
    driver.press(at(110, 60));
    EXPECT_EQ(20, line.Size());
    EXPECT_EQ(20.0f, line.ScaledSize());
    driver.release(at(110, 60));

    // The pencil of size 20 paints a line 20 wide: 9 pixels off its middle
    // is ink, 12 is not.
    RLine wide(&owner);
    useShape(wide, pencil, 3);
    stroke({at(110, 74), at(150, 74)});
    EXPECT_EQ(0xFF000000, canvasPixel(130, 74 + 9));
    EXPECT_EQ(0xFFFFFFFF, canvasPixel(130, 74 + 12));

    EXPECT_STREQ("Pencil Line", wide.GetDisplayName().cString());
}

} // namespace
} // namespace painttest
