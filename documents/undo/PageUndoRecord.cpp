#include "documents/undo/PageUndoRecord.h"

#include "documents/DocumentServices.h"

#include <utility>

namespace Pictorion {

PageUndoRecord::PageUndoRecord(RPageData* page) {
    if (!page) return;
    page_ = page->GetWeakRef();
    state_ = {page->IsModified(), int16_t(page->IsPristine() ? 1 : 0), page->GetSavedState(),
              page->GetErased()};
}

PageUndoRecord::~PageUndoRecord() = default;

RPageData* PageUndoRecord::GetPage() const {
    auto page = page_.lock();
    return page ? *page : nullptr;
}

RPageData* PageUndoRecord::PageHolding(const RPageObject* object) const {
    RPageData* page = GetPage();
    return page && page->HoldsObject(object) ? page : nullptr;
}

void PageUndoRecord::ExchangePageState(RPageData& page) {
    const int16_t modified = page.IsModified();
    page.MarkModified(state_.modified);
    state_.modified = modified;
    const int16_t fresh = page.IsFresh();
    page.SetFresh(state_.fresh);
    state_.fresh = fresh;
    const int16_t saved = page.GetSavedState();
    page.SetSavedState(state_.savedState);
    state_.savedState = saved;
    const uint16_t erased = page.GetErased();
    page.SetErased(state_.erased);
    state_.erased = erased;
}

int16_t PageUndoRecord::Apply() {
    RPageData* page = GetPage();
    if (!page) return 0;
    ExchangePageState(*page);
    TellEasel(kEaselPageChangedMessage);
    return 0;
}

} // namespace Pictorion
