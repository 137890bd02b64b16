#pragma once
// Pictorion::RemoveObjectsUndoRecord: the objects of a page deleted all at
// once (of some kinds, or all of them). Applying it brings them back out of
// the trash, or takes them into it again; the background is never touched.

#include "documents/undo/PageUndoRecord.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

// The undo action of deleting every object.
constexpr uint32_t kRemoveObjectsAction = fourCC("pDel");

class RemoveObjectsUndoRecord : public PageUndoRecord {
  public:
    // The page's active objects whose type is in the list, or all of them
    // without a list.
    RemoveObjectsUndoRecord(RPageData* page, const std::vector<uint32_t>* types);
    ~RemoveObjectsUndoRecord() override;

    // By the removed flag of the last object: all shown and out of the
    // trash when it is set, else all hidden and in the trash; the easel's
    // panel closes its edit frames first and refreshes afterwards.
    int16_t Apply() override;

    const std::vector<RPageObject*>& GetObjects() const { return objects_; }

  private:
    std::vector<RPageObject*> objects_;
};

} // namespace Pictorion
