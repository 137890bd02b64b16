#pragma once
// What the records that move or restack one object share: the change is
// made while the object's restoring flag is set, and the object's change
// flag is exchanged with the record's.

#include "documents/pages/RPageObject.h"

#include <cstdint>

namespace Pictorion {

template <class Change> void ExchangeWhileRestoring(RPageObject& object, int16_t& changed,
                                                    Change change) {
    const int16_t present = object.IsChanged();
    object.SetRestoring(true);
    change();
    object.SetChanged(changed, 0);
    changed = present;
    object.SetRestoring(false);
}

} // namespace Pictorion
