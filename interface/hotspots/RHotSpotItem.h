#pragma once
// One clickable area of a screen: a rectangle or a region that sends its
// message to a target when clicked, with a hover behaviour (an animation on
// the stage, a message, enter and leave callbacks), two cursors, help ids
// and, for a button, the button whose look follows the press. The list that
// holds it drives the press; see RHotSpotList.

#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/text/RTextDrawingObject.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vObject.h"

#include <cstdint>

namespace Pictorion {

class CListener;
class RButton;
class RHotSpotList;

class RHotSpotItem : public RSender, public RAutoHelpItem, public RExtendedHelpItem {
  public:
    static constexpr uint32_t kSenderId = fourCC("HSIT");
    // Why a hover ends: the pointer left, or by force.
    static constexpr int16_t kHoverLeft = 0;
    static constexpr int16_t kHoverPressed = 1;
    static constexpr int16_t kHoverForced = 3;
    // Stage flags of a hover sprite: with text, and unless the description
    // asks otherwise (stop at the end, layer 0x31).
    static constexpr uint32_t kHoverTextFlags = 0x800;
    static constexpr uint32_t kHoverSpriteFlags = 0x800031;
    // Message to the main window: re-check hover and cursor at the tag.
    static constexpr uint32_t kRecheckHoverMessage = 55;
    // Bit 31 of a click's message marks the second press of a double click.
    static constexpr uint32_t kDoubleClickBit = 0x80000000u;

    // A copy of the description; the item owns its region from now on. A
    // missing description is reported and leaves the item unset.
    explicit RHotSpotItem(const HSInfo* description);
    // Ends the hover by force, frees the region, leaves the list.
    ~RHotSpotItem() override;

    // ---- the shape ----
    // The rectangle's corners, packed.
    void GetRect(int32_t* topLeft, int32_t* bottomRight) const override;
    memObject* GetRegion() const override { return region_; }
    bool canStartAutoHelpAtPoint(int32_t point) const override;
    bool canStartExtendedHelpAtPoint(int32_t point) const override;
    // With a region, the region test (right and bottom edges left out);
    // else the rectangle's.
    virtual bool HitTest(int32_t point) const;
    virtual const dcRect* GetBounds() const { return &rect_; }
    bool IsHit(int32_t point) const { return active_ && HitTest(point); }
    // An empty rectangle changes nothing; else it becomes the item's (and
    // the region's, when it has one).
    void SetBounds(const dcRect& r);
    // The rectangle the help hit tests use instead of the shape, when set.
    void SetAlternateRect(const dcRect& r) { alternate_ = r; }

    // ---- activity ----
    // Active when it has no button or its button is visible.
    void Activate();
    // Ends the hover by force first.
    void Deactivate();
    bool IsActive() const { return active_ != 0; }

    // ---- hover ----
    void SetHoverInfo(int16_t image, int16_t imageFlag, int16_t keepHover, int16_t hoverMessage);
    // The hover sprite's callbacks (a live sprite takes them too); a null
    // one leaves the sprite's own.
    void SetHoverCallbacks(voStepFn step, voDrawFn draw, voFrameFn completion);
    void SetHoverEventCallback(voEventFn callback) { hoverEvent_ = callback; }
    using ItemCallback = void (*)(RHotSpotItem* item);
    void SetEnterCallback(ItemCallback callback) { enter_ = callback; }
    void SetLeaveCallback(ItemCallback callback) { leave_ = callback; }
    // The hover sprite goes next to that sprite, in front of it or behind.
    void SetHoverAnchor(int16_t spriteId, int16_t inFront);
    // The sprite that stands for the item's resting look: hidden while the
    // hover animation plays.
    void SetCompanionSprite(vObject* sprite) { companion_ = sprite; }
    void SetHoverPosition(dcPoint p);
    void StartHover();
    void EndHover(int16_t code);
    bool IsHovering() const { return hovering_ != 0; }
    int16_t HoverSpriteId() const { return hoverSprite_; }
    // Deletes the hover sprite (its leave callback called, the companion
    // shown again).
    void RemoveHoverSprite();

    // ---- the owner's data ----
    void SetUserData(void* data);
    void* GetUserData() const { return userData_; }
    void SetTarget(CListener* target) { target_ = target; }
    CListener* GetTarget() const { return target_; }
    void SetGroup(int16_t group) { group_ = group; }
    void SetHoldData(void* data) { holdData_ = data; }
    void SetAcceptsDoubleClicks(bool on) { doubleClicks_ = on ? 1 : 0; }
    void SetExclusive(bool on) { exclusive_ = on ? 1 : 0; }
    // Detaches from its list and joins the new one at the front.
    void SetList(RHotSpotList* list);
    void SetHelpIds(int16_t autoHelp, int16_t extendedHelp);
    // The text drawn on the hover sprite, in its highlighted look.
    RTextDrawingObject& Text() { return text_; }
    bool HasText() const { return !text_.HasNoText(); }

    // Posts the message to the target with the item as data, its value and
    // the point (the mouse now when 0) as tag; bit 31 marks a double click,
    // which is sent only when the item accepts them. Nothing without a
    // message or a target.
    void SendClick(int32_t point, int16_t doubleClick);
    // Asks the main window to re-check hover and cursor at the mouse.
    void PostHoverRecheck();

    int32_t Message() const { return message_; }
    int16_t Value() const { return value_; }
    int16_t Kind() const { return kind_; }
    int16_t Group() const { return group_; }
    int16_t Extra() const { return extra_; }
    int16_t HoldValue() const { return holdValue_; }
    void* HoldData() const { return holdData_; }
    int32_t HoverCursor() const { return hoverCursor_; }
    int32_t PressedCursor() const { return pressedCursor_; }
    int16_t HoverImage() const { return hoverImage_; }
    int16_t HoverMessage() const { return hoverMessage_; }
    bool IsExclusive() const { return exclusive_ != 0; }
    RButton* Button() const { return button_; }
    RHotSpotList* List() const { return list_; }
    const dcRect& Rect() const { return rect_; }
    bool HasHoverPosition() const { return hasPosition_ != 0; }
    dcPoint HoverPosition() const { return position_; }

  private:
    friend class RHotSpotList;
    friend class RButton;
    static void hoverSpriteEvent(vObject* sprite, int16_t code);
    bool canStartHelpAt(int16_t helpId, int32_t point) const;
    void buttonGone() { button_ = nullptr; }
    void listGone() { list_ = nullptr; }

    int16_t active_ = 0, exclusive_ = 0, doubleClicks_ = 0, hovering_ = 0;
    memObject* region_ = nullptr;
    dcRect rect_{};
    int32_t message_ = 0;
    int16_t value_ = 0;
    RButton* button_ = nullptr;
    int16_t kind_ = 1, group_ = 0;
    int32_t hoverCursor_ = 30, pressedCursor_ = 31;
    int16_t extra_ = 0, holdValue_ = 0;
    void* holdData_ = nullptr;
    int16_t hoverImage_ = 0, hoverImageFlag_ = 0, keepHover_ = 0, hoverMessage_ = 0;
    int16_t hoverSprite_ = 0;
    vObject* companion_ = nullptr;
    voStepFn hoverStep_ = nullptr;
    voDrawFn hoverDraw_ = nullptr;
    voFrameFn hoverFrame_ = nullptr;
    voEventFn hoverEvent_ = nullptr;
    ItemCallback enter_ = nullptr, leave_ = nullptr;
    int16_t anchor_ = 0, anchorInFront_ = 0;
    void* userData_ = this;
    dcPoint position_{};
    int16_t hasPosition_ = 0;
    CListener* target_ = nullptr;
    RHotSpotList* list_ = nullptr;
    dcRect alternate_{};
    RTextDrawingObject text_;
};

} // namespace Pictorion
