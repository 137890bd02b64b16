/*
 * Tests the coverage mask from creation to use: its size limits and clear start, a path painted
 * into it, and a fill composited onto a canvas through it. The compositing test keeps a copy of
 * the canvas from before the call and works out each byte from that copy, so pixels outside the
 * rectangle or the clip are checked as well.
 */
#include "platform/gfx/CoverageMask.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Writes raw bytes, alpha included, so colours may exceed their alpha. The bytewise formula tested
// below does not depend on that.
std::shared_ptr<plat::Surface> randomSurface(int w, int h, std::mt19937& random) {
    auto s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            s->row(y)[x] = uint8_t(random());
    return s;
}

} // namespace

TEST(CoverageMask, RefusesImpossibleSidesAndStartsClear) {
    EXPECT_EQ(plat::CoverageMask::create(0, 5), nullptr);
    EXPECT_EQ(plat::CoverageMask::create(5, plat::Surface::kMaxSide + 1), nullptr);
    auto m = plat::CoverageMask::create(5, 3);
    ASSERT_NE(m, nullptr);
    // A row of 5 must therefore take at least 8 bytes, so code has to step by rowBytes and not by
    // the width.
    EXPECT_EQ(m->rowBytes() % 4, 0u);
    EXPECT_GE(m->rowBytes(), 5u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(m->at(x, y), 0);
}

TEST(CoverageMask, PaintFillsNonZeroAndSoftensTheEdgeWithTheStroke) {
    // A 20 x 20 square with a 6 x 6 hole wound the other way: the hole
    // stays clear, the body is full, the outer edge is half covered.
    auto m = plat::CoverageMask::create(40, 40);
    plat::VectorPath p;
    p.moveTo(10, 10);
    p.lineTo(30, 10);
    p.lineTo(30, 30);
    p.lineTo(10, 30);
    p.closePath();
    // This contour goes down first where the outer one went right. Their windings cancel to 0
    // inside it; with the same direction they would add to 2 and the hole would fill.
    p.moveTo(17, 17);
    p.lineTo(17, 23);
    p.lineTo(23, 23);
    p.lineTo(23, 17);
    p.closePath();
    ASSERT_TRUE(m->paint(p));
    EXPECT_EQ(m->at(12, 12), 255);
    EXPECT_EQ(m->at(20, 20), 0);
    EXPECT_EQ(m->at(2, 2), 0);
    // The 1-px stroke reaches half a pixel outside: coverage in between.
    const int outside = m->at(9, 20);
    // The stroke along x 10 reaches to 9.5, half of pixel 9, so about 128 is expected. The margin
    // leaves room for the rasteriser's rounding.
    EXPECT_GT(outside, 100);
    EXPECT_LT(outside, 160);
    EXPECT_EQ(m->at(10, 20), 255);
}

TEST(CoverageMask, CompositeEqualsTheFormulaPixelByPixel) {
    std::mt19937 random(3);
    auto canvas = randomSurface(30, 20, random);
    auto before = plat::Surface::create(30, 20, 32);
    // 120 is 30 pixels of 4 bytes, without any padding.
    for (int y = 0; y < 20; ++y)
        std::copy(canvas->row(y), canvas->row(y) + 120, before->row(y));
    auto fill = randomSurface(16, 12, random);
    auto mask = plat::CoverageMask::create(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            mask->row(y)[x] = (x + y) % 5 == 0 ? 255 : uint8_t(random());

    // The rectangle reaches past the canvas and the clip cuts a corner.
    const plat::Rect r{20, 10, 36, 22};
    // Of the 16 x 12 rectangle, 10 x 10 pixels lie on the canvas and the clip takes away 2 x 2, so
    // 96 pixels may change.
    plat::Region clip(plat::Rect{0, 0, 30, 20});
    clip.diffRect({28, 18, 30, 20});
    ASSERT_TRUE(plat::compositeThroughMask(*canvas, r, *fill, {0, 0}, *mask, {0, 0}, &clip));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = r.contains(x, y) && clip.contains(x, y);
            for (int k = 0; k < 4; ++k) {
                const int d = before->row(y)[x * 4 + k];
                int expected = d;
                if (inside) {
                    const int m = mask->at(x - r.left, y - r.top);
                    const int f = fill->row(y - r.top)[(x - r.left) * 4 + k];
                    // The rounded blend applies to alpha as to colour. Fill 200 over 100 at
                    // coverage 128 gives (25600 + 12700 + 127) / 255 = 150.
                    expected = (f * m + d * (255 - m) + 127) / 255;
                }
                ASSERT_EQ(canvas->row(y)[x * 4 + k], expected) << x << "," << y << " " << k;
            }
        }
    }
}

// An 8-bit pixel is an index, so mixing its bytes would not mix colours.
TEST(CoverageMask, CompositeRefusesIndexedSurfaces) {
    auto canvas = plat::Surface::create(4, 4, 8);
    auto fill = plat::Surface::create(4, 4, 32);
    auto mask = plat::CoverageMask::create(4, 4);
    EXPECT_FALSE(plat::compositeThroughMask(*canvas, {0, 0, 4, 4}, *fill, {0, 0}, *mask, {0, 0},
                                            nullptr));
}
