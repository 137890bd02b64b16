#pragma once
// The points sampled while the child drags an object, turned into the
// steps of its path: a path whose end comes back within the closing radius
// of its start is closed; the radius is the user's preference "Path
// Animation Closing Radius" (10 when absent or negative).

#include "platform/core/Value.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

struct RPathPoint {
    int16_t h = 0;
    int16_t v = 0;
};

// 1 when fewer than 2 points, or every point lies within the radius of the
// first on both axes (bounds included); else 0.
int AllPointsNear(const std::vector<RPathPoint>& points, int16_t radius);
// 1 when there are at least 2 points and the last lies within the radius of
// the first on both axes; else 0.
int IsPathClosed(const std::vector<RPathPoint>& points, int16_t radius);
// The moves between consecutive points, packed (horizontal in the low
// half); closing adds a last step back to the first point unless the moves
// already sum to zero.
std::vector<int32_t> PointsToSteps(const std::vector<RPathPoint>& points, bool close);

inline constexpr const char* kClosingRadiusKey = "Path Animation Closing Radius";
inline constexpr int16_t kDefaultClosingRadius = 10;

// The radius a preference value gives: its number as a 16-bit value; 10
// for none, a value that is not a number, or a negative one.
int16_t ClosingRadiusOf(const plat::Value* value);

// How the current user's preferences are read (a retained copy, null when
// absent); installed by the users layer.
using RUserValueReader = plat::ValueRef (*)(const char* key);
RUserValueReader SetUserValueReader(RUserValueReader reader);
// The closing radius, read from the preferences on first use.
int16_t GetPathClosingRadius();
// Forgets the radius read, so that the next use reads it again.
void ForgetPathClosingRadius();

} // namespace Pictorion
