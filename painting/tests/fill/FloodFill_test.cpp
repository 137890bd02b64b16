#include "painting/fill/FloodFill.h"

#include <gtest/gtest.h>

using Pictorion::FloodFillMask;

namespace {

void SetRGB(plat::Surface& s, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    uint8_t* p = s.row(y) + size_t(x) * 4;
    p[0] = a;
    p[1] = r;
    p[2] = g;
    p[3] = b;
}

std::shared_ptr<plat::Surface> Canvas(int w, int h, uint8_t grey = 255) {
    auto s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetRGB(*s, x, y, grey, grey, grey);
    return s;
}

// A white canvas with a black 1-pixel square outline from (5, 5) to
// (24, 24), its inner side lined with a grey ring as anti-aliasing leaves.
std::shared_ptr<plat::Surface> Ring(uint8_t innerGrey) {
    auto s = Canvas(30, 30);
    for (int i = 5; i <= 24; ++i) {
        SetRGB(*s, i, 5, 0, 0, 0);
        SetRGB(*s, i, 24, 0, 0, 0);
        SetRGB(*s, 5, i, 0, 0, 0);
        SetRGB(*s, 24, i, 0, 0, 0);
    }
    for (int i = 6; i <= 23; ++i) {
        SetRGB(*s, i, 6, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, i, 23, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, 6, i, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, 23, i, innerGrey, innerGrey, innerGrey);
    }
    return s;
}

struct Fill {
    std::unique_ptr<plat::CoverageMask> mask;
    plat::Rect box;
    bool ok;
};

Fill FillAt(const plat::Surface& canvas, int x, int y, int tolerance) {
    Fill f{plat::CoverageMask::create(canvas.width(), canvas.height()), canvas.bounds(), false};
    plat::Rect maskRect = canvas.bounds();
    f.ok = FloodFillMask(canvas, *f.mask, f.box, maskRect, x, y, tolerance);
    EXPECT_EQ(maskRect, f.box);
    return f;
}

} // namespace

TEST(FloodFill, ALonePixelFillsItselfAndTheSoftRing) {
    auto canvas = Canvas(9, 9);
    SetRGB(*canvas, 4, 4, 200, 0, 0);
    const Fill f = FillAt(*canvas, 4, 4, 8);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.box, (plat::Rect{4, 4, 5, 5}));
    EXPECT_EQ(f.mask->at(4, 4), 255);
    for (auto [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}}) {
        EXPECT_GT(f.mask->at(x, y), 0) << x << "," << y;
        EXPECT_LT(f.mask->at(x, y), 255) << x << "," << y;
    }
    EXPECT_EQ(f.mask->at(1, 1), 0);
    EXPECT_EQ(f.mask->at(7, 4), 0);
}

TEST(FloodFill, ToleranceDecidesWhetherAntialiasedGreysAreTaken) {
    // Squared distances from white: 240 -> 675, 236 -> 1083, 230 -> 1875;
    // thresholds 765, 1530 and 6120 for tolerances 1, 2 and 8.
    struct Case {
        uint8_t grey;
        int tolerance;
        bool taken;
    } cases[] = {
        {240, 1, true}, {236, 1, false}, {236, 2, true},
        {230, 2, false}, {230, 8, true}, {128, 8, false},
    };
    for (const Case& c : cases) {
        auto canvas = Ring(c.grey);
        const Fill f = FillAt(*canvas, 15, 15, c.tolerance);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.mask->at(15, 15), 255);
        EXPECT_EQ(f.mask->at(6, 15) == 255, c.taken) << int(c.grey) << " " << c.tolerance;
        const plat::Rect box = c.taken ? plat::Rect{6, 6, 24, 24} : plat::Rect{7, 7, 23, 23};
        EXPECT_EQ(f.box, box)
            << int(c.grey) << " " << c.tolerance;
        // The black outline is never filled, and nothing leaks past it.
        EXPECT_LT(f.mask->at(5, 15), 255);
        EXPECT_EQ(f.mask->at(3, 15), 0);
        EXPECT_EQ(f.mask->at(27, 27), 0);
    }
}

TEST(FloodFill, AlphaNeverMatters) {
    auto canvas = Canvas(6, 1);
    for (int x = 0; x < 6; ++x)
        SetRGB(*canvas, x, 0, 10, 20, 30, uint8_t(x * 50));
    const Fill f = FillAt(*canvas, 0, 0, 1);
    EXPECT_EQ(f.box, (plat::Rect{0, 0, 6, 1}));
}

TEST(FloodFill, AHugeFillIsHardEdgedWithEverySpanInTheMask) {
    // A comb: a spine along the top and 320 teeth of one column each, far
    // more spans than are smoothed.
    auto canvas = Canvas(640, 480);
    for (int y = 1; y < 480; ++y)
        for (int x = 1; x < 640; x += 2)
            SetRGB(*canvas, x, y, 0, 0, 0);
    const Fill f = FillAt(*canvas, 0, 479, 2);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.box, canvas->bounds());
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool filled = y == 0 || x % 2 == 0;
            ASSERT_EQ(f.mask->at(x, y), filled ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(FloodFill, TheBoxGrowsUpAndDownAndMapsIntoTheMask) {
    // A plus sign of white on black, filled from each arm; the fill area
    // is offset on the canvas and in the mask.
    auto canvas = Canvas(40, 40, 0);
    for (int i = 10; i < 30; ++i) {
        for (int w = 18; w < 22; ++w) {
            SetRGB(*canvas, i, w, 255, 255, 255);
            SetRGB(*canvas, w, i, 255, 255, 255);
        }
    }
    const plat::Rect expected{10, 10, 30, 30};
    for (auto [x, y] : {std::pair{20, 11}, {20, 28}, {11, 20}, {28, 20}, {20, 20}}) {
        auto mask = plat::CoverageMask::create(50, 50);
        plat::Rect area{5, 5, 35, 35}, maskRect{12, 15, 42, 45};
        ASSERT_TRUE(FloodFillMask(*canvas, *mask, area, maskRect, x, y, 2));
        EXPECT_EQ(area, expected) << x << "," << y;
        EXPECT_EQ(maskRect, expected.offset(7, 10)) << x << "," << y;
        EXPECT_EQ(mask->at(10 + 7, 20 + 10), 255);
        EXPECT_EQ(mask->at(20 + 7, 29 + 10), 255);
        EXPECT_EQ(mask->at(12 + 7, 12 + 10), 0);
    }
}

TEST(FloodFill, StaysInsideTheGivenArea) {
    auto canvas = Canvas(20, 20);
    auto mask = plat::CoverageMask::create(10, 10);
    plat::Rect area{5, 5, 15, 15}, maskRect{0, 0, 10, 10};
    ASSERT_TRUE(FloodFillMask(*canvas, *mask, area, maskRect, 7, 7, 2));
    EXPECT_EQ(area, (plat::Rect{5, 5, 15, 15}));
    EXPECT_EQ(maskRect, (plat::Rect{0, 0, 10, 10}));
    EXPECT_EQ(mask->at(0, 0), 255);
    EXPECT_EQ(mask->at(9, 9), 255);
}

TEST(FloodFill, RefusesWhatItCannotFill) {
    auto canvas = Canvas(10, 10);
    auto indexed = plat::Surface::create(10, 10, 8);
    auto mask = plat::CoverageMask::create(10, 10);
    struct Case {
        const plat::Surface* canvas;
        plat::Rect area, maskRect;
        int x, y;
    } cases[] = {
        {indexed.get(), {0, 0, 10, 10}, {0, 0, 10, 10}, 1, 1}, // not 32-bit
        {canvas.get(), {0, 0, 10, 10}, {0, 0, 10, 10}, 10, 1}, // seed outside
        {canvas.get(), {0, 0, 10, 10}, {0, 0, 9, 10}, 1, 1},   // sizes differ
        {canvas.get(), {0, 0, 11, 10}, {0, 0, 11, 10}, 1, 1},  // past the canvas
        {canvas.get(), {2, 2, 10, 10}, {3, 3, 11, 11}, 4, 4},  // past the mask
    };
    for (const Case& c : cases) {
        mask->row(0)[0] = 7;
        plat::Rect area = c.area, maskRect = c.maskRect;
        EXPECT_FALSE(FloodFillMask(*c.canvas, *mask, area, maskRect, c.x, c.y, 2));
        EXPECT_EQ(area, c.area);
        EXPECT_EQ(mask->at(0, 0), 7);
    }
}
