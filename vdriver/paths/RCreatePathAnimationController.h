#pragma once
// Giving a page object a path: the child presses on the object and drags
// it where it should go. The controller swaps the current tool for a path
// tool (RPathTool.h), frames the object on the stage, drags it with the
// pointer while the path so far is drawn, and at the release registers the
// points as the object's path: closed when it ends within the closing
// radius of its start, else walking back and forth. Backspace or "."
// removes the object's path instead.

#include "framework/events/CBroadcaster.h"
#include "framework/events/CListener.h"
#include "framework/graphics/InterfaceServices.h"
#include "vdriver/paths/RPathOutline.h"
#include "vdriver/paths/RPathTool.h"
#include "vdriver/paths/pathSprites.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class RPageObjectView;
class RPathAnimationsRegistry;

class RCreatePathAnimationController : public CListener, public CBroadcaster, public RInputObject {
  public:
    static constexpr uint32_t kSenderId = fourCC("CPAC");
    // The path tool ended by itself, or the interaction was ended.
    static constexpr uint32_t kCreatedMessage = fourCC("crap");
    static constexpr uint32_t kEndedMessage = fourCC("caap");
    static constexpr uint32_t kMarkerFlags = 47;
    static constexpr uint32_t kOutlineFlags = 48;
    static constexpr uint8_t kBackspace = 8;

    // Idle; reads the closing radius when it was not read yet.
    explicit RCreatePathAnimationController(RHotSpotKeeper* hotSpots);
    // Ends an interaction under way.
    ~RCreatePathAnimationController() override;

    // Starts giving the object a path. 1 when only the registry is
    // missing, else 0.
    int16_t Begin(RPathAnimationsRegistry* registry, RPageObjectView* object);
    // Removes the path tool ("kild", then "caap") and puts everything back.
    void End();
    // Backspace or "." removes the object's path and ends: 1. Other keys: 0.
    int16_t KeyDown(uint8_t character);
    // The main window's keys: the key word's character.
    int16_t KeyDown(wkxKeyWord key) override;

    // The tool's messages.
    void ListenToMessage(RMessage& message, int value) override;

    RPathTool* Tool() const { return tool_.get(); }
    RPageObjectView* Object() const { return object_; }
    RPathAnimationsRegistry* Registry() const { return registry_; }
    vObject* Marker() const { return marker_.sprite; }
    RHotSpotItem* MarkerHotSpot() const { return hotSpot_; }
    RPathOutline* PathOutline() const { return outline_.get(); }
    RPathOutline* StartOutline() const { return startOutline_.get(); }
    int16_t CentreOffsetX() const { return offsetX_; }
    int16_t CentreOffsetY() const { return offsetY_; }
    int32_t EditedFrameIndex() const { return editedIndex_; }

  private:
    // The dotted frame around the object.
    struct MarkerSprite : RStageSpriteOwner {
        RCreatePathAnimationController* owner = nullptr;
        vObject* sprite = nullptr;
        void StepSprite(vObject* sprite, memObject* dirty) override;
        void DrawSprite(vObject* sprite) override;
    };

    // The new path tool made current; false when none can be made.
    bool startTool();
    void retire();
    void broadcast(uint32_t id, void* data);
    void pressed(int32_t point);
    void sampled(int32_t point);
    void released();
    void moveCentreTo(const RPathPoint& point);
    void finish();
    dcRect objectRect() const;

    std::unique_ptr<RPathTool> tool_;
    std::unique_ptr<RPathTool> retired_;
    RPathAnimationsRegistry* registry_ = nullptr;
    RPageObjectView* object_ = nullptr;
    int16_t offsetX_ = 0, offsetY_ = 0;
    int32_t editedIndex_ = -1;
    uint32_t interaction_ = 0; // counts the interactions begun
    bool framesHidden_ = false;
    bool dragging_ = false; // pressed on the object, not released yet
    RHotSpotKeeper* hotSpots_;
    MarkerSprite marker_;
    RHotSpotItem* hotSpot_ = nullptr;
    std::unique_ptr<RPathOutline> outline_;
    std::unique_ptr<RPathOutline> startOutline_;
};

} // namespace Pictorion
