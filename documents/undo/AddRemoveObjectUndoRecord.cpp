/*
 * Moves one object between its page and the page's trash, the object's own removed flag choosing
 * the direction, so that one Apply serves both undo and redo.
 */
#include "documents/undo/AddRemoveObjectUndoRecord.h"

#include "documents/DocumentServices.h"

namespace Pictorion {

AddRemoveObjectUndoRecord::AddRemoveObjectUndoRecord(RPageData* page, RPageObject* object,
                                                     uint32_t code)
    : PageUndoRecord(page), RSender(kSenderCode), object_(object) {
    SetActionName(code);
}

AddRemoveObjectUndoRecord::~AddRemoveObjectUndoRecord() = default;

int16_t AddRemoveObjectUndoRecord::Apply() {
    RPageData* page = PageHolding(object_);
    if (!page) return 0;
    page->SetUndoInProgress(true);
    CloseCurrentPanel();
    if (object_->IsRemoved()) {
        object_->Show();
        page->RestoreFromTrash(object_);
        // Reads the page's saved state before the base class exchanges it: nonzero gives change
        // flag 0, zero gives 1.
        object_->SetChanged(page->GetSavedState() ? 0 : 1, 0);
        page->SetSelectedObject(object_);
    } else {
        if (page->IsModified()) page->MarkModified(1);
        object_->Hide();
        page->MoveToTrash(object_);
    }
    RefreshCurrentPanel();
    page->SetUndoInProgress(false);
    // Comes last because it swaps the very marks that the steps above read and set.
    return PageUndoRecord::Apply();
}

} // namespace Pictorion
