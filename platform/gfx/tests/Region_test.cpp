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
            EXPECT_TRUE(v[i - 1].top < v[i].top ||
                        (v[i - 1].top == v[i].top && v[i - 1].left <= v[i].left));
        }
    }
}

// Random operations against a bitmap that applies the same operation pixel
// by pixel.
TEST(PlatRegion, MatchesABitmapOracle) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> coord(-2, kSide + 2);
    Region region;
    Bitmap oracle(kSide * kSide);
    for (int step = 0; step < 400; ++step) {
        Rect r{coord(rng), coord(rng), coord(rng), coord(rng)};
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
    r.map({0, 0, 10, 10}, {0, 0, 20, 30});
    Region expected({0, 0, 10, 15});
    expected.unionRect({10, 0, 20, 6});
    EXPECT_EQ(expected, r);
    EXPECT_EQ((Rect{0, 0, 20, 15}), r.bounds());
}

} // namespace
