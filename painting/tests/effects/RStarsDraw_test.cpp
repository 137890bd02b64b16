#include "painting/effects/RStarsDraw.h"
#include "painting/tests/effects/ContentStageFixture.h"

#include "framework/events/RMessage.h"
#include "vdriver/vObject.h"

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

// The real stars on a started stage larger than the design: a star shows
// outside the design, no second one comes while it shows, and at the end of
// its images (the stage tells it -2) it leaves, its place repainted.
class StarsOnAStage : public ContentStageTest {};

TEST_F(StarsOnAStage, AStarShowsOutsideTheDesignAndLeavesAtItsEnd) {
    openContent("StarySky.qvk");
    const dcRect screen{0, 0, 640, 480}, design{100, 100, 540, 380};
    RStarsDraw stars;
    ASSERT_EQ(stars.Start("StarySky", screen, design), 1);
    vdInvalidateStage();
    vdScreenUpdate(false);
    const std::vector<uint32_t> before = pixels(screen);

    // A random area may be refused; some try soon shows one.
    int tries = 0;
    while (!stars.ShowStar() && ++tries < 200) {
    }
    ASSERT_TRUE(stars.Showing());
    const int16_t id = stars.Star();
    ASSERT_GT(id, 0);
    const auto starsOnStage = [] {
        int n = 0;
        for (vObject* o = vdGetFirstObject()->next; o && o != vdGetLastObject(); o = o->next)
            n += o->imageId == RStarsDraw::kAnimation || o->imageId == RStarsDraw::kAnimation + 1;
        return n;
    };
    EXPECT_TRUE(updateUntil([&] { return pixels(screen) != before; }, 10));
    const vObject* star = voFindById(id);
    ASSERT_NE(star, nullptr);
    dcRect drawn = star->bounds;
    ASSERT_FALSE(rectIsEmpty(drawn));
    dcRect inDesign = drawn;
    EXPECT_FALSE(rectSect(inDesign, design)) << drawn.left << "," << drawn.top;
    EXPECT_TRUE(rectSect(drawn, screen));
    EXPECT_EQ(drawn, star->bounds);

    // The timer's message while it shows brings no second star.
    RMessage timeOut(RStarsDraw::kTimeOut, nullptr, 0);
    stars.ListenToMessage(timeOut, 0);
    EXPECT_EQ(starsOnStage(), 1);

    EXPECT_TRUE(updateUntil([&] { return !stars.Showing(); }, 10));
    EXPECT_EQ(stars.Star(), 0);
    EXPECT_EQ(voFindById(id), nullptr);
    EXPECT_EQ(starsOnStage(), 0);
    vdScreenUpdate(false);
    EXPECT_EQ(pixels(screen), before);
}

} // namespace
