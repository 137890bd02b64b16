// A tree of the seeded random source, clicked on the small canvas in the
// program's starting black, against its golden image; the fun pens'
// end-to-end test seeds the window the same way and compares its canvas
// with it.

#include "painting/pens/RRoundPenTools.h"
#include "painting/tests/tools/RoundToolFixture.h"

#include "framework/global/RandomSource.h"

namespace painttest {
namespace {

constexpr int kTreeX = 132, kTreeY = 95;

class PenScene : public RoundToolTest {
  protected:
    // The window's test hook seeds the source as each pen is handed over.
    std::vector<uint32_t> seededTreeClick() {
        GetRandomSource().Seed(7);
        RTree tree;
        use(tree, 1);
        driver.press(at(kTreeX, kTreeY));
        driver.release(at(kTreeX, kTreeY));
        driver.tell(RToolMgr::kKildMessage);
        return canvasPixels();
    }
};

TEST_F(PenScene, TheSameSeedGrowsTheSameTree) {
    const std::vector<uint32_t> first = seededTreeClick();
    EXPECT_TRUE(matchesGolden("pen-tree-click"));
    // The trunk stands up from the click, in the drawing colour.
    EXPECT_EQ(canvasPixel(kTreeX, kTreeY - 5), 0xFF000000u);
    undo.Undo();
    EXPECT_EQ(seededTreeClick(), first);
    undo.Undo();
    GetRandomSource().Seed(8);
    RTree other;
    use(other, 1);
    driver.press(at(kTreeX, kTreeY));
    driver.release(at(kTreeX, kTreeY));
    EXPECT_NE(canvasPixels(), first);
}

} // namespace
} // namespace painttest
