// The line, rectangle and ellipse tools: shift's constraints, the walks of
// another inner tool, the filled shapes' rows, and with the pencil the
// vector shapes against golden images (in the program's starting black,
// so that the end-to-end run can compare its window with them), each taken
// back by one undo.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/RLine.h"
#include "painting/shapes/ROCircle.h"
#include "painting/shapes/ROSquare.h"

#include <cmath>
#include <functional>
#include <memory>

namespace painttest {
namespace {

using ShapeTools = ShapeToolTest;

TEST(ShapeConstraints, ShiftSnapsALineToTheNearestOfHorizontalVerticalAnd45Degrees) {
    struct Case {
        int ex, ey;
        int wantX, wantY;
    };
    // From (0, 0); tan 30° * 100 = 58, tan 20° * 100 = 36.
    const Case cases[] = {
        {100, 58, 58, 58},     {100, 36, 100, 0},   {58, 100, 58, 58},  {36, 100, 0, 100},
        {-100, -58, -58, -58}, {-100, 36, -100, 0}, {50, -50, 50, -50},
    };
    for (const Case& c : cases) {
        const int32_t e = SnapLineEnd(at(0, 0), at(c.ex, c.ey));
        EXPECT_EQ(at(c.wantX, c.wantY), e)
            << c.ex << "," << c.ey << " gave " << RecordingTool::xy(e);
    }
}

TEST(ShapeConstraints, ShiftMakesSquaresOfTheLargerExtentAndZeroCountsAsNegative) {
    struct Case {
        int ex, ey;
        int wantX, wantY;
    };
    const Case cases[] = {
        {30, 10, 30, 30}, {-10, 30, -30, 30}, {0, 20, -20, 20}, {-5, -40, -40, -40}, {0, 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(at(c.wantX, c.wantY), SquareEnd(at(0, 0), at(c.ex, c.ey))) << c.ex << "," << c.ey;
}

TEST_F(ShapeTools, ShiftHeldWhileDraggingConstrainsTheShapes) {
    hold(plat::kVKShift, true);
    RLine line(&owner);
    RecordingTool inner;
    useShape(line, inner);
    stroke({at(110, 60), at(130, 65), at(150, 83)}); // 40 by 23: 30 degrees
    EXPECT_EQ(at(133, 83), inner.lines.back().to);

    ROSquare box(&owner);
    RecordingTool boxInner;
    useShape(box, boxInner);
    stroke({at(110, 60), at(140, 70)});
    EXPECT_EQ(at(140, 90), box.EndPoint());
}

TEST_F(ShapeTools, EveryStepRestoresThePreviousShapeFirst) {
    RLine line(&owner);
    useShape(line, pencil, 2);
    stroke({at(110, 60), at(150, 90), at(150, 60)});
    EXPECT_EQ(0xFFFFFFFF, canvasPixel(130, 75)) << "the first step's diagonal is gone";
    EXPECT_EQ(0xFF000000, canvasPixel(130, 60));
}

TEST_F(ShapeTools, AnotherInnerToolWalksTheOutlines) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<RToolModifier>(CListener*)> make;
        std::vector<std::string> lastStep;
    };
    const Case cases[] = {
        {"line", [](CListener* o) { return std::make_unique<RLine>(o); }, {"line 110,60 140,80"}},
        {"box",
         [](CListener* o) { return std::make_unique<ROSquare>(o); },
         {"line 110,60 110,80", "line 110,80 140,80", "line 140,80 140,60", "line 140,60 110,60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = c.make(&owner);
        RecordingTool inner;
        useShape(*shape, inner);
        stroke({at(110, 60), at(125, 70), at(140, 80)});
        const auto lines = inner.only("line");
        ASSERT_GE(lines.size(), c.lastStep.size());
        EXPECT_EQ(c.lastStep,
                  std::vector<std::string>(lines.end() - long(c.lastStep.size()), lines.end()));
        EXPECT_EQ("down 110,60", inner.only("down").front());
        EXPECT_EQ("up", inner.calls().back());
    }
}

// The ellipse's pieces chain from the top round and back, and every piece
// end lies on the quarter arcs' curve: within a pixel of the ellipse in
// the box (the cubic arcs are close to it).
TEST_F(ShapeTools, TheEllipseIsAChainOfPiecesOnItsQuarterArcs) {
    ROCircle ring(&owner);
    RecordingTool inner;
    useShape(ring, inner);
    stroke({at(110, 55), at(150, 85)});
    // Only the last step's pieces: the log from the last restore on.
    std::vector<RecordingTool::Line> last;
    for (const auto& l : inner.lines) {
        if (l.from == at(130, 55)) last.clear();
        last.push_back(l);
    }
    ASSERT_GT(last.size(), 8u);
    EXPECT_EQ(at(130, 55), last.front().from);
    for (size_t i = 1; i < last.size(); ++i)
        EXPECT_EQ(last[i - 1].to, last[i].from) << i;
    EXPECT_EQ(at(130, 55), last.back().to);
    for (const auto& l : last) {
        const double x = (PackedX(l.to) - 130) / 20.0, y = (PackedY(l.to) - 70) / 15.0;
        EXPECT_NEAR(1.0, std::hypot(x, y), 0.12) << RecordingTool::xy(l.to);
    }
}

TEST_F(ShapeTools, AFilledBoxWithAnotherPencilIsAnOutlineAndNMinusOneRows) {
    RFilledSquare box(&owner);
    RecordingTool inner(8);
    useShape(box, inner);
    stroke({at(110, 60), at(140, 88)});
    // H = 28, n = trunc(28 / 4 + 0.5) = 7, rows every 4 from 64; b = 2 and
    // d = 0 narrow them to 112 .. 138.
    std::vector<std::string> want = {"down 110,60"};
    for (int y = 64; y < 88; y += 4)
        want.push_back("line 138," + std::to_string(y) + " 112," + std::to_string(y));
    want.push_back("up");
    const auto calls = inner.calls();
    const std::vector<std::string> tail(calls.end() - long(want.size()), calls.end());
    EXPECT_EQ(want, tail);
}

TEST_F(ShapeTools, AFilledCircleWithAnotherPencilFillsRowsInsideTheOutline) {
    RFilledCircle disc(&owner);
    RecordingTool inner(8);
    useShape(disc, inner);
    stroke({at(110, 55), at(150, 85)});
    // The rows after the final outline: d = 4 apart, inside the box.
    std::vector<RecordingTool::Line> rows;
    for (const auto& l : inner.lines)
        if (PackedY(l.from) == PackedY(l.to) && PackedX(l.to) - PackedX(l.from) > 2)
            rows.push_back(l);
    ASSERT_GE(rows.size(), 6u);
    for (const auto& r : rows) {
        EXPECT_GE(PackedX(r.from), 110);
        EXPECT_LE(PackedX(r.to), 150);
    }
}

// A size of 1 makes the rows' step 0: the fill would never end.
TEST_F(ShapeTools, AFilledCircleWithATinyPencilEnds) {
    for (int16_t size : {0, 1}) {
        RFilledCircle disc(&owner);
        RecordingTool inner(size);
        useShape(disc, inner);
        stroke({at(110, 55), at(130, 75)});
        EXPECT_FALSE(driver.manager.IsDrawing());
        EXPECT_GT(inner.lines.size(), 10u);
    }
}

TEST_F(ShapeTools, WithThePencilTheShapesAreVectorPathsThatOneUndoTakesBack) {
    struct Case {
        const char* golden;
        std::function<std::unique_ptr<RToolModifier>(CListener*)> make;
        bool filled;
    };
    const Case cases[] = {
        {"shape-line", [](CListener* o) { return std::make_unique<RLine>(o); }, false},
        {"shape-box", [](CListener* o) { return std::make_unique<ROSquare>(o); }, false},
        {"shape-filled-box", [](CListener* o) { return std::make_unique<RFilledSquare>(o); }, true},
        {"shape-ring", [](CListener* o) { return std::make_unique<ROCircle>(o); }, false},
        {"shape-filled-circle", [](CListener* o) { return std::make_unique<RFilledCircle>(o); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        fillCanvas(dcColorWhite);
        const std::vector<uint32_t> before = canvasPixels();
        auto shape = c.make(&owner);
        useShape(*shape, pencil, 2);
        stroke({at(108, 56), at(130, 70), at(154, 90)});
        EXPECT_TRUE(matchesGolden(c.golden));
        // The middle is the drawing colour only when filled.
        EXPECT_EQ(c.filled, canvasPixel(120, 80) == 0xFF000000);
        undo.Undo();
        EXPECT_EQ(before, canvasPixels());
    }
}

} // namespace
} // namespace painttest
