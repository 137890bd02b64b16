/*
 * Shows movable bitmap objects as stage sprites and carries a sprite's drag back to its object.
 * Attach ties bitmap, object and sprite together in a record, which lives until Detach. A drag
 * takes two stages: DragTo only moves the sprite's origin and sets a flag, then the next
 * StepSprite turns that distance into a new placed rectangle for the record and the object.
 * Drawing works from the placed rectangle and is clipped to the canvas held by the single shared
 * RBMP.
 */
#include "paintzone/frames/RBMP.h"

#include "framework/bitmaps/DecompressImageHandle.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/ExitFunctions.h"
#include "vdriver/ShellServices.h"
#include "framework/memory/memory.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// A transparent copy.
constexpr uint16_t kTransparentMode = 8;

// High byte first: bytes 1 and 44 give 1 * 256 + 44 = 300.
uint16_t bigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

dcRect movedTo(const dcRect& r, dcPoint p) {
    return {p.x, p.y, int16_t(p.x + r.right - r.left), int16_t(p.y + r.bottom - r.top)};
}

RBMP* theOne = nullptr;

} // namespace

RBMP::RBMP() : canvas_(GetAppCanvasRect()) {}

RBMP* RBMP::Get() {
    if (!theOne) {
        theOne = new RBMP();
        // Registered whenever an instance is made, so the exit functions delete it. Release clears
        // the pointer too, and a later Get starts afresh.
        SetExitSingletonDeleter(ExitSingleton::MovableBitmap, Release);
    }
    return theOne;
}

bool RBMP::Exists() {
    return theOne != nullptr;
}

void RBMP::Release() {
    delete theOne;
    theOne = nullptr;
}

void RBMP::Attach(memObject* bitmap, RMoveableBMPPageObject* object) {
    if (!bitmap || !object) return;
    // Decoding must precede the lock and the header read, which then see the decoded picture.
    DecompressImageHandle(bitmap, 32);
    auto* record = new RBitmapDragRecord();
    record->bitmap = bitmap;
    record->object = object;
    const auto* header = static_cast<const uint8_t*>(memLockHandle(bitmap));
    // The picture starts with its width and height as 16-bit words. Without them natural stays
    // empty, and a placed rectangle of any real size is drawn through the scaling call.
    if (header && memGetHandleSize(bitmap) >= 4)
        record->natural = {0, 0, int16_t(bigEndian16(header)), int16_t(bigEndian16(header + 2))};
    record->placed = object->GetBounds();
    record->sprite = CreateOwnedSprite(kSpriteFlags, record);
    // Without a sprite the record is still attached; DragTo then does nothing, while
    // SetDraggedRect still moves the object.
    if (record->sprite) {
        record->sprite->bounds = record->placed;
        record->sprite->origin = {record->placed.left, record->placed.top};
        record->sprite->nextStepTime = 999999;
    }
    object->SetDragObject(record);
    object->SetDragFlag(true);
}

void RBMP::Detach(RBitmapDragRecord* record) {
    if (!record) return;
    // Pairs with the lock taken in Attach. The sprite goes before the record, because the record
    // is the sprite's owner. The object's own pointer to the record is not cleared here.
    if (record->bitmap) memUnlockHandle(record->bitmap);
    ReleaseOwnedSprite(&record->sprite);
    delete record;
}

dcRect RBMP::GetDraggedRect(const RBitmapDragRecord* record) const {
    return record ? record->placed : dcRect{};
}

void RBMP::SetDraggedRect(RBitmapDragRecord* record, const dcRect& r) {
    if (!record) return;
    record->placed = r;
    if (record->sprite) {
        record->sprite->bounds = r;
        // Origin and placed rectangle change together, so a drag still waiting for its step finds
        // no distance to move and is dropped.
        record->sprite->origin = {r.left, r.top};
        record->sprite->needsDrawing = 1;
    }
    if (record->object) {
        record->object->SetBounds(r);
        record->object->SetChanged(1, 0);
    }
}

bool RBMP::FollowObject(RBitmapDragRecord* record) {
    if (!record || !record->object || record->object->GetBounds() == record->placed) return false;
    // The old place must be taken before placed is overwritten, or the area left behind would not
    // be repainted.
    dcRect changed = record->placed;
    rectUnion(changed, record->object->GetBounds());
    record->placed = record->object->GetBounds();
    if (record->sprite) {
        record->sprite->bounds = record->placed;
        record->sprite->origin = {record->placed.left, record->placed.top};
        record->sprite->needsDrawing = 1;
    }
    if (rectSect(changed, canvas_)) vdInvalidateRect(changed);
    return true;
}

void RBMP::DragTo(RBitmapDragRecord* record, dcPoint topLeft) {
    if (!record || !record->sprite) return;
    // The placed rectangle stays as it was, since StepSprite measures the drag against it and
    // repaints the old place from it.
    record->moved = 1;
    record->sprite->origin = topLeft;
    record->sprite->nextStepTime = 999999;
}

void RBMP::DrawDragged(RBitmapDragRecord* record, dcPoint at) {
    vdState* state = vdGetState();
    if (!record || !record->bitmap || !state) return;
    dcRect target = movedTo(record->placed, at);
    // Every early return comes before the clip region is saved, so the restore at the end always
    // has its match.
    if (!rectSect(target, canvas_)) return;
    const void* bits = memDerefHandle(record->bitmap);
    if (!bits) return;
    dcGetClipRegion(state->clipSave);
    dcClipRect(target);
    // The full rectangle is kept apart from the clipped target. A bitmap 100 wide at x = -30 is
    // clipped to 0 to 70 but still measured as -30 to 70; using the clipped width would squeeze
    // the picture instead of cutting it.
    const dcRect size = movedTo(record->placed, at);
    const bool natural = size.right - size.left == record->natural.right &&
                         size.bottom - size.top == record->natural.bottom;
    if (natural) {
        dcDrawBitmap(bits, at.x, at.y, kTransparentMode);
    } else {
        dcDrawBitmapInRect(bits, size, kTransparentMode, 0);
    }
    vdInvalidateRect(target);
    dcSetClipRegion(state->clipSave);
}

// A dragged sprite moves the placed rectangle by the distance its origin
// went; the old and new places, inside the canvas, are repainted.
void RBitmapDragRecord::StepSprite(vObject* s, memObject* dirty) {
    if (!moved || !s) return;
    // Cleared even if the origin turns out not to have moved, so one drag is handled by one step.
    moved = 0;
    const dcRect old = placed;
    // With placed at 10 to 60 and the origin dragged to 25, dx is 15: placed becomes 25 to 75 and
    // the repainted span is 10 to 75.
    const int dx = s->origin.x - placed.left, dy = s->origin.y - placed.top;
    if (dx == 0 && dy == 0) return;
    placed = {int16_t(placed.left + dx), int16_t(placed.top + dy), int16_t(placed.right + dx),
              int16_t(placed.bottom + dy)};
    dcRect changed = old;
    rectUnion(changed, placed);
    if (rectSect(changed, RBMP::Get()->CanvasRect()) && dirty) vdDirtyAddRect(dirty, changed);
    s->bounds = placed;
    s->nextStepTime = 999999;
    if (object) {
        object->SetBounds(placed);
        object->SetChanged(1, 0);
    }
}

void RBitmapDragRecord::DrawSprite(vObject*) {
    // Uses the placed corner, not the sprite's origin, so a drag shows only once StepSprite has
    // taken it over.
    RBMP::Get()->DrawDragged(this, {placed.left, placed.top});
}

} // namespace Pictorion
