#include "painting/fill/Lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Pictorion::BezierCurves;
using Pictorion::Lines;
using Pictorion::Outline;
using Pictorion::OutlinePoint;

namespace {

struct SpanRow {
    int row, left, right;
};

template <class L>
void Fill(L& lines, int rows, std::initializer_list<SpanRow> spans) {
    lines.SetRowCount(rows);
    lines.SetTolerance(0.99f);
    for (const SpanRow& s : spans)
        lines.AddSpan(s.row, s.left, s.right);
}

// Twice the signed area: its sign tells the turning sense.
double SignedArea(const Outline& o) {
    double a = 0;
    for (size_t i = 0; i + 1 < o.size(); ++i)
        a += double(o[i].x) * o[i + 1].y - double(o[i + 1].x) * o[i].y;
    return a;
}

} // namespace

TEST(Lines, OneSpanTracesItsFourCorners) {
    Lines lines(1);
    Fill(lines, 5, {{2, 3, 9}});
    lines.Build();
    ASSERT_EQ(lines.GetOutlines().size(), 1u);
    const Outline expected{{3, 2}, {3, 3}, {9, 3}, {9, 2}, {3, 2}};
    EXPECT_EQ(lines.GetOutlines()[0], expected);
}

TEST(Lines, EveryKindClosesTheOutlineOfABlock) {
    // A 6-row block, a few pixels ragged, traced by each builder: one
    // outline that ends where it starts and stays within the block.
    for (uint32_t kind = 1; kind <= 5; ++kind) {
        Lines lines(kind);
        Fill(lines, 6, {{0, 2, 10}, {1, 1, 11}, {2, 0, 12}, {3, 0, 12}, {4, 1, 11}, {5, 2, 10}});
        lines.Build();
        ASSERT_EQ(lines.GetOutlines().size(), 1u) << kind;
        const Outline& o = lines.GetOutlines()[0];
        ASSERT_GE(o.size(), 3u) << kind;
        EXPECT_EQ(o.front(), o.back()) << kind;
        for (const OutlinePoint& p : o) {
            EXPECT_GE(p.x, -1.0f) << kind;
            EXPECT_LE(p.x, 13.0f) << kind;
            EXPECT_GE(p.y, -1.0f) << kind;
            EXPECT_LE(p.y, 7.0f) << kind;
        }
    }
}

TEST(Lines, ARingGivesTwoOutlinesOfOppositeSenseAndTheHoleStaysClear) {
    // 12 x 12 with a 4 x 4 hole in rows 4..7, columns 4..7.
    BezierCurves curves(4);
    curves.SetRowCount(12);
    curves.SetTolerance(0.99f);
    for (int r = 0; r < 12; ++r) {
        if (r >= 4 && r < 8) {
            curves.AddSpan(r, 0, 4);
            curves.AddSpan(r, 8, 12);
        } else {
            curves.AddSpan(r, 0, 12);
        }
    }
    curves.Build();
    ASSERT_EQ(curves.GetOutlines().size(), 2u);
    const double outer = SignedArea(curves.GetOutlines()[0]);
    const double hole = SignedArea(curves.GetOutlines()[1]);
    EXPECT_LT(outer * hole, 0);

    auto mask = plat::CoverageMask::create(20, 20);
    ASSERT_TRUE(curves.Draw(*mask, -4, -4));
    EXPECT_EQ(mask->at(4 + 1, 4 + 1), 255);
    EXPECT_EQ(mask->at(4 + 6, 4 + 6), 0); // the middle of the hole
    EXPECT_EQ(mask->at(0, 0), 0);
}

TEST(Lines, SpansTouchingAtACornerAreOneBoundary) {
    Lines lines(1);
    Fill(lines, 2, {{0, 0, 3}, {1, 3, 6}});
    lines.Build();
    EXPECT_EQ(lines.GetOutlines().size(), 1u);
    // Apart by one column they are two.
    Lines apart(1);
    Fill(apart, 2, {{0, 0, 3}, {1, 4, 6}});
    apart.Build();
    EXPECT_EQ(apart.GetOutlines().size(), 2u);
}

TEST(Lines, AVerticalRunFitsTheNearVerticalLine) {
    const Outline column{{7, 0}, {7, 1}, {7, 2}, {7, 5}};
    const auto line = Pictorion::FitLine(column, 0, 3);
    EXPECT_EQ(line.b, Pictorion::kNearVerticalSlope);
    EXPECT_EQ(line.a, -Pictorion::kNearVerticalSlope * 7);
    const auto through = Pictorion::LineThrough({3, 1}, {3, 9});
    EXPECT_EQ(through.b, Pictorion::kNearVerticalSlope);
}

TEST(Lines, RefitTakesMeetingPointsNearRunEndsAndKeepsFarOnes) {
    // Runs: across the top to (10, 0), down the right side, back along the
    // bottom. The bottom and right lines meet at (10, 10), on their run
    // end; the first corner is taken against the bottom line, which meets
    // the right side 10 away from (10, 0), so (10, 0) stays.
    const Outline o{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}};
    const Outline refit = Pictorion::RefitOutline(o, {0, 2, 4, 6});
    ASSERT_EQ(refit.size(), 5u);
    EXPECT_EQ(refit[0], (OutlinePoint{0, 10}));
    EXPECT_EQ(refit[1], (OutlinePoint{10, 0}));
    EXPECT_NEAR(refit[2].x, 10, 1e-3);
    EXPECT_NEAR(refit[2].y, 10, 1e-3);
    EXPECT_EQ(refit[3], (OutlinePoint{5, 10})); // the last edge is parallel to its run
    EXPECT_EQ(refit[4], (OutlinePoint{0, 10}));
}

TEST(BezierCurves, StaircasesBecomeCurvesAndLongEdgesStaySharp) {
    // A diagonal of 1-pixel steps: its corners are rounded.
    BezierCurves stairs(4);
    stairs.SetRowCount(10);
    stairs.SetTolerance(0.99f);
    for (int r = 0; r < 10; ++r)
        stairs.AddSpan(r, 0, r + 1);
    stairs.Build();
    ASSERT_EQ(stairs.GetCurves().size(), 1u);
    int rounded = 0;
    for (const auto& e : stairs.GetCurves()[0])
        rounded += !(e.in == e.point) || !(e.out == e.point);
    EXPECT_GT(rounded, 0);

    // A 20 x 20 block: every corner joins edges longer than 5.
    BezierCurves block(4);
    block.SetRowCount(20);
    block.SetTolerance(0.99f);
    for (int r = 0; r < 20; ++r)
        block.AddSpan(r, 0, 20);
    block.Build();
    ASSERT_EQ(block.GetCurves().size(), 1u);
    for (const auto& e : block.GetCurves()[0]) {
        EXPECT_EQ(e.in, e.point);
        EXPECT_EQ(e.out, e.point);
    }
    const auto& chain = block.GetCurves()[0];
    EXPECT_EQ(chain.front().point, chain.back().point);
}

TEST(Lines, AKindOutsideOneToFiveBuildsNothing) {
    for (uint32_t kind : {0u, 6u}) {
        BezierCurves lines(kind);
        EXPECT_EQ(lines.Builder(), nullptr);
        Fill(lines, 2, {{0, 0, 4}});
        lines.Build();
        EXPECT_TRUE(lines.GetOutlines().empty());
        EXPECT_TRUE(lines.GetCurves().empty());
    }
}

TEST(Lines, ClearEmptiesRowsAndOutlines) {
    BezierCurves curves(4);
    Fill(curves, 3, {{1, 0, 4}});
    curves.Build();
    ASSERT_FALSE(curves.GetOutlines().empty());
    curves.Clear();
    EXPECT_TRUE(curves.GetOutlines().empty());
    EXPECT_TRUE(curves.GetCurves().empty());
    curves.Build(); // no rows left: nothing to trace
    EXPECT_TRUE(curves.GetOutlines().empty());
}

namespace {

// The best-fit rule read plainly: every point of the run after its first
// is measured against the line through the first and the new point.
struct PlainBestFit {
    static float Distance(OutlinePoint p, OutlinePoint a, OutlinePoint b) {
        const float chord = std::hypot(b.x - a.x, b.y - a.y);
        if (chord == 0) return 0;
        return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / chord;
    }
    void Add(OutlinePoint p, Outline& outline) {
        if (outline.empty()) {
            outline.push_back(p);
            ends.push_back(0);
        }
        if (!run.empty()) {
            if (p == run.back()) return;
            outline.push_back(p);
            const auto index = int32_t(outline.size() - 1);
            for (size_t i = 1; i < run.size(); ++i)
                if (Distance(run[i], run[0], p) > 0.99f) {
                    run = {outline[outline.size() - 2], p};
                    ends.push_back(index);
                    return;
                }
            if (run.size() == 1)
                ends.push_back(index);
            else
                ends.back() = index;
        }
        run.push_back(p);
    }
    Outline run;
    std::vector<int32_t> ends;
};

// Staircases of long runs at random slopes, the way a traced edge goes,
// with `jitter` in whole pixels or halves, from `origin`, each leg up to
// `longest` long.
std::vector<OutlinePoint> Staircase(std::mt19937& random, OutlinePoint origin, float jitter,
                                    int longest) {
    std::vector<OutlinePoint> points;
    OutlinePoint p = origin;
    for (int leg = 0; leg < 12; ++leg) {
        const int length = 20 + int(random() % uint32_t(longest));
        const float slope = float(int(random() % 41) - 20) / 10;
        const bool steep = random() % 2;
        for (int t = 0; t < length; ++t) {
            const float wobble = jitter * float(int(random() % 3) - 1);
            const OutlinePoint q =
                steep ? OutlinePoint{p.x + std::round(t * slope) + wobble, p.y + t}
                      : OutlinePoint{p.x + t, p.y + std::round(t * slope) + wobble};
            points.push_back(q);
            points.push_back(q); // as corners repeat the last point
        }
        p = points.back();
    }
    return points;
}

} // namespace

// The best-fit builder looks only at the run's hull while it can: it keeps
// the very points and run ends of the plain rule, for whole and half
// coordinates and for runs that reach farther than the hull is kept for.
TEST(OBBestFit_Float, KeepsThePointsAndRunEndsOfThePlainRule) {
    std::mt19937 random(31);
    struct Case {
        const char* name;
        OutlinePoint origin;
        float jitter;
        int longest;
        int trials;
    } cases[] = {
        {"straight runs", {10, 10}, 0, 400, 8},
        {"rough runs", {500, 300}, 1, 400, 8},
        {"half pixels", {20, 40}, 0.5f, 400, 8},
        {"far from the origin", {-3000, 9000}, 1, 400, 8},
        // Straight legs longer than 2048.
        {"long runs", {0, 0}, 0, 3000, 1},
    };
    for (const Case& c : cases) {
        for (int trial = 0; trial < c.trials; ++trial) {
            SCOPED_TRACE(testing::Message() << c.name << " " << trial);
            const std::vector<OutlinePoint> points =
                Staircase(random, c.origin, c.jitter, c.longest);
            auto builder = Pictorion::OutlineBuilder::Make(4);
            builder->SetTolerance(0.99f);
            builder->BeginOutline();
            PlainBestFit plain;
            Outline ours, theirs;
            for (const OutlinePoint& p : points) {
                builder->AddPoint(p.x, p.y, ours);
                plain.Add(p, theirs);
            }
            ASSERT_EQ(ours, theirs);
            EXPECT_EQ(static_cast<Pictorion::OBBestFit_Float&>(*builder).RunEnds(), plain.ends);
            EXPECT_GT(plain.ends.size(), 3u);
        }
    }
}
