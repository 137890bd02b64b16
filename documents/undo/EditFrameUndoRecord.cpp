/*
 * Moves an object back to a kept rectangle and keeps the one it leaves, so the next Apply reverses
 * the move. Capture has to come first, since without a target Apply does nothing.
 */
#include "documents/undo/EditFrameUndoRecord.h"

#include "documents/undo/RestoringChange.h"
#include "vdriver/packedPoint.h"
#include "vdriver/paths/PathObjectServices.h"

namespace Pictorion {

EditFrameUndoRecord::EditFrameUndoRecord(uint32_t code) {
    SetActionName(code);
}

EditFrameUndoRecord::~EditFrameUndoRecord() = default;

void EditFrameUndoRecord::Capture(RPageObject* object) {
    // A null object also clears an earlier target; the old rectangle stays but is no longer
    // applied.
    target_ = RObjectUndoTarget(object);
    if (!object) return;
    rect_ = object->GetBounds();
    changed_ = object->IsChanged();
}

int16_t EditFrameUndoRecord::Apply() {
    RPageObject* object = target_.Get();
    if (!object) return 0;
    ExchangeWhileRestoring(*object, changed_, [&] {
        const dcRect previous = object->GetBounds();
        MovePageObjectTo(object, PackPoint(rect_.left, rect_.top),
                         PackPoint(rect_.right, rect_.bottom));
        rect_ = previous;
    });
    return 0;
}

} // namespace Pictorion
