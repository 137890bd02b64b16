/*
 * Checks the rectangle helpers on small tables and single values: intersection, union, equality,
 * pinning a point and byte swapping. Rectangles are left, top, right, bottom with the far edges
 * outside, and one without width or height counts as empty.
 */
#include "framework/graphics/rects.h"

#include <gtest/gtest.h>

namespace {

// Shared by two tables; the union test does not read answer and leaves it 0.
struct SectCase {
    dcRect a, b, expected;
    int answer;
};

TEST(Rects, SectKeepsTheCommonPartOrClears) {
    const SectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, 1},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0}, // touching only
        {{-5, -5, 5, 5}, {-10, 0, 0, 10}, {-5, 0, 0, 5}, 1},
        {{3, 3, 3, 9}, {0, 0, 10, 10}, {0, 0, 0, 0}, 0},
    };
    for (const SectCase& c : cases) {
        dcRect a = c.a;
        EXPECT_EQ(c.answer, rectSect(a, c.b));
        EXPECT_EQ(c.expected, a);
    }
}

TEST(Rects, UnionLeavesOutEmptyRectangles) {
    const SectCase cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
        {{1, 2, 3, 4}, {9, 9, 9, 12}, {1, 2, 3, 4}, 0},
        {{1, 2, 3, 4}, {-1, 5, 0, 8}, {-1, 2, 3, 8}, 0},
        {{7, 7, 2, 2}, {5, 5, 5, 5}, {0, 0, 0, 0}, 0},
    };
    for (const SectCase& c : cases) {
        dcRect a = c.a;
        // The result is also the first argument, changed in place, which the address comparison
        // proves.
        EXPECT_EQ(&a, &rectUnion(a, c.b));
        EXPECT_EQ(c.expected, a);
    }
}

TEST(Rects, EqualTreatsAllEmptyRectanglesAlike) {
    EXPECT_EQ(1, rectEqual({5, 5, 5, 9}, {0, 0, 0, 0}));
    EXPECT_EQ(1, rectEqual({1, 2, 3, 4}, {1, 2, 3, 4}));
    EXPECT_EQ(0, rectEqual({1, 2, 3, 4}, {1, 2, 3, 5}));
    EXPECT_EQ(0, rectEqual({1, 2, 3, 4}, {0, 0, 0, 0}));
}

TEST(Rects, PinPointIncludesOrExcludesTheFarEdges) {
    dcPoint p{12, -3};
    EXPECT_EQ((dcPoint{10, 0}), rectPinPoint({0, 0, 10, 10}, p));
    p = {12, -3};
    // The far edges are outside, so the largest x inside a right edge of 10 is 9, where
    // rectPinPoint allows 10.
    EXPECT_EQ((dcPoint{9, 0}), rectPinPointInside({0, 0, 10, 10}, p));
    p = {-4, 20};
    EXPECT_EQ((dcPoint{0, 9}), rectPinPointInside({0, 0, 10, 10}, p));
    p = {5, 5};
    EXPECT_EQ((dcPoint{5, 5}), rectPinPoint({0, 0, 10, 10}, p));
}

TEST(Rects, SwapReversesEachCoordinate) {
    dcRect r{0x0102, -2, 0x7F00, 0};
    dcRect copy;
    rectSwapCopy(r, copy);
    // -2 is 0xFFFE, which swaps to 0xFEFF. Swapping a second time restores the original.
    EXPECT_EQ((dcRect{0x0201, int16_t(0xFEFF), 0x007F, 0}), copy);
    rectSwapBytes(copy);
    EXPECT_EQ(r, copy);
}

} // namespace
