/*
 * Collects a page's matching active objects when it is made and moves them in or out of the trash
 * as a group. The direction is not stored but read from the last object at each application, so
 * the same record undoes and redoes. The page state of the base class is exchanged at the end,
 * even when no object was moved.
 */
#include "documents/undo/RemoveObjectsUndoRecord.h"

#include "documents/DocumentServices.h"

#include <algorithm>

namespace Pictorion {

RemoveObjectsUndoRecord::RemoveObjectsUndoRecord(RPageData* page,
                                                 const std::vector<uint32_t>* types)
    : PageUndoRecord(page) {
    SetActionName(kRemoveObjectsAction);
    if (!page) return;
    RIterator it;
    RPageObject* object = nullptr;
    while (page->GetNextActiveObject(it, &object, kAnyObjectType))
        if (!types || std::find(types->begin(), types->end(), object->GetType()) != types->end())
            objects_.push_back(object);
}

RemoveObjectsUndoRecord::~RemoveObjectsUndoRecord() = default;

int16_t RemoveObjectsUndoRecord::Apply() {
    RPageData* page = GetPage();
    if (!page) return 0;
    if (!objects_.empty() && page->HoldsObject(objects_.back())) {
        CloseCurrentPanel();
        // Read once before the loop, so that all the objects go the same way.
        const bool removed = objects_.back()->IsRemoved() != 0;
        for (RPageObject* object : objects_) {
            // The list holds plain pointers, so the page is asked before anything is read through
            // one.
            if (!page->HoldsObject(object)) continue;
            if (object->GetType() == kBitmapObjectType && object->GetId() == kBackgroundId)
                continue;
            if (removed) {
                object->Show();
                page->RestoreFromTrash(object);
            } else {
                object->Hide();
                page->MoveToTrash(object);
            }
        }
        RefreshCurrentPanel();
    }
    return PageUndoRecord::Apply();
}

} // namespace Pictorion
