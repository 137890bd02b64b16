/*
 * Puts an object back at a kept stacking index, then invalidates its bounds.
 */
#include "documents/undo/MovieUndoRecord.h"

#include "documents/undo/RestoringChange.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

MovieUndoRecord::MovieUndoRecord(RPageObject* object, int16_t position, int16_t changed)
    : target_(object), position_(position), changed_(changed) {
    SetActionName(kRestackObjectAction);
}

MovieUndoRecord::~MovieUndoRecord() = default;

int16_t MovieUndoRecord::Apply() {
    RPageObject* object = target_.Get();
    RPageData* page = target_.Page();
    // Get still returns an object that never had a page, so the page needs its own check.
    if (!object || !page) return 0;
    // The returned index replaces the one just used, ready for the opposite move.
    ExchangeWhileRestoring(*object, changed_,
                           [&] { position_ = page->MoveObjectToIndex(object, position_); });
    vdInvalidateRect(object->GetBounds());
    return 0;
}

} // namespace Pictorion
