#pragma once
// Pictorion::PageUndoRecord: the state of a page kept for undo: modified,
// pristine, saved state and erased, taken when the record is made and
// exchanged with the page's each time it is applied. The record holds the
// page data weakly: once the page data is gone, applying it does nothing.

#include "documents/pages/RPageData.h"
#include "documents/undo/UndoRecord.h"

#include <cstdint>

namespace Pictorion {

struct RPageState {
    int16_t modified = 0;
    int16_t fresh = 0;
    int16_t savedState = 0;
    uint16_t erased = 0;
};

// The page's state now.
RPageState TakePageState(const RPageData& page);
// The page takes the state, and the state the page's as it was.
void ExchangePageState(RPageState& state, RPageData& page);

class PageUndoRecord : public UndoRecord {
  public:
    explicit PageUndoRecord(RPageData* page);
    ~PageUndoRecord() override;

    // Exchanges the page state; the easel is told that the page changed.
    int16_t Apply() override;

    // The page data, null once it is gone.
    RPageData* GetPage() const;
    const RPageState& GetState() const { return state_; }

  protected:
    // The page data while it lives and still holds the object.
    RPageData* PageHolding(const RPageObject* object) const;
    void ExchangePageState(RPageData& page);

  private:
    RPageData::WeakRef page_;
    RPageState state_;
};

} // namespace Pictorion
