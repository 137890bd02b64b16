// The driver state's start-up, shutdown, invalidation and screen update.

#include "vdriver/vdCore.h"

#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdChannelService.h"

#include <cstdlib>

namespace {

// Invalidated areas gather in a pending region. A screen update merges them into the dirty region,
// lets the objects step, restores the dirty parts from the backdrop, draws the objects that are
// marked or touched, and blits the dirty bounding box if asked. All of this works on the one state
// held here, which vdStartup fills and the caller installs with vdSetState. While none is
// installed, the getters give null or 0 and invalidations do nothing. The updating flag chooses
// the region an invalidation goes to and keeps updates from nesting.
vdState* gState = nullptr;
vdChannelService* gChannels = nullptr;

[[noreturn]] void fail() {
    std::exit(1);
}

} // namespace

vdState* vdGetState() {
    return gState;
}
void vdSetState(vdState* state) {
    gState = state;
}

// The service is borrowed and never deleted here. It has to be set before vdStartup, the only
// place that calls createChannels for a state. The previous one is returned so that a caller can
// put it back.
vdChannelService* vdSetChannelService(vdChannelService* service) {
    vdChannelService* previous = gChannels;
    gChannels = service;
    return previous;
}
vdChannelService* vdGetChannelService() {
    return gChannels;
}

void vdPixelAccessInit(dcPixelDescription* d) {
    if (!d) return;
    d->bufferBounds = {};
    d->portRect = {};
    d->logicalTopLeft = {};
    d->logicalBottomRight = {};
}

// Leaves gState alone, so the caller installs the result. Whatever the state held is overwritten
// without being released; a started state goes through vdShutdown first.
vdState* vdStartup(vdState* state, uint16_t windowPort, const dcRect&, uint16_t stagePort,
                   const dcRect& stageRect, int16_t stageRows) {
    if (!state) return nullptr;
    *state = vdState{};
    vdState& s = *state;

    // The two sentinels: the back one (id 10) and the front one (id 1),
    // which draws the sprite cursor.
    s.firstObject = voNew(nullptr);
    s.firstObject->id = 10;
    s.firstObject->flags = kvoBack;
    s.lastObject = voNew(s.firstObject);
    s.lastObject->id = 1;
    s.lastObject->flags = kvoFront;
    for (vObject* o : {s.firstObject, s.lastObject}) {
        o->animating = 0;
        o->onMouse = nullptr;
        o->onCancel = nullptr;
        o->isDue = nullptr;
        o->onStep = nullptr;
        o->onDrag = nullptr;
        o->onDraw = nullptr;
    }
    s.lastObject->onDraw = vdDrawCursorSprite;
    s.lastObject->onEvent = vdPaintCursorSprite;

    if (gChannels) {
        gChannels->createChannels(s);
        gChannels->resetChannels(s);
    }

    s.pendingRegion = rgnNew();
    s.dirtyRegion = rgnNew();
    s.clipSave = rgnNew();
    s.scratchRegion = rgnNew();
    if (!s.pendingRegion || !s.dirtyRegion || !s.clipSave || !s.scratchRegion) fail();

    // The backdrop starts as a copy of the stage.
    const int16_t width = int16_t(stageRect.right - stageRect.left);
    const int16_t height = int16_t(stageRect.bottom - stageRect.top);
    s.backdropPort = dcNewMemoryPort(width, height, 0, nullptr, 0);
    if (!s.backdropPort) fail();
    dcLockPort(s.backdropPort);
    const int32_t previous = dcSetPort(s.backdropPort);
    // Moves the port's origin to the stage's, so one rectangle names the same spot in both ports.
    // A stage of (10, 20)-(330, 260) gives a 320 by 240 port whose top left pixel is addressed as
    // (10, 20).
    dcSetOrigin(stageRect.left, stageRect.top);
    dcSetClipRect(stageRect);
    dcCopyBits(s.backdropPort, stagePort, stageRect, stageRect, 0);
    s.compositionPort = dcNewMemoryPort(width, height, 32, nullptr, 0);
    if (!s.compositionPort) fail();
    dcLockPort(s.compositionPort);
    dcSetPort(s.compositionPort);
    dcSetOrigin(stageRect.left, stageRect.top);
    dcSetClipRect(stageRect);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);

    s.stageRect = stageRect;
    s.soundOn = 1;
    s.stagePort = stagePort;

    if (stageRows > 0) {
        s.stageRows = stageRows;
    } else {
        // The stage's bottom edge stands in when the port's pixels cannot be opened; otherwise the
        // height of the pixel buffer replaces it.
        s.stageRows = stageRect.bottom;
        dcPort* port = dcPortAt(stagePort);
        dcPixelDescription d{};
        vdPixelAccessInit(&d);
        if (port && port->openPixels(d) == 0) {
            s.stageRows = int16_t(d.bufferBounds.bottom - d.bufferBounds.top);
            port->closePixels(d);
        }
    }
    s.windowPort = windowPort;
    s.blit = vdBlitState{};
    s.skipBackdrop = 0;
    return state;
}

uint16_t vdCanvasPort() {
    return gState ? gState->backdropPort : 0;
}

uint16_t vdCompositionPort() {
    return gState ? gState->compositionPort : 0;
}

void vdStop() {
    vdState* s = gState;
    if (!s) return;
    vdClearCursor();
    vdAnimUnload(0);
    // Emptied after the unloading, so that areas it may invalidate are dropped too.
    rgnSetEmpty(s->dirtyRegion);
    rgnSetEmpty(s->pendingRegion);
    s->resortPending = 0;
    if (gChannels) gChannels->resetChannels(*s);
}

void vdShutdown(vdState* state) {
    if (!state) return;
    vdState* saved = gState;
    // vdStop and the helpers below it find their state through gState, so the one being shut down
    // is installed for the duration.
    gState = state;
    vdStop();
    // Never cleared here: vdScreenUpdate returns at once for this state until vdStartup fills it
    // again.
    state->updating = 1;
    if (gChannels) gChannels->stopAll(*state);
    delete state->firstObject;
    delete state->lastObject;
    state->firstObject = state->lastObject = state->insertMark = nullptr;
    for (uint16_t* port : {&state->backdropPort, &state->compositionPort}) {
        if (!*port) continue;
        // Repeats until the result is no longer 0, so locks taken beyond the one from vdStartup
        // come off as well.
        while (dcUnlockPort(*port) == 0) {
        }
        dcDisposePort(*port);
        *port = 0;
    }
    if (gChannels) gChannels->destroyChannels(*state);
    for (memObject** r :
         {&state->pendingRegion, &state->dirtyRegion, &state->clipSave, &state->scratchRegion}) {
        if (*r) rgnDispose(*r);
        *r = nullptr;
    }
    vdBlitTeardown(*state);
    // If this state was the installed one it remains installed, and the caller clears it with
    // vdSetState before freeing the memory.
    gState = saved;
}

// ---- dirty-region helpers ----

void vdDirtyAddRect(memObject* region, const dcRect& r) {
    if (rectIsEmpty(r)) return;
    vdState* s = gState;
    if (s && s->singleRectMode) {
        // The region stays one box: adding (90, 90)-(100, 100) to (0, 0)-(10, 10) gives (0,
        // 0)-(100, 100), with the gap between them counted as dirty.
        rgnSetBoundsUnionRect(region, r);
    } else {
        rgnUnionRect(region, r);
    }
}

void vdDirtyAddRegion(memObject* region, memObject* other) {
    vdState* s = gState;
    if (s && s->singleRectMode) {
        rgnSetBoundsUnionRgn(region, other);
    } else {
        rgnUnion(region, other);
    }
}

void vdDirtyClip(memObject* region, const dcRect& r) {
    vdState* s = gState;
    if (s && s->singleRectMode) {
        rgnSetBoundsSectRect(region, r);
    } else {
        rgnSectRects(region, 1, &r);
    }
}

bool vdDirtyMeets(memObject* region, const dcRect& r) {
    vdState* s = gState;
    if (!s || rectIsEmpty(r)) return false;
    if (s->singleRectMode) {
        uint16_t count = 0;
        rgnRects(region, &count);
        if (!count) return false;
        dcRect box = vdRegionBounds(region);
        return rectSect(box, r);
    }
    // The test cuts down a copy, leaving the caller's region whole. It overwrites scratchRegion,
    // so nothing may be kept there across this call.
    rgnCopy(s->scratchRegion, region);
    rgnSectRects(s->scratchRegion, 1, &r);
    uint16_t count = 0;
    rgnRects(s->scratchRegion, &count);
    return count > 0;
}

dcRect vdRegionBounds(memObject* region) {
    if (!rgnIsValid(region)) return {};
    // The handle is not locked, so the bounds are copied out at once and no pointer into the block
    // is kept.
    return static_cast<const rgnHeader*>(memDerefHandle(region))->bounds;
}

// ---- invalidation ----

dcRect vdVisibleStage(const vdState& s) {
    const dcRect v = Pictorion::GetDriverLayout().visibleStageRect;
    return rectIsEmpty(v) ? s.stageRect : v;
}

void vdInvalidateRect(dcRect r) {
    vdState* s = gState;
    if (!s || rectIsEmpty(r)) return;
    if (!rectSect(r, vdVisibleStage(*s))) return;
    // During an update the area joins the region being drawn, in time for that update's blit;
    // otherwise it waits for the next update.
    vdDirtyAddRect(s->updating ? s->dirtyRegion : s->pendingRegion, r);
}

void vdInvalidateRegion(memObject* region) {
    vdState* s = gState;
    if (!s) return;
    uint16_t count = 0;
    rgnRects(region, &count);
    if (!count) return;
    // Unlike a rectangle, a region is not cut to the visible stage here; redrawStage clips it to
    // the stage later.
    vdDirtyAddRegion(s->updating ? s->dirtyRegion : s->pendingRegion, region);
}

void vdInvalidateStage() {
    if (gState) vdInvalidateRect(vdVisibleStage(*gState));
}

vObject* vdGetFirstObject() {
    return gState ? gState->firstObject : nullptr;
}
vObject* vdGetLastObject() {
    return gState ? gState->lastObject : nullptr;
}
vObject* vdGetInsertMark() {
    return gState ? gState->insertMark : nullptr;
}

// ---- the screen update ----

namespace {

void redrawStage(vdState& s) {
    // Every object steps and adds its old and new areas.
    for (vObject* o = s.firstObject; o;) {
        vObject* following = o->next;
        if (o->onStep) o->onStep(o, s.dirtyRegion);
        // The step may have unlinked o, leaving next null; the walk then goes on from the
        // neighbour saved before the call. Otherwise the fresh link is used, so an object inserted
        // right after o steps too. Since o is read after its step, it must still be allocated;
        // vdDestroyPending runs only at the update's end.
        o = o->next ? o->next : following;
    }
    // Waits until the walk is over, as reordering the list during it could skip or repeat objects.
    // Drawing needs the new order, since later objects paint over earlier ones.
    if (s.resortPending) vdSortObjects();
    vdDirtyClip(s.dirtyRegion, s.stageRect);

    // A box that grew during drawing would take in ground not yet restored from the backdrop, so
    // the marked objects' areas go in beforehand.
    if (s.singleRectMode) {
        for (vObject* o = s.firstObject; o; o = o->next)
            if (o->needsDrawing) voAddArea(o, s.dirtyRegion);
    }

    // The dirty parts go back to the backdrop before the objects draw.
    if (!s.skipBackdrop && s.backdropPort) {
        uint16_t count = 0;
        const dcRect* rects = rgnRects(s.dirtyRegion, &count);
        for (uint16_t i = 0; i < count; ++i)
            dcCopyBits(s.stagePort, s.backdropPort, rects[i], rects[i], 0);
    }

    dcSetClipRegion(s.dirtyRegion);
    for (vObject* o = s.firstObject; o; o = o->next) {
        // An object removed during this update goes at its end: its area
        // shows what lies under it.
        if (o->destroyPending) {
            o->needsDrawing = 0;
            continue;
        }
        if (s.singleRectMode) dcSetClipRegion(s.dirtyRegion);
        if (o->needsDrawing) {
            if (!s.singleRectMode) {
                // Adding the area now lets objects further on see it. If a marked object lies
                // under an unmarked one, the upper one's bounds then meet the dirty region and it
                // is drawn again on top.
                voAddArea(o, s.dirtyRegion);
                vdDirtyClip(s.dirtyRegion, s.stageRect);
                dcSetClipRegion(s.dirtyRegion);
            }
            if (o->onDraw) o->onDraw(o);
        } else if (o->onDraw && vdDirtyMeets(s.dirtyRegion, o->bounds)) {
            o->onDraw(o);
        }
        o->needsDrawing = 0;
    }
}

} // namespace

void vdScreenUpdate(bool blit) {
    vdState* sp = gState;
    // A refused update leaves pendingRegion as it is, so the areas are kept for the next one.
    if (!sp || sp->updatesFrozen || sp->updating) return;
    vdState& s = *sp;
    s.updating = 1;
    rgnSetEmpty(s.scratchRegion);
    const int32_t previous = dcSetPort(s.stagePort);

    vdDirtyAddRegion(s.dirtyRegion, s.pendingRegion);
    rgnSetEmpty(s.pendingRegion);
    // Read once before the steps, so all objects in this update can go by the same time.
    s.stageClock = wkxMilliseconds();

    redrawStage(s);
    if (vdChannelService* channels = vdGetChannelService()) channels->service(s);

    // Without blit the dirty region is still emptied below, so the window does not get these areas
    // from a later update unless they are invalidated again.
    if (blit) {
        uint16_t count = 0;
        rgnRects(s.dirtyRegion, &count);
        if (count) {
            const dcRect box = vdRegionBounds(s.dirtyRegion);
            vdScreenBlit(Pictorion::PackPoint(box.left, box.top),
                         Pictorion::PackPoint(box.right, box.bottom));
        }
    }

    rgnSetEmpty(s.dirtyRegion);
    dcSetClipRect(s.stageRect);
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
    // Cleared before the removed objects are destroyed: dirtyRegion is already empty, so areas
    // invalidated by that go to pendingRegion and the next update.
    s.updating = 0;
    vdDestroyPending();
}
