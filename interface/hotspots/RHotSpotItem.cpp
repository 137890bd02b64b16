/*
 * Keeps the shape, hover state and click data of one hot spot and turns them into stage sprites
 * and posted messages. StartHover and EndHover bracket a hover: the first builds the sprite and
 * links it to the item, and the second may leave the sprite up, so a sprite can outlive its hover
 * until RemoveHoverSprite or the next StartHover. The rectangle is held in several copies that
 * have to change together. An item also shares pointers with its list and its button, and its
 * destructor tells both that it is gone.
 */
#include "interface/hotspots/RHotSpotItem.h"

#include "framework/global/globals.h"
#include "framework/graphics/regions.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// The text's look on the hover sprite.
constexpr int16_t kTextHighlighted = 2;

dcPoint unpack(int32_t point) {
    return {PackedX(point), PackedY(point)};
}

} // namespace

RHotSpotItem::RHotSpotItem(const HSInfo* d) : RSender(kSenderId) {
    // Both help ids are cleared before the null check, so an item without a description still
    // refuses help.
    RAutoHelpItem::helpId = RAutoHelpItem::kNoHelp;
    RExtendedHelpItem::helpId = RAutoHelpItem::kNoHelp;
    if (!d) {
        ReportError("RHotSpotInfo constructor passed NULL HSInfo!", "Pictorion", 4);
        return;
    }
    active_ = d->active;
    exclusive_ = d->exclusive;
    region_ = d->region;
    rect_ = d->rect;
    // A region decides the rectangle: its bounds replace the one given in the description, and the
    // help rectangles below are copied from the result.
    if (region_) rect_ = vdRegionBounds(region_);
    message_ = d->message;
    value_ = d->value;
    button_ = d->button;
    kind_ = d->kind;
    group_ = d->group;
    hoverCursor_ = d->hoverCursor;
    pressedCursor_ = d->pressedCursor;
    extra_ = d->extra;
    holdValue_ = d->holdValue;
    hoverImage_ = d->hoverImage;
    hoverImageFlag_ = d->hoverImageFlag;
    keepHover_ = d->keepHover;
    hoverMessage_ = d->hoverMessage;
    RAutoHelpItem::rect = rect_;
    RExtendedHelpItem::rect = rect_;
}

RHotSpotItem::~RHotSpotItem() {
    // The hover ends first, while the item is still whole, because this can call the leave
    // callback with the item and post the hover message. The list and the button then drop their
    // pointers to it.
    EndHover(kHoverForced);
    if (region_) rgnDispose(region_);
    region_ = nullptr;
    if (list_) list_->itemDeleted(this);
    if (button_) button_->itemGone(this);
}

void RHotSpotItem::GetRect(int32_t* topLeft, int32_t* bottomRight) const {
    if (topLeft) *topLeft = PackPoint(rect_.left, rect_.top);
    if (bottomRight) *bottomRight = PackPoint(rect_.right, rect_.bottom);
}

bool RHotSpotItem::HitTest(int32_t point) const {
    const dcPoint p = unpack(point);
    // With a region the rectangle is not consulted, so a point inside the bounds but outside the
    // region misses.
    if (region_) return rgnPtInRgn(region_, p) == 1;
    return rectContainsPoint(rect_, p);
}

bool RHotSpotItem::canStartHelpAt(int16_t helpId, int32_t point) const {
    if (helpId == RAutoHelpItem::kNoHelp) return false;
    if (button_ && !button_->IsVisible()) return false;
    if (!active_ && !button_) return false;
    // An inactive item gives help only through a visible button, and only while it hovers or that
    // button is in its selected state.
    if (!active_ && !hovering_ && button_->State() != RButton::kSelected) return false;
    // The alternate rectangle, once set, replaces the region as well as the rectangle.
    if (!rectIsEmpty(alternate_)) return rectContainsPoint(alternate_, unpack(point));
    return HitTest(point);
}

bool RHotSpotItem::canStartAutoHelpAtPoint(int32_t point) const {
    return canStartHelpAt(RAutoHelpItem::helpId, point);
}

bool RHotSpotItem::canStartExtendedHelpAtPoint(int32_t point) const {
    return canStartHelpAt(RExtendedHelpItem::helpId, point);
}

void RHotSpotItem::SetBounds(const dcRect& r) {
    // The rectangle, the region and both help rectangles are updated together, so that clicks and
    // help agree. An existing region loses its old shape and becomes this rectangle.
    if (rectIsEmpty(r)) return;
    rect_ = r;
    if (region_) rgnSetRect(region_, r);
    RAutoHelpItem::rect = r;
    RExtendedHelpItem::rect = r;
}

void RHotSpotItem::Activate() {
    // With a hidden button the active flag keeps its old value, yet the re-check below is still
    // posted.
    if (!button_ || button_->IsVisible()) active_ = 1;
    if (GetInteractionRecord().hoverRecheck) PostHoverRecheck();
}

void RHotSpotItem::Deactivate() {
    EndHover(kHoverForced);
    active_ = 0;
    if (GetInteractionRecord().hoverRecheck) PostHoverRecheck();
}

void RHotSpotItem::SetHoverInfo(int16_t image, int16_t imageFlag, int16_t keepHover,
                                int16_t hoverMessage) {
    // The image and its flag count from the next StartHover. The keep setting and the message also
    // affect a hover under way, since EndHover reads them when it runs.
    hoverImage_ = image;
    hoverImageFlag_ = imageFlag;
    keepHover_ = keepHover;
    hoverMessage_ = hoverMessage;
}

void RHotSpotItem::SetHoverCallbacks(voStepFn step, voDrawFn draw, voFrameFn completion) {
    hoverStep_ = step;
    hoverDraw_ = draw;
    hoverFrame_ = completion;
    if (vObject* sprite = LiveSprite(hoverSprite_)) {
        // The event callback is passed as null here so that a live sprite keeps hoverSpriteEvent,
        // which StartHover gave it.
        voSetCallbacks(sprite, nullptr, step, draw);
        voSetEventCallbacks(sprite, nullptr, completion);
    }
}

void RHotSpotItem::SetHoverAnchor(int16_t spriteId, int16_t inFront) {
    anchor_ = spriteId;
    anchorInFront_ = inFront;
}

void RHotSpotItem::SetHoverPosition(dcPoint p) {
    position_ = p;
    // The flag is separate from the point because (0, 0) is a valid position; without it
    // StartHover passes no position at all.
    hasPosition_ = 1;
}

void RHotSpotItem::SetUserData(void* data) {
    userData_ = data;
    if (vObject* sprite = LiveSprite(hoverSprite_)) LinkSprite(sprite).userData = data;
}

void RHotSpotItem::SetList(RHotSpotList* list) {
    // Detaching comes first, as attach does not take the item out of an earlier list. Passing the
    // current list moves the item to the front and makes the list forget its press or hover; null
    // leaves it without a list.
    if (list_) list_->DetachItem(this);
    if (list) list->attach(this, true);
}

void RHotSpotItem::SetHelpIds(int16_t autoHelp, int16_t extendedHelp) {
    RAutoHelpItem::helpId = autoHelp;
    RExtendedHelpItem::helpId = extendedHelp;
}

void RHotSpotItem::StartHover() {
    if (hovering_) return;
    hovering_ = 1;
    if (hoverMessage_) PostToListener(target_, uint32_t(hoverMessage_), this, 1);
    if (hoverImage_) {
        // A sprite kept from an earlier hover may still be there, and goes before the new one is
        // made.
        DeleteSprite(&hoverSprite_);
        // For example, text with an image flag of 0 gives 0x800831, and text with any other flag
        // gives 0x800 alone.
        const uint32_t flags = (HasText() ? kHoverTextFlags : 0) |
                               (hoverImageFlag_ == 0 ? kHoverSpriteFlags : 0);
        const int16_t id = voCreate(flags, hoverImage_, hasPosition_ ? &position_ : nullptr);
        if (vObject* sprite = LiveSprite(id)) {
            hoverSprite_ = id;
            RSpriteLink& link = LinkSprite(sprite);
            link.hoverItem = this;
            link.userData = userData_;
            voSetEventCallbacks(sprite, hoverSpriteEvent, hoverFrame_);
            voSetCallbacks(sprite, nullptr, hoverStep_, hoverDraw_);
            if (HasText()) {
                text_.SetColorState(kTextHighlighted);
                text_.SetTextRect(rect_);
                voSetTextStyle(sprite, text_);
            }
            sprite->bounds = rect_;
            if (anchor_) voMoveRelative(sprite, anchorInFront_ != 0, anchor_);
            if (companion_) voHide(companion_, true, false);
        }
    }
    if (enter_) enter_(this);
}

void RHotSpotItem::EndHover(int16_t code) {
    if (hovering_) {
        hovering_ = 0;
        if (hoverMessage_)
            PostToListenerTagged(target_, uint32_t(hoverMessage_), this, code,
                                 uint32_t(GetMouseInCanvas()));
    }
    if (!hoverSprite_) return;
    // With code 0 and no keep setting the sprite goes. With the keep setting, or with code -1 on
    // an item without a button, it stays until a forced end, which overrides both.
    const bool stays = keepHover_ != 0 || (!button_ && code == -1);
    if (code == kHoverForced || !stays) RemoveHoverSprite();
}

void RHotSpotItem::RemoveHoverSprite() {
    if (!hoverSprite_) return;
    // The leave callback runs before the deletion, so it can still find the sprite through
    // HoverSpriteId.
    if (leave_) leave_(this);
    DeleteSprite(&hoverSprite_);
    if (companion_) voShow(companion_, false);
}

// The end of the hover animation tells the list, which may wait for it,
// and puts the resting look back.
void RHotSpotItem::hoverSpriteEvent(vObject* sprite, int16_t code) {
    RSpriteLink* link = FindSpriteLink(sprite);
    RHotSpotItem* item = link ? link->hoverItem : nullptr;
    if (!item) return;
    // The callback is copied first, so the call at the end does not read the item again.
    const voEventFn chained = item->hoverEvent_;
    if (code == kvoEventStopped) {
        if (item->list_) item->PostToListener(item->list_, RHotSpotList::kAnimationDone, nullptr,
                                             sprite->imageId);
        if (item->companion_) {
            // The finished sprite is only hidden; its id stays in the item, so RemoveHoverSprite
            // still calls the leave callback and deletes it later.
            voHide(sprite, true, false);
            voShow(item->companion_, false);
        }
    }
    if (chained) chained(sprite, code);
}

void RHotSpotItem::SendClick(int32_t point, int16_t doubleClick) {
    if (!target_ || message_ == 0) return;
    if (doubleClick && !doubleClicks_) return;
    uint32_t id = uint32_t(message_);
    // Message 300, for example, goes out as 0x8000012C for a double click, so a receiver has to
    // mask bit 31 to get the id.
    if (doubleClick) id |= kDoubleClickBit;
    const uint32_t tag = uint32_t(point ? point : GetMouseInCanvas());
    PostToListenerTagged(target_, id, this, value_, tag);
}

void RHotSpotItem::PostHoverRecheck() {
    if (!list_) return;
    CListener* window = HotSpotMainWindow();
    if (!window) return;
    PostToListenerTagged(window, kRecheckHoverMessage, nullptr, 0, uint32_t(GetMouseInCanvas()));
}

} // namespace Pictorion
