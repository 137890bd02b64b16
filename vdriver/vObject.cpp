// Stage objects: the record, the list between the sentinels, creation,
// removal and the small helpers of the unit.

#include "vdriver/vObject.h"

#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdChannelService.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Installed by voNew as the mouse callback: starts a drag from where the mouse is now and not from
// the event's point.
int16_t defaultMouse(vObject* o, const plat::EventRecord*, uint16_t, int32_t data) {
    const int32_t mouse = Pictorion::GetMouseInCanvas();
    return voBeginDrag(o, {Pictorion::PackedX(mouse), Pictorion::PackedY(mouse)}, uint32_t(data),
                       nullptr);
}

void defaultCancel(vObject* o) {
    voRestore(o);
}

// Needs a non-null after; o must be out of the list, since its old neighbours are not updated.
void link(vObject* o, vObject* after) {
    o->prev = after;
    o->next = after->next;
    if (after->next) after->next->prev = o;
    after->next = o;
}

void unlink(vObject* o) {
    if (o->prev) o->prev->next = o->next;
    if (o->next) o->next->prev = o->prev;
    vdState* s = vdGetState();
    // A mark left on a removed object would make voDeleteInserted start from one that may be
    // deleted.
    if (s && s->insertMark == o) s->insertMark = nullptr;
    // voRemove reads a null prev as not being in the list.
    o->prev = o->next = nullptr;
}

bool linkedObject(const vdState& s, const vObject* o) {
    return o && o != s.firstObject && o != s.lastObject;
}

// Picks the object the new one is to follow, or null when there is no place, which makes create
// fail. The list runs from back to front. With first, A (back), B, C (boundary), last and no drag,
// a layer above 10 goes after C, or after A with kvoBack; other layers go after B, or after A with
// kvoBack.
vObject* placeAfter(vdState& s, uint32_t flags) {
    vObject* first = s.firstObject;
    vObject* last = s.lastObject;
    const uint32_t layer = flags & kvoLayerMask;
    // During a drag a new object goes just behind the first dragged one, whatever its flags, so
    // that it does not cover what is being dragged.
    if (s.dragCount > 0) {
        for (vObject* o = first->next; o; o = o->next) {
            if (o == last) return nullptr;
            if (o->stateFlags & kvoStateDragged) return o->prev;
        }
        return nullptr;
    }
    vObject* r = first;
    if (layer > 10 && (flags & kvoBack)) {
        for (vObject* o = first->next; o && o != last && (o->flags & kvoBack); o = o->next)
            r = o;
        return r;
    }
    if (layer > 10) return last->prev;
    if (flags & kvoBack) {
        for (vObject* o = first->next;
             o && o != last && (o->flags & kvoBack) && !(o->flags & kvoBoundary); o = o->next)
            r = o;
        return r;
    }
    for (vObject* o = first->next; o; o = o->next)
        if (o == last || (o->flags & kvoBoundary)) return o->prev;
    return last->prev;
}

// Makes and links an object, then puts the given callbacks over the defaults from voNew; a null
// callback keeps the default. Returns the new id, or -1 without a state, without sentinels or
// without a place.
int16_t create(uint32_t flags, int16_t imageId, const dcPoint* position, voDueFn isDue,
               voStepFn onStep, voDrawFn onDraw) {
    vdState* sp = vdGetState();
    if (!sp || !sp->firstObject) return -1;
    vdState& s = *sp;
    vObject* after = placeAfter(s, flags);
    if (!after) return -1;
    // Taken before voNew links the object, so the search covers the existing ones only.
    const int16_t id = vdNextObjectId();
    vObject* o = voNew(after);
    o->id = id;
    if (position) {
        o->origin = *position;
        o->positionGiven = 1;
    } else {
        o->positionGiven = kvoNoPosition;
    }
    o->imageId = imageId;
    o->flags = flags;
    o->animating = 1;
    if (flags & kvoAutoHelp) o->autoHelp = std::make_unique<Pictorion::RAutoHelpItem>();
    if (flags & kvoExtendedHelp) o->extendedHelp = std::make_unique<Pictorion::RExtendedHelpItem>();
    if ((flags & kvoText) && Pictorion::GetTextDrawingFactory())
        o->text = Pictorion::GetTextDrawingFactory()->Make();
    if (flags & kvoPrivateRegion) {
        o->region = rgnNew();
        // Dropped so that the flag does not claim a region the object lacks.
        if (!o->region) o->flags &= ~kvoPrivateRegion;
    }
    if (isDue) o->isDue = isDue;
    if (onStep) o->onStep = onStep;
    if (onDraw) o->onDraw = onDraw;
    return id;
}

} // namespace

vObject::~vObject() {
    if (region) rgnDispose(region);
}

// With a null after the object stays unlinked, and the caller has to place or delete it.
vObject* voNew(vObject* after) {
    vObject* o = new vObject;
    o->onMouse = defaultMouse;
    o->onCancel = defaultCancel;
    o->isDue = voIsDue;
    o->onStep = voUpdate;
    o->onDrag = voDragTo;
    o->onDraw = voDrawImages;
    o->sound.mode = 2;
    o->images[0] = {};
    if (after) link(o, after);
    return o;
}

// One above the largest absolute id in the list, sentinels included: if the ids are 12, -30 and 5,
// the result is 31. An id can come back once the object holding the largest is gone.
int16_t vdNextObjectId() {
    vdState* s = vdGetState();
    int largest = 0;
    if (s)
        for (vObject* o = s->firstObject; o; o = o->next)
            largest = std::max(largest, std::abs(int(o->id)));
    return int16_t(largest + 1);
}

int16_t voCreate(uint32_t flags, int16_t imageId, const dcPoint* position) {
    return create(flags, imageId, position, nullptr, nullptr, nullptr);
}

int16_t voCreateWithCallback(uint32_t flags, int16_t imageId, const dcPoint* position,
                             voDueFn isDue, voStepFn onStep, voDrawFn onDraw) {
    return create(flags, imageId, position, isDue, onStep, onDraw);
}

int16_t voCreateWithData(uint32_t flags, int16_t imageId, voEventFn onEvent, int32_t user1,
                         int32_t user2) {
    const int16_t id = create(flags, imageId, nullptr, nullptr, nullptr, nullptr);
    if (vObject* o = id > 0 ? voFindById(id) : nullptr) {
        o->onEvent = onEvent;
        o->user1 = user1;
        o->user2 = user2;
    }
    return id;
}

// Uses a short-lived object to step an image once and draw it into the backdrop port, then removes
// it. No id is returned, as the object is not meant to outlast the call, just 0 or -1.
int32_t voCreateOverlay(int16_t imageId, dcRect* outRect, bool toWindow, voFrameFn onFrame,
                        int32_t user1, int32_t user2) {
    vdState* s = vdGetState();
    if (!s) return -1;
    const uint32_t flags = toWindow ? 0xC00000u : 0x2C00000u;
    const int16_t id = create(flags, imageId, nullptr, nullptr, nullptr, nullptr);
    vObject* o = id > 0 ? voFindById(id) : nullptr;
    if (!o) return -1;
    o->onFrame = onFrame;
    o->user1 = user1;
    o->user2 = user2;
    const uint16_t wasUpdating = s->updating;
    // While updating is set voRemove marks linked objects instead of deleting them, so o is still
    // there after its step. The old value is put back because an update may already be under way.
    s->updating = 1;
    o->onStep(o, toWindow ? s->pendingRegion : s->clipSave);
    s->updating = wasUpdating;
    rgnSetEmpty(s->clipSave);
    if (outRect) *outRect = o->bounds;
    // Stamp the image into the backdrop.
    const int32_t previous = dcSetPort(s->backdropPort);
    if (o->onDraw) o->onDraw(o);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    voRemoveById(id, true, toWindow);
    return 0;
}

// Unlinks o and, with destroy, deletes it. During an update a linked object is just marked for
// destruction and stays in the list until vdDestroyPending, because a walk in progress may still
// hold it. Without destroy the object lives on outside the list.
int32_t voRemove(vObject* o, bool destroy, bool invalidate) {
    vdState* s = vdGetState();
    if (!o) return -1;
    // Comes first, while o still exists to give its area.
    if (invalidate) vdInvalidateRect(voArea(o));
    if (destroy && s && s->updating && o->prev) {
        o->destroyPending = 1;
        return 0;
    }
    unlink(o);
    if (destroy) delete o;
    return 0;
}

int32_t voRemoveById(int16_t id, bool destroy, bool invalidate) {
    if (id == 0) return -1;
    vObject* o = voFindById(id);
    if (!o) return -1;
    if (destroy) voStopSounds(o);
    return voRemove(o, destroy, invalidate);
}

void voRelease(vObject** object) {
    if (!object || !*object) return;
    voStopSounds(*object);
    voRemove(*object, true, true);
    *object = nullptr;
}

// A null id removes every object between the sentinels; otherwise the id is set to 0 even when no
// object had it.
void voDelete(int16_t* id) {
    vdState* s = vdGetState();
    if (!s || !s->firstObject) return;
    if (!id) {
        for (vObject* o = s->firstObject->next; o && o != s->lastObject;) {
            vObject* following = o->next;
            voStopSounds(o);
            voRemove(o, true, true);
            o = following;
        }
        return;
    }
    voRemoveById(*id, true, true);
    *id = 0;
}

// Deletes what voRemove left marked. It must not run inside another walk over the list, since it
// frees objects that walk may hold.
void vdDestroyPending() {
    vdState* s = vdGetState();
    if (!s || !s->firstObject) return;
    for (vObject* o = s->firstObject->next; o && o != s->lastObject;) {
        vObject* following = o->next;
        if (o->destroyPending) {
            unlink(o);
            delete o;
        }
        o = following;
    }
}

// Moves o to just before the last sentinel. The mark keeps the first object inserted since it was
// last cleared, which is where voDeleteInserted starts.
void voInsertFront(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !o || !s->lastObject || o == s->lastObject || o == s->firstObject) return;
    unlink(o);
    if (!s->lastObject->prev) return;
    link(o, s->lastObject->prev);
    if (!s->insertMark) s->insertMark = o;
}

// Stops the program where voInsertFront would return quietly for a missing state, last object or
// predecessor; a null o is still ignored.
void voInsertFrontChecked(vObject* o) {
    vdState* s = vdGetState();
    if (!s || !s->lastObject || !s->lastObject->prev) {
        std::fprintf(stderr, "vDriver/vObject: assertion failed: insertMe->prev != NULL\n");
        std::abort();
    }
    voInsertFront(o);
}

void voDeleteInserted() {
    vdState* s = vdGetState();
    if (!s) return;
    vObject* o = s->insertMark;
    s->insertMark = nullptr;
    // The flags must equal kvoBoundary exactly; an object with any further flag ends the run, and
    // those after it stay.
    while (o && o != s->lastObject && o->flags == kvoBoundary) {
        vObject* following = o->next;
        voRemove(o, true, true);
        o = following;
    }
}

void voMoveRelative(vObject* o, bool inFront, int16_t targetId) {
    vdState* s = vdGetState();
    if (!s || !o || targetId == o->id) return;
    vObject* target = nullptr;
    for (vObject* t = s->lastObject; t; t = t->prev)
        if (t->id == targetId) {
            target = t;
            break;
        }
    if (!target) return;
    vdInvalidateRect(voArea(o));
    unlink(o);
    // Target 1 is taken as before and target 10 as after, whatever inFront says.
    const bool after = (inFront && targetId != 1) || targetId == 10;
    // The target's prev is read after the unlink; if o stood right before the target, an earlier
    // read would link o to itself.
    link(o, after ? target : target->prev);
    o->needsDrawing = 1;
}

void voMoveRelativeById(int16_t id, bool inFront, int16_t targetId) {
    voMoveRelative(voFindById(id), inFront, targetId);
}

// Searches from the front, so of two objects with one id the front one is found. A first match on
// a sentinel gives null.
vObject* voFindById(int16_t id) {
    vdState* s = vdGetState();
    if (!s) return nullptr;
    for (vObject* o = s->lastObject; o; o = o->prev)
        if (o->id == id) return linkedObject(*s, o) ? o : nullptr;
    return nullptr;
}

// ---- callbacks and companions ----

void voStopSounds(vObject* o) {
    vdState* s = vdGetState();
    vdChannelService* channels = vdGetChannelService();
    if (!s || !channels) return;
    channels->stopOwner(*s, o->id);
    // An object's sounds can also run under a second owner, its id with kvdSecondVoice set.
    channels->stopOwner(*s, int16_t(uint16_t(o->id) | kvdSecondVoice));
}

void voSetCallbacks(vObject* o, voDueFn isDue, voStepFn onStep, voDrawFn onDraw) {
    if (!o) return;
    if (isDue) o->isDue = isDue;
    if (onStep) o->onStep = onStep;
    if (onDraw) o->onDraw = onDraw;
}

// The setters skip null, so callbacks are removed here. The bits combine: 5 clears isDue and
// onDraw and keeps onStep.
void voClearCallbacks(vObject* o, uint16_t which) {
    if (!o) return;
    if (which & 1) o->isDue = nullptr;
    if (which & 2) o->onStep = nullptr;
    if (which & 4) o->onDraw = nullptr;
}

void voSetEventCallbacks(vObject* o, voEventFn onEvent, voFrameFn onFrame) {
    if (!o) return;
    if (onEvent) o->onEvent = onEvent;
    if (onFrame) o->onFrame = onFrame;
}

void voClearEventCallbacks(vObject* o, uint16_t which) {
    if (!o) return;
    if (which & 1) o->onEvent = nullptr;
    if (which & 2) o->onFrame = nullptr;
}

void voSetAutoHelpId(vObject* o, int16_t id) {
    if (o && o->autoHelp) o->autoHelp->helpId = id;
}

void voSetExtendedHelpId(vObject* o, int16_t id) {
    if (o && o->extendedHelp) o->extendedHelp->helpId = id;
}

void voSetTextStyle(vObject* o, const Pictorion::RTextCompanion& style) {
    if (!o) return;
    if (o->text) {
        o->text->CopyStyle(style);
    } else if (Pictorion::GetTextDrawingFactory()) {
        o->text = Pictorion::GetTextDrawingFactory()->Make(style);
    }
    // Set only when a text object exists, as there may be no factory to make one.
    if (o->text) o->flags |= kvoText;
}

void voSetText(vObject* o, const tString& text, Pictorion::RTextDrawerOwner* owner) {
    if (!o) return;
    if (o->text) {
        o->text->SetText(text, owner);
    } else if (Pictorion::GetTextDrawingFactory()) {
        o->text = Pictorion::GetTextDrawingFactory()->Make(text, owner);
    }
    if (o->text) o->flags |= kvoText;
}

// ---- helpers ----

dcRect voArea(const vObject* o) {
    // A clip rectangle wins over the region, and the region over the bounds; voAddArea must keep
    // the same order so that both describe the same area.
    if (o->clips) return o->clipRect;
    if (o->region) return vdRegionBounds(o->region);
    return o->bounds;
}

void voAddArea(const vObject* o, memObject* dirty) {
    if (o->clips) {
        vdDirtyAddRect(dirty, o->clipRect);
    } else if (o->region) {
        vdDirtyAddRegion(dirty, o->region);
    } else {
        vdDirtyAddRect(dirty, o->bounds);
    }
}

char* vdNumToText(int32_t number, char* buffer, int base) {
    if (!buffer) return nullptr;
    const char* format = base == 8 ? "%o" : base == 10 ? "%d" : base == 16 ? "%x" : nullptr;
    if (!format) return nullptr;
    // The buffer must hold 12 bytes, enough for the longest results with the final null:
    // -2147483648 and eleven octal digits. In bases 8 and 16 a negative number shows its bit
    // pattern, so -1 gives ffffffff in hex.
    std::snprintf(buffer, 12, format, number);
    return buffer;
}

int32_t vdRectCentre(const dcRect& r) {
    // Division truncates toward zero: a top of -3 and a bottom of 0 give -1.
    const int v = (r.top + r.bottom) / 2;
    const int h = (r.left + r.right) / 2;
    return Pictorion::PackPoint(int16_t(h), int16_t(v));
}

// ---- the sprite cursor ----
// No code of the program installs the cursor's frame table, so the sprite
// cursor never draws; its resource handles are still released.

void vdSetCursorFrame(int16_t frame) {
    vdState* s = vdGetState();
    if (!s || !resIsValid(s->cursorFrameHandle)) return;
    s->cursorFrame = frame;
}

void vdClearCursor() {
    vdState* s = vdGetState();
    if (!s) return;
    vdResRelease(&s->cursorFrameHandle);
    vdResRelease(&s->cursorXHandle);
    vdResRelease(&s->cursorYHandle);
    s->cursorFrame = 0;
    s->cursorRect = {};
}

void vdDrawCursorSprite(vObject*) {}
void vdPaintCursorSprite(vObject*, int16_t) {}
