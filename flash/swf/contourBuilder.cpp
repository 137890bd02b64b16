#include "flash/swf/contourBuilder.h"

#include <cstdlib>
#include <initializer_list>
#include <new>

namespace swf {

namespace {

constexpr uint32_t kAlign = alignof(void*) > 8 ? alignof(void*) : 8;

uint8_t* alignUp(uint8_t* p) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((v + kAlign - 1) / kAlign * kAlign);
}

void newBlock(contourArena& arena) {
    void* block = std::malloc(kContourBlockSize);
    if (!block) std::abort(); // as fatal as running out of stack
    *static_cast<void**>(block) = arena.blocks;
    arena.blocks = block;
    arena.current = alignUp(static_cast<uint8_t*>(block) + sizeof(void*));
    arena.end = static_cast<uint8_t*>(block) + kContourBlockSize;
}

void* allocate(contourArena& arena, size_t n) {
    uint8_t* at = arena.current ? alignUp(arena.current) : nullptr;
    if (!at || at + n > arena.end) {
        newBlock(arena);
        at = arena.current;
    }
    arena.current = at + n;
    return at;
}

bool roomForElement(const contourArena& arena) {
    return arena.current + sizeof(contourElement) <= arena.end;
}

contourChunk* newChunk(contourBuilder* b, int32_t direction) {
    // Room for the chunk and its first element in one piece.
    auto* chunk = static_cast<contourChunk*>(allocate(b->arena, sizeof(contourChunk) + sizeof(contourElement)));
    b->arena.current -= sizeof(contourElement);
    *chunk = {nullptr, nullptr, direction, 0};
    return chunk;
}

void append(contourBuilder* b, int32_t kind, contourPoint p) {
    contourElement* e = b->chunk->elements() + b->chunk->count;
    *e = {kind, p};
    ++b->chunk->count;
    b->arena.current = reinterpret_cast<uint8_t*>(e + 1);
}

// Chunk lists of a contour.
void pushBack(contour* c, contourChunk* chunk) {
    chunk->next = nullptr;
    chunk->previous = c->last;
    if (c->last) c->last->next = chunk;
    else c->first = chunk;
    c->last = chunk;
}

void pushFront(contour* c, contourChunk* chunk) {
    chunk->previous = nullptr;
    chunk->next = c->first;
    if (c->first) c->first->previous = chunk;
    else c->last = chunk;
    c->first = chunk;
}

// The ring of open contours.
void ringInsertBefore(contour* at, contour* c) {
    if (!at) {
        c->next = c->previous = c;
        return;
    }
    c->next = at;
    c->previous = at->previous;
    at->previous->next = c;
    at->previous = c;
}

// Takes c out of the ring; answers the contour after it (null when alone).
contour* ringRemove(contour* c) {
    contour* after = c->next == c ? nullptr : c->next;
    c->previous->next = c->next;
    c->next->previous = c->previous;
    c->next = c->previous = nullptr;
    return after;
}

uint32_t bucketOf(contourPoint p) {
    return (uint32_t(p.x) * 73856093u ^ uint32_t(p.y) * 19349663u) % kContourEndBuckets;
}
void addEnd(contourBuilder* b, contourPoint p, contour* c) {
    const uint32_t h = bucketOf(p);
    ++b->ends[h];
    b->owners[h] ^= reinterpret_cast<uintptr_t>(c);
}
void dropEnd(contourBuilder* b, contourPoint p, contour* c) {
    const uint32_t h = bucketOf(p);
    --b->ends[h];
    b->owners[h] ^= reinterpret_cast<uintptr_t>(c);
}
// Moves one end point of an open contour.
void moveEnd(contourBuilder* b, contour* c, contourPoint& end, contourPoint to) {
    dropEnd(b, end, c);
    end = to;
    addEnd(b, to, c);
}
// Takes an open contour out of the ring with its end points.
contour* leaveRing(contourBuilder* b, contour* c) {
    dropEnd(b, c->start, c);
    dropEnd(b, c->end, c);
    return ringRemove(c);
}

// The open contours that may have an end at p, other than `except`: none
// (null, *walk false), the one there is (*walk false), or several, to be
// found by walking the ring (*walk true).
contour* onlyCandidate(const contourBuilder* b, contourPoint p, const contour* except, bool* walk) {
    const uint32_t h = bucketOf(p);
    uint32_t count = b->ends[h];
    uintptr_t owners = b->owners[h];
    if (except) {
        for (contourPoint q : {except->start, except->end})
            if (bucketOf(q) == h) --count, owners ^= reinterpret_cast<uintptr_t>(except);
    }
    *walk = count > 1;
    if (count != 1) return nullptr;
    auto* c = reinterpret_cast<contour*>(owners);
    return c->start == p || c->end == p ? c : nullptr;
}

// c leaves the open ring for the front of the closed list.
void close(contourBuilder* b, contour* c) {
    contour* after = leaveRing(b, c);
    if (b->current == c) b->current = after;
    c->previous = nullptr;
    c->next = b->closed;
    if (b->closed) b->closed->previous = c;
    b->closed = c;
}

} // namespace

void contourBuilderInit(contourBuilder* b, void* buffer, uint32_t size) {
    *b = contourBuilder{};
    if (buffer && size > 0) {
        b->arena.current = static_cast<uint8_t*>(buffer);
        b->arena.end = b->arena.current + size;
    } else {
        newBlock(b->arena);
    }
}

void contourBuilderFree(contourBuilder* b) {
    void* block = b->arena.blocks;
    while (block) {
        void* before = *static_cast<void**>(block);
        std::free(block);
        block = before;
    }
    *b = contourBuilder{};
}

namespace {

// moveTo's match: a new chunk at the matched end of `found`, or nothing
// when the pen simply continues.
void continueAt(contourBuilder* b, contour* found, contourPoint p) {
    if (found->start == p) {
        contourChunk* chunk = newChunk(b, -1);
        pushFront(found, chunk);
        b->current = found;
        b->chunk = chunk;
        return;
    }
    if (found == b->current && b->chunk && b->chunk == found->last) return;
    contourChunk* chunk = newChunk(b, +1);
    pushBack(found, chunk);
    b->current = found;
    b->chunk = chunk;
}

} // namespace

void contourMoveTo(contourBuilder* b, int32_t x, int32_t y) {
    const contourPoint p{x, y};
    if (contour* c = b->current) {
        bool walk = false;
        contour* only = onlyCandidate(b, p, nullptr, &walk);
        if (only) {
            continueAt(b, only, p);
            return;
        }
        // Several may match: the first from the current one on, its start
        // checked before its end.
        for (contour* found = c; walk;) {
            if (found->start == p || found->end == p) {
                continueAt(b, found, p);
                return;
            }
            found = found->next;
            if (found == c) break;
        }
    }
    auto* fresh = static_cast<contour*>(allocate(b->arena, sizeof(contour)));
    *fresh = {nullptr, nullptr, nullptr, nullptr, p, p};
    addEnd(b, p, fresh);
    addEnd(b, p, fresh);
    ringInsertBefore(b->current, fresh);
    b->current = fresh;
    contourChunk* chunk = newChunk(b, +1);
    pushBack(fresh, chunk);
    b->chunk = chunk;
    append(b, contourMove, p);
}

void contourLineTo(contourBuilder* b, int32_t x, int32_t y) {
    const contourPoint p{x, y};
    contour* c = b->current;
    if (!c || !b->chunk) {
        contourMoveTo(b, x, y);
        return;
    }
    const bool forwards = b->chunk == c->last;
    if (forwards) {
        if (p == c->end) return;
        moveEnd(b, c, c->end, p);
    } else {
        if (p == c->start) return;
        moveEnd(b, c, c->start, p);
    }
    if (c->start == c->end) {
        close(b, c);
        contourMoveTo(b, x, y);
        return;
    }
    // The other open contours with an end at p: the only one, or the first
    // after c round the ring.
    bool walk = false;
    contour* o = onlyCandidate(b, p, c, &walk);
    if (!o && walk)
        for (contour* k = c->next; k != c; k = k->next)
            if (k->start == p || k->end == p) {
                o = k;
                break;
            }
    if (o) {
        const bool atStart = o->start == p;
        if (atStart && forwards) {
            // o continues c as it is.
            c->last->next = o->first;
            o->first->previous = c->last;
            c->last = o->last;
            moveEnd(b, c, c->end, o->end);
        } else if (atStart) {
            // o walks away from c's start: turned round, in front.
            for (contourChunk* k = o->first; k;) {
                contourChunk* next = k->next;
                k->direction = -k->direction;
                pushFront(c, k);
                k = next;
            }
            moveEnd(b, c, c->start, o->end);
        } else if (forwards) {
            // o comes towards c's end: turned round, after.
            for (contourChunk* k = o->last; k;) {
                contourChunk* before = k->previous;
                k->direction = -k->direction;
                pushBack(c, k);
                k = before;
            }
            moveEnd(b, c, c->end, o->start);
        } else {
            // o leads into c's start: as it is, in front.
            o->last->next = c->first;
            c->first->previous = o->last;
            c->first = o->first;
            moveEnd(b, c, c->start, o->start);
        }
        leaveRing(b, o);
        // The join may complete a loop: closed now, or its fill is lost.
        if (c->start == c->end) close(b, c);
        b->chunk = nullptr;
        contourMoveTo(b, x, y);
        return;
    }
    if (!roomForElement(b->arena)) {
        b->chunk = nullptr;
        contourMoveTo(b, forwards ? c->end.x : c->start.x, forwards ? c->end.y : c->start.y);
    }
    append(b, contourLine, p);
}

void flattenQuadratic(const contourPoint p[3], contourPoint* out, int n) {
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? double(i) / double(n - 1) : 0.0, u = 1.0 - t;
        const double a = u * u, m = 2.0 * t * u, c = t * t;
        out[i] = {int32_t(a * p[0].x + m * p[1].x + c * p[2].x), int32_t(a * p[0].y + m * p[1].y + c * p[2].y)};
    }
}

void contourCurveTo(contourBuilder* b, int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1,
                    int count) {
    if (count <= 0 || count > 8) count = 8;
    const contourPoint control[3] = {{x0, y0}, {cx, cy}, {x1, y1}};
    contourPoint points[8];
    flattenQuadratic(control, points, count);
    // A first point on the pen adds nothing.
    for (int i = 0; i < count; ++i) contourLineTo(b, points[i].x, points[i].y);
}

void contourEmit(contourBuilder* b, contourCallback callback, void* user) {
    for (contour* c = b->closed; c; c = c->next) {
        callback(contourBegin, nullptr, user);
        bool first = true;
        for (contourChunk* k = c->first; k; k = k->next) {
            contourElement* e = k->elements();
            for (uint32_t i = 0; i < k->count; ++i) {
                const contourElement& el = e[k->direction > 0 ? i : k->count - 1 - i];
                callback(first ? contourMove : contourLine, &el.point, user);
                first = false;
            }
        }
        callback(contourEnd, nullptr, user);
    }
}

} // namespace swf
