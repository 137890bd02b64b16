#pragma once
// Page objects stamped into the painted picture, and the picture cleared.
// Each operation records its undo first and leaves the objects it removes
// in the page's trash, so that one undo step brings everything back.

#include "framework/events/RMessage.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RPageData;
class RPageObject;

// The undo actions.
constexpr uint32_t kFlattenObjectAction = fourCC("pFt1");
constexpr uint32_t kFlattenObjectsAction = fourCC("pFlt");
constexpr uint32_t kClearBackgroundAction = fourCC("pDBg");
constexpr uint32_t kClearPageAction = fourCC("pDeb");

// Draws the object into the background and takes it off the page (into the
// trash). 0, also for the background (nothing done) and for a text with
// nothing typed (nothing done, no undo step); 6 when the object is not on
// the page.
int32_t FlattenObject(RPageData& page, RPageObject* object);
// The same, as one undo step, for every active object whose type is in the
// list, type by type. 0.
int32_t FlattenObjects(RPageData& page, const std::vector<uint32_t>& types);
// Empties the background's picture, with an undo step when asked. 0.
int32_t ClearBackground(RPageData& page, bool recordUndo);
// Empties the background and takes every other object off the page, as one
// undo step. ClearBackground's result.
int32_t DeleteBackgroundAndObjects(RPageData& page);

} // namespace Pictorion
