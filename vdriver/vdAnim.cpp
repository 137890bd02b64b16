// The animation slots, their image-id ranges and the shared script pool.

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace {

// Keeps the loaded animations in the driver state. Each slot holds one animation's frame block and
// optional offset tables, and each range ties a run of image ids to a slot. The ranges' scripts
// lie in one pool in range order, so a range's first entry is the sum of the counts before it.
// vdAnimLoad fills a slot and registers a range, and vdFindRange and vdPoolScript turn image ids
// into pool entries and scripts. Stage objects hold slot and pool indices, so vdAnimUnload closes
// the gaps it makes and renumbers the objects that stay.
int16_t poolUsed(const vdState& s) {
    int total = 0;
    for (int r = 0; r < s.rangeTotal; ++r)
        total += s.rangeCount[r];
    return int16_t(total);
}

// Positions are not stored but summed from the counts: with counts 3, 2, 4, range 2 starts at
// entry 5. Changing a count or the range order therefore moves each later range.
int16_t poolStart(const vdState& s, int range) {
    int total = 0;
    for (int r = 0; r < range; ++r)
        total += s.rangeCount[r];
    return int16_t(total);
}

// The null pointer marks the entry as not fetched, so vdPoolScript would load it again on demand.
void releaseScript(vdState& s, int i) {
    vdResRelease(&s.scriptHandles[i]);
    s.scripts[i] = nullptr;
    s.scriptSizes[i] = 0;
}

// Leaves slotIds alone; the caller clears or overwrites it. Null frames make the slot count as
// free in vdAnimLoad.
void releaseSlot(vdState& s, int slot) {
    vdResRelease(&s.frameHandles[slot]);
    vdResRelease(&s.xOffsetHandles[slot]);
    vdResRelease(&s.yOffsetHandles[slot]);
    s.frames[slot] = nullptr;
    s.frameSizes[slot] = 0;
    s.xOffsets[slot] = s.yOffsets[slot] = nullptr;
    s.xOffsetSizes[slot] = s.yOffsetSizes[slot] = 0;
}

// Registers an image range for a slot. A range never counts more images
// than the pool has room for.
void registerRange(vdState& s, int16_t slot, int16_t firstId, int16_t count, int16_t limit) {
    const int16_t used = poolUsed(s);
    // With the range table or the pool full, nothing is registered and the caller is not told.
    if (s.rangeTotal >= kvdRangeCount || used >= kvdScriptPoolSize) return;
    const int16_t room = int16_t(kvdScriptPoolSize - used);
    int16_t counted;
    // A count of -1 means "as many as exist": scripts are fetched from firstId upward until one is
    // missing or the pool is full. The limit plays no part here.
    if (count == -1) {
        counted = 0;
        while (counted < room) {
            const int i = used + counted;
            s.scripts[i] =
                vdGetScript(&s.scriptHandles[i], int16_t(firstId + counted), &s.scriptSizes[i]);
            if (!s.scripts[i]) break;
            ++counted;
        }
    } else {
        if (count < 0) return;
        counted = count < room ? count : room;
        // The limit bounds only what is fetched now, not what is reserved. With count 10, limit 4
        // and enough room, 10 entries are counted and 4 fetched; vdPoolScript gets the other 6
        // when they are first asked for.
        const int16_t fetch =
            (limit <= 0 || count < limit) ? counted : (limit < counted ? limit : counted);
        for (int16_t k = 0; k < fetch; ++k) {
            const int i = used + k;
            s.scripts[i] =
                vdGetScript(&s.scriptHandles[i], int16_t(firstId + k), &s.scriptSizes[i]);
        }
    }
    s.rangeFirstId[s.rangeTotal] = firstId;
    s.rangeSlot[s.rangeTotal] = slot;
    s.rangeCount[s.rangeTotal] = counted;
    ++s.rangeTotal;
}

// Removes range r: its scripts go, the later ones move down over the gap,
// and objects of later ranges follow their pool entries.
void removeRange(vdState& s, int r) {
    // Start and used must be taken before the counts change. With counts 3, 2, 4 and r = 1, start
    // is 3 and used is 9: entries 3 and 4 are released, 5 to 8 move to 3 to 6, and 7 and 8 are
    // cleared.
    const int start = poolStart(s, r);
    const int count = s.rangeCount[r];
    const int used = poolUsed(s);
    for (int i = start; i < start + count; ++i)
        releaseScript(s, i);
    for (int i = start; i + count < used; ++i) {
        s.scriptHandles[i] = s.scriptHandles[i + count];
        s.scripts[i] = s.scripts[i + count];
        s.scriptSizes[i] = s.scriptSizes[i + count];
    }
    // These tail entries are cleared, not released, because their handles now belong to the
    // entries lower down.
    for (int i = used - count; i < used; ++i) {
        s.scriptHandles[i] = resObject{};
        s.scripts[i] = nullptr;
        s.scriptSizes[i] = 0;
    }
    for (int k = r; k + 1 < s.rangeTotal; ++k) {
        s.rangeFirstId[k] = s.rangeFirstId[k + 1];
        s.rangeSlot[k] = s.rangeSlot[k + 1];
        s.rangeCount[k] = s.rangeCount[k + 1];
    }
    --s.rangeTotal;
    s.rangeFirstId[s.rangeTotal] = s.rangeSlot[s.rangeTotal] = s.rangeCount[s.rangeTotal] = 0;
    // The first and last objects only bound the list and are skipped. In the example above, an
    // object at pool entry 6 goes to 4.
    for (vObject* o = s.firstObject ? s.firstObject->next : nullptr; o && o != s.lastObject;
         o = o->next)
        if (o->poolIndex >= start + count) o->poolIndex = int16_t(o->poolIndex - count);
}

} // namespace

int16_t vdAnimFindSlot(int16_t animationId) {
    vdState* s = vdGetState();
    if (!s || animationId == 0) return -1;
    for (int i = 0; i < kvdSlotCount; ++i)
        if (s->slotIds[i] == animationId) return int16_t(i);
    return -1;
}

// Returns the slot, or -1 for id 0, a failed frame load or no free slot. Loading an id that is
// already held fetches no frames again but still registers another range for the same slot.
int16_t vdAnimLoad(int16_t a, int16_t count, int16_t limit, bool withOffsets, int16_t firstId) {
    vdState* sp = vdGetState();
    if (!sp || a == 0) return -1;
    vdState& s = *sp;
    for (int16_t slot = 0; slot < kvdSlotCount; ++slot) {
        const bool holds = resIsValid(s.frameHandles[slot]) && s.frames[slot];
        // Skips slots held by other animations, so the loop settles on the slot that holds this id
        // or on the first free one.
        if (holds && s.slotIds[slot] != a) continue;
        if (!holds) {
            s.frames[slot] = vdGetFrames(a, &s.frameHandles[slot], &s.frameSizes[slot]);
            s.slotIds[slot] = a;
            if (s.frames[slot] && withOffsets) {
                // The x offsets have the animation's own id and the y offsets the id after it. A
                // missing table is tolerated, since vdFrameOffset then gives 0.
                s.xOffsets[slot] = vdGetRegs(a, &s.xOffsetHandles[slot], &s.xOffsetSizes[slot]);
                s.yOffsets[slot] =
                    vdGetRegs(int16_t(a + 1), &s.yOffsetHandles[slot], &s.yOffsetSizes[slot]);
            }
            // The same block would fail again in any other slot.
            if (!s.frames[slot]) return -1;
        }
        registerRange(s, slot, firstId == -1 ? a : firstId, count, limit);
        return slot;
    }
    return -1;
}

// Id 0 removes the objects of all animations; an id that is in no slot removes none.
void vdAnimDeleteObjects(int16_t animationId) {
    vdState* s = vdGetState();
    if (!s || !s->firstObject) return;
    const int16_t slot = animationId ? vdAnimFindSlot(animationId) : -1;
    if (animationId && slot < 0) return;
    for (vObject* o = s->firstObject->next; o && o != s->lastObject;) {
        // The successor is read first because voRemove takes o out of the list.
        vObject* following = o->next;
        if (!animationId || o->slot == slot) voRemove(o, true, true);
        o = following;
    }
}

void vdAnimUnload(int16_t a) {
    vdState* sp = vdGetState();
    if (!sp) return;
    vdState& s = *sp;
    if (a == 0) {
        vdAnimDeleteObjects(0);
        for (int slot = 0; slot < kvdSlotCount; ++slot) {
            releaseSlot(s, slot);
            s.slotIds[slot] = 0;
        }
        for (int i = 0; i < kvdScriptPoolSize; ++i)
            releaseScript(s, i);
        s.rangeTotal = 0;
        for (int r = 0; r < kvdRangeCount; ++r)
            s.rangeFirstId[r] = s.rangeSlot[r] = s.rangeCount[r] = 0;
        return;
    }
    const int16_t slot = vdAnimFindSlot(a);
    if (slot < 0) return;
    // Must come before the slots move, because it finds the objects through the slot that still
    // carries this id.
    vdAnimDeleteObjects(a);
    releaseSlot(s, slot);
    for (int k = slot; k + 1 < kvdSlotCount; ++k) {
        s.frameHandles[k] = s.frameHandles[k + 1];
        s.frames[k] = s.frames[k + 1];
        s.frameSizes[k] = s.frameSizes[k + 1];
        s.slotIds[k] = s.slotIds[k + 1];
        s.xOffsetHandles[k] = s.xOffsetHandles[k + 1];
        s.yOffsetHandles[k] = s.yOffsetHandles[k + 1];
        s.xOffsets[k] = s.xOffsets[k + 1];
        s.yOffsets[k] = s.yOffsets[k + 1];
        s.xOffsetSizes[k] = s.xOffsetSizes[k + 1];
        s.yOffsetSizes[k] = s.yOffsetSizes[k + 1];
    }
    // The last slot's handles were copied one down, so it is cleared without a release.
    const int last = kvdSlotCount - 1;
    s.frameHandles[last] = s.xOffsetHandles[last] = s.yOffsetHandles[last] = resObject{};
    s.frames[last] = s.xOffsets[last] = s.yOffsets[last] = nullptr;
    s.frameSizes[last] = s.xOffsetSizes[last] = s.yOffsetSizes[last] = 0;
    s.slotIds[last] = 0;

    // Runs backwards, so removing a range does not shift those still to be checked. It must also
    // finish before the slot numbers drop: otherwise the ranges of slot + 1 would take this slot's
    // number and be removed too.
    for (int r = s.rangeTotal - 1; r >= 0; --r)
        if (s.rangeSlot[r] == slot) removeRange(s, r);
    for (int r = 0; r < s.rangeTotal; ++r)
        if (s.rangeSlot[r] > slot) --s.rangeSlot[r];
    for (vObject* o = s.firstObject ? s.firstObject->next : nullptr; o && o != s.lastObject;
         o = o->next)
        if (o->slot > slot) --o->slot;
}

// Returns the range's index, or -1 with the outputs untouched. With ranges of 3 images from 100
// and 5 from 200, image 202 is in range 1 at pool entry 3 + 2 = 5. Where ranges overlap, the
// earlier one wins.
int16_t vdFindRange(int16_t imageId, int16_t* poolIndex, int16_t* slot) {
    vdState* s = vdGetState();
    if (!s) return -1;
    int start = 0;
    for (int r = 0; r < s->rangeTotal; ++r) {
        const int first = s->rangeFirstId[r];
        if (imageId >= first && imageId < first + s->rangeCount[r]) {
            if (poolIndex) *poolIndex = int16_t(start + imageId - first);
            if (slot) *slot = s->rangeSlot[r];
            return int16_t(r);
        }
        start += s->rangeCount[r];
    }
    return -1;
}

uint8_t* vdPoolScript(int16_t poolIndex, uint32_t* size) {
    vdState* s = vdGetState();
    if (!s || poolIndex < 0 || poolIndex >= kvdScriptPoolSize) return nullptr;
    if (!s->scripts[poolIndex]) {
        // An entry not fetched with its range: find its image id.
        int start = 0;
        for (int r = 0; r < s->rangeTotal; ++r) {
            if (poolIndex < start + s->rangeCount[r]) {
                // The reverse of vdFindRange: in its example, entry 5 gives 200 + 5 - 3 = 202. An
                // entry beyond the last range stays null and reports size 0.
                const int16_t id = int16_t(s->rangeFirstId[r] + poolIndex - start);
                s->scripts[poolIndex] =
                    vdGetScript(&s->scriptHandles[poolIndex], id, &s->scriptSizes[poolIndex]);
                break;
            }
            start += s->rangeCount[r];
        }
    }
    if (size) *size = s->scripts[poolIndex] ? s->scriptSizes[poolIndex] : 0;
    return s->scripts[poolIndex];
}

int16_t vdFrameOffset(int16_t slot, int n, bool y) {
    vdState* s = vdGetState();
    if (!s || slot < 0 || slot >= kvdSlotCount || n < 0) return 0;
    const uint8_t* table = y ? s->yOffsets[slot] : s->xOffsets[slot];
    const uint32_t size = y ? s->yOffsetSizes[slot] : s->xOffsetSizes[slot];
    // Frame n needs bytes 2n and 2n + 1, so n = 3 needs a table of at least 8 bytes. The sum is
    // done in 64 bits so that a large n cannot wrap past the check.
    if (!table || uint64_t(n) * 2 + 2 > size) return 0;
    return int16_t(bmRead16(table + 2 * n));
}

bool vdFrameSize(int16_t slot, int n, int16_t* width, int16_t* height) {
    vdState* s = vdGetState();
    if (!s || slot < 0 || slot >= kvdSlotCount) return false;
    const uint8_t* record = vdFrameRecord(s->frames[slot], s->frameSizes[slot], n, nullptr);
    if (!record) return false;
    const bmHeader h = bmReadHeader(record);
    if (width) *width = int16_t(h.width);
    if (height) *height = int16_t(h.height);
    return true;
}

// Returns the rectangle the frame covers after its offsets are applied, or an empty one when
// nothing was drawn.
dcRect vdAnimDrawFrame(int16_t slot, int16_t frame, int16_t x, int16_t y) {
    vdState* s = vdGetState();
    if (!s || slot < 0 || slot >= kvdSlotCount || !s->frames[slot]) return {};
    const uint8_t* record = vdFrameRecord(s->frames[slot], s->frameSizes[slot], frame, nullptr);
    if (!record) return {};
    if (s->xOffsets[slot] || s->yOffsets[slot]) {
        // Offsets are subtracted: x = 100 with an offset of 12 draws at 88.
        x = int16_t(x - vdFrameOffset(slot, frame, false));
        y = int16_t(y - vdFrameOffset(slot, frame, true));
    }
    dcDrawBitmap(record, x, y, 8);
    const bmHeader h = bmReadHeader(record);
    return {x, y, int16_t(x + h.width), int16_t(y + h.height)};
}
