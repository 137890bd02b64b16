// Stage objects: hiding and showing, moving and dragging, mouse dispatch
// and hit tests.

#include "framework/bitmaps/bmPalette.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdChannelService.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace {

// Left and top edges count as inside, right and bottom do not, so an empty rectangle contains no
// point and two rectangles that share an edge never both claim it.
bool inside(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void setHelpRects(vObject* o, const dcRect& r) {
    if (o->autoHelp) o->autoHelp->SetRect({r.left, r.top}, {r.right, r.bottom});
    if (o->extendedHelp) o->extendedHelp->SetRect({r.left, r.top}, {r.right, r.bottom});
}

// The offset stays as it is: runScript places new entries at script position plus origin plus
// offset, so moving the origin is enough to make later steps follow the shift.
void shiftBy(vObject* o, int dx, int dy) {
    o->bounds = {int16_t(o->bounds.left + dx), int16_t(o->bounds.top + dy),
                 int16_t(o->bounds.right + dx), int16_t(o->bounds.bottom + dy)};
    for (int k = 0; k < kvoMaxImages && o->images[k].frame != 0; ++k) {
        o->images[k].x = int16_t(o->images[k].x + dx);
        o->images[k].y = int16_t(o->images[k].y + dy);
    }
    o->origin = {int16_t(o->origin.x + dx), int16_t(o->origin.y + dy)};
}

// 0xFFFFFF matches every object. Otherwise either the layer byte alone or the low 24 bits must
// agree; the flags from 0x1000000 upwards never take part.
bool typeMatches(const vObject* o, uint32_t typeCode, bool lowByte) {
    if (typeCode == 0xFFFFFF) return true;
    const uint32_t mask = lowByte ? 0xFF : 0xFFFFFF;
    return (o->flags & mask) == (typeCode & mask);
}

// A pixel that shows: above 0 as the bitmap layer reads it; for plain
// 32-bit rows, whose pixels read as negative numbers when opaque, any
// non-zero (premultiplied) pixel.
bool framePixelSet(const uint8_t* record, uint32_t size, int x, int y) {
    const bmHeader h = bmReadHeader(record);
    if (bmDepthCode(h.format) == bmDepth32 && bmEncoding(h.format) == bmRowsPlain &&
        bmCompression(h.format) == bmCompressNone) {
        // The offset is computed in 64 bits so that a large row number times the row size cannot
        // wrap before it is compared with the record's size.
        const uint64_t at = bmHeaderSize + uint64_t(y) * h.rowBytes + uint64_t(x) * 4;
        if (x < 0 || y < 0 || x >= h.width || y >= h.height || at + 4 > size) return false;
        return bmRead32(record + at) != 0;
    }
    return bmGetPixelInRecord(record, size, x, y) > 0;
}

} // namespace

// Hides and shows are counted: after two counted hides, one counted show leaves hideCount at 1 and
// the object hidden. A surplus show takes the count to -1, and an uncounted hide then has no
// effect on visibility. pauseCount works the same way for paused.
int16_t voHide(vObject* o, bool invalidate, bool count) {
    if (!o) return 0;
    if (vdState* s = vdGetState(); s && vdGetChannelService())
        vdGetChannelService()->stopOwner(*s, o->id);
    if (count) {
        ++o->hideCount;
        ++o->pauseCount;
    }
    const uint8_t was = o->hidden;
    if (o->hideCount >= 0) {
        o->hidden = 1;
        setHelpRects(o, {});
    }
    if (o->pauseCount >= 0) o->paused = 1;
    // Only the change from visible to hidden dirties the stage. Hiding leaves the bounds alone, so
    // voArea still gives the place to repaint.
    if (invalidate && !was && o->hidden) vdInvalidateRect(voArea(o));
    return o->hideCount;
}

int16_t voShow(vObject* o, bool count) {
    if (!o) return 0;
    if (count) {
        --o->hideCount;
        --o->pauseCount;
    }
    const uint8_t was = o->hidden;
    // An uncounted show cannot override outstanding hides: it takes effect only when hideCount is
    // already 0 or less.
    if (o->hideCount <= 0) {
        o->hidden = 0;
        setHelpRects(o, o->bounds);
    }
    if (o->pauseCount <= 0) o->paused = 0;
    if (was && !o->hidden) {
        vdInvalidateRect(voArea(o));
        o->needsDrawing = 1;
    }
    return o->hideCount;
}

// A moved object repaints at once: its old bounds are dirty and it draws
// at the next redraw.
void voMoveTo(vObject* o, dcPoint point) {
    if (!o) return;
    vdInvalidateRect(voArea(o));
    shiftBy(o, point.x - o->origin.x, point.y - o->origin.y);
    // With zero as the planned time, voIsDue says yes while the stage clock is below 2^31, so the
    // object need not wait out the rest of its interval.
    o->nextStepTime = 0;
    o->needsDrawing = 1;
}

// The step callback of a dragged object, installed by voBeginDrag when the object has no onDrag.
// It moves the object to the pointer, within the limits if there are any, and then runs the step
// the drag replaced.
void voDragTo(vObject* o, memObject* dirty) {
    vdState* s = vdGetState();
    if (!s || !o) return;
    dcPoint target;
    // A point set in the driver state replaces the mouse position for one step only; the flag is
    // cleared as the point is taken.
    if (s->dragPointSet) {
        target = s->dragPoint;
        s->dragPointSet = false;
    } else {
        const int32_t mouse = Pictorion::GetMouseInCanvas();
        target = {Pictorion::PackedX(mouse), Pictorion::PackedY(mouse)};
    }
    // Subtracting the drag offset keeps the pointer on the spot that was clicked. With origin 100
    // and a click at 110 the offset is 10; a pointer at 150 gives 150 - 10 - 100 = 40, so the
    // origin becomes 140.
    int dx = target.x - o->dragOffset.x - o->origin.x;
    int dy = target.y - o->dragOffset.y - o->origin.y;
    if (o->stateFlags & kvoStateLimits) {
        // The bounds stay inside the limits; an object larger than them
        // keeps to their left or top.
        const dcRect& l = o->dragLimits;
        const int w = o->bounds.right - o->bounds.left, h = o->bounds.bottom - o->bounds.top;
        int left = o->bounds.left + dx, top = o->bounds.top + dy;
        // std::clamp needs its lower limit not to exceed the upper one, which this size test
        // ensures. With limits 0 to 639 and a width of 100, left stays within 0 to 539.
        if (w > l.right - l.left) {
            left = l.left;
        } else {
            left = std::clamp(left, int(l.left), l.right - w);
        }
        if (h > l.bottom - l.top) {
            top = l.top;
        } else {
            top = std::clamp(top, int(l.top), l.bottom - h);
        }
        dx = left - o->bounds.left;
        dy = top - o->bounds.top;
    }
    if (dx || dy) {
        // The old bounds must be added before shiftBy changes them, or the image would stay behind
        // at its former place.
        vdDirtyAddRect(dirty, o->bounds);
        shiftBy(o, dx, dy);
        o->needsDrawing = 1;
    }
    // From here on dragPoint holds the object's origin, not the pointer. Since dragPointSet stays
    // false, the next step does not take it as input.
    s->dragPoint = o->origin;
    // The replaced step runs after the shift, so the animation goes on during the drag and builds
    // its images from the new origin.
    if (o->savedStep) o->savedStep(o, dirty);
}

// Saves what the drag overrides, for voRestore to put back. An object already being dragged is
// refused, since a second start would overwrite the saved values with those of the drag.
int16_t voBeginDrag(vObject* o, dcPoint click, uint32_t options, const dcRect* limits) {
    vdState* s = vdGetState();
    if (!s || !o || (o->stateFlags & kvoStateDragged)) return 0;
    // Taken before voInsertFront, so that voRestore gives back the id from before the insert.
    o->savedId = o->id;
    voInsertFront(o);
    o->stateFlags |= kvoStateDragged | (options & (1 | kvoStateReturn | kvoStateHideAtEnd));
    ++s->dragCount;
    o->savedFlags = o->flags;
    // Sets kvoDepthPlaced, kvoFront and the bit 0x2000 for the length of the drag; savedFlags was
    // taken just before and does not include this change.
    o->flags |= 0x4006000;
    o->savedInterval = o->interval;
    o->savedStep = o->onStep;
    o->onStep = o->onDrag ? o->onDrag : voDragTo;
    o->savedPosition = o->origin;
    o->dragOrigin = o->origin;
    o->dragOffset = {int16_t(click.x - o->origin.x), int16_t(click.y - o->origin.y)};
    if (limits) {
        o->dragLimits = *limits;
        o->stateFlags |= kvoStateLimits;
    }
    if (s->cursorHidden) dcHideCursor();
    return 1;
}

// Ends a drag begun by voBeginDrag. For an object that is not being dragged it does nothing, so a
// second call leaves dragCount and the cursor alone.
void voRestore(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !o || !(o->stateFlags & kvoStateDragged)) return;
    dcRect r = voArea(o);
    rectSect(r, Pictorion::GetAppCanvasRect());
    vdInvalidateRect(r);
    o->flags = o->savedFlags;
    o->interval = o->savedInterval;
    o->onStep = o->savedStep ? o->savedStep : voUpdate;
    o->savedStep = nullptr;
    o->id = o->savedId;
    // The return comes before the hide, so the object is hidden at its saved position. Both tests
    // read state bits, which is why those are cleared only afterwards.
    if (o->stateFlags & kvoStateReturn) voMoveTo(o, o->savedPosition);
    if (o->stateFlags & kvoStateHideAtEnd) voHide(o, true, false);
    o->stateFlags &= ~(kvoStateDragged | kvoStateLimits | kvoStateReturn | kvoStateHideAtEnd | 1u);
    if (s->dragCount) --s->dragCount;
    if (s->cursorHidden) dcShowCursor();
}

// Returns 1 when a callback was called; the result of onMouse is not passed on. Kind 2 can only
// cancel a drag, and not while modifier bit 0 is set. With any other kind a dragged object gets
// onCancel and never onMouse.
int16_t voDispatchMouse(vObject* o, const plat::EventRecord* event, int16_t kind,
                        uint16_t modifiers, int32_t data) {
    if (!o) return 0;
    const bool dragged = o->stateFlags & kvoStateDragged;
    if (kind == 2) {
        if (!dragged || (modifiers & 1) || !o->onCancel) return 0;
        o->onCancel(o);
        return 1;
    }
    o->dragOrigin = {};
    if (dragged) {
        if (!o->onCancel) return 0;
        o->onCancel(o);
        return 1;
    }
    if (!o->onMouse) return 0;
    o->onMouse(o, event, modifiers, data);
    return 1;
}

// Looks for a showing pixel in the frames of the current image list. The point is made relative to
// each frame's top-left corner, so overlapping frames are tested one by one and a single hit is
// enough.
bool voPixelHit(vObject* o, dcPoint p) {
    vdState* s = vdGetState();
    if (!s || !o || o->slot < 0 || o->slot >= kvdSlotCount) return false;
    const uint8_t* block = s->frames[o->slot];
    const uint32_t size = s->frameSizes[o->slot];
    for (int k = 0; k < kvoMaxImages && o->images[k].frame != 0; ++k) {
        const voImageEntry& e = o->images[k];
        if (e.frame < 0) continue;
        uint32_t left = 0;
        const uint8_t* record = vdFrameRecord(block, size, e.frame, &left);
        if (!record) continue;
        const bmHeader h = bmReadHeader(record);
        const dcRect r{e.x, e.y, int16_t(e.x + h.width), int16_t(e.y + h.height)};
        if (inside(r, p) && framePixelSet(record, left, p.x - e.x, p.y - e.y)) return true;
    }
    return false;
}

vObject* voFindAtPoint(dcPoint p, uint32_t typeCode, bool fromFront, bool lowByte,
                       bool includeHidden) {
    vdState* s = vdGetState();
    if (!s) return nullptr;
    auto eligible = [&](vObject* o) {
        return o != s->firstObject && o != s->lastObject && typeMatches(o, typeCode, lowByte) &&
               (includeHidden || !o->hidden);
    };
    if (fromFront) {
        for (vObject* o = s->lastObject; o; o = o->prev) {
            if (!eligible(o)) continue;
            // An object's own hitTest replaces both the bounds and the pixel test. The search from
            // the back, below, uses the bounds alone.
            const bool hit = o->hitTest
                                 ? o->hitTest(o, Pictorion::PackPoint(p.x, p.y)) != 0
                                 : inside(o->bounds, p) && (!o->pixelHits || voPixelHit(o, p));
            if (hit) return o;
        }
        return nullptr;
    }
    for (vObject* o = s->firstObject; o; o = o->next)
        if (eligible(o) && inside(o->bounds, p)) return o;
    return nullptr;
}

// Searches from front to back between the sentinels and returns the first hit. A mask of 0 lets
// all flags pass; otherwise value must have no bits outside mask, or the comparison can never be
// equal. Mask 0xFF with value 5 finds layer 5 only, or all other layers with exclude.
vObject* voHitTest(dcPoint p, bool any, uint32_t mask, uint32_t value, bool exclude,
                   uint32_t* outFlags) {
    vdState* s = vdGetState();
    if (!s || !s->lastObject) return nullptr;
    for (vObject* o = s->lastObject->prev; o && o != s->firstObject; o = o->prev) {
        if (o->flags == 0 && !any) continue;
        if (mask) {
            const bool equal = (o->flags & mask) == value;
            if (exclude ? equal : !equal) continue;
        }
        if (o->hitTest) {
            if (o->hitTest(o, Pictorion::PackPoint(p.x, p.y))) {
                if (outFlags) *outFlags = o->flags;
                return o;
            }
            continue;
        }
        if (!inside(o->bounds, p) || (o->flags & kvoBoundary)) continue;
        if (o->pixelHits && !voPixelHit(o, p)) continue;
        // Bits 8 to 15 are removed from the reported flags, so 0x4005 is handed out as 0x0005. An
        // object with its own hitTest reports its flags whole.
        if (outFlags) *outFlags = o->flags & ~0xFF00u;
        return o;
    }
    return nullptr;
}
