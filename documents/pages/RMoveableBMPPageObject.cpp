/*
 * Ties a bitmap's runtime to a drag record made by the canvas's drag service. Creation loads the
 * bitmap and then attaches; release detaches and then unloads.
 */
#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"

namespace Pictorion {

RMoveableBMPPageObject::RMoveableBMPPageObject(uint32_t type, int16_t id)
    : RBitMapPageObject(type, id) {}

RMoveableBMPPageObject::RMoveableBMPPageObject()
    : RMoveableBMPPageObject(kMoveableBitmapObjectType, -1) {
    type_ = 0;
}

// A copy never shares the source's drag object.
RMoveableBMPPageObject::RMoveableBMPPageObject(const RMoveableBMPPageObject& source)
    : RBitMapPageObject(source) {}

RMoveableBMPPageObject::~RMoveableBMPPageObject() {
    // Within a destructor this call reaches this class's own version, so the record is detached
    // before the base destructor runs.
    if (dragFlag_) ReleaseRuntime();
    dragObject_ = nullptr;
}

int32_t RMoveableBMPPageObject::CreateRuntime(int16_t argument) {
    const int32_t status = RBitMapPageObject::CreateRuntime(argument);
    RBitmapDragService* drags = GetBitmapDragService();
    // The loaded flag decides here, not the status. Attach sets the drag flag on the object, so a
    // repeated call makes no second record.
    if (drags && runtimeLoaded_ && !dragFlag_) drags->Attach(GetWorkingBitmap(), this);
    return status;
}

void RMoveableBMPPageObject::ReleaseRuntime() {
    if (dragObject_) {
        if (RBitmapDragService* drags = GetBitmapDragService()) drags->Detach(dragObject_);
        dragObject_ = nullptr;
    }
    RBitMapPageObject::ReleaseRuntime();
    dragFlag_ = 0;
}

RMoveableBMPPageObject& RMoveableBMPPageObject::SetDragObject(RBitmapDragRecord* record) {
    dragObject_ = record;
    return *this;
}

} // namespace Pictorion
