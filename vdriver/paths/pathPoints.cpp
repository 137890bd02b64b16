/*
 * Turns sampled drag points into packed relative steps and decides whether a path returns to its
 * start. The closing radius comes from a user preference through an installed reader function and
 * is then cached at file level. Installing another reader leaves a cached radius in place, so
 * ForgetPathClosingRadius must run before the new reader is asked.
 */
#include "vdriver/paths/pathPoints.h"

#include "vdriver/packedPoint.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace Pictorion {

namespace {

RUserValueReader gReader = nullptr;
std::optional<int16_t> gRadius;

bool near(const RPathPoint& a, const RPathPoint& b, int16_t radius) {
    return std::abs(int(a.h) - int(b.h)) <= radius && std::abs(int(a.v) - int(b.v)) <= radius;
}

} // namespace

int AllPointsNear(const std::vector<RPathPoint>& points, int16_t radius) {
    // An empty vector skips the loop, so front() is not called on it.
    for (const RPathPoint& p : points)
        if (!near(p, points.front(), radius)) return 0;
    return 1;
}

int IsPathClosed(const std::vector<RPathPoint>& points, int16_t radius) {
    return points.size() >= 2 && near(points.back(), points.front(), radius) ? 1 : 0;
}

std::vector<int32_t> PointsToSteps(const std::vector<RPathPoint>& points, bool close) {
    std::vector<int32_t> steps;
    int32_t sumH = 0, sumV = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const int16_t dh = int16_t(points[i].h - points[i - 1].h);
        const int16_t dv = int16_t(points[i].v - points[i - 1].v);
        steps.push_back(PackPoint(dh, dv));
        sumH += dh;
        sumV += dv;
    }
    // Moves of (5, 0) and (0, 5) sum to (5, 5), so the closing step is (-5, -5).
    if (close && (sumH || sumV)) steps.push_back(PackPoint(int16_t(-sumH), int16_t(-sumV)));
    return steps;
}

int16_t ClosingRadiusOf(const plat::Value* value) {
    const std::optional<int64_t> number = value ? value->asInteger() : std::nullopt;
    if (!number) return kDefaultClosingRadius;
    // The cast comes before the sign test: 40000 becomes -25536 and so gives the default.
    const int16_t radius = int16_t(*number);
    return radius < 0 ? kDefaultClosingRadius : radius;
}

RUserValueReader SetUserValueReader(RUserValueReader reader) {
    std::swap(gReader, reader);
    return reader;
}

int16_t GetPathClosingRadius() {
    if (!gRadius) {
        const plat::ValueRef value = gReader ? gReader(kClosingRadiusKey) : nullptr;
        gRadius = ClosingRadiusOf(value.get());
    }
    return *gRadius;
}

void ForgetPathClosingRadius() {
    gRadius.reset();
}

} // namespace Pictorion
