#pragma once
// Geometry values of the foundation additions: 32-bit float points, sizes and
// rectangles, and ranges of 32-bit location and length. A range that was not
// found has the location kEXNotFound and length 0 (the empty range).

#include <cstdint>

inline constexpr uint32_t kEXNotFound = 0x7FFFFFFF;

struct EXPoint {
    float x = 0;
    float y = 0;
    bool operator==(const EXPoint&) const = default;
};

struct EXSize {
    float width = 0;
    float height = 0;
    bool operator==(const EXSize&) const = default;
};

struct EXRect {
    EXPoint origin;
    EXSize size;
    bool operator==(const EXRect&) const = default;
};

struct EXRange {
    uint32_t location = kEXNotFound;
    uint32_t length = 0;
    bool operator==(const EXRange&) const = default;
};

inline constexpr EXRange kEXEmptyRange{kEXNotFound, 0};
