#pragma once
// Pictorion::RGraphicClip: a piece of the picture floating above the
// canvas while the child moves it: a shape of pixels lifted from the
// canvas, or given as a bitmap, shown as a stage sprite with an animated
// red hatching while it rests, dragged inside a limit rectangle and
// stamped back into the canvas where it was dropped. The cut-and-move
// panel makes one for a cut shape; the canvas makes one for a pasted
// bitmap clip.
//
// Its owner hears 22353 (1 dropped after a drag, 2 a drag begins, 3 a
// press outside ends it, -1 ended) and 22354 (1 pixels lifted in copy
// mode, 0 ended); the clip's listeners get 7786 posted when a resting
// clip with pixels ends, and 6621 with the hot spot over its shape
// (cursor 14) whenever it comes to rest, for the easel's hot-spot list.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/rects.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>

class memObject;
class vObject;

namespace Pictorion {

class RHotSpotItem;
class RHotSpotList;

class RGraphicClip : public RInputObject, public RSender, public RStageSpriteOwner {
  public:
    static constexpr uint32_t kSenderId = fourCC("gclp");
    static constexpr uint32_t kMsgClipState = 22353;
    static constexpr uint32_t kMsgClipLifted = 22354;
    static constexpr uint32_t kMsgClipStamped = 7786;
    static constexpr uint32_t kMsgAddHotSpot = 6621;
    static constexpr int32_t kShapeCursor = 14;
    static constexpr int16_t kDropped = 1, kDragBegins = 2, kPressedOutside = 3, kEnded = -1;
    // The hatching animates at this step interval, half a pixel a drawing,
    // and repeats after 16 pixels.
    static constexpr uint32_t kStepInterval = 50;
    static constexpr float kPhaseStep = 0.5f;
    static constexpr float kPhaseWrap = 16.0f;

    // Copy mode 1: the source area is not erased when the pixels are lifted.
    RGraphicClip(CListener* owner, int16_t copyMode);
    // Ends the clip, stamping a resting one unless the keep-on-destroy flag
    // is set.
    ~RGraphicClip() override;

    // The shape is a copy of the region when it holds a rectangle, else the
    // drag limits; the sprite covers its bounds and the clip rests. With a
    // bitmap record its pixels are the clip's (nothing is lifted later);
    // with `announce` the clip takes every input event. Presses on the
    // active items of the list leave it floating. 0, or -108 when the
    // sprite or the pixels cannot be made.
    int32_t Prepare(memObject* bitmap, memObject* shape, const dcRect& dragLimits,
                    RHotSpotList* hotSpots, bool announce);

    // The sprite's rectangle; empty without a sprite.
    dcRect GetSpriteRect() const;
    void MoveCentreTo(dcPoint centre);
    // The pixels through the shape with their top-left at the point, on the
    // current port.
    void DrawAt(dcPoint topLeft, uint16_t mode);

    // ---- input ----
    // Only the primary button, while presses are enabled.
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    // A drag ends: the clip rests at its new place (taken); nothing for a
    // resting clip.
    int16_t MouseUp(int16_t button, int32_t point) override;
    // A dragged clip follows the pointer inside the drag limits.
    int16_t MouseMoved(int16_t part, int32_t point) override;
    // Someone else took a press: the clip ends, stamped.
    void EventTaken(const RMessage& record) override;
    // A press with Control held or not: inside the shape the drag begins
    // (1); anywhere else the clip ends, stamped, unless the press is on an
    // active item of the list (0). Ignored in the menu bar's height.
    int16_t Press(int32_t point, bool control);

    // The area under the clip turns white on the canvas (the page marked
    // modified); with `end`, the clip then ends, stamped.
    void EraseSource(bool end);
    // Stamps a resting clip with pixels into the canvas unless `keep`, then
    // lets go of everything; the owner hears the end. Once only.
    void End(bool keep);

    bool IsResting() const { return resting_ != 0; }
    bool IsEnded() const { return ended_; }
    bool HasPixels() const { return pixelPort_ != 0; }
    int16_t CopyMode() const { return copyMode_; }
    float Phase() const { return phase_; }
    memObject* Shape() const { return shape_; }
    // The hot spot over the resting shape; none while dragged or ended.
    RHotSpotItem* ShapeHotSpot() const { return shapeItem_; }

    // The process-wide keep-on-destroy flag: set, a destroyed clip is not
    // stamped (the cut-and-move panel's cancelled cut).
    static void SetKeepOnDestroy(bool keep);
    static bool KeepOnDestroy();
    // The menu bar's height, under which presses are left alone; the main
    // window's unless set (tests).
    static void SetMenuBarHeight(int16_t height);

    // ---- the sprite ----
    void StepSprite(vObject* sprite, memObject* dirty) override;
    void DrawSprite(vObject* sprite) override;

  private:
    void tellOwner(uint32_t message, int16_t value);
    // The canvas pixels of the sprite's rectangle become the clip's; with
    // `erase` the source turns white.
    void lift(bool erase);
    // The shape moved to the sprite's top-left corner.
    void shapeFollowsSprite();
    void drawHatching(uint16_t port);
    void placeSprite(dcPoint topLeft);
    // The shape's hot spot made anew and announced (6621), or deleted
    // (which takes it out of any list).
    void announceShape();
    void dropShapeHotSpot();

    CListener* owner_;
    uint16_t pixelPort_ = 0;
    dcRect local_{};
    memObject* shape_ = nullptr;
    vObject* sprite_ = nullptr;
    RHotSpotList* hotSpots_ = nullptr;
    RHotSpotItem* shapeItem_ = nullptr;
    bool announce_ = false;
    dcRect limits_{};
    int16_t unlifted_ = 0;
    int16_t copyMode_ = 0;
    int16_t resting_ = 0;
    int16_t pressEnabled_ = 1;
    float phase_ = 0;
    bool registered_ = false;
    bool ended_ = false;
    bool dragging_ = false;
    dcPoint pressPoint_{};
    dcPoint pressOrigin_{};
};

} // namespace Pictorion
