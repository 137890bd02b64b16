/*
 * Finds the page data an object belongs to and pairs a weak reference to it with a membership
 * check, which decides whether the raw object pointer is handed out.
 */
#include "documents/undo/ObjectUndoTarget.h"

#include "documents/pages/RPage.h"

namespace Pictorion {

RPageData* PageDataOf(const RPageObject* object) {
    RPageObjectOwner* owner = object ? object->GetOwner() : nullptr;
    if (auto* data = dynamic_cast<RPageData*>(owner)) return data;
    if (auto* page = dynamic_cast<RPage*>(owner)) return page->GetPageData();
    return nullptr;
}

RObjectUndoTarget::RObjectUndoTarget(RPageObject* object) : object_(object), onPage_(false) {
    if (RPageData* page = PageDataOf(object)) {
        page_ = page->GetWeakRef();
        onPage_ = true;
    }
}

RPageData* RObjectUndoTarget::Page() const {
    auto page = page_.lock();
    return page ? *page : nullptr;
}

RPageObject* RObjectUndoTarget::Get() const {
    // Page() is null both for an object that never had a page and for one whose page is gone; this
    // flag tells them apart.
    if (!onPage_) return object_;
    RPageData* page = Page();
    return page && page->HoldsObject(object_) ? object_ : nullptr;
}

} // namespace Pictorion
