/*
 * Checks FloodFillMask at the level of pixels: a seed and an area in canvas coordinates go in,
 * coverage comes out in a mask, and the area and its mask rectangle both come back shrunk to the
 * filled box. Small scenes are painted through the helpers and mostly filled by FillAt, whose mask
 * shares the canvas's coordinates; tests that need another offset or a marked mask make the call
 * directly. Small fills may leave partly covered pixels just beyond the box, while very large ones
 * must hold only 0 or 255. Those are compared pixel by pixel with ReferenceFill, a simple fill
 * using the same colour rule.
 */
#include "painting/fill/FloodFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using Pictorion::FloodFillMask;

namespace {

// Writes one pixel of a 32-bit surface, whose bytes lie as alpha, red, green, blue; ReferenceFill
// reads colours by the same offsets. Nothing is clipped, so x and y must lie on the surface.
void SetRGB(plat::Surface& s, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    uint8_t* p = s.row(y) + size_t(x) * 4;
    p[0] = a;
    p[1] = r;
    p[2] = g;
    p[3] = b;
}

// Makes an opaque canvas of a single grey, white by default. The depth has to be 32 because SetRGB
// writes four bytes a pixel.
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
    // The lining lies one pixel inside the outline, so 7 to 22 stays white. A fill that refuses
    // the grey has the box {7, 7, 23, 23}, one that takes it {6, 6, 24, 24}.
    for (int i = 6; i <= 23; ++i) {
        SetRGB(*s, i, 6, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, i, 23, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, 6, i, innerGrey, innerGrey, innerGrey);
        SetRGB(*s, 23, i, innerGrey, innerGrey, innerGrey);
    }
    return s;
}

// The outcome of one fill. The mask is as large as the canvas, so canvas positions index it
// directly; box excludes its right and bottom edges.
struct Fill {
    std::unique_ptr<plat::CoverageMask> mask;
    plat::Rect box;
    bool ok;
};

// Both rectangles start as the whole canvas, which makes the offset between canvas and mask zero,
// so they must still be equal after the call.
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
    // The surrounding white is 55² + 255² + 255² = 133075 from the seed's red, far over the
    // threshold of 6120 for tolerance 8, so only the seed matches.
    const Fill f = FillAt(*canvas, 4, 4, 8);
    ASSERT_TRUE(f.ok);
    // The box holds matched pixels only: the four neighbours checked below have partial coverage
    // yet lie outside it.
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
        // Compared with 255 rather than 0, since a refused grey pixel beside the fill may still
        // get partial coverage from the soft edge.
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
    // Six equal colours with alphas 0, 50, up to 250: a match that counted alpha would stop short
    // and leave a narrower box.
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
    // Seeded at the foot of the first tooth, the fill must climb to the spine and descend every
    // other tooth. Rows 1 to 479 hold 320 spans each, 153281 with the spine.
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
        // Canvas to mask is an offset of (7, 10), so the expected box {10, 10, 30, 30} comes back
        // in the mask as {17, 20, 37, 40}.
        plat::Rect area{5, 5, 35, 35}, maskRect{12, 15, 42, 45};
        ASSERT_TRUE(FloodFillMask(*canvas, *mask, area, maskRect, x, y, 2));
        EXPECT_EQ(area, expected) << x << "," << y;
        EXPECT_EQ(maskRect, expected.offset(7, 10)) << x << "," << y;
        // The far ends of the left and lower arms are filled, and the black corner between two
        // arms is not, whichever arm held the seed.
        EXPECT_EQ(mask->at(10 + 7, 20 + 10), 255);
        EXPECT_EQ(mask->at(20 + 7, 29 + 10), 255);
        EXPECT_EQ(mask->at(12 + 7, 12 + 10), 0);
    }
}

TEST(FloodFill, StaysInsideTheGivenArea) {
    auto canvas = Canvas(20, 20);
    auto mask = plat::CoverageMask::create(10, 10);
    // The canvas is all white, so only the area can stop the fill. The seed is in canvas
    // coordinates: (7, 7) lands at (2, 2) in the mask.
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
        // A marker, set anew for each case because the mask is shared: a refused call must leave
        // both it and the area as they were.
        mask->row(0)[0] = 7;
        plat::Rect area = c.area, maskRect = c.maskRect;
        EXPECT_FALSE(FloodFillMask(*c.canvas, *mask, area, maskRect, c.x, c.y, 2));
        EXPECT_EQ(area, c.area);
        EXPECT_EQ(mask->at(0, 0), 7);
    }
}

namespace {

// The pixels a plain four-way fill from the seed reaches, by the same
// matching rule, within the area; and their box.
std::vector<uint8_t> ReferenceFill(const plat::Surface& s, const plat::Rect& area, int sx, int sy,
                                   int tolerance, plat::Rect* box) {
    const uint8_t* seed = s.row(sy) + size_t(sx) * 4;
    auto near = [&](int x, int y) {
        const uint8_t* p = s.row(y) + size_t(x) * 4;
        const int dr = p[1] - seed[1], dg = p[2] - seed[2], db = p[3] - seed[3];
        // The test for equality is needed at tolerance 0, where the threshold is 0 and no distance
        // is below it; the spiral relies on this.
        return (dr == 0 && dg == 0 && db == 0) || dr * dr + dg * dg + db * db < 765 * tolerance;
    };
    std::vector<uint8_t> in(size_t(s.width()) * size_t(s.height()), 0);
    std::vector<std::pair<int, int>> todo = {{sx, sy}};
    in[size_t(sy) * size_t(s.width()) + size_t(sx)] = 255;
    *box = {sx, sy, sx + 1, sy + 1};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        box->left = std::min(box->left, x), box->right = std::max(box->right, x + 1);
        box->top = std::min(box->top, y), box->bottom = std::max(box->bottom, y + 1);
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
            if (!area.contains(n[0], n[1])) continue;
            uint8_t& m = in[size_t(n[1]) * size_t(s.width()) + size_t(n[0])];
            if (m || !near(n[0], n[1])) continue;
            // Marked when queued, not when taken out, so a pixel enters the list once and the loop
            // ends.
            m = 255;
            todo.push_back({n[0], n[1]});
        }
    }
    return in;
}

} // namespace

// Fills too large for a soft edge on seeded random scenes (a spiral whose
// corridor turns many times, noise at several densities, nearly-matching
// greys, a comb of one-pixel teeth) cover exactly what a plain fill covers,
// within sub-areas too.
TEST(FloodFill, LargeFillsCoverWhatAPlainFillCovers) {
    // The fixed seed repeats the same scenes on each run. The generator runs on from scene to
    // scene, so adding or reordering random scenes changes the later ones.
    std::mt19937 random(5);
    const struct {
        const char* name;
        int width, height, tolerance;
        plat::Rect area;
    } scenes[] = {
        {"spiral", 1201, 405, 0, {0, 0, 1201, 405}},
        {"sparse noise", 413, 317, 2, {0, 0, 413, 317}},
        {"dense noise", 413, 317, 2, {3, 5, 400, 300}},
        {"greys", 355, 400, 40, {0, 0, 355, 400}},
        {"comb", 601, 300, 2, {0, 0, 601, 300}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto canvas = Canvas(scene.width, scene.height);
        const std::string name = scene.name;
        for (int y = 0; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x) {
                bool wall = false;
                uint8_t grey = 0;
                if (name == "spiral") {
                    // Rings of wall every 4 pixels from the edge in, each
                    // broken once on alternating sides.
                    const int ring = std::min({x, y, scene.width - 1 - x, scene.height - 1 - y});
                    // Ring 2 is open where x < 5, its left side; ring 6 where x > 1191, its right
                    // side. The way in therefore has to cross from side to side.
                    wall = ring % 4 == 2 &&
                           !(ring % 8 == 2 ? x < 3 + ring : x > scene.width - 4 - ring);
                    // Odd columns in rows 181 to 199 are walls too, which cuts the corridors there
                    // into one-pixel spans.
                    wall = wall || (x % 2 == 1 && y > 180 && y < 200);
                } else if (name == "comb") {
                    // One-pixel teeth hanging from the top row, every other
                    // one joined again at the bottom.
                    wall = y > 0 && x % 2 == 1 && !(y == scene.height - 1 && x % 4 == 1);
                } else if (name == "greys") {
                    // Greys from 100 to 255. At tolerance 40 the threshold is 30600: a grey 100
                    // below the white seed matches (30000), one 101 below does not (30603), so 155
                    // and up are taken.
                    grey = uint8_t(100 + random() % 156);
                    wall = true;
                } else {
                    wall = random() % 100 < (name == "dense noise" ? 32u : 12u);
                }
                if (wall) SetRGB(*canvas, x, y, grey, grey, grey);
            }
        // Seeded in a clear patch in the middle (the spiral's centre).
        const int sx = (scene.area.left + scene.area.right) / 2;
        const int sy = (scene.area.top + scene.area.bottom) / 2;
        // Painted last, so the seed is white whatever the scene put there. The spiral's centre
        // (600, 202) lies on ring 202, which is wall at that point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                SetRGB(*canvas, sx + dx, sy + dy, 255, 255, 255);
        plat::Rect want;
        const std::vector<uint8_t> reference =
            ReferenceFill(*canvas, scene.area, sx, sy, scene.tolerance, &want);
        auto mask = plat::CoverageMask::create(scene.width, scene.height);
        plat::Rect box = scene.area, maskRect = scene.area;
        ASSERT_TRUE(FloodFillMask(*canvas, *mask, box, maskRect, sx, sy, scene.tolerance));
        EXPECT_EQ(box, want);
        size_t filled = 0, wrong = 0;
        for (int y = 0; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x) {
                const uint8_t expected = reference[size_t(y) * size_t(scene.width) + size_t(x)];
                filled += expected != 0;
                // The whole canvas is compared, so coverage outside the area counts as wrong, as
                // does any partial value. Every mismatch is counted but only the first is
                // reported.
                if (mask->at(x, y) != expected && !wrong++)
                    ADD_FAILURE() << "first at " << x << "," << y << ": " << int(mask->at(x, y));
            }
        // Guards the scene itself: a seed walled into a small pocket could agree with the
        // reference without testing a large fill.
        EXPECT_GT(filled, size_t(4 * Pictorion::kMaxSmoothedSpans)) << "a fill past the soft edge";
        EXPECT_EQ(wrong, 0u) << "of " << filled;
    }
}
