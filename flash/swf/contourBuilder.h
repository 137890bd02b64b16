#pragma once
// Chains the edges that bound one fill style, given in any order and
// direction, into closed contours by matching end points, and flattens
// quadratic curves into straight segments. Everything comes from the
// caller's buffer, then from 4096-byte blocks: no allocation per point.

#include <cstdint>

namespace swf {

struct contourPoint {
    int32_t x = 0, y = 0;
    bool operator==(const contourPoint&) const = default;
};

// What contourEmit reports.
enum : int { contourMove = 1, contourLine = 2, contourBegin = 4, contourEnd = 5 };

struct contourElement {
    int32_t kind;
    contourPoint point;
};

// Elements follow the chunk in the arena; +1 chunks are drawn first to
// last, -1 chunks last to first.
struct contourChunk {
    contourChunk* next;
    contourChunk* previous;
    int32_t direction;
    uint32_t count;
    contourElement* elements() { return reinterpret_cast<contourElement*>(this + 1); }
};

struct contour {
    contour* next;
    contour* previous;
    contourChunk* first;
    contourChunk* last;
    contourPoint start, end;
};

struct contourArena {
    uint8_t* current = nullptr;
    uint8_t* end = nullptr;
    void* blocks = nullptr; // the newest block; each block's first word links the one before
};

constexpr uint32_t kContourBlockSize = 4096;
constexpr uint32_t kContourEndBuckets = 512;

struct contourBuilder {
    contour* closed = nullptr;  // most recently closed first
    contour* current = nullptr; // in the ring of open contours
    contourChunk* chunk = nullptr;
    contourArena arena;
    // How many start and end points of open contours fall in each bucket of
    // a hash of the point: the ring is searched only where one may match.
    uint32_t ends[kContourEndBuckets] = {};
    // The contours of those points, exclusive-ored: the one contour of a
    // bucket that holds a single point.
    uintptr_t owners[kContourEndBuckets] = {};
};

void contourBuilderInit(contourBuilder* builder, void* buffer, uint32_t size);
void contourBuilderFree(contourBuilder* builder);
void contourMoveTo(contourBuilder* builder, int32_t x, int32_t y);
void contourLineTo(contourBuilder* builder, int32_t x, int32_t y);
// A quadratic curve flattened into count points (0 or more than 8: 8).
void contourCurveTo(contourBuilder* builder, int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1,
                    int32_t y1, int count);

using contourCallback = void (*)(int kind, const contourPoint* point, void* user);
// Every closed contour: begin, its points (the first a move, the rest
// lines), end. Open contours are never emitted.
void contourEmit(contourBuilder* builder, contourCallback callback, void* user);

// The quadratic Bézier curve through p[0], control p[1], p[2] at n points
// t = i / (n - 1), each coordinate truncated toward zero.
void flattenQuadratic(const contourPoint p[3], contourPoint* out, int n);

} // namespace swf
