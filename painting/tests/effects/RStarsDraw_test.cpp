#include "painting/effects/RStarsDraw.h"
#include "painting/tests/ToolTestSupport.h"

namespace {

using namespace painttest;

bool inside(const dcRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class Stars : public ToolTest {};

TEST_F(Stars, TheEightAreasLieBetweenTheScreenAndTheDesign) {
    RStarsDraw stars;
    stars.ComputeAreas({0, 0, 1000, 800}, {100, 100, 900, 700});
    const std::array<dcRect, 8> want = {
        dcRect{0, 0, 100, 100},     dcRect{100, 0, 900, 100},   dcRect{900, 0, 1000, 100},
        dcRect{900, 100, 1000, 700}, dcRect{900, 700, 1000, 800}, dcRect{100, 700, 900, 800},
        dcRect{0, 700, 100, 800},   dcRect{0, 100, 100, 700}};
    EXPECT_EQ(stars.Areas(), want);
}

// Many tries in every area: each star leaves a star's margin and has
// neither corner in the design; a screen no larger than the design, or an
// area too small for a star with its margins, never has one.
TEST_F(Stars, NoStarIsPlacedInTheDesignOrWithoutItsMargin) {
    RStarsDraw stars;
    const dcRect design{100, 100, 900, 700};
    stars.ComputeAreas({0, 0, 1000, 800}, design);
    int placed = 0;
    for (const dcRect& area : stars.Areas())
        for (int i = 0; i < 200; ++i) {
            dcRect p;
            if (!stars.PlaceStar(area, 20, 20, &p)) continue;
            ++placed;
            ASSERT_FALSE(inside(design, p.left, p.top));
            ASSERT_FALSE(inside(design, p.right, p.bottom));
            ASSERT_GE(p.left, area.left + 20);
            ASSERT_LE(p.right, area.right);
        }
    EXPECT_GT(placed, 100);

    stars.ComputeAreas(design, design);
    for (const dcRect& area : stars.Areas()) {
        dcRect p;
        EXPECT_FALSE(stars.PlaceStar(area, 20, 20, &p));
    }
    stars.ComputeAreas({0, 0, 1000, 800}, design);
    dcRect p;
    EXPECT_FALSE(stars.PlaceStar(stars.Areas()[0], 40, 40, &p)); // 100 < 3 x 40
}

} // namespace
