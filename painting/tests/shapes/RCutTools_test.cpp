// The cut tools: what reaches the cut-and-move panel, and the canvas left
// as it was at the press after every cut.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/RCutTools.h"

#include <functional>
#include <memory>

namespace painttest {
namespace {

using Cuts = ShapeToolTest;

TEST_F(Cuts, AFreehandCutThatNeverMovesSendsNothing) {
    RCutFree lasso(&owner);
    RecordingTool marker(1);
    useShape(lasso, marker);
    // The press is followed by time and a move while still held, yet the point stays at (130, 70).
    // So this is a drag without any extent, not merely a press with no move after it.
    driver.press(at(130, 70));
    advanceMs(20);
    driver.move(at(130, 70));
    driver.release(at(130, 70));
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_FALSE(driver.manager.IsDrawing());
}

// A star drawn in one lasso: its tips are inside, its middle pentagon is
// crossed twice and, by the even-odd rule, outside, as is everything round.
TEST_F(Cuts, TheLassosRegionIsItsEvenOddInside) {
    RCutFree lasso(&owner);
    useShape(lasso, pencil, 1);
    // The five points give four sides of the star. The fifth, from (119, 94) back to (132, 52), is
    // left for the lasso to close.
    stroke({at(132, 52), at(145, 94), at(110, 67), at(155, 67), at(119, 94)});
    ASSERT_EQ(1u, owner.messages.size());
    EXPECT_EQ(kCutRegionMessage, owner.messages[0].id);
    struct Probe {
        int x, y;
        bool inside;
    };
    // The first three probes sit in the top, left and right tips. The last three lie beyond the
    // star's bounding box, x 110 to 155 and y 52 to 94, so only (132, 74) tells even-odd from a
    // plain filled outline.
    const Probe probes[] = {{132, 60, true},  {115, 68, true},  {150, 68, true}, {132, 74, false},
                            {105, 55, false}, {160, 90, false}, {132, 97, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.inside, owner.holds(0, p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(Cuts, APolygonCutSendsItsInsideOnceFinished) {
    RCutPoly cut(&owner);
    useShape(cut, pencil, 1);
    click(at(110, 55));
    click(at(155, 55));
    click(at(155, 92));
    EXPECT_TRUE(owner.messages.empty()) << "still open";
    click(at(112, 57)); // near the first vertex: closes
    EXPECT_FALSE(driver.manager.IsDrawing());
    ASSERT_EQ(1u, owner.messages.size());
    // The slanted side runs from (110, 55) to (155, 92). At x = 145 it is at about y = 84, so y =
    // 60 is inside. At x = 115 it is at about 59, so (115, 85) is outside although the bounding
    // box holds it.
    EXPECT_TRUE(owner.holds(0, 145, 60));
    EXPECT_FALSE(owner.holds(0, 115, 85));
}

TEST_F(Cuts, ADoubleClickAfterMoreThanThreeVerticesClosesWithoutItsVertex) {
    RCutPoly cut(&owner);
    RecordingTool marker(1);
    useShape(cut, marker);
    click(at(110, 55));
    click(at(155, 55));
    click(at(155, 92));
    // The 1 marks a double click. The point is 45 by 37 pixels from the first vertex, too far to
    // close by nearness, so the double click must end the polygon, and its repeated point is not
    // counted.
    click(at(155, 92), 1);
    EXPECT_FALSE(driver.manager.IsDrawing());
    ASSERT_EQ(1u, owner.messages.size());
    EXPECT_EQ(3u, cut.Vertices().Count());
    EXPECT_TRUE(owner.holds(0, 145, 60));
}

TEST_F(Cuts, ARectangleCutSendsItsBoxOrNothingWhenItMissesTheClip) {
    struct Case {
        dcRect clip;
        uint32_t message;
    };
    const Case cases[] = {
        {kCanvas, kCutRegionMessage},
        {{140, 50, 164, 98}, kCutEmptyMessage}, // the drag stays left of the clip
    };
    for (const Case& c : cases) {
        CutListener listener;
        RCutSquare cut(&listener);
        RecordingTool marker(1);
        // useShape would bind both tools to the whole canvas. Here only the inner tool gets that,
        // and the cut gets the case's clip before the manager hears of it.
        marker.BeginUseRect(state.backdropPort, -1, kCanvas);
        cut.SetInnerTool(&marker);
        cut.BeginUseRect(state.backdropPort, -1, c.clip);
        driver.tell(RToolMgr::kBornMessage, &cut);
        stroke({at(110, 60), at(120, 70), at(130, 80)});
        ASSERT_EQ(1u, listener.messages.size());
        EXPECT_EQ(c.message, listener.messages[0].id);
        // The listener keeps a null region for a message without data, so only the region message
        // is probed.
        if (c.message == kCutRegionMessage) {
            EXPECT_TRUE(listener.holds(0, 110, 60));
            EXPECT_TRUE(listener.holds(0, 130, 80)) << "right and bottom inclusive";
            EXPECT_FALSE(listener.holds(0, 131, 80));
        }
    }
}

TEST_F(Cuts, EveryCutLeavesTheCanvasAsItWasAtThePress) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RToolModifier>(CListener*)> make;
        bool polygon;
    };
    const Case cases[] = {
        {"freehand", [](CListener* o) { return std::make_unique<RCutFree>(o); }, false},
        {"rectangle", [](CListener* o) { return std::make_unique<RCutSquare>(o); }, false},
        {"polygon", [](CListener* o) { return std::make_unique<RCutPoly>(o); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A colour other than white shows up a tool that blanks its outline instead of putting the
        // old pixels back.
        fillCanvas(dcColorFromRGB(250, 220, 120));
        const std::vector<uint32_t> before = canvasPixels();
        auto cut = c.make(&owner);
        useShape(*cut, pencil, 2);
        if (c.polygon) {
            // The last click is one pixel from the first vertex in x and y, which closes the
            // polygon.
            for (int32_t p : {at(110, 55), at(155, 60), at(140, 92), at(111, 56)})
                click(p);
        } else {
            stroke({at(110, 55), at(155, 60), at(140, 92), at(112, 80)});
        }
        EXPECT_FALSE(driver.manager.IsDrawing());
        EXPECT_EQ(before, canvasPixels());
    }
}

} // namespace
} // namespace painttest
