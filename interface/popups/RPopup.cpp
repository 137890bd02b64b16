/*
 * Keeps the state of a pop-up list between Open and Close. chosen_ follows the pointer, while
 * current_ is the item that gets reported; a release copies the first into the second, and Close
 * then broadcasts it.
 */
#include "interface/popups/RPopup.h"

#include "interface/hotspots/RHotSpotList.h"

namespace Pictorion {

RPopup::RPopup(CListener* owner) : RSender(kSenderId), owner_(owner) {
    if (owner) AddListener(owner);
}

RPopup::~RPopup() {
    hotSpots_.reset();
}

void RPopup::Init(int16_t current, const std::vector<tString>& items) {
    items_ = items;
    current_ = current;
    InitHook();
}

void RPopup::ListenToMessage(RMessage& message, int) {
    HandleMessage(message);
}

void RPopup::HandleMessage(RMessage& message) {
    // Incoming choices always use the fixed id; SetChoiceMessage changes only what Close sends.
    if (message.messageId == kChoiceMessage) {
        if (owner_) {
            owner_->ListenToMessage(message, 0);
        } else {
            BroadcastMessage(message, 0);
        }
        // Set before Close, which reports current_.
        current_ = message.value;
        Close();
        return;
    }
    if (message.messageId == kChosenMessage) {
        const auto* index = static_cast<const int16_t*>(message.data);
        SetChosenItem(message.value == 1 && index ? *index : int16_t(-1));
    }
}

void RPopup::Close() {
    Unregister();
    hotSpots_.reset();
    // chosen_ is -1 when nothing is under the pointer, and then the popup closes silently.
    if (chosen_ < 0) return;
    // Closed, nothing is under the pointer: a second close tells nothing.
    chosen_ = -1;
    RMessage choice(choiceMessage_, this, current_);
    BroadcastMessage(choice, 0);
}

void RPopup::Open() {
    Register(kInputAllEvents);
    hotSpots_ = std::make_unique<RHotSpotList>(this);
    chosen_ = -1;
    SetChosenItem(current_);
}

int16_t RPopup::SetCurrentItem(int16_t index) {
    if (index < 0 || index >= ItemCount()) return 1;
    current_ = index;
    return 0;
}

int16_t RPopup::PopupKeyDown(wkxKeyWord) {
    return 1;
}

int16_t RPopup::PopupTextInput(int8_t, const uint16_t*, uint8_t) {
    return 1;
}

int16_t RPopup::PopupKeyUp(wkxKeyWord) {
    return 1;
}

int16_t RPopup::PopupMouseDown(int16_t, int32_t, int16_t, int32_t) {
    // A press leaves current_ alone, so Close reports the item that was current before.
    Close();
    return 1;
}

int16_t RPopup::PopupMouseMoved(int16_t, int32_t) {
    return 1;
}

int16_t RPopup::PopupMouseUp(int16_t, int32_t) {
    // Must precede Close: with chosen_ at 2, listeners are told 2.
    current_ = chosen_;
    Close();
    return 1;
}

} // namespace Pictorion
