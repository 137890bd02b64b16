/*
 * Keeps four marks of a page and swaps them with the page's on each Apply, so undo and redo take
 * the same path. Once the page data is gone, Apply does nothing and returns 0.
 */
#include "documents/undo/PageUndoRecord.h"

#include "documents/DocumentServices.h"

#include <utility>

namespace Pictorion {

RPageState TakePageState(const RPageData& page) {
    return {page.IsModified(), int16_t(page.IsPristine() ? 1 : 0), page.GetSavedState(),
            page.GetErased()};
}

void ExchangePageState(RPageState& state, RPageData& page) {
    // Each mark is read before it is overwritten: with 1 on the page and 0 in the record, the page
    // ends with 0 and the record with 1.
    const int16_t modified = page.IsModified();
    page.MarkModified(state.modified);
    state.modified = modified;
    const int16_t fresh = page.IsFresh();
    page.SetFresh(state.fresh);
    state.fresh = fresh;
    const int16_t saved = page.GetSavedState();
    page.SetSavedState(state.savedState);
    state.savedState = saved;
    const uint16_t erased = page.GetErased();
    page.SetErased(state.erased);
    state.erased = erased;
}

PageUndoRecord::PageUndoRecord(RPageData* page) {
    if (!page) return;
    page_ = page->GetWeakRef();
    state_ = TakePageState(*page);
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
    // The qualifier is needed because the member of the same name hides the namespace function.
    Pictorion::ExchangePageState(state_, page);
}

int16_t PageUndoRecord::Apply() {
    RPageData* page = GetPage();
    if (!page) return 0;
    ExchangePageState(*page);
    // Sent after the exchange, so the easel finds the new marks.
    TellEasel(kEaselPageChangedMessage);
    return 0;
}

} // namespace Pictorion
