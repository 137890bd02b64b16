/*
 * Checks Region by painting it into a bitmap and comparing that with a result worked out another
 * way: a pixel-by-pixel oracle or a region united one rectangle at a time. The bitmap covers just
 * a 24 by 24 window, so the list of rectangles is checked as well, for empty entries, overlap and
 * order. Scaling is checked against a region built from the scaled rectangles.
 */
#include "platform/gfx/Region.h"

#include <gtest/gtest.h>

#include <random>

using namespace plat;

namespace {

constexpr int kSide = 24;
using Bitmap = std::vector<bool>;

Bitmap paint(const Region& r) {
    Bitmap b(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            b[y * kSide + x] = r.contains(x, y);
    return b;
}

void expectDisjointSorted(const Region& r) {
    const auto& v = r.rects();
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_FALSE(v[i].empty());
        for (size_t j = i + 1; j < v.size(); ++j)
            EXPECT_TRUE(intersect(v[i], v[j]).empty());
        if (i > 0) {
            // Equal left edges pass here, but two non-empty rectangles with the same top and left
            // overlap, so the check above catches them.
            EXPECT_TRUE(v[i - 1].top < v[i].top ||
                        (v[i - 1].top == v[i].top && v[i - 1].left <= v[i].left));
        }
    }
}

// Random operations against a bitmap that applies the same operation pixel
// by pixel.
TEST(PlatRegion, MatchesABitmapOracle) {
    std::mt19937 rng(1234);
    // The range runs from -2 to 26, past the window on both sides, so edges can fall outside it
    // and corners can come out equal or reversed.
    std::uniform_int_distribution<int> coord(-2, kSide + 2);
    Region region;
    Bitmap oracle(kSide * kSide);
    for (int step = 0; step < 400; ++step) {
        Rect r{coord(rng), coord(rng), coord(rng), coord(rng)};
        // Every third step is the offset round trip. The others draw union, difference or
        // intersection, so one draw more or less from rng shifts all the rectangles after it.
        int op = step % 3 == 2 ? 3 : int(rng() % 3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                bool in = r.contains(x, y);
                bool o = oracle[y * kSide + x];
                oracle[y * kSide + x] = op == 0   ? (o || in)
                                        : op == 1 ? (o && !in)
                                        : op == 2 ? (o && in)
                                                  : o;
            }
        if (op == 0) region.unionRect(r);
        if (op == 1) region.diffRect(r);
        if (op == 2) region.sectRect(r);
        if (op == 3) {
            // Moving a copy away and back and uniting it must change no pixel, which is why the
            // oracle keeps its old value for this operation.
            Region copy = region;
            copy.offset(3, -2);
            copy.offset(-3, 2);
            region.unite(copy);
        }
        ASSERT_EQ(oracle, paint(region)) << "step " << step;
        expectDisjointSorted(region);
    }
}

TEST(PlatRegion, MapScalesEachRectangle) {
    Region r({0, 0, 5, 5});
    r.unionRect({5, 0, 10, 2});
    // x grows by 20 / 10 = 2 and y by 30 / 10 = 3, so {5, 0, 10, 2} becomes {10, 0, 20, 6}.
    r.map({0, 0, 10, 10}, {0, 0, 20, 30});
    Region expected({0, 0, 10, 15});
    expected.unionRect({10, 0, 20, 6});
    EXPECT_EQ(expected, r);
    EXPECT_EQ((Rect{0, 0, 20, 15}), r.bounds());
}

} // namespace

namespace {

// The region that uniting the rectangles one by one gives.
Region unitedOneByOne(const std::vector<Rect>& rects) {
    Region r;
    for (const Rect& p : rects)
        r.unionRect(p);
    return r;
}

} // namespace

// Sorted disjoint rectangles are taken over as they are; anything else is
// united one by one. Either way the rectangles are those of the old way.
TEST(PlatRegion, FromSortedKeepsTheRectanglesOfUnitingOneByOne) {
    // Many bands: a comb of three teeth per row, the rows alternating.
    std::vector<Rect> bands;
    for (int y = 0; y < 20; ++y)
        for (int x = y % 2; x < 18; x += 6)
            bands.push_back({x, y, x + 3, y + 1});
    const struct {
        const char* name;
        std::vector<Rect> rects;
        // Set where the list need not come back unchanged, which includes the one that is merely
        // out of order.
        bool overlapping;
    } cases[] = {
        {"empty", {}, false},
        {"only empty rectangles", {{3, 3, 3, 9}, {5, 5, 9, 5}}, false},
        {"one", {{2, 3, 7, 9}}, false},
        {"many bands", bands, false},
        {"a tall one beside later bands", {{0, 0, 2, 10}, {4, 2, 6, 4}, {4, 6, 6, 8}}, false},
        {"empty ones among them", {{0, 0, 2, 2}, {4, 0, 4, 9}, {0, 4, 3, 6}}, false},
        {"overlapping in one band", {{0, 0, 5, 2}, {3, 0, 8, 2}}, true},
        {"a tall one overlapping a later band", {{0, 0, 4, 10}, {6, 1, 9, 2}, {2, 5, 8, 6}}, true},
        {"out of order", {{0, 5, 2, 7}, {0, 0, 2, 2}}, true},
        {"the same rectangle twice", {{1, 1, 4, 4}, {1, 1, 4, 4}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Region fast = Region::fromSorted(c.rects);
        const Region slow = unitedOneByOne(c.rects);
        EXPECT_EQ(slow.rects(), fast.rects());
        EXPECT_EQ(paint(slow), paint(fast));
        expectDisjointSorted(fast);
        if (!c.overlapping) {
            std::vector<Rect> kept;
            for (const Rect& r : c.rects)
                if (!r.empty()) kept.push_back(r);
            // Empty rectangles drop out and the rest keep their order and shape: the tall one
            // beside later bands stays whole.
            EXPECT_EQ(kept, fast.rects());
        }
    }
}
