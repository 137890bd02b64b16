// Stamp 8000 of the bundle's stamps library printed at the smallest stamp
// size by a click in the middle of the small canvas, against its golden
// image; the stamp tools' end-to-end test prints it the same way in the
// window and compares its canvas with it.

#include "painting/stamps/RSimpleBitmap.h"
#include "painting/tests/stamps/LibraryStamp.h"
#include "painting/tests/tools/RoundToolFixture.h"

namespace painttest {
namespace {

class StampScene : public RoundToolTest {};

TEST_F(StampScene, TheLibrarySunPrintsAt32PixelsRoundTheClick) {
    const std::vector<uint8_t> sun = stamptest::libraryStamp();
    ASSERT_FALSE(sun.empty());
    // As the stamp panel does: the size, the stamp, then the preview.
    RStampSimpleBitmap tool;
    use(tool, 1);
    tool.ChooseSize(0);
    ASSERT_EQ(tool.SetBitmap(sun.data()), 0);
    tool.BuildCursor(0);
    // The print comes at the first idle pass; a click is over long before
    // the next, 100 ms later.
    driver.press(at(132, 74));
    driver.move(at(132, 74));
    driver.release(at(132, 74));
    EXPECT_TRUE(matchesGolden("stamp-sun-32"));
    // Its 32-pixel square round the click is all that changed.
    int left = 999, top = 999, right = -1, bottom = -1;
    for (int y = kCanvas.top; y < kCanvas.bottom; ++y)
        for (int x = kCanvas.left; x < kCanvas.right; ++x)
            if (canvasPixel(x, y) != 0xFFFFFFFFu) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
    EXPECT_GE(left, 132 - 16);
    EXPECT_GE(top, 74 - 16);
    EXPECT_LE(right, 132 + 16);
    EXPECT_LE(bottom, 74 + 16);
    EXPECT_GT(right - left, 24);
    undo.Undo();
    for (uint32_t p : canvasPixels())
        ASSERT_EQ(p, 0xFFFFFFFFu);
}

} // namespace
} // namespace painttest
