#pragma once
// Pictorion::RMBitmapEditFrame: the edit frame of stickers and bitmaps. The
// object is shown and moved by its movable bitmap (RBMP's drag record);
// the frame moves and resizes that, and stamps it into the canvas picture
// when the canvas commits a placed bitmap. It has no buttons.

#include "paintzone/frames/REditFrame.h"

#include <cstdint>

namespace Pictorion {

class RBitmapDragRecord;

class RMBitmapEditFrame : public REditFrame {
  public:
    explicit RMBitmapEditFrame(REditFrameHost* host);
    // Repaints where the frame was; a frame that goes without stamping
    // gives back the undo manager it pushed.
    ~RMBitmapEditFrame() override;

    // Pushes an undo manager for the placing (StampBitmap gives it back),
    // then attaches.
    void AttachObject(RPageObject* object, int16_t option);

    dcRect GetFrameRect() override;
    void ApplyRect(const dcRect& r) override;
    void MoveTo() override;

    // Draws the bitmap at the frame's top-left into the port (the canvas
    // picture) and pops the undo manager of AttachObject.
    void StampBitmap(uint16_t port);

  private:
    RBitmapDragRecord* record() const;
    bool pushed_ = false;
};

} // namespace Pictorion
