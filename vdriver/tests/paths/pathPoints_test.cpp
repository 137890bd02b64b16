/*
 * Checks how a drawn path is judged closed, turned into packed steps and recognized as a click
 * without movement. Tests build absolute points, convert them and sum the steps, which must give
 * back the net displacement. The last test swaps in a preference reader backed by a global map and
 * has to put the former one back, because reader and remembered radius outlive a test.
 */
#include "vdriver/paths/pathPoints.h"

#include "vdriver/packedPoint.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Pictorion;

// A drag from (100, 100) by `dx`, `dy` over a few points.
std::vector<RPathPoint> dragEndingAt(int16_t dx, int16_t dy) {
    // The first two moves are fixed at (40, 10) and (10, 50), so only the last point decides
    // closure.
    return {{100, 100}, {140, 110}, {150, 160}, {int16_t(100 + dx), int16_t(100 + dy)}};
}

int32_t sum(const std::vector<int32_t>& steps) {
    // Each axis is totalled by itself, so a negative x cannot disturb y as it could in a sum of
    // packed values.
    int h = 0, v = 0;
    for (int32_t s : steps) {
        h += PackedX(s);
        v += PackedY(s);
    }
    return PackPoint(int16_t(h), int16_t(v));
}

TEST(PathPoints, AnEndNearTheStartClosesThePath) {
    const std::vector<RPathPoint> nearly = dragEndingAt(8, 3);
    EXPECT_EQ(IsPathClosed(nearly, kDefaultClosingRadius), 1);
    // Four points give three moves and closing adds a fourth: (40, 10), (10, 50), (-42, -57), (-8,
    // -3).
    const std::vector<int32_t> closed = PointsToSteps(nearly, true);
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed[0], PackPoint(40, 10));
    EXPECT_EQ(closed[3], PackPoint(-8, -3)); // back to the start
    EXPECT_EQ(sum(closed), 0);

    const std::vector<RPathPoint> far = dragEndingAt(30, 0);
    EXPECT_EQ(IsPathClosed(far, kDefaultClosingRadius), 0);
    const std::vector<int32_t> open = PointsToSteps(far, false);
    EXPECT_EQ(open.size(), 3u);
    EXPECT_EQ(sum(open), PackPoint(30, 0));

    // A closed path already back at its start takes no extra step.
    const std::vector<RPathPoint> exact = dragEndingAt(0, 0);
    EXPECT_EQ(PointsToSteps(exact, true).size(), 3u);
    // The radius bound is included, on both axes.
    EXPECT_EQ(IsPathClosed(dragEndingAt(10, -10), 10), 1);
    EXPECT_EQ(IsPathClosed(dragEndingAt(11, 0), 10), 0);
    // A lone point is no closed path, although its end lies on its start, and it yields no steps.
    EXPECT_EQ(IsPathClosed({{1, 1}}, 10), 0);
    EXPECT_TRUE(PointsToSteps({{1, 1}}, true).empty());
}

TEST(PathPoints, AClickWithoutMovementHasAllItsPointsNear) {
    EXPECT_EQ(AllPointsNear({}, 0), 1);
    EXPECT_EQ(AllPointsNear({{5, 5}}, 0), 1);
    EXPECT_EQ(AllPointsNear({{5, 5}, {5, 5}, {5, 5}}, 0), 1);
    EXPECT_EQ(AllPointsNear({{5, 5}, {5, 6}}, 0), 0);
    // Both axes differ by 2, which passes because distance is taken per axis; the straight line
    // would be about 2.83.
    EXPECT_EQ(AllPointsNear({{5, 5}, {7, 3}}, 2), 1);
}

std::map<std::string, plat::ValueRef> gPreferences;
plat::ValueRef readPreference(const char* key) {
    auto it = gPreferences.find(key);
    return it == gPreferences.end() ? nullptr : it->second;
}

TEST(PathPoints, TheClosingRadiusComesFromThePreferenceOnce) {
    // Absent, negative and non-numeric values fall back to 10, a fraction is cut (12.7 to 12), and
    // 0 is accepted.
    struct Case {
        plat::ValueRef value;
        int16_t radius;
    } cases[] = {
        {nullptr, 10},
        {plat::Value::integer(25), 25},
        {plat::Value::integer(-3), 10},
        {plat::Value::real(12.7), 12},
        {plat::Value::string("wide"), 10},
        {plat::Value::integer(0), 0},
    };
    RUserValueReader previous = SetUserValueReader(readPreference);
    for (const Case& c : cases) {
        gPreferences.clear();
        if (c.value) gPreferences[kClosingRadiusKey] = c.value;
        // The radius is remembered after its first read, so each case must drop it or it would see
        // the one before.
        ForgetPathClosingRadius();
        EXPECT_EQ(GetPathClosingRadius(), c.radius);
    }
    // Read once: a later change of the preference is not seen.
    gPreferences[kClosingRadiusKey] = plat::Value::integer(25);
    ForgetPathClosingRadius();
    EXPECT_EQ(GetPathClosingRadius(), 25);
    gPreferences[kClosingRadiusKey] = plat::Value::integer(40);
    EXPECT_EQ(GetPathClosingRadius(), 25);
    // With radius 25, ends up to 25 away on each axis close the path.
    EXPECT_EQ(IsPathClosed(dragEndingAt(25, 20), GetPathClosingRadius()), 1);
    EXPECT_EQ(IsPathClosed(dragEndingAt(26, 0), GetPathClosingRadius()), 0);
    SetUserValueReader(previous);
    ForgetPathClosingRadius();
}

} // namespace
