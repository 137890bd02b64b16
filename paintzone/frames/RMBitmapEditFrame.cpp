/*
 * Moves and draws a bitmap through its RBMP drag record, looked up afresh on each use. The undo
 * manager pushed on attaching is popped once, by StampBitmap or else by the destructor, with
 * pushed_ telling which is still due.
 */
#include "paintzone/frames/RMBitmapEditFrame.h"

#include "documents/pages/RBitMapPageObject.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/ports.h"
#include "paintzone/frames/EditFrameHost.h"
#include "paintzone/frames/RBMP.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RMBitmapEditFrame::RMBitmapEditFrame(REditFrameHost* host) : REditFrame(host) {}

RMBitmapEditFrame::~RMBitmapEditFrame() {
    Invalidate(GetFrameRect());
    if (pushed_) host_->PopUndoManager();
}

// Null when nothing is attached or the object is not a movable bitmap; callers then fall back to
// frameRect_ or the object's bounds.
RBitmapDragRecord* RMBitmapEditFrame::record() const {
    auto* bitmap = dynamic_cast<RMoveableBMPPageObject*>(object_);
    return bitmap ? bitmap->GetDragObject() : nullptr;
}

void RMBitmapEditFrame::AttachObject(RPageObject* object, int16_t) {
    host_->PushUndoManager();
    pushed_ = true;
    if (object) frameRect_ = object->GetBounds();
    Attach(object);
}

// The object's own rectangle wins when something else (an undo) moved it.
dcRect RMBitmapEditFrame::GetFrameRect() {
    if (RBitmapDragRecord* r = record()) {
        RBMP::Get()->FollowObject(r);
        frameRect_ = RBMP::Get()->GetDraggedRect(r);
    }
    return frameRect_;
}

void RMBitmapEditFrame::ApplyRect(const dcRect& r) {
    frameRect_ = r;
    if (RBitmapDragRecord* rec = record()) {
        RBMP::Get()->SetDraggedRect(rec, r);
    } else if (object_) {
        object_->SetBounds(r);
    }
}

// An undo moved the object itself: its bitmap follows (GetFrameRect).
void RMBitmapEditFrame::MoveTo() {
    REditFrame::MoveTo();
}

void RMBitmapEditFrame::StampBitmap(uint16_t port) {
    // Popped ahead of the early returns, so the manager is given back even when nothing can be
    // drawn; clearing the flag keeps the destructor from popping again.
    if (pushed_) {
        host_->PopUndoManager();
        pushed_ = false;
    }
    RBitmapDragRecord* rec = record();
    if (!rec) return;
    // The canvas port is locked while it is current.
    if (dcLockPort(port) != 0) return;
    const uint16_t previous = dcGetPort();
    dcSetPort(port);
    // GetFrameRect first lets the record follow its object, so the bitmap lands at the current
    // position.
    const dcRect r = GetFrameRect();
    RBMP::Get()->DrawDragged(rec, {r.left, r.top});
    dcUnlockPort(port);
    dcSetPort(previous);
}

} // namespace Pictorion
