/*
 * Swaps a bitmap object's four handles and two ids with a kept set, so that applying the record
 * twice gives the object its first set back. The constructor takes the set from the object as it
 * stands; ExchangeWithObject does the swap alone, and Apply adds the page's part. Each non-null
 * handle in the record carries one lock from Held, given up when the handle passes to the object
 * or the record is destroyed.
 */
#include "documents/undo/BitmapPageObjectUndoRecord.h"

#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "framework/memory/memory.h"

namespace Pictorion {

namespace {

// The action whose undo takes the background back out of the trash.
constexpr uint32_t kReplaceBackgroundAction = fourCC("pDBg");

RPageData* CurrentPageData() {
    RPage* page = GetCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

// Null passes through unlocked, so an object without parts or script needs no special case.
memObject* Held(memObject* handle) {
    if (handle) memLockHandle(handle);
    return handle;
}

// The script is the default case here and in GiveHandle, so a new Handle value would be taken for
// the script until both switches name it.
memObject* HandleOf(const RBitMapPageObject& object, BitmapPageObjectUndoRecord::Handle which) {
    switch (which) {
    case BitmapPageObjectUndoRecord::kWorking:
        return object.GetWorkingBitmap();
    case BitmapPageObjectUndoRecord::kStored:
        return object.GetStoredRecord();
    case BitmapPageObjectUndoRecord::kParts:
        return object.GetPartsHandle();
    default:
        return object.GetScriptHandle();
    }
}

void GiveHandle(RBitMapPageObject& object, BitmapPageObjectUndoRecord::Handle which,
                memObject* handle) {
    switch (which) {
    case BitmapPageObjectUndoRecord::kWorking:
        object.ReplaceDataHandle(handle);
        break;
    case BitmapPageObjectUndoRecord::kStored:
        object.SetStoredRecord(handle);
        break;
    case BitmapPageObjectUndoRecord::kParts:
        object.SetPartsHandle(handle);
        break;
    default:
        object.SetScriptHandle(handle);
        break;
    }
}

} // namespace

BitmapPageObjectUndoRecord::BitmapPageObjectUndoRecord(RBitMapPageObject* object, uint32_t code)
    : target_(object), code_(code) {
    SetActionName(code);
    // Without an object the four handles stay null and both ids 0.
    if (object) {
        for (int k = 0; k < kHandleCount; ++k)
            handles_[size_t(k)] = Held(HandleOf(*object, Handle(k)));
        scriptId_ = object->GetScriptId();
        partsId_ = object->GetPartsId();
    }
    // The state comes from the current page, which need not be the page that holds the object.
    if (RPageData* page = CurrentPageData()) state_ = TakePageState(*page);
}

// A handle the object still holds stays the object's.
BitmapPageObjectUndoRecord::~BitmapPageObjectUndoRecord() {
    auto* object = dynamic_cast<RBitMapPageObject*>(target_.Get());
    for (int k = 0; k < kHandleCount; ++k) {
        memObject* handle = handles_[size_t(k)];
        if (!handle) continue;
        // The record's own lock has to go first, or the count below could not reach 0 and the
        // handle would not be freed.
        memUnlockHandle(handle);
        if (memGetLockCount(handle) == 0 && !(object && HandleOf(*object, Handle(k)) == handle))
            memFreeHandle(handle);
    }
}

void BitmapPageObjectUndoRecord::ExchangeWithObject() {
    auto* object = dynamic_cast<RBitMapPageObject*>(target_.Get());
    if (!object) return;
    if (object->HasComposite()) object->ReleaseSprites();
    // Worked out before the loop, while the slots still hold the incoming handles: parts and
    // script together make a composite, either one alone does not.
    object->SetHasComposite(handles_[kParts] && handles_[kScript]);
    for (int k = 0; k < kHandleCount; ++k) {
        memObject* present = HandleOf(*object, Handle(k));
        memObject* mine = handles_[size_t(k)];
        // With the same handle on both sides nothing changes hands, and the record keeps its lock
        // for the next exchange.
        if (present == mine) continue;
        // The object's handle is the record's now, the record's the
        // object's.
        handles_[size_t(k)] = Held(present);
        // The outgoing handle was locked just above, before the object lets go of it, and the
        // incoming one keeps the record's lock until the object has it.
        GiveHandle(*object, Handle(k), mine);
        if (mine) memUnlockHandle(mine);
    }
    // The ids go with their handles, both ways.
    const int16_t scriptId = object->GetScriptId(), partsId = object->GetPartsId();
    object->SetScriptId(scriptId_);
    object->SetPartsId(partsId_);
    scriptId_ = scriptId;
    partsId_ = partsId;
}

int16_t BitmapPageObjectUndoRecord::Apply() {
    auto* object = dynamic_cast<RBitMapPageObject*>(target_.Get());
    if (!object) return 0;
    ExchangeWithObject();
    if (RPageData* page = target_.Page(); page && code_ == kReplaceBackgroundAction)
        page->RestoreFromTrash(object);

    // Away from the easel the picture has still been exchanged, but the page state stays in the
    // record.
    if (!IsEaselCurrent()) return 0;
    if (RDocumentServices* services = GetDocumentServices()) services->ShowCurrentPage();
    // Done after the page is shown, so the page ends with the kept marks even if showing it
    // touches them.
    if (RPageData* data = CurrentPageData()) ExchangePageState(state_, *data);
    return 0;
}

// Counts a handle in full even while the object shares it.
size_t BitmapPageObjectUndoRecord::MemorySize() const {
    size_t bytes = 0;
    for (memObject* handle : handles_)
        if (handle) bytes += memGetHandleSize(handle);
    return bytes;
}

} // namespace Pictorion
