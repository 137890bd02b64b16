#include "painting/fill/OutlineBuilder.h"

#include <cmath>

namespace Pictorion {

namespace {

float Distance(OutlinePoint p, OutlinePoint q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// How far p lies from the line through a and b; 0 when a and b coincide.
float DistanceFromLine(OutlinePoint p, OutlinePoint a, OutlinePoint b) {
    const float chord = Distance(a, b);
    if (chord == 0) return 0;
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
    const float t = ((c.y - b.y) * (b.x - a.x) - (c.x - b.x) * (b.y - a.y)) / (ab * bc);
    if (t >= 0 && t < tolerance_) return;
    outline.push_back(b);
    run_.clear();
}

// ---- OBBestFit_Float ----

void OBBestFit_Float::BeginOutline() {
    run_.clear();
    runEnds_.clear();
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
        if (p == run_.back()) return;
        outline.push_back(p);
        const auto index = int32_t(outline.size() - 1);
        for (size_t i = 1; i < run_.size(); ++i) {
            if (DistanceFromLine(run_[i], run_[0], p) > tolerance_) {
                run_ = {outline[outline.size() - 2], p};
                runEnds_.push_back(index);
                return;
            }
        }
        if (run_.size() == 1)
            runEnds_.push_back(index);
        else
            runEnds_.back() = index;
    }
    run_.push_back(p);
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
    if (!ordered(k - 2)) return o;

    const FitLineResult lastRun = fit(k - 2);
    OutlinePoint end = o[n - 2];
    MeetNear(LineThrough(o[n - 2], o[n - 1]), lastRun, o[n - 2], end);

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
