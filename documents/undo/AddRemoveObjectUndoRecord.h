#pragma once
// Pictorion::AddRemoveObjectUndoRecord: an object added to a page or removed
// from it. Applying it takes a shown object into the trash, or brings a
// removed one back out of it, shown and selected.

#include "documents/undo/PageUndoRecord.h"
#include "framework/events/RSender.h"

#include <cstdint>

namespace Pictorion {

class AddRemoveObjectUndoRecord : public PageUndoRecord, public RSender {
  public:
    static constexpr uint32_t kSenderCode = fourCC("uaro");

    AddRemoveObjectUndoRecord(RPageData* page, RPageObject* object, uint32_t code);
    ~AddRemoveObjectUndoRecord() override;

    // The easel's current panel closes its edit frames first and refreshes
    // afterwards; meanwhile the page leaves the object to the record.
    int16_t Apply() override;

    RPageObject* GetObject() const { return object_; }

  private:
    RPageObject* object_;
};

} // namespace Pictorion
