/*
 * Turns rows of filled spans into closed outlines and paints them as polylines or as smoothed
 * curves. Spans go in through SetRowCount, then AddSpan. Build looks for an edge not yet walked,
 * and TraceOutline follows it with TraceStep until it is back where it began, closing each edge it
 * passes. The walk hands its points to the builder, which decides what reaches the outline.
 * BezierCurves traces the same way, then makes each outline a chain of cubic curves. Draw paints
 * what Build left, so Build has to come first.
 */
#include "painting/fill/Lines.h"

#include <cmath>

namespace Pictorion {

Lines::Lines(uint32_t kind) : builder_(OutlineBuilder::Make(kind)), kind_(kind) {}

Lines::~Lines() = default;

// SetRowCount leaves searchRow_ and the outlines alone, so an object used for a second area needs
// this first: otherwise the search would skip rows above the old start, and the old outlines would
// be painted again.
void Lines::Clear() {
    rows_.clear();
    outlines_.clear();
    searchRow_ = 0;
    if (builder_) builder_->Reset();
}

void Lines::SetRowCount(int32_t n) {
    rows_.assign(size_t(std::max(n, 0)), {});
}

void Lines::AddSpan(int32_t row, int32_t left, int32_t right) {
    if (row < 0 || size_t(row) >= rows_.size() || left >= right) return;
    rows_[size_t(row)].push_back({left, right, 1, 1});
}

void Lines::SetTolerance(float t) {
    if (builder_) builder_->SetTolerance(t);
}

// The walk's state: span `index` of row `row`, moving down a left edge
// (d = -1, c = 2) or up a right edge (d = +1, c = -2), at point p.
struct Lines::Walk {
    int32_t row;
    size_t index;
    int d;
    // The upper end of the edge in either direction, so p.y always equals the row number.
    OutlinePoint p;
    Outline* outline;
};

bool Lines::FindOpenEdge(int32_t& row, size_t& index) {
    // Rows above searchRow_ have no open edge left: each search returns the first one found, and
    // edges only close between searches.
    for (int32_t r = std::max(searchRow_, 0); size_t(r) < rows_.size(); ++r) {
        const auto& spans = rows_[size_t(r)];
        for (size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].leftOpen || spans[i].rightOpen) {
                row = r;
                index = i;
                return true;
            }
        }
    }
    return false;
}

void Lines::Build() {
    if (!builder_) return;
    int32_t row;
    size_t index;
    while (FindOpenEdge(row, index)) {
        searchRow_ = row;
        TraceOutline(row, index);
    }
}

void Lines::TraceOutline(int32_t row, size_t index) {
    LineSpan& start = rows_[size_t(row)][index];
    const bool left = start.leftOpen;
    Outline outline;
    Walk w{row, index, left ? -1 : 1,
           {float(left ? start.left : start.right), float(row)}, &outline};
    const OutlinePoint startPoint = w.p;
    builder_->BeginOutline();
    TraceStep(w);
    // Open again so that the walk can come back through it.
    (left ? start.leftOpen : start.rightOpen) = 1;
    // Every step closes an edge, so a walk passes at most every edge once
    // more than there are; the bound only guards against malformed rows.
    size_t edges = 2;
    for (const auto& spans : rows_)
        edges += 2 * spans.size();
    while (!(w.p == startPoint) && edges-- > 0)
        TraceStep(w);
    (left ? start.leftOpen : start.rightOpen) = 0;
    // Added past the builder, so the run ends it recorded never point at this copy of the start.
    // RefitOutline and Smooth both count on the last point repeating the first.
    outline.push_back(startPoint);
    if (kind_ == 4)
        outline = RefitOutline(outline, static_cast<OBBestFit_Float*>(builder_.get())->RunEnds());
    outlines_.push_back(std::move(outline));
}

namespace {

// Equality counts, so spans that meet only at a corner are touching: [0, 3) above [3, 5) is walked
// as one outline.
bool Overlap(const LineSpan& a, const LineSpan& b) {
    return a.left <= b.right && b.left <= a.right;
}

float EdgeX(const LineSpan& s, int d) {
    return float(d < 0 ? s.left : s.right);
}

} // namespace

// Closes the edge the walk stands on, then rounds the end of the span, turns back across a gap in
// the same row, or goes on to the next row. A lone span [2, 5) of row 0 takes two steps: down the
// left edge adds (2, 0), (2, 1), (5, 1), up the right one adds (5, 0), and the walk is at (2, 0)
// again.
void Lines::TraceStep(Walk& w) {
    Outline& outline = *w.outline;
    auto& row = rows_[size_t(w.row)];
    LineSpan& s = row[w.index];
    (w.d < 0 ? s.leftOpen : s.rightOpen) = 0;

    // The neighbour the edge leads to: below for a left edge, above for a right.
    const int32_t nextRow = w.row - w.d;
    long found = -1;
    if (nextRow >= 0 && size_t(nextRow) < rows_.size()) {
        const auto& next = rows_[size_t(nextRow)];
        if (w.d < 0) {
            for (size_t i = 0; i < next.size(); ++i)
                if (Overlap(next[i], s) && (found < 0 || next[i].left < next[size_t(found)].left))
                    found = long(i);
        } else {
            for (size_t i = next.size(); i-- > 0;)
                if (Overlap(next[i], s) &&
                    (found < 0 || next[i].right > next[size_t(found)].right))
                    found = long(i);
        }
    }
    const float rowY = float(w.row), belowY = float(w.row + 1);

    // p is the top of the new edge. A walk up enters at the bottom, so that corner is added here;
    // a walk down starts at p itself, which the next step adds.
    auto turnOnto = [&](size_t index) {
        w.d = -w.d;
        w.index = index;
        w.p = {EdgeX(row[index], w.d), rowY};
        if (w.d > 0) builder_->AddPoint(w.p.x, belowY, outline);
    };

    if (found < 0) {
        // Round the end of the span.
        builder_->AddPoint(w.p.x, w.p.y, outline);
        if (w.d < 0) builder_->AddPoint(w.p.x, belowY, outline);
        turnOnto(w.index);
        return;
    }
    const LineSpan& a = rows_[size_t(nextRow)][size_t(found)];

    // A span of this row beside s on the way that touches a too: the walk
    // turns back into it across the gap.
    long beside = -1;
    // With [0, 2) and [4, 6) in row 0 over [0, 6) in row 1, the walk down at x = 4 finds [0, 2)
    // beside it, adds (4, 0), (4, 1), (2, 1) and goes up at x = 2. The nearest span wins; one
    // whose facing edge is closed has been walked and is passed over.
    for (size_t i = 0; i < row.size(); ++i) {
        const LineSpan& t = row[i];
        if (i == w.index || !Overlap(t, a)) continue;
        if (w.d < 0) {
            if (t.right < s.left && t.rightOpen &&
                (beside < 0 || t.right > row[size_t(beside)].right))
                beside = long(i);
        } else {
            if (t.left > s.right && t.leftOpen &&
                (beside < 0 || t.left < row[size_t(beside)].left))
                beside = long(i);
        }
    }
    if (beside >= 0) {
        builder_->AddPoint(w.p.x, w.p.y, outline);
        if (w.d < 0) builder_->AddPoint(w.p.x, float(nextRow), outline);
        turnOnto(size_t(beside));
        return;
    }

    builder_->SetStartRow(searchRow_);
    const OutlinePoint next{EdgeX(a, w.d), float(nextRow)};
    // Keeps the steps axis-parallel. Down from left 4 in row 0 to left 2 in row 1 adds (4, 0), (4,
    // 1) and stands at (2, 1); up from right 5 in row 1 to right 7 in row 0 adds (5, 1), (7, 1)
    // and stands at (7, 0).
    const OutlinePoint corner = w.d < 0 ? OutlinePoint{w.p.x, float(nextRow)}
                                        : OutlinePoint{next.x, rowY};
    builder_->AddCorner(w.p.x, w.p.y, corner.x, corner.y, outline);
    w.row = nextRow;
    w.index = size_t(found);
    w.p = next;
}

namespace {

void PaintOutlinesAsPath(const std::vector<Outline>& outlines, float xOrigin, float yOrigin,
                         plat::VectorPath& path) {
    for (const Outline& o : outlines) {
        if (o.empty()) continue;
        path.moveTo(o[0].x - xOrigin, o[0].y - yOrigin);
        for (size_t i = 1; i < o.size(); ++i)
            path.lineTo(o[i].x - xOrigin, o[i].y - yOrigin);
    }
}

} // namespace

bool Lines::Draw(plat::CoverageMask& mask, float xOrigin, float yOrigin) {
    plat::VectorPath path;
    PaintOutlinesAsPath(outlines_, xOrigin, yOrigin, path);
    return mask.paint(path);
}

// ---- BezierCurves ----

BezierCurves::~BezierCurves() = default;

void BezierCurves::Clear() {
    Lines::Clear();
    curves_.clear();
}

namespace {

OutlinePoint Mid(OutlinePoint a, OutlinePoint b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

OutlinePoint Toward(OutlinePoint from, OutlinePoint to, float k) {
    return {from.x + k * (to.x - from.x), from.y + k * (to.y - from.y)};
}

float Length(OutlinePoint a, OutlinePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

CurveChain Smooth(const Outline& o) {
    CurveChain chain;
    const size_t n = o.size();
    if (n < 2) return chain;
    // The last point repeats the first, so the edge into o[0] comes from o[n - 2].
    OutlinePoint m = Mid(o[n - 2], o[0]), p = o[0];
    for (size_t k = 0; k + 1 < n; ++k) {
        const OutlinePoint q = o[k + 1], nm = Mid(p, q);
        if (Length(p, m) <= 5 && Length(p, nm) <= 5) {
            // In a square of side 10 each half-edge is exactly 5, so the corner (0, 0) still
            // becomes a curve, from (5, 0) to (0, 5) with control points (2.25, 0) and (0, 2.25).
            const OutlinePoint c1 = Toward(m, p, 0.55f), c2 = Toward(nm, p, 0.55f);
            if (k == 0 || !(chain.back().point == m))
                chain.push_back({m, m, c1});
            else
                chain.back().out = c1;
            chain.push_back({nm, c2, nm});
        } else {
            chain.push_back({p, p, p});
        }
        m = nm;
        p = q;
    }
    chain.push_back(chain.front());
    return chain;
}

} // namespace

void BezierCurves::Build() {
    Lines::Build();
    // Lines::Build appends to outlines_, so the curves are remade from the whole list.
    curves_.clear();
    for (const Outline& o : outlines_)
        curves_.push_back(Smooth(o));
}

bool BezierCurves::Draw(plat::CoverageMask& mask, float xOrigin, float yOrigin) {
    plat::VectorPath path;
    for (const CurveChain& chain : curves_) {
        if (chain.empty()) continue;
        path.moveTo(chain[0].point.x - xOrigin, chain[0].point.y - yOrigin);
        for (size_t i = 1; i < chain.size(); ++i) {
            const CurveElement &prev = chain[i - 1], &e = chain[i];
            path.curveTo(prev.out.x - xOrigin, prev.out.y - yOrigin, e.in.x - xOrigin,
                         e.in.y - yOrigin, e.point.x - xOrigin, e.point.y - yOrigin);
        }
    }
    return mask.paint(path);
}

} // namespace Pictorion
