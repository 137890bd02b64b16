#pragma once
// Pictorion::MovieUndoRecord: an object moved to another place in the
// page's stacking order. Applying it puts the object back at the place it
// keeps and keeps the place the object left.

#include "documents/undo/ObjectUndoTarget.h"
#include "documents/undo/UndoRecord.h"
#include "framework/events/RMessage.h"

#include <cstdint>

namespace Pictorion {

// The undo action of moving an object behind the others.
constexpr uint32_t kRestackObjectAction = fourCC("pMCP");

class MovieUndoRecord : public UndoRecord {
  public:
    MovieUndoRecord(RPageObject* object, int16_t position, int16_t changed);
    ~MovieUndoRecord() override;

    int16_t Apply() override;

    int16_t GetPosition() const { return position_; }
    int16_t GetChanged() const { return changed_; }

  private:
    RObjectUndoTarget target_;
    int16_t position_;
    int16_t changed_;
};

} // namespace Pictorion
