// The curve tool's two gestures: a straight line, then a bend towards the
// pointer; the pencil's one vector path and another inner tool's chain of
// pieces along the curve.

#include "painting/tests/shapes/ShapeToolFixture.h"

#include "painting/shapes/RCurve.h"

#include <cmath>

namespace painttest {
namespace {

using Curve = ShapeToolTest;

TEST_F(Curve, AClickThenABendTakesTheEndTwoPixelsRightAndBelowTheStart) {
    RCurve curve(&owner);
    useShape(curve, pencil, 1);
    driver.press(at(120, 70));
    driver.release(at(120, 70));
    EXPECT_TRUE(driver.manager.IsDrawing()) << "the stroke goes on";
    EXPECT_EQ(1, curve.Stage());
    driver.press(at(140, 60));
    advanceMs(20);
    driver.move(at(140, 62));
    EXPECT_FLOAT_EQ(122, curve.End().x);
    EXPECT_FLOAT_EQ(72, curve.End().y);
    driver.release(at(140, 62));
    EXPECT_EQ(0, curve.Stage());
    EXPECT_FALSE(driver.manager.IsDrawing());
}

TEST_F(Curve, ThePencilBendsOneVectorPathThatUndoTakesBack) {
    const std::vector<uint32_t> before = canvasPixels();
    RCurve curve(&owner);
    useShape(curve, pencil, 1);
    stroke({at(106, 88), at(130, 88), at(158, 88)});
    EXPECT_EQ(1, curve.Stage());
    driver.press(at(132, 56));
    advanceMs(20);
    driver.move(at(132, 54));
    driver.release(at(132, 54));
    EXPECT_TRUE(matchesGolden("shape-curve"));
    EXPECT_EQ(0xFFFFFFFF, canvasPixel(132, 88)) << "the straight line is gone";
    undo.Undo();
    EXPECT_EQ(before, canvasPixels());
}

TEST_F(Curve, EscapeWhileBendingKeepsWhatTheLastStepPainted) {
    RCurve curve(&owner);
    useShape(curve, pencil, 2);
    stroke({at(106, 88), at(158, 88)});
    driver.press(at(132, 60));
    advanceMs(20);
    driver.move(at(132, 58));
    const std::vector<uint32_t> bent = canvasPixels();
    driver.key(RToolMgr::kEscape);
    EXPECT_FALSE(driver.manager.IsDrawing());
    EXPECT_EQ(0, curve.Stage());
    EXPECT_EQ(bent, canvasPixels());
}

// With both controls at the pointer c the curve is
// B(t) = (1-t)³ s + 3 (1-t) t c + t³ q; every piece's ends lie on it, the
// pieces chain from the start to the end, and none is longer than the
// flatness lets a piece be.
TEST_F(Curve, AnotherInnerToolDrawsAChainOfPiecesOnTheCurve) {
    RCurve curve(&owner);
    RecordingTool inner;
    useShape(curve, inner);
    stroke({at(106, 90), at(156, 90)});
    inner.lines.clear();
    driver.press(at(131, 54));
    advanceMs(20);
    driver.move(at(131, 52));
    const auto pieces = inner.lines;
    ASSERT_GT(pieces.size(), 4u);
    EXPECT_EQ(at(106, 90), pieces.front().from);
    EXPECT_EQ(at(156, 90), pieces.back().to);
    for (size_t i = 1; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i - 1].to, pieces[i].from) << i;
    auto distanceToCurve = [](double x, double y) {
        double best = 1e9;
        for (int i = 0; i <= 2000; ++i) {
            const double t = i / 2000.0, u = 1 - t;
            const double bx = u * u * u * 106 + 3 * u * t * 131 + t * t * t * 156;
            const double by = u * u * u * 90 + 3 * u * t * 52 + t * t * t * 90;
            best = std::min(best, std::hypot(bx - x, by - y));
        }
        return best;
    };
    for (const auto& p : pieces)
        EXPECT_LE(distanceToCurve(PackedX(p.to), PackedY(p.to)), 1.0);
    driver.release(at(131, 52));
}

} // namespace
} // namespace painttest
