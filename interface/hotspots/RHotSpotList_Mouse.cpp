// The hot-spot list's press, release and pointer movement, and the messages
// it hears: repeats, radio groups, the end of a button's animation.

#include "interface/buttons/RButton.h"
#include "interface/hotspots/HotSpotServices.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

// Presses and releases the list takes: the primary button, and -1 for one
// the program makes.
constexpr int16_t kPrimaryButton = 0;
constexpr int16_t kProgramPress = -1;
// A kind 3 button held for 750 ms sends its message at the press and again at about 500, 600 and
// 700 ms; let go within the first 500 ms, it sends just the one.
constexpr uint32_t kFirstRepeat = 500; // ms
constexpr uint32_t kRepeatPeriod = 100;

bool takesButton(int16_t button) {
    return button == kPrimaryButton || button == kProgramPress;
}

// The text panel hears its messages 240-242 at the release itself.
bool textPanelMessage(const RHotSpotItem* item) {
    const int32_t m = item->Message();
    return m >= 240 && m <= 242 && HotSpotIsTextPanel(item->GetTarget());
}

// Runs the listener before it returns, so the caller's list may be destroyed by then. The target
// must not be null: toOwner and animationDone test theirs first.
void deliverAtOnce(CListener* target, uint32_t id, void* data, int16_t value) {
    RMessage message(id, data, value);
    target->ListenToMessage(message, 0);
}

} // namespace

void RHotSpotList::toOwner(uint32_t id, void* data, int16_t value) {
    if (owner_) deliverAtOnce(owner_, id, data, value);
}

// Where hot spots overlap, the later entry of items_ wins, since the search stops at the first hit
// from the end.
RHotSpotItem* RHotSpotList::hitFromBack(int32_t point) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->IsHit(point)) return *it;
    return nullptr;
}

// Answers 1 for a press it takes, and also for one it swallows while an animation is pending; 0
// means another button or no item there. The hovered item keeps the press even when a later entry
// of items_ covers the same point.
int16_t RHotSpotList::MouseDown(int16_t button, int32_t point, int16_t doubleClick, int32_t) {
    if (!takesButton(button)) return 0;
    RHotSpotItem* hit = hover_ && hover_->IsHit(point) ? hover_ : hitFromBack(point);
    // A press while a button's animation plays waits, but a held repeat
    // takes over from a release look.
    if (hit && hit->Kind() == 3 && pending_ != kPressPlaying) {
        pending_ = kNoAction;
    } else if (pending_ != kNoAction) {
        return 1;
    }
    if (!hit) return 0;
    // A press can name a point where the pointer is not; the cursor changes only if the pointer
    // stands exactly there.
    if (GetMouseInCanvas() == point) ChangeCursor(hit->PressedCursor());
    lastPoint_ = point;
    holding_ = tracking_ = 0;
    pressed_ = nullptr;
    if (hover_) {
        // hover_ had precedence above, so the list is searched again: another item found here ends
        // the hover as left, the same one or none ends it as pressed.
        RHotSpotItem* behind = hitFromBack(point);
        hover_->EndHover(behind && behind != hover_ ? RHotSpotItem::kHoverLeft
                                                    : RHotSpotItem::kHoverPressed);
        hover_ = nullptr;
    }

    const int16_t kind = hit->Kind();
    if (hit->Message() && kind != 1) {
        if (kind == 3 || kind == 4) {
            holding_ = 1;
            if (kind == 4 && !hit->HoldValue() && !hit->HoldData()) {
                hit->SendClick(point, doubleClick);
            } else {
                if (owner_)
                    hit->PostToListenerTagged(hit->GetTarget(), uint32_t(hit->Message()),
                                              hit->HoldData(), hit->HoldValue(), uint32_t(point));
                timer_.Start(kFirstRepeat, kRepeatMessage, nullptr, 0);
                repeating_ = 1;
            }
        } else {
            hit->SendClick(point, doubleClick);
        }
    }

    bool lookStarted = false;
    RButton* b = hit->Button();
    if ((kind == 1 || kind == 3) && b) {
        // Pressing a selected plain button clicks at once. pressed_ is still null on this way out,
        // so MouseUp finds no item to act on.
        if (kind == 1 && b->Type() == RButton::kPlain && b->State() == RButton::kSelected) {
            hit->SendClick(point, doubleClick);
            return 1;
        }
        b->OnHotSpotEvent(kEventPressed, 1);
        tracking_ = 1;
        // A kind 1 button has to finish its pressed image before the release look may follow, and
        // awaited_ names the image animationDone waits for. Kind 3 sets no wait.
        pending_ = kind == 1 ? kPressPlaying : kNoAction;
        awaited_ = uint16_t(b->GetBitmapID(RButton::kPressed));
        lookStarted = true;
    }
    if (kind == 1 || kind == 3) {
        pressed_ = hit;
        pressSeen_ = 1;
        if (button != kProgramPress && hit->PressedCursor() != hit->HoverCursor())
            ChangeCursor(hit->PressedCursor());
    }
    // The owner runs inside this call, so it comes after the fields are settled.
    if (lookStarted) toOwner(kLookStarted, nullptr, 0);
    return 1;
}

int16_t RHotSpotList::MouseUp(int16_t button, int32_t point) {
    if (!takesButton(button)) return 0;
    pressSeen_ = 0;
    if (button == kPrimaryButton) UpdateCursorAt(point);
    RHotSpotItem* p = pressed_;
    if (!p) return 0;
    if (p->Kind() == 2) return 0;
    lastPoint_ = point;
    // A listener called below may destroy this list; the local copy can still be asked afterwards,
    // when no member may be touched.
    const std::weak_ptr<bool> alive = alive_;
    const int16_t kind = p->Kind();
    RButton* b = p->Button();
    int16_t answer = 0;
    bool lookStarted = false, lookEnded = false;
    if (p->IsHit(point) && p->Message()) {
        if (b && pending_ == kPressPlaying) {
            // Let go before the pressed image has ended: the release look is left to
            // animationDone, which takes the item from action_.
            action_ = p;
            if (textPanelMessage(p)) {
                // animationDone leaves these messages out when it finishes the press, so the panel
                // does not hear this one twice.
                deliverAtOnce(p->GetTarget(), uint32_t(p->Message()), p, p->Value());
                if (alive.expired()) return 1;
            }
        } else if (b) {
            // The wait for the pressed image is over, so the release look starts here, and
            // animationDone closes the press when that image ends.
            b->OnHotSpotEvent(kEventReleased, 1);
            pending_ = kReleasePlaying;
            awaited_ = uint16_t(b->GetBitmapID(b->State()));
            action_ = p;
            lookStarted = true;
        }
        if ((kind == 3 || kind == 4) && !holding_) p->SendClick(point, 0);
        // A push item without a button of its own clicks on the release.
        if (kind == 1 && !b) p->SendClick(point, 0);
        if ((kind == 3 || kind == 4) && !b) pending_ = kNoAction;
        answer = 1;
    } else if (b) {
        b->OnHotSpotEvent(kEventReleasedOutside, 1);
        lookEnded = true;
    } else if (holding_) {
        if (p->IsActive()) {
            p->SendClick(point, 0);
        } else {
            holding_ = 0;
        }
    }
    if (kind == 3) {
        repeating_ = outside_ = 0;
        timer_.Stop();
        holding_ = 0;
    }
    tracking_ = 0;
    if (!holding_) pressed_ = nullptr;
    // The two flags are set in branches that exclude each other, so at most one call is made and
    // no member is read after the owner has run.
    if (lookStarted) toOwner(kLookStarted, nullptr, 0);
    if (lookEnded) toOwner(kPressEnded, nullptr, 0);
    return answer;
}

// A press in progress takes the move before hovering is considered: first a held button, then a
// tracked one, then a press on an item without a button.
int16_t RHotSpotList::MouseMoved(int16_t, int32_t point) {
    if (holding_ && pressed_ && pressed_->Button()) {
        const bool inside = rectContainsPoint(pressed_->Button()->Rect(),
                                              {PackedX(point), PackedY(point)});
        // Repeats pause while the pointer is outside the button's rectangle and resume after 100
        // ms, not the first 500. The button's look is decided apart from this, by HitTest in
        // trackPress.
        if (!inside && !outside_) {
            outside_ = 1;
            timer_.Stop();
        } else if (inside && outside_) {
            outside_ = 0;
            timer_.Start(kRepeatPeriod, kRepeatMessage, nullptr, 0);
        }
        trackPress(point);
        return 1;
    }
    if (tracking_) {
        trackPress(point);
        return 1;
    }
    if (pressSeen_) return 1;
    if (HoverSuspensionCount() > 0) return 0;

    RHotSpotItem* found = UpdateCursorAt(point);
    if (found == hover_) return found ? 1 : 0;
    if (hover_) hover_->EndHover(RHotSpotItem::kHoverLeft);
    hover_ = found;
    if (!found) return 0;
    RButton* b = found->Button();
    const bool wantsHover = found->HoverMessage() || found->HoverImage();
    // An item with a button may hover unless that button is selected; one without a button must be
    // active.
    const bool canHover = b ? b->State() != RButton::kSelected : found->IsActive();
    if (wantsHover && pending_ == kNoAction && canHover) found->StartHover();
    // Comes back through ListenToMessage to groupMessage, which ends the forced-out hovers of the
    // group's other items. Group 0 stands for no group.
    if (found->Group()) PostToListener(this, kGroupHovered, found, found->Group());
    return 1;
}

// Acts only when the pointer crosses the item's edge: the button's state tells which side it was
// on, so further moves on the same side send nothing. The hover message carries 1 on the way in
// and 0 on the way out.
void RHotSpotList::trackPress(int32_t point) {
    RButton* b = pressed_ ? pressed_->Button() : nullptr;
    if (!b) {
        tracking_ = 0;
        return;
    }
    const bool inside = pressed_->HitTest(point);
    int16_t event = 0;
    if (b->State() == RButton::kPressed && !inside) event = kEventUnpressed;
    if (b->State() != RButton::kPressed && inside) event = kEventPressed;
    if (!event) return;
    if (pressed_->HoverMessage())
        PostToListener(pressed_->GetTarget(), uint32_t(pressed_->HoverMessage()), pressed_,
                       event == kEventUnpressed ? 0 : 1);
    b->OnHotSpotEvent(event, 1);
}

// ---- messages ----

void RHotSpotList::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kRepeatMessage:
        if (message.sender == static_cast<RSender*>(&timer_)) repeat(message);
        return;
    case kGroupSelected:
    case kGroupSpent:
    case kGroupHovered:
        groupMessage(message.messageId, static_cast<RHotSpotItem*>(message.data), message.value);
        return;
    case kMouseMovedAt:
        MouseMoved(0, int32_t(message.tag));
        return;
    case kAlternateCursors:
        GetInteractionRecord().alternateCursors = uint8_t(message.value);
        return;
    case kStateDrawn:
        toOwner(kStateDrawn, message.data, message.value);
        return;
    case kAnimationDone:
        animationDone(message.value);
        return;
    // Ends the wait early. With pending_ cleared, animationDone ignores the image if its end is
    // still reported later.
    case kNoWait:
        if (action_ && action_->Button())
            action_->Button()->OnHotSpotEvent(Contains(action_) ? kEventReleased
                                                                : kEventReleasedOutside,
                                              1);
        pending_ = kNoAction;
        action_ = nullptr;
        return;
    default:
        return;
    }
}

void RHotSpotList::repeat(const RMessage& message) {
    // Returning here does not restart the timer; after a stay outside, MouseMoved does that when
    // the pointer is back.
    if (!repeating_ || outside_ || !pressed_ || !pressed_->Button()) return;
    if (!HotSpotMouseButtonDown()) return;
    pressed_->SendClick(int32_t(message.tag), 0);
    timer_.Start(kRepeatPeriod, kRepeatMessage, nullptr, 0);
}

// The item comes as data of a posted message: only an item still in the
// list is used.
void RHotSpotList::groupMessage(uint32_t id, RHotSpotItem* item, int16_t group) {
    if (!Contains(item)) return;
    const std::vector<RHotSpotItem*> items = items_;
    for (RHotSpotItem* other : items) {
        if (other == item || other->Group() != group || !Contains(other)) continue;
        RButton* b = other->Button();
        // A selection resets just the group's other selected buttons, a spent group resets its
        // other buttons whatever their state, and a hover leaves the buttons alone.
        if (id == kGroupSelected && b && b->State() == RButton::kSelected)
            b->OnHotSpotEvent(kEventReset, 1);
        if (id == kGroupSpent && b) b->OnHotSpotEvent(kEventReset, 1);
        if (id == kGroupHovered && other->HoverSpriteId()) other->EndHover(RHotSpotItem::kHoverForced);
    }
}

void RHotSpotList::animationDone(int16_t image) {
    // Image numbers are compared as unsigned 16-bit values: 40000 arrives in an int16_t as -25536,
    // and the cast turns it back into 40000.
    if (pending_ == kNoAction || uint16_t(image) != awaited_) return;
    if (pending_ == kPressPlaying) {
        RButton* b = action_ ? action_->Button() : nullptr;
        // MouseUp sets action_, so without one there is no release to play yet. Dropping the wait
        // lets a later MouseUp start the release look itself.
        if (!b) {
            pending_ = kNoAction;
            action_ = nullptr;
            return;
        }
        b->OnHotSpotEvent(Contains(action_) ? kEventReleased : kEventReleasedOutside, 1);
        // Second stage: this method runs again when the release image ends, and the item's message
        // is sent then.
        pending_ = kReleasePlaying;
        awaited_ = uint16_t(b->GetBitmapID(b->State()));
        return;
    }
    pending_ = kNoAction;
    RHotSpotItem* item = action_;
    // Cleared before the listener runs, so that a press it starts is not overwritten afterwards.
    action_ = nullptr;
    const std::weak_ptr<bool> alive = alive_;
    if (!pressSeen_ && item && item->Kind() == 1 && item->GetTarget() && !textPanelMessage(item)) {
        deliverAtOnce(item->GetTarget(), uint32_t(item->Message()), item, item->Value());
        if (alive.expired()) return;
    }
    toOwner(kPressEnded, nullptr, 0);
}

} // namespace Pictorion
