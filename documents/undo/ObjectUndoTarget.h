#pragma once
// The page object that an undo record of one object changes, held with a
// weak hold on the page data it belongs to: once that page data is gone, or
// no longer holds the object, the record leaves it alone.

#include "documents/pages/RPageData.h"

namespace Pictorion {

class RPageObject;

// The page data of the object's owner (a page data, or a page's); null for
// an object of no page.
RPageData* PageDataOf(const RPageObject* object);

class RObjectUndoTarget {
  public:
    explicit RObjectUndoTarget(RPageObject* object = nullptr);

    // The object while it is on its page (as given for an object of no
    // page); null otherwise.
    RPageObject* Get() const;
    // The page data while it lives; null otherwise.
    RPageData* Page() const;

  private:
    RPageObject* object_;
    RPageData::WeakRef page_;
    bool onPage_;
};

} // namespace Pictorion
