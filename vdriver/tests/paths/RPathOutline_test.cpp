// The outline of a path being drawn: its bounds and its pixels on a
// started stage.

#include "vdriver/paths/RPathOutline.h"

#include "vdriver/packedPoint.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Pictorion;

constexpr uint32_t kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kStageColour = 0xFF000080;

struct BoundsCase {
    const char* name;
    std::vector<RPathPoint> points;
    int16_t originX, originY;
    dcRect bounds;
};

TEST(PathOutlineBounds, TheBoxOfThePointsMovedByTheOriginAndGrownByTheStroke) {
    // Line 4 and border 2 grow every side by 4 + 2 x 2 = 8.
    const BoundsCase cases[] = {
        {"no points", {}, 5, 5, {0, 0, 0, 0}},
        {"one point", {{50, 60}}, 0, 0, {42, 52, 58, 68}},
        {"a line", {{100, 100}, {200, 120}}, 0, 0, {92, 92, 208, 128}},
        {"a line moved", {{100, 100}, {200, 120}}, 10, -5, {102, 87, 218, 123}},
        {"back and forth", {{30, 40}, {10, 90}, {60, 20}}, 0, 0, {2, 12, 68, 98}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        RPathOutline outline(4, 2);
        EXPECT_EQ(outline.GetBounds(), (dcRect{})); // a new outline: valid and zero
        outline.SetOrigin(PackPoint(c.originX, c.originY));
        for (const RPathPoint& p : c.points)
            outline.AddPoint(p);
        EXPECT_EQ(outline.GetBounds(), c.bounds);
        // The same path set at once gives the same bounds; none empties it.
        RPathOutline copy(4, 2);
        copy.SetOrigin(PackPoint(c.originX, c.originY));
        copy.SetPath(&c.points);
        EXPECT_EQ(copy.GetBounds(), c.bounds);
        copy.SetPath(nullptr);
        EXPECT_EQ(copy.GetBounds(), (dcRect{}));
    }
}

TEST(PathOutlineBounds, MovingTheOriginMovesTheBounds) {
    RPathOutline outline(12, 2);
    outline.AddPoint({100, 100});
    EXPECT_EQ(outline.GetBounds(), (dcRect{84, 84, 116, 116}));
    outline.SetOrigin(PackPoint(-4, 6));
    EXPECT_EQ(outline.GetBounds(), (dcRect{80, 90, 112, 122}));
}

class PathOutlineOnStage : public vdtest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        start();
    }
};

TEST_F(PathOutlineOnStage, BlueOnAWhiteBorderWithRoundEnds) {
    RPathOutline outline(4, 2);
    outline.AddPoint({100, 100});
    outline.AddPoint({200, 100});
    ASSERT_NE(outline.CreateSprite(PackPoint(0, 0), PackPoint(640, 480), 48), nullptr);
    vdScreenUpdate(true);
    EXPECT_EQ(outline.Sprite()->bounds, (dcRect{92, 92, 208, 108}));
    // Across the line: white 8 wide, blue 4 wide in its middle.
    const uint32_t column[] = {kStageColour, kWhite, kWhite, kBlue,  kBlue,
                               kBlue,        kBlue,  kWhite, kWhite, kStageColour};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pixel(150, 95 + i), column[i]) << "row " << 95 + i;
    // The ends are round: white reaches past the first point, blue does
    // not reach as far; nothing beyond the stroke's half width.
    EXPECT_EQ(pixel(97, 100), kWhite);
    EXPECT_EQ(pixel(95, 100), kStageColour);
    EXPECT_EQ(pixel(202, 100), kWhite);
    EXPECT_EQ(pixel(204, 100), kStageColour);
    EXPECT_EQ(pixel(100, 100), kBlue);
}

TEST_F(PathOutlineOnStage, TheOriginMovesTheDrawnLineAndAddedPointsRepaint) {
    RPathOutline outline(4, 2);
    outline.SetOrigin(PackPoint(10, 20));
    outline.AddPoint({100, 100});
    outline.CreateSprite(PackPoint(0, 0), PackPoint(640, 480), 48);
    outline.AddPoint({140, 100});
    vdScreenUpdate(true);
    EXPECT_EQ(pixel(130, 120), kBlue);
    EXPECT_EQ(pixel(130, 100), kStageColour);
    // A point that leaves the bounds as they were is drawn at the next
    // update, and so is one that stays within them.
    outline.AddPoint({140, 160});
    vdScreenUpdate(true);
    EXPECT_EQ(pixel(150, 160), kBlue);
    outline.AddPoint({120, 110});
    vdScreenUpdate(true);
    EXPECT_EQ(pixel(140, 155), kBlue);
}

TEST_F(PathOutlineOnStage, NothingIsDrawnOutsideThePlacement) {
    RPathOutline outline(4, 2);
    outline.AddPoint({100, 100});
    outline.AddPoint({200, 100});
    outline.CreateSprite(PackPoint(0, 0), PackPoint(150, 480), 48);
    vdScreenUpdate(true);
    EXPECT_EQ(pixel(140, 100), kBlue);
    EXPECT_EQ(pixel(160, 100), kStageColour);
}

TEST_F(PathOutlineOnStage, DestroyingTheOutlineTakesItsSpriteOffTheStage) {
    {
        RPathOutline outline(4, 2);
        outline.AddPoint({100, 100});
        outline.AddPoint({200, 100});
        outline.CreateSprite(PackPoint(0, 0), PackPoint(640, 480), 48);
        vdScreenUpdate(true);
        ASSERT_EQ(pixel(150, 100), kBlue);
    }
    EXPECT_EQ(vdGetFirstObject()->next, vdGetLastObject());
    vdScreenUpdate(true);
    EXPECT_EQ(pixel(150, 100), kStageColour);
}

} // namespace
