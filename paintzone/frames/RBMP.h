#pragma once
// Pictorion::RBMP: shows each movable bitmap page object ("tMBM") as a
// stage sprite, draws its bitmap for the sprite (unscaled and transparent
// at its natural size, scaled when resized, always inside the canvas) and
// keeps the object's rectangle in step while the child drags it. One per
// process; it is the canvas's movable-bitmap drag service.

#include "documents/pages/RBitMapPageObject.h"
#include "framework/graphics/rects.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>

class memObject;
class vObject;

namespace Pictorion {

// The drag record of one attached object, owned by the object.
class RBitmapDragRecord : public RStageSpriteOwner {
  public:
    dcRect natural{};  // {0, 0, width, height} of the bitmap
    dcRect placed{};   // where it is shown, stage coordinates
    int16_t moved = 0; // the sprite was dragged since its last step
    vObject* sprite = nullptr;
    memObject* bitmap = nullptr; // locked while attached
    RMoveableBMPPageObject* object = nullptr;

    // The stage's step: a dragged sprite takes the object's rectangle along.
    void StepSprite(vObject* sprite, memObject* dirty) override;
    void DrawSprite(vObject* sprite) override;
};

class RBMP : public RBitmapDragService {
  public:
    static constexpr uint32_t kSpriteFlags = 0x402004;

    // The process's one, made on first use over the application's canvas
    // rectangle.
    static RBMP* Get();
    // Whether it has been made, without making it.
    static bool Exists();
    // Deletes it when it exists (the exit functions; tests).
    static void Release();

    // The canvas tells it its rectangle at set-up.
    void SetCanvasRect(const dcRect& r) { canvas_ = r; }
    const dcRect& CanvasRect() const { return canvas_; }

    // Makes the object's drag record and sprite over the bitmap (decoded
    // and locked); the object keeps the record.
    void Attach(memObject* bitmap, RMoveableBMPPageObject* object) override;
    // Unlocks the bitmap, releases the sprite and deletes the record.
    void Detach(RBitmapDragRecord* record) override;

    // Draws the bitmap at the point on the current port, clipped to the
    // canvas, and invalidates what it drew.
    virtual void DrawDragged(RBitmapDragRecord* record, dcPoint at);
    // The placed rectangle, the sprite's and the object's become r.
    virtual void SetDraggedRect(RBitmapDragRecord* record, const dcRect& r);
    dcRect GetDraggedRect(const RBitmapDragRecord* record) const;
    // When something else moved the object (an undo), the placed rectangle
    // and the sprite take its rectangle, the object left as it is; the old
    // and new places are repainted. Whether it had moved.
    bool FollowObject(RBitmapDragRecord* record);
    // The stage's drag of the sprite to a new top-left corner; its next
    // step moves the object.
    void DragTo(RBitmapDragRecord* record, dcPoint topLeft);

  private:
    RBMP();
    dcRect canvas_;
};

} // namespace Pictorion
