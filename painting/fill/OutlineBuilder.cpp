/*
 * Decides which points of a traced edge walk are kept in its outline. Make picks the builder, and
 * Lines then feeds it one outline at a time through AddPoint and AddCorner; each builder appends
 * to the outline it is given and holds the points still undecided, or the current straight
 * stretch, in run_. OBBestFit_Float keeps every distinct point and notes where straight runs end,
 * which RefitOutline later uses to replace each run by a fitted line. RunHull speeds up its test
 * of whether a run is still straight.
 */
#include "painting/fill/OutlineBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {

float Distance(OutlinePoint p, OutlinePoint q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// How far p lies from the line through a and b; 0 when a and b coincide.
float DistanceFromLine(OutlinePoint p, OutlinePoint a, OutlinePoint b) {
    const float chord = Distance(a, b);
    if (chord == 0) return 0;
    // Cross product over base gives the height: for p (2, 3) and the line from (0, 0) to (4, 0) it
    // is 12 / 4 = 3.
    return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / chord;
}

} // namespace

void OutlineBuilder::AddPoint(float, float, Outline&) {}
void OutlineBuilder::AddCorner(float, float, float, float, Outline&) {}

std::unique_ptr<OutlineBuilder> OutlineBuilder::Make(uint32_t kind) {
    switch (kind) {
    case 1:
        return std::make_unique<OBExact>();
    case 2:
        return std::make_unique<OBDist>();
    case 3:
        return std::make_unique<OBAngle>();
    case 4:
        // Lines::TraceOutline casts the builder of kind 4 to this type without a check, so the two
        // must change together.
        return std::make_unique<OBBestFit_Float>();
    case 5:
        return std::make_unique<OBBestFit_Int>();
    default:
        return nullptr;
    }
}

// ---- OBExact ----

void OBExact::AddPoint(float x, float y, Outline& outline) {
    const OutlinePoint p{x, y};
    const size_t n = outline.size();
    if (n >= 2) {
        const OutlinePoint prev = outline[n - 2], last = outline[n - 1];
        // Lengthens a straight horizontal or vertical stretch instead of adding to it: after (2,
        // 0), (2, 1) the point (2, 2) replaces the last one, leaving (2, 0), (2, 2). A repeated
        // point is absorbed the same way.
        if ((prev.x == last.x && last.x == p.x) || (prev.y == last.y && last.y == p.y)) {
            outline[n - 1] = p;
            return;
        }
    }
    outline.push_back(p);
}

void OBExact::AddCorner(float x0, float y0, float x1, float y1, Outline& outline) {
    AddPoint(x0, y0, outline);
    AddPoint(x1, y1, outline);
}

// ---- OBDist ----

void OBDist::AddPoint(float x, float y, Outline& outline) {
    // run_[0] is already in the outline, so only a run of two or more has a point left to add.
    if (run_.size() > 1) outline.push_back(run_.back());
    outline.push_back({x, y});
    run_.clear();
}

void OBDist::AddCorner(float x0, float y0, float x1, float y1, Outline& outline) {
    const OutlinePoint p0{x0, y0};
    if (run_.empty() && !outline.empty()) run_.push_back(outline.back());
    if (outline.empty()) outline.push_back(p0);
    for (size_t i = 1; i < run_.size(); ++i) {
        if (std::abs(y0 - float(startRow_)) < 2) {
            outline.push_back(run_.back());
            outline.push_back(p0);
            outline.push_back({x1, y1});
            run_.clear();
            return;
        }
        // The run ends at its last point once a passed point lies too far from the line to p0. For
        // a run (0, 0), (0, 3) and p0 (4, 3) the distance is 12 / 5 = 2.4. The next corner starts
        // a new run from the point added here.
        if (DistanceFromLine(run_[i], run_[0], p0) > tolerance_) {
            outline.push_back(run_.back());
            run_.clear();
            return;
        }
    }
    run_.push_back(p0);
}

// ---- OBAngle ----

void OBAngle::AddPoint(float x, float y, Outline& outline) {
    if (!run_.empty() && std::fabs(x - run_.back().x) > tolerance_) outline.push_back(run_.back());
    outline.push_back({x, y});
    run_.clear();
}

void OBAngle::AddCorner(float x0, float y0, float x1, float y1, Outline& outline) {
    if (std::abs(y0 - float(startRow_)) < 2) {
        if (!run_.empty()) outline.push_back(run_.back());
        outline.push_back({x0, y0});
        outline.push_back({x1, y1});
        run_.clear();
        return;
    }
    // The turn test below needs three points, so the first calls only gather them; from here on
    // run_ holds at least two before the next is added.
    switch (run_.size()) {
    case 0:
        if (!outline.empty()) {
            run_.push_back(outline.back());
            run_.push_back({x1, y1});
        } else {
            run_.push_back({x0, y0});
        }
        return;
    case 1:
        run_.push_back({x0, y0});
        return;
    default:
        break;
    }
    run_.push_back({x1, y1});
    const size_t n = run_.size();
    const OutlinePoint a = run_[n - 3], b = run_[n - 2], c = run_[n - 1];
    const float ab = std::max(Distance(a, b), 0.0001f), bc = std::max(Distance(b, c), 0.0001f);
    // The sine of the turn from ab to bc: (0, 0), (4, 0), (8, 3) gives 12 / (4 * 5) = 0.6. Only
    // turns of one sign may continue a run. Here tolerance_ bounds a sine, while in AddPoint it
    // bounds a distance in x.
    const float t = ((c.y - b.y) * (b.x - a.x) - (c.x - b.x) * (b.y - a.y)) / (ab * bc);
    if (t >= 0 && t < tolerance_) return;
    outline.push_back(b);
    run_.clear();
}

// ---- OBBestFit_Float ----

namespace {

// The whole number a coordinate holds, when it holds one that is small.
bool WholeNumber(float v, int32_t& out) {
    // The comparison is negated so that NaN is refused too, before the conversion to an integer.
    if (!(std::fabs(v) <= 1 << 20) || v != std::trunc(v)) return false;
    out = int32_t(v);
    return true;
}

// Caps each difference at 2048, so a cross product is at most 8388608, below the 2^24 up to which
// a float holds every whole number.
constexpr int32_t kExactSpan = 2048;

int64_t Cross(int64_t ox, int64_t oy, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

} // namespace

void RunHull::clear() {
    hull_.clear();
    recent_.clear();
    exact_ = true;
}

void RunHull::add(OutlinePoint p) {
    // Once a point is not whole or the extent grows too large, the hull stays unusable until
    // clear, and LeavesRun tests the points one by one.
    if (!exact_) return;
    Corner c;
    if (!WholeNumber(p.x, c.x) || !WholeNumber(p.y, c.y)) {
        exact_ = false;
        return;
    }
    if (hull_.empty() && recent_.empty()) {
        minX_ = maxX_ = c.x;
        minY_ = maxY_ = c.y;
    } else {
        minX_ = std::min(minX_, c.x);
        maxX_ = std::max(maxX_, c.x);
        minY_ = std::min(minY_, c.y);
        maxY_ = std::max(maxY_, c.y);
        if (maxX_ - minX_ > kExactSpan || maxY_ - minY_ > kExactSpan) {
            exact_ = false;
            return;
        }
    }
    recent_.push_back(c);
    // Points inside the hull can never be the farthest from a line, so dropping them in batches
    // keeps the test short on long runs.
    if (recent_.size() >= 12) rebuild();
}

// Andrew's monotone chain over the hull and the recent points.
void RunHull::rebuild() {
    std::vector<Corner> all = hull_;
    all.insert(all.end(), recent_.begin(), recent_.end());
    recent_.clear();
    std::sort(all.begin(), all.end(),
              [](Corner a, Corner b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    all.erase(std::unique(all.begin(), all.end(),
                          [](Corner a, Corner b) { return a.x == b.x && a.y == b.y; }),
              all.end());
    if (all.size() < 3) {
        hull_ = all;
        return;
    }
    std::vector<Corner> h(2 * all.size());
    size_t k = 0;
    auto push = [&](Corner c, size_t floor) {
        // Drops the last corner unless the chain turns left there, so collinear points go too: (0,
        // 0), (1, 0), (2, 0) leaves only the two ends. The floor keeps the second pass from eating
        // into the finished lower chain.
        while (k >= floor && Cross(h[k - 2].x, h[k - 2].y, h[k - 1].x, h[k - 1].y, c.x, c.y) <= 0)
            --k;
        h[k++] = c;
    };
    for (const Corner& c : all)
        push(c, 2);
    const size_t lower = k + 1;
    for (size_t i = all.size() - 1; i-- > 0;)
        push(all[i], lower);
    // The upper chain ends on the first point again, which is left out.
    h.resize(k - 1);
    hull_ = std::move(h);
}

bool RunHull::widest(OutlinePoint a, OutlinePoint b, float& cross) const {
    Corner ca, cb;
    // Point a must be one of the points added: only b's distance from it is checked here, the
    // others being bounded by the extent kept in add.
    if (!exact_ || !WholeNumber(a.x, ca.x) || !WholeNumber(a.y, ca.y) || !WholeNumber(b.x, cb.x) ||
        !WholeNumber(b.y, cb.y) || std::abs(cb.x - ca.x) > kExactSpan ||
        std::abs(cb.y - ca.y) > kExactSpan)
        return false;
    int64_t best = 0;
    for (const std::vector<Corner>* list : {&hull_, &recent_})
        for (const Corner& q : *list)
            best = std::max(best, std::abs(Cross(ca.x, ca.y, cb.x, cb.y, q.x, q.y)));
    // At most 2 * 2048 * 2048: a float holds it exactly.
    cross = float(best);
    return true;
}

bool OBBestFit_Float::LeavesRun(OutlinePoint p) const {
    if (run_.size() < 2) return false;
    const float chord = Distance(run_[0], p);
    // Back at the start of the run there is no line to measure from, so the point stays in the
    // run.
    if (chord == 0) return false;
    // Division by the same chord keeps the order of the distances, so the
    // largest decides as any would.
    if (float cross; hull_.widest(run_[0], p, cross)) return cross / chord > tolerance_;
    for (size_t i = 1; i < run_.size(); ++i)
        if (DistanceFromLine(run_[i], run_[0], p) > tolerance_) return true;
    return false;
}

// hull_ holds the points of run_, and runEnds_ holds indices into the outline being built, so the
// three are cleared together.
void OBBestFit_Float::BeginOutline() {
    run_.clear();
    runEnds_.clear();
    hull_.clear();
}

void OBBestFit_Float::Reset() {
    BeginOutline();
}

void OBBestFit_Float::AddPoint(float x, float y, Outline& outline) {
    const OutlinePoint p{x, y};
    if (outline.empty()) {
        outline.push_back(p);
        runEnds_.push_back(0);
    }
    if (!run_.empty()) {
        // Along a straight edge each corner begins where the last one ended, so repeats are
        // common; a second copy would only weigh on the fit.
        if (p == run_.back()) return;
        outline.push_back(p);
        const auto index = int32_t(outline.size() - 1);
        if (LeavesRun(p)) {
            // The new run starts at the point before p, so neighbouring runs share an end. With a
            // tolerance of 0.99, (0, 0), (0, 2), (2, 2) breaks at the third point (4 / 2.83 =
            // 1.41) and the run ends become 0, 1, 2.
            run_ = {outline[outline.size() - 2], p};
            hull_.clear();
            for (const OutlinePoint& q : run_)
                hull_.add(q);
            runEnds_.push_back(index);
            return;
        }
        if (run_.size() == 1)
            runEnds_.push_back(index);
        else
            runEnds_.back() = index;
    }
    run_.push_back(p);
    hull_.add(p);
}

void OBBestFit_Float::AddCorner(float x0, float y0, float x1, float y1, Outline& outline) {
    AddPoint(x0, y0, outline);
    AddPoint(x1, y1, outline);
}

// ---- OBBestFit_Int ----

void OBBestFit_Int::AddPoint(float x, float y, Outline& outline) {
    const OutlinePoint p{x, y};
    if (outline.size() < 2) {
        outline.push_back(p);
        return;
    }
    if (run_.size() <= 1) {
        run_.push_back(p);
        return;
    }
    if (p == run_.back()) return;
    run_.push_back(p);
    outline.back() = p;
    const FitLineResult line = FitLine(run_, 0, run_.size() - 1);
    const double norm = std::sqrt(line.b * line.b + 1);
    // The line is fitted anew to the whole run, so an added point can push an earlier one out of
    // tolerance; hence all are tested. The run then splits at the point before p, which both parts
    // share.
    for (const OutlinePoint& q : run_) {
        if (std::fabs(line.b * q.x - q.y + line.a) / norm > tolerance_) {
            const OutlinePoint before = run_[run_.size() - 2];
            outline.back() = before;
            outline.push_back(p);
            run_ = {before, p};
            return;
        }
    }
}

void OBBestFit_Int::AddCorner(float x0, float y0, float x1, float y1, Outline& outline) {
    AddPoint(x0, y0, outline);
    AddPoint(x1, y1, outline);
}

// ---- lines and the refit ----

FitLineResult FitLine(const Outline& points, size_t first, size_t last) {
    // Least squares for y = a + b * x over first to last, both included; first must not exceed
    // last. (0, 1) and (2, 2) give d = 4, a = 1, b = 0.5.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = first; i <= last; ++i) {
        const double x = points[i].x, y = points[i].y;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(last - first + 1);
    const double d = n * sxx - sx * sx;
    // All x are equal, so no finite slope fits; a very steep line crossing y = 0 at that x stands
    // in, which MeetNear can treat like any other.
    if (d == 0) return {-kNearVerticalSlope * points[last].x, kNearVerticalSlope};
    return {(sxx * sy - sx * sxy) / d, (n * sxy - sx * sy) / d};
}

FitLineResult LineThrough(OutlinePoint p1, OutlinePoint p2) {
    if (p1.x == p2.x) return {-kNearVerticalSlope * p2.x, kNearVerticalSlope};
    const double b = (double(p2.y) - p1.y) / (double(p2.x) - p1.x);
    return {p1.y - b * p1.x, b};
}

namespace {

// Where two lines of different slope meet, when that lies within 1 of `near`.
bool MeetNear(FitLineResult l1, FitLineResult l2, OutlinePoint near, OutlinePoint& at) {
    if (l1.b == l2.b) return false;
    const double x = (l2.a - l1.a) / (l1.b - l2.b);
    const double y = (l1.b * l2.a - l2.b * l1.a) / (l1.b - l2.b);
    // Lines of nearly equal slope can meet far away, which would pull the corner off the outline.
    // On failure `at` is untouched, so callers set their fallback point beforehand.
    if (std::hypot(x - near.x, y - near.y) > 1.0) return false;
    at = {float(x), float(y)};
    return true;
}

} // namespace

Outline RefitOutline(const Outline& o, const std::vector<int32_t>& e) {
    const size_t n = o.size(), k = e.size();
    if (n < 3 || k < 2) return o;
    for (int32_t i : e)
        if (i < 0 || size_t(i) >= n) return o;
    auto fit = [&](size_t i) { return FitLine(o, size_t(e[i]), size_t(e[i + 1])); };
    auto ordered = [&](size_t i) { return e[i] <= e[i + 1]; };
    // FitLine must not be given a run whose end comes before its start; the outline is then
    // returned as traced.
    if (!ordered(k - 2)) return o;

    const FitLineResult lastRun = fit(k - 2);
    OutlinePoint end = o[n - 2];
    MeetNear(LineThrough(o[n - 2], o[n - 1]), lastRun, o[n - 2], end);

    // The start point opens and closes the result, so it stays a closed outline. For k run ends it
    // has k + 1 points.
    Outline out{o[n - 1]};
    FitLineResult previous = lastRun;
    for (size_t i = 1; i + 1 < k; ++i) {
        if (!ordered(i)) return o;
        const FitLineResult line = fit(i);
        OutlinePoint corner = o[size_t(e[i])];
        MeetNear(previous, line, o[size_t(e[i])], corner);
        out.push_back(corner);
        previous = line;
    }
    out.push_back(end);
    out.push_back(o[n - 1]);
    return out;
}

} // namespace Pictorion
