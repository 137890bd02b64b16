/*
 * Exchanges a movie instance's mirroring with the saved values and invalidates its rectangle, so a
 * second Apply brings the first state back.
 */
#include "documents/undo/FlashUndoRecord.h"

#include "vdriver/vdCore.h"

namespace Pictorion {

FlashUndoRecord::FlashUndoRecord(uint32_t code) {
    SetActionName(code);
}

FlashUndoRecord::~FlashUndoRecord() = default;

int16_t FlashUndoRecord::Apply() {
    if (!target_) return 0;
    const RFlashMirrorState present = target_->GetMirrorState();
    target_->SetMirrorState(saved_);
    saved_ = present;
    target_->MarkForRedraw();
    vdInvalidateRect(target_->GetRect());
    return 0;
}

} // namespace Pictorion
