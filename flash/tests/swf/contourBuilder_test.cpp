// The fill contour builder: edges in any order and direction chained into
// closed contours, curves flattened, and the arena growing past the
// caller's buffer.

#include "flash/swf/contourBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace swf;

using Points = std::vector<contourPoint>;

// What contourEmit reports: one list of points per closed contour.
std::vector<Points> emitted(contourBuilder& b) {
    // Filled through the `user` pointer: the lambda captures nothing, so that it can be passed as
    // a plain function pointer.
    std::vector<Points> out;
    contourEmit(
        &b,
        [](int kind, const contourPoint* p, void* user) {
            auto& all = *static_cast<std::vector<Points>*>(user);
            // A begin opens a new list, and the checks below hold the order to one move, then
            // lines. The point is read only for those two kinds.
            if (kind == contourBegin) all.emplace_back();
            if (kind == contourMove) {
                EXPECT_TRUE(all.back().empty());
            }
            if (kind == contourLine) {
                EXPECT_FALSE(all.back().empty());
            }
            if (kind == contourMove || kind == contourLine) all.back().push_back(*p);
        },
        &out);
    return out;
}

// One edge run: a move, then lines.
struct EdgeRun {
    Points points;
};

// Each run needs at least one point, as points[0] is read without a check. By default the builder
// gets no buffer and has to find its own memory.
std::vector<Points> build(const std::vector<EdgeRun>& runs, void* buffer = nullptr, uint32_t size = 0) {
    contourBuilder b;
    contourBuilderInit(&b, buffer, size);
    for (const EdgeRun& r : runs) {
        contourMoveTo(&b, r.points[0].x, r.points[0].y);
        for (size_t i = 1; i < r.points.size(); ++i) contourLineTo(&b, r.points[i].x, r.points[i].y);
    }
    // The points are copied out before the builder is freed, so the result does not depend on its
    // memory.
    std::vector<Points> out = emitted(b);
    contourBuilderFree(&b);
    return out;
}

// One bracket per contour, and an empty string when nothing was closed, which is what the open-run
// case expects.
std::string text(const std::vector<Points>& contours) {
    std::string s;
    for (const Points& c : contours) {
        s += "[";
        for (const contourPoint& p : c) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        s += "]";
    }
    return s;
}

TEST(ContourBuilder, FlattenQuadratic) {
    const contourPoint curve[3] = {{0, 0}, {70, 70}, {140, 0}};
    Points eight(8);
    flattenQuadratic(curve, eight.data(), 8);
    // Both ends are included, so eight points make seven equal steps. At 1/7, x is 20 and y is 140
    // * 6 / 49 = 17.1, cut to 17. At 3/7 the exact x is 60, yet 59 is expected: the computed value
    // falls just short and is cut, so even reordering the arithmetic can move a point.
    EXPECT_EQ(eight, (Points{{0, 0}, {20, 17}, {40, 28}, {59, 34}, {80, 34}, {100, 28}, {120, 17}, {140, 0}}));
    Points chord(2);
    // With two points only the ends are left and the control point has no effect.
    flattenQuadratic(curve, chord.data(), 2);
    EXPECT_EQ(chord, (Points{{0, 0}, {140, 0}}));
    // Negative coordinates truncate toward zero.
    const contourPoint down[3] = {{0, 0}, {-70, -70}, {-140, 0}};
    Points mirrored(8);
    flattenQuadratic(down, mirrored.data(), 8);
    // The exact y is about -34.3: rounding down would give -35, truncating gives -34.
    EXPECT_EQ(mirrored[3], (contourPoint{-59, -34}));
}

TEST(ContourBuilder, EdgeOrdersAndDirections) {
    const struct {
        const char* name;
        std::vector<EdgeRun> runs;
        // Exact text, so it also fixes the direction and the starting point, which depend on how
        // the runs were joined. The closing point is not repeated, and in the last case the square
        // that closed later comes out first.
        const char* expected;
    } cases[] = {
        {"a square in order closes on its fourth edge",
         {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
         "[(0,0)(10,0)(10,10)(0,10)]"},
        {"two runs head to tail, another contour between",
         {{{{0, 0}, {10, 0}, {10, 10}}}, {{{50, 50}, {60, 50}}}, {{{10, 10}, {0, 10}, {0, 0}}}},
         "[(0,0)(10,0)(10,10)(0,10)]"},
        {"two runs from one corner: the second reversed in front",
         {{{{0, 0}, {10, 0}, {10, 10}}}, {{{0, 0}, {0, 10}, {10, 10}}}},
         "[(0,10)(0,0)(10,0)(10,10)]"},
        {"a run reaching another's start joins it",
         {{{{10, 0}, {10, 10}, {0, 10}}}, {{{0, 0}, {10, 0}}}, {{{0, 10}, {0, 0}}}},
         "[(0,0)(10,0)(10,10)(0,10)]"},
        {"a run reaching another's end joins it turned round",
         {{{{0, 10}, {10, 10}, {10, 0}}}, {{{0, 0}, {10, 0}}}, {{{0, 0}, {0, 10}}}},
         "[(0,0)(10,0)(10,10)(0,10)]"},
        {"zero-length edges add nothing",
         {{{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
         "[(0,0)(10,0)(10,10)(0,10)]"},
        {"an open run is not emitted", {{{{0, 0}, {10, 0}, {10, 10}}}}, ""},
        {"two squares, the open run beside them dropped",
         {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, {{{40, 40}, {50, 40}}},
          {{{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}}}},
         "[(20,0)(30,0)(30,10)(20,10)][(0,0)(10,0)(10,10)(0,10)]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(build(c.runs)), c.expected);
    }
}

// Each contour as the set of its edges, direction and start forgotten.
std::vector<std::pair<contourPoint, contourPoint>> edgesOf(const std::vector<Points>& contours) {
    // Also forgets which contour an edge came from, so two results are equal when they hold the
    // same edges, however these were chained.
    std::vector<std::pair<contourPoint, contourPoint>> out;
    for (const Points& c : contours)
        for (size_t i = 0; i < c.size(); ++i) {
            // The modulo adds the closing edge, from the last point back to the first.
            contourPoint a = c[i], b = c[(i + 1) % c.size()];
            // The smaller end goes first, so (10,0)-(0,0) and (0,0)-(10,0) become the same pair.
            if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
            out.emplace_back(a, b);
        }
    std::sort(out.begin(), out.end(), [](auto& l, auto& r) {
        return std::tie(l.first.x, l.first.y, l.second.x, l.second.y) <
               std::tie(r.first.x, r.first.y, r.second.x, r.second.y);
    });
    return out;
}

// Three squares touching at corners, their edges in shuffled orders and
// directions: every edge comes out in a closed contour.
TEST(ContourBuilder, ShuffledEdgesOfTouchingSquaresAllClose) {
    // The squares meet at (10,10) and (20,10). Four edges share each of those corners, so the
    // order of arrival may decide how they are chained, and only the edges can be compared.
    std::vector<std::pair<contourPoint, contourPoint>> edges;
    for (contourPoint o : {contourPoint{0, 0}, {10, 10}, {20, 0}}) {
        const contourPoint p[4] = {o, {o.x + 10, o.y}, {o.x + 10, o.y + 10}, {o.x, o.y + 10}};
        for (int i = 0; i < 4; ++i) edges.emplace_back(p[i], p[(i + 1) % 4]);
    }
    std::vector<EdgeRun> inOrder;
    for (auto& e : edges) inOrder.push_back({{e.first, e.second}});
    const auto expected = edgesOf(build(inOrder));
    // Makes sure that the unshuffled build gave back its 12 edges; otherwise the trials would be
    // compared with an incomplete result.
    ASSERT_EQ(expected.size(), edges.size());
    // A fixed seed, so that a failing trial number can be reproduced.
    std::mt19937 random(3);
    for (int trial = 0; trial < 500; ++trial) {
        std::shuffle(edges.begin(), edges.end(), random);
        std::vector<EdgeRun> runs;
        // Takes a copy, so turning an edge round affects this trial only.
        for (auto e : edges) {
            if (random() & 1) std::swap(e.first, e.second);
            runs.push_back({{e.first, e.second}});
        }
        ASSERT_EQ(edgesOf(build(runs)), expected) << trial;
    }
}

TEST(ContourBuilder, CurvesAreFlattenedFromThePen) {
    contourBuilder b;
    contourBuilderInit(&b, nullptr, 0);
    contourMoveTo(&b, 0, 0);
    // The curve starts at the pen, and that point is not added a second time.
    contourCurveTo(&b, 0, 0, 70, 70, 140, 0, 0); // 0 means 8 points
    contourCurveTo(&b, 140, 0, 70, -70, 0, 0, 2); // the chord home
    const auto out = emitted(b);
    contourBuilderFree(&b);
    ASSERT_EQ(out.size(), 1u);
    // (140,0), where the curves meet, appears once, and the second curve closes the contour
    // without repeating (0,0).
    EXPECT_EQ(out[0], (Points{{0, 0}, {20, 17}, {40, 28}, {59, 34}, {80, 34}, {100, 28}, {120, 17}, {140, 0}}));
}

// A polygon of 1,000 points through a 256-byte buffer: chunks continue in
// new 4096-byte blocks, and the points come out as given.
TEST(ContourBuilder, OverflowIntoBlocksKeepsThePoints) {
    Points polygon;
    // No two points are equal, so nothing can close before the last edge.
    for (int i = 0; i < 1000; ++i) polygon.push_back({i, (i % 2) * 7 + 100});
    polygon.push_back({999, 0});
    polygon.push_back({0, 0});
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "extending backwards" : "extending forwards");
        alignas(16) uint8_t buffer[256];
        contourBuilder b;
        contourBuilderInit(&b, buffer, sizeof buffer);
        if (!backwards) {
            contourMoveTo(&b, polygon[0].x, polygon[0].y);
            for (size_t i = 1; i < polygon.size(); ++i) contourLineTo(&b, polygon[i].x, polygon[i].y);
            contourLineTo(&b, polygon[0].x, polygon[0].y);
        } else {
            // The first edge, then the rest walked the other way from its start.
            contourMoveTo(&b, polygon[0].x, polygon[0].y);
            // This edge sets the direction. The second run starts at the same point and goes from
            // the last point down to polygon[1], so it extends the chain at its front and closes
            // on its far end.
            contourLineTo(&b, polygon[1].x, polygon[1].y);
            contourMoveTo(&b, polygon[0].x, polygon[0].y);
            for (size_t i = polygon.size() - 1; i >= 1; --i) contourLineTo(&b, polygon[i].x, polygon[i].y);
        }
        // Proves that the buffer was outgrown; without it the test could pass without using a
        // block.
        EXPECT_NE(b.arena.blocks, nullptr);
        const auto out = emitted(b);
        contourBuilderFree(&b);
        ASSERT_EQ(out.size(), 1u);
        Points got = out[0];
        // The same cycle, from wherever it starts.
        auto at = std::find(got.begin(), got.end(), polygon[0]);
        ASSERT_NE(at, got.end());
        // Only the start is evened out, not the direction: the backwards build too must come out
        // in the polygon's own order.
        std::rotate(got.begin(), at, got.end());
        EXPECT_EQ(got, polygon);
    }
}

} // namespace
