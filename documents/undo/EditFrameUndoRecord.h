#pragma once
// Pictorion::EditFrameUndoRecord: an object moved, resized or fitted in its
// edit frame. It keeps the object's rectangle and change flag; applying it
// moves the object back (its bounds, a movie's box and its edit frame
// following) and keeps the rectangle it left.

#include "documents/undo/ObjectUndoTarget.h"
#include "documents/undo/UndoRecord.h"
#include "framework/graphics/rects.h"

#include <cstdint>

namespace Pictorion {

class EditFrameUndoRecord : public UndoRecord {
  public:
    explicit EditFrameUndoRecord(uint32_t code);
    ~EditFrameUndoRecord() override;

    // The object of the edit frame: its bounds and change flag now.
    void Capture(RPageObject* object);
    int16_t Apply() override;

    const dcRect& GetRect() const { return rect_; }
    int16_t GetChanged() const { return changed_; }

  private:
    RObjectUndoTarget target_;
    dcRect rect_;
    int16_t changed_ = 0;
};

} // namespace Pictorion
