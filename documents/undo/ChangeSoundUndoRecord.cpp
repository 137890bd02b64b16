/*
 * Swaps the page's present sound of one kind with the one the record keeps, the trash holding
 * whichever is off the page. Either may be missing.
 */
#include "documents/undo/ChangeSoundUndoRecord.h"

#include "documents/pages/RSoundPageObject.h"

namespace Pictorion {

ChangeSoundUndoRecord::ChangeSoundUndoRecord(RPageData* page, RPageObject* sound, int16_t kind,
                                             uint32_t code)
    : PageUndoRecord(page), sound_(sound), kind_(kind) {
    SetActionName(code);
}

ChangeSoundUndoRecord::~ChangeSoundUndoRecord() = default;

int16_t ChangeSoundUndoRecord::Apply() {
    RPageData* page = GetPage();
    if (!page) return 0;
    // Looked up before the kept sound returns, or the search could find that one instead.
    RSoundPageObject* present = page->FindSoundObject(kind_);
    if (present) {
        if (page->IsModified()) page->MarkModified(1);
        present->Hide();
        page->MoveToTrash(present);
    }
    if (sound_ && page->HoldsObject(sound_)) {
        sound_->Show();
        page->RestoreFromTrash(sound_);
        sound_->SetChanged(page->GetSavedState() ? 0 : 1, 0);
    }
    // Null if the page had no such sound; the next Apply then only trashes the one just restored.
    sound_ = present;
    return PageUndoRecord::Apply();
}

} // namespace Pictorion
