#include "framework/graphics/regions.h"

#include "framework/memory/memory.h"
#include "platform/gfx/Region.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

int32_t gLastError = 0;

int32_t setError(int32_t code) {
    return gLastError = code;
}

// The most rectangles a record can hold: the largest multiple of the
// capacity step that fits the 16-bit count.
constexpr size_t kMaxRects = 65520;

using Rects = std::vector<dcRect>;

struct Record {
    rgnHeader* header = nullptr;
    dcRect* rects = nullptr;
};

// The region's record when the handle holds a well-formed one: a block at
// least as long as its header and capacity say, a known tag, and a count
// within the capacity. Region blocks may come from resources, so every size
// is checked before use.
bool openRecord(memObject* region, Record& out) {
    if (!region) return false;
    void* block = memDerefHandle(region);
    if (!block) return false;
    uint32_t size = memGetHandleSize(region);
    if (size < sizeof(rgnHeader)) return false;
    auto* h = static_cast<rgnHeader*>(block);
    if (h->tag != rgnTag && h->tag != rgnTagAlternate) return false;
    if (h->count > h->capacity || sizeof(rgnHeader) + 8ull * h->capacity > size) return false;
    out.header = h;
    out.rects = reinterpret_cast<dcRect*>(h + 1);
    return true;
}

Rects readRects(const Record& r) {
    return Rects(r.rects, r.rects + r.header->count);
}

dcRect boundsOf(const Rects& rects) {
    dcRect b{};
    for (const dcRect& r : rects)
        rectUnion(b, r);
    return b;
}

int32_t memoryCode() {
    int32_t code = memGetLastError();
    return code ? code : memErrNoMemory;
}

// Writes the rectangles into the region with the given capacity, resizing
// the block first; the region is untouched when that fails.
int32_t store(memObject* region, const Rects& rects, size_t capacity, uint32_t tag) {
    if (rects.size() > kMaxRects) return rgnErrTooComplex;
    const uint32_t size = uint32_t(sizeof(rgnHeader) + 8 * capacity);
    if (memGetHandleSize(region) != size) {
        int32_t code = memSetHandleSize(region, size);
        if (code != 0) return code;
    }
    void* block = memDerefHandle(region);
    if (!block) return memoryCode();
    auto* h = static_cast<rgnHeader*>(block);
    h->tag = tag;
    h->bounds = boundsOf(rects);
    h->capacity = uint16_t(capacity);
    h->count = uint16_t(rects.size());
    if (!rects.empty())
        std::memcpy(static_cast<void*>(h + 1), rects.data(), rects.size() * sizeof(dcRect));
    return 0;
}

// Storage after an operation: grown by whole steps to hold the most
// rectangles it held on the way, then shrunk to count / 16 * 16 + 16 when
// that is smaller.
size_t capacityAfter(size_t capacity, size_t peak, size_t count) {
    while (capacity < peak && capacity < kMaxRects)
        capacity += rgnCapacityStep;
    size_t shrunk = count / rgnCapacityStep * rgnCapacityStep + rgnCapacityStep;
    return shrunk < capacity ? shrunk : capacity;
}

bool sortsBefore(const dcRect& a, const dcRect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
}

void sortRects(Rects& rects) {
    std::stable_sort(rects.begin(), rects.end(), sortsBefore);
}

void insertSorted(Rects& rects, const dcRect& r) {
    rects.insert(std::upper_bound(rects.begin(), rects.end(), r, sortsBefore), r);
}

bool overlap(const dcRect& a, const dcRect& b) {
    dcRect c = a;
    return rectSect(c, b) != 0;
}

// The parts of b outside a, in the order above, left, right, below.
void subtract(const dcRect& b, const dcRect& a, Rects& out) {
    dcRect c = b;
    if (!rectSect(c, a)) {
        out.push_back(b);
        return;
    }
    const dcRect pieces[4] = {{b.left, b.top, b.right, c.top},
                              {b.left, c.top, c.left, c.bottom},
                              {c.right, c.top, b.right, c.bottom},
                              {b.left, c.bottom, b.right, b.bottom}};
    for (const dcRect& p : pieces)
        if (!rectIsEmpty(p)) out.push_back(p);
}

// Joins a rectangle with a later one that starts at its bottom and has the
// same left and right, as long as there is one.
void mergeVertical(Rects& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size();) {
            if (rects[j].top > rects[i].bottom) break;
            if (rects[j].top == rects[i].bottom && rects[j].left == rects[i].left &&
                rects[j].right == rects[i].right) {
                rects[i].bottom = rects[j].bottom;
                rects.erase(rects.begin() + long(j));
                continue; // the grown rectangle may join a further one
            }
            ++j;
        }
    }
}

// Adds the parts of a that the region does not cover yet. The list of
// pieces still to place grows as far as memory allows.
void unionInto(Rects& rects, const dcRect& a, size_t& peak) {
    Rects pieces{a};
    for (const dcRect& s : rects) {
        if (!overlap(s, a)) continue;
        Rects next;
        for (const dcRect& p : pieces)
            subtract(p, s, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    for (const dcRect& p : pieces)
        insertSorted(rects, p);
    peak = std::max(peak, rects.size());
}

// The area a list covers, as disjoint rectangles.
Rects normalise(uint16_t count, const dcRect* list) {
    Rects area;
    size_t peak = 0;
    for (uint16_t i = 0; i < count; ++i)
        if (!rectIsEmpty(list[i])) unionInto(area, list[i], peak);
    return area;
}

int32_t unionRects(memObject* region, uint16_t count, const dcRect* list) {
    Record rec;
    if (!openRecord(region, rec)) return setError(rgnErrNoRegion);
    if (count && !list) return setError(rgnErrNoRegion);
    try {
        Rects rects = readRects(rec);
        size_t peak = rects.size();
        for (uint16_t i = 0; i < count; ++i)
            if (!rectIsEmpty(list[i])) unionInto(rects, list[i], peak);
        mergeVertical(rects);
        size_t cap = capacityAfter(rec.header->capacity, peak, rects.size());
        return setError(store(region, rects, cap, rec.header->tag));
    } catch (const std::bad_alloc&) {
        return setError(memErrNoMemory);
    }
}

// The intersection of the region with an area of disjoint rectangles,
// built as a new list the way a fresh region would grow.
int32_t sectArea(memObject* region, const Record& rec, const Rects& area) {
    Rects result;
    for (const dcRect& a : area)
        for (uint16_t i = 0; i < rec.header->count; ++i) {
            const dcRect& b = rec.rects[i];
            if (b.bottom <= a.top) continue;
            if (b.top >= a.bottom) break;
            dcRect c = a;
            if (rectSect(c, b)) insertSorted(result, c);
        }
    mergeVertical(result);
    size_t cap = capacityAfter(rgnCapacityStep, result.size(), result.size());
    return store(region, result, cap, rec.header->tag);
}

} // namespace

int32_t rgnGetLastError() {
    return gLastError;
}
int32_t rgnSetLastError(int32_t code) {
    return setError(code);
}

const dcRect* rgnRects(memObject* region, uint16_t* count) {
    Record rec;
    if (!openRecord(region, rec)) {
        if (count) *count = 0;
        return nullptr;
    }
    if (count) *count = rec.header->count;
    return rec.rects;
}

memObject* rgnNew() {
    memObject* h = memAllocHandle(rgnEmptyBlockSize);
    if (!h) {
        setError(memoryCode());
        return nullptr;
    }
    if (!memDerefHandle(h)) {
        setError(memoryCode());
        memFreeHandle(h);
        return nullptr;
    }
    int32_t code = store(h, {}, rgnCapacityStep, rgnTag);
    if (code != 0) {
        memFreeHandle(h);
        setError(code);
        return nullptr;
    }
    setError(0);
    return h;
}

int32_t rgnDispose(memObject* region) {
    Record rec;
    if (!openRecord(region, rec)) return setError(rgnErrNoRegion);
    const uint32_t tag = rec.header->tag;
    rec.header->tag = 0;
    int32_t code = memFreeHandle(region);
    if (code != 0) rec.header->tag = tag;
    return setError(code);
}

int rgnIsValid(memObject* region) {
    Record rec;
    return openRecord(region, rec) ? 1 : 0;
}

int32_t rgnSetEmpty(memObject* region) {
    return rgnSetRect(region, dcRect{});
}

int32_t rgnSetRect(memObject* region, const dcRect& r) {
    if (!region || !memDerefHandle(region)) return setError(rgnErrNoRegion);
    Rects rects;
    if (!rectIsEmpty(r)) rects.push_back(r);
    Record rec;
    uint32_t tag = openRecord(region, rec) ? rec.header->tag : rgnTag;
    return setError(store(region, rects, rgnCapacityStep, tag));
}

int32_t rgnCopy(memObject* destination, memObject* source) {
    Record src;
    if (!openRecord(source, src) || !destination || !memDerefHandle(destination))
        return setError(rgnErrNoRegion);
    if (destination == source) return setError(0);
    const uint32_t size = uint32_t(sizeof(rgnHeader) + 8ull * src.header->capacity);
    if (memGetHandleSize(destination) != size) {
        int32_t code = memSetHandleSize(destination, size);
        if (code != 0) return setError(code);
    }
    // Resizing the destination cannot move the source's block.
    void* block = memDerefHandle(destination);
    if (!block) return setError(memoryCode());
    std::memcpy(block, src.header, size);
    return setError(0);
}

int32_t rgnOffset(memObject* region, int16_t dx, int16_t dy) {
    Record rec;
    if (!openRecord(region, rec)) return setError(rgnErrNoRegion);
    auto move = [&](dcRect& r) {
        r.left = int16_t(r.left + dx);
        r.right = int16_t(r.right + dx);
        r.top = int16_t(r.top + dy);
        r.bottom = int16_t(r.bottom + dy);
    };
    for (uint16_t i = 0; i < rec.header->count; ++i)
        move(rec.rects[i]);
    if (rec.header->count) move(rec.header->bounds);
    return setError(0);
}

uint16_t rgnPtInRgn(memObject* region, dcPoint p) {
    Record rec;
    if (!openRecord(region, rec)) {
        setError(rgnErrNoRegion);
        return 0xFFFF;
    }
    setError(0);
    const dcRect& b = rec.header->bounds;
    if (rec.header->count == 0 || p.x < b.left || p.x >= b.right || p.y < b.top || p.y >= b.bottom)
        return 0;
    for (uint16_t i = 0; i < rec.header->count; ++i) {
        const dcRect& r = rec.rects[i];
        if (r.top > p.y) break;
        if (rectContainsPoint(r, p)) return 1;
    }
    return 0;
}

int32_t rgnUnionRect(memObject* region, const dcRect& r) {
    if (rectIsEmpty(r)) {
        Record rec;
        return setError(openRecord(region, rec) ? 0 : rgnErrNoRegion);
    }
    return unionRects(region, 1, &r);
}

int32_t rgnUnionRects(memObject* region, uint16_t count, const dcRect* list) {
    return unionRects(region, count, list);
}

int32_t rgnUnion(memObject* region, memObject* other) {
    Record a, b;
    if (!openRecord(region, a) || !openRecord(other, b)) return setError(rgnErrNoRegion);
    if (region == other) return setError(0);
    try {
        Rects list = readRects(b);
        return unionRects(region, uint16_t(list.size()), list.data());
    } catch (const std::bad_alloc&) {
        return setError(memErrNoMemory);
    }
}

int32_t rgnSect(memObject* region, memObject* other) {
    Record a, b;
    if (!openRecord(region, a) || !openRecord(other, b)) return setError(rgnErrNoRegion);
    if (region == other) return setError(0);
    try {
        return setError(sectArea(region, a, readRects(b)));
    } catch (const std::bad_alloc&) {
        return setError(memErrNoMemory);
    }
}

int32_t rgnSectRects(memObject* region, uint16_t count, const dcRect* list) {
    Record rec;
    if (!openRecord(region, rec) || (count && !list)) return setError(rgnErrNoRegion);
    try {
        // The list may overlap itself; intersect with the area it covers.
        return setError(sectArea(region, rec, normalise(count, list)));
    } catch (const std::bad_alloc&) {
        return setError(memErrNoMemory);
    }
}

int32_t rgnDiffRect(memObject* region, const dcRect& r) {
    return rgnDiffRects(region, 1, &r);
}

int32_t rgnDiffRects(memObject* region, uint16_t count, const dcRect* list) {
    Record rec;
    if (!openRecord(region, rec) || (count && !list)) return setError(rgnErrNoRegion);
    try {
        Rects rects = readRects(rec);
        size_t peak = rects.size();
        for (uint16_t i = 0; i < count; ++i) {
            const dcRect& a = list[i];
            if (rectIsEmpty(a)) continue;
            Rects next;
            next.reserve(rects.size() + 4);
            for (const dcRect& b : rects) {
                if (b.top >= a.bottom || !overlap(a, b)) {
                    next.push_back(b);
                    continue;
                }
                subtract(b, a, next);
            }
            sortRects(next);
            rects.swap(next);
            peak = std::max(peak, rects.size());
        }
        size_t cap = capacityAfter(rec.header->capacity, peak, rects.size());
        return setError(store(region, rects, cap, rec.header->tag));
    } catch (const std::bad_alloc&) {
        return setError(memErrNoMemory);
    }
}

int32_t rgnToQDRegion(plat::Region& target, memObject* region, int dx, int dy) {
    Record rec;
    if (!openRecord(region, rec)) return setError(rgnErrNoRegion);
    // Stored rectangles are disjoint and in band order: taken over as they are.
    std::vector<plat::Rect> rects;
    rects.reserve(rec.header->count);
    for (uint16_t i = 0; i < rec.header->count; ++i) {
        const dcRect& r = rec.rects[i];
        rects.push_back({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
    target = plat::Region::fromSorted(std::move(rects));
    return setError(0);
}

int32_t rgnSwapBytes(void* record, size_t size) {
    if (!record || size < sizeof(rgnHeader)) return setError(rgnErrNoRegion);
    auto* bytes = static_cast<uint8_t*>(record);
    auto be16 = [&](size_t at) { return uint16_t((bytes[at] << 8) | bytes[at + 1]); };
    const uint16_t capacity = be16(12), count = be16(14);
    if (count > capacity || sizeof(rgnHeader) + 8ull * count > size)
        return setError(rgnErrNoRegion);
    // The tag as one 32-bit value, then 16-bit values up to the last
    // rectangle that lies within the record.
    uint32_t tag = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                   (uint32_t(bytes[2]) << 8) | bytes[3];
    std::memcpy(bytes, &tag, 4);
    size_t slots = std::min<size_t>(capacity, (size - sizeof(rgnHeader)) / 8);
    size_t end = sizeof(rgnHeader) + 8 * slots;
    for (size_t at = 4; at < end; at += 2) {
        uint16_t v = be16(at);
        std::memcpy(bytes + at, &v, 2);
    }
    return setError(0);
}

// Bounding-box operations.

namespace {

int32_t storeBox(memObject* region, const Record& rec, const dcRect& box) {
    Rects rects;
    if (!rectIsEmpty(box)) rects.push_back(box);
    return store(region, rects, rec.header->capacity, rec.header->tag);
}

} // namespace

int32_t rgnSetBoundsSectRgn(memObject* region, memObject* other) {
    Record a, b;
    if (!openRecord(region, a) || !openRecord(other, b)) return setError(rgnErrNoRegion);
    dcRect box = a.header->bounds;
    rectSect(box, b.header->bounds);
    return setError(storeBox(region, a, box));
}

int32_t rgnSetBoundsSectRect(memObject* region, const dcRect& r) {
    Record a;
    if (!openRecord(region, a)) return setError(rgnErrNoRegion);
    if (rectIsEmpty(r)) return setError(0);
    dcRect box = a.header->bounds;
    rectSect(box, r);
    return setError(storeBox(region, a, box));
}

int32_t rgnSetBoundsUnionRgn(memObject* region, memObject* other) {
    Record a, b;
    if (!openRecord(region, a) || !openRecord(other, b)) return setError(rgnErrNoRegion);
    dcRect box = a.header->bounds;
    rectUnion(box, b.header->bounds);
    return setError(storeBox(region, a, box));
}

int32_t rgnSetBoundsUnionRect(memObject* region, const dcRect& r) {
    if (rectIsEmpty(r)) return setError(0);
    Record a;
    if (!openRecord(region, a)) return setError(rgnErrNoRegion);
    dcRect box = a.header->bounds;
    rectUnion(box, r);
    return setError(storeBox(region, a, box));
}
