#pragma once
// Region objects: memory handles holding a sorted list of disjoint,
// non-empty rectangles with their bounding box, and the rgn functions over
// them. Every function sets the layer's last error to its result unless its
// comment says otherwise.

#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstddef>
#include <cstdint>

namespace plat {
class Region;
}

// The record in a region's block, in the processor's byte order: this
// header, then `capacity` rectangles of which the first `count` are used,
// sorted by top and, for equal tops, by left. The bounds are the bounding
// box of the rectangles, all 0 for an empty region.
struct rgnHeader {
    uint32_t tag;
    dcRect bounds;
    uint16_t capacity;
    uint16_t count;
};
static_assert(sizeof(rgnHeader) == 16);

constexpr uint32_t rgnTag = 0x52474E20;          // 'RGN '
constexpr uint32_t rgnTagAlternate = 0x72676E52; // 'rgnR', accepted as well
constexpr uint16_t rgnCapacityStep = 16;         // storage grows and shrinks by this
constexpr uint32_t rgnEmptyBlockSize = sizeof(rgnHeader) + 8 * rgnCapacityStep; // 144

constexpr int32_t rgnErrNone = 0;
constexpr int32_t rgnErrQDRegion = 10500;   // a pixel-layer region could not be made
constexpr int32_t rgnErrTooComplex = 10550; // more rectangles than a record can hold
constexpr int32_t rgnErrNoRegion = 10551;   // NULL, no block, or not a region record

// The rectangles of a region's record (its block's address; valid until the
// region next changes). NULL with count 0 for a missing region.
const dcRect* rgnRects(memObject* region, uint16_t* count);

// A new empty region of capacity 16; NULL with the memory layer's code.
memObject* rgnNew();
// Clears the tag and frees the handle; a free that fails puts the tag back
// and answers the memory code.
int32_t rgnDispose(memObject* region);
// 1 when the handle has a block holding a region tag; sets nothing.
int rgnIsValid(memObject* region);

// These two also make a region of any handle that has a block.
int32_t rgnSetEmpty(memObject* region);
// The region becomes the rectangle; an empty rectangle gives the empty
// region (count 0, bounds 0), keeping the record's invariants.
int32_t rgnSetRect(memObject* region, const dcRect& r);

// The destination's block becomes a byte copy of the source's record.
int32_t rgnCopy(memObject* destination, memObject* source);
int32_t rgnOffset(memObject* region, int16_t dx, int16_t dy);
// 1 inside, 0 outside; 0xFFFF with rgnErrNoRegion for a missing region.
uint16_t rgnPtInRgn(memObject* region, dcPoint p);

// Set operations. They never leave a half-done region: on any failure the
// region keeps what it held before and the answer is the code.
int32_t rgnUnionRect(memObject* region, const dcRect& r);
int32_t rgnUnionRects(memObject* region, uint16_t count, const dcRect* list);
int32_t rgnUnion(memObject* region, memObject* other);
int32_t rgnSect(memObject* region, memObject* other);
// Intersection with the area the listed rectangles cover together.
int32_t rgnSectRects(memObject* region, uint16_t count, const dcRect* list);
int32_t rgnDiffRect(memObject* region, const dcRect& r);
int32_t rgnDiffRects(memObject* region, uint16_t count, const dcRect* list);

// The pixel-layer region becomes the region's rectangles moved by (dx, dy).
int32_t rgnToQDRegion(plat::Region& target, memObject* region, int dx, int dy);

// Converts a record stored big-endian (as in a region resource) of `size`
// bytes to the processor's order, in place. rgnErrNoRegion when the record
// is shorter than its header and count say, or counts more than its capacity;
// the record is then left as it was.
int32_t rgnSwapBytes(void* record, size_t size);

int32_t rgnGetLastError();
// For the bounding-box operations and the port code in this folder.
int32_t rgnSetLastError(int32_t code);

// Bounding-box operations: the region becomes the one rectangle named (the
// empty region when that rectangle is empty). Its storage never grows.
// rgnErrNoRegion when a region is missing, else 0.
int32_t rgnSetBoundsSectRgn(memObject* region, memObject* other);
// An empty rectangle changes nothing.
int32_t rgnSetBoundsSectRect(memObject* region, const dcRect& r);
int32_t rgnSetBoundsUnionRgn(memObject* region, memObject* other);
// An empty rectangle changes nothing and answers 0, even for a missing region.
int32_t rgnSetBoundsUnionRect(memObject* region, const dcRect& r);
