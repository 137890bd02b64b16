// The circle cut: the filled ellipse that reaches the cut-and-move panel,
// nothing for a click or a white pen, and the canvas as it was at the
// press.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/RCutCircle.h"
#include "painting/shapes/RCutTools.h"

#include <cmath>

namespace painttest {
namespace {

using CircleCut = ShapeToolTest;

// Dragged from (104, 52) to (144, 92): the circle of radius 20 round
// (124, 72), its edge pixels included, nothing beyond it.
TEST_F(CircleCut, TheRegionIsTheFilledCircleWithItsEdge) {
    RCutCircle cut(&owner);
    RecordingTool marker(1);
    useShape(cut, marker);
    fillCanvas(dcColorFromRGB(250, 220, 120));
    const std::vector<uint32_t> before = canvasPixels();
    stroke({at(104, 52), at(120, 70), at(144, 92)});
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_EQ(before, canvasPixels()) << "the rubber band is gone";
    ASSERT_EQ(1u, owner.messages.size());
    EXPECT_EQ(kCutRegionMessage, owner.messages[0].id);
    for (int y = 50; y < 98; ++y)
        for (int x = 100; x < 150; ++x) {
            const double d = std::hypot(x + 0.5 - 124, y + 0.5 - 72);
            if (d < 19) {
                EXPECT_TRUE(owner.holds(0, x, y)) << x << "," << y;
            } else if (d > 21.5) {
                EXPECT_FALSE(owner.holds(0, x, y)) << x << "," << y;
            }
        }
    // The edge's partly covered pixels belong to it: the top and the left
    // extremes.
    EXPECT_TRUE(owner.holds(0, 124, 52));
    EXPECT_TRUE(owner.holds(0, 104, 72));
}

TEST_F(CircleCut, AClickOrAWhitePenSendsNothing) {
    {
        RCutCircle cut(&owner);
        RecordingTool marker(1);
        useShape(cut, marker);
        stroke({at(124, 72), at(124, 72)});
        EXPECT_TRUE(owner.messages.empty()) << "a click without a drag";
    }
    RCutCircle cut(&owner);
    cut.SetPenColour(dcColorFromRGB(255, 255, 255));
    RecordingTool marker(1);
    useShape(cut, marker);
    stroke({at(104, 52), at(120, 70), at(144, 92)});
    EXPECT_TRUE(owner.messages.empty()) << "a white pen";
}

} // namespace
} // namespace painttest
