/*
 * Builds a clickable button from a stage sprite and an optional hot-spot item, then keeps the two
 * in step as it is pressed, selected, spent, hidden or moved. Loading creates and links the sprite
 * first, and makes an item when there is a list and something to hit. Events change the state in
 * OnHotSpotEvent, which posts group messages and can call Draw to put the state's image on the
 * sprite. The sprite is held by id and looked up on use, while item and list are plain pointers
 * that itemGone and listGone clear.
 */
#include "interface/buttons/RButton.h"

#include "archive/resArchive.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/regions.h"
#include "framework/memory/memory.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/layout/RLayoutZone.h"
#include "vdriver/vdCore.h"


namespace Pictorion {

namespace {

// The text's looks.
constexpr int16_t kTextNormal = 0;
constexpr int16_t kTextPressed = 1;

void report(const char* text) {
    ReportError(text, "Pictorion", 4);
}

// The region fitted to the screen layout's zones, when the application
// has them.
void fitToLayout(memObject* region) {
    // The cast gives null when there are no zones or they are of another type; the region then
    // stays as loaded.
    if (const auto* zones = dynamic_cast<const RLayoutZoneTable*>(GetLayoutZones()))
        MapRegion(*zones, region);
}

} // namespace

// The region resource of the id, out of its archive, in the processor's
// byte order and fitted to the layout; null when it cannot be loaded. A
// record that does not hold together comes back empty.
memObject* LoadLayoutRegion(int16_t id, bool* found) {
    *found = false;
    resObject handle = resFind(kButtonRegionType, uint16_t(id), nullptr);
    if (!resIsValid(handle)) return nullptr;
    memObject* data = resLoad(handle, false);
    if (!data || data == resBadData) return nullptr;
    // Detaching takes the data out of the archive's hands, since the caller will own the region.
    // If it fails, the load is released again.
    memObject* region = resDetachData(handle, nullptr);
    if (!region || region == resBadData) {
        resReleaseData(handle, false);
        return nullptr;
    }
    *found = true;
    void* bytes = memDerefHandle(region);
    // The swap must come before rgnIsValid, which reads the fields in the processor's order. A
    // broken record still leaves found true, so LoadFromCDATA succeeds with a button that has no
    // hot spot instead of failing.
    if (!bytes || rgnSwapBytes(bytes, memGetHandleSize(region)) != 0 || !rgnIsValid(region)) {
        rgnSetEmpty(region);
        return region;
    }
    fitToLayout(region);
    return region;
}

RButton::RButton() : RSender(kSenderId) {}

RButton::~RButton() {
    // An item still in a list has to go through that list, which deletes it. One without a list is
    // just told to forget this button.
    if (item_) {
        if (RHotSpotList* list = item_->List()) {
            list->RemoveItem(item_);
        } else {
            item_->buttonGone();
        }
    }
    item_ = nullptr;
    list_ = nullptr;
    if (vObject* sprite = Sprite()) UnlinkSprite(sprite);
    DeleteSprite(&spriteId_);
}

// The id alone is not enough: the live sprite's link must also name this button, so an id now used
// by another sprite gives null. Callers have to expect null.
vObject* RButton::Sprite() const {
    vObject* sprite = LiveSprite(spriteId_);
    if (!sprite) return nullptr;
    const RSpriteLink* link = FindSpriteLink(sprite);
    return link && link->button == this ? sprite : nullptr;
}

// Images {10, 11, 12, 13} give a toggle, because the selected image is asked first; {10, 11, 0,
// 13} gives a one-shot button. This runs on loading, and SetBitmapID does not repeat it.
void RButton::setType() {
    type_ = images_[kSelected] ? kToggle : images_[kSpent] ? kOneShot : kPlain;
}

int16_t RButton::LoadFromRecord(const uint8_t* record, CListener* listener, RHotSpotList* list,
                                uint32_t spriteFlags) {
    if (!record) return 0;
    return LoadFromCDATA(ButtonInfo::FromRecord(record), listener, list, spriteFlags);
}

int16_t RButton::LoadFromCDATA(const ButtonInfo& info, CListener* listener, RHotSpotList* list,
                               uint32_t spriteFlags) {
    for (int s = 0; s < 4; ++s)
        images_[s] = info.images[s];
    setType();
    const int16_t id = voCreate(spriteFlags, images_[kNormal], nullptr);
    vObject* sprite = LiveSprite(id);
    if (!sprite) return 0;
    spriteId_ = id;
    // Sprite() finds the sprite only once this link is set.
    LinkSprite(sprite).button = this;

    switch (info.mIsHotSpot) {
    case kShapeNone:
        return 1;
    case kShapeImage: {
        LayOutSilently(sprite);
        rect_ = sprite->bounds;
        position_ = sprite->origin;
        dcRect measured;
        if (images_[kPressed] && MeasureImage(images_[kPressed], spriteFlags, &measured, nullptr))
            rectUnion(rect_, measured);
        // The pressed image widens the hit rectangle, but a hover image replaces it. With a normal
        // image of 0,0,20,20 and a pressed one of 0,0,24,24 the union is 0,0,24,24; a hover image
        // measuring 0,0,40,20 then makes it 0,0,40,20.
        if (info.hoverImage && MeasureImage(info.hoverImage, spriteFlags, &measured, nullptr))
            rect_ = measured;
        voSetEventCallbacks(sprite, spriteEvent, nullptr);
        if (!rectIsEmpty(rect_)) makeItem(info, nullptr, listener, list);
        return 1;
    }
    case kShapeRegion: {
        bool found = false;
        memObject* region = LoadLayoutRegion(info.regionId, &found);
        // The sprite made above stays with the button after this failure and goes in the
        // destructor.
        if (!found) return 0;
        LayOutSilently(sprite);
        position_ = sprite->origin;
        voSetEventCallbacks(sprite, spriteEvent, nullptr);
        uint16_t count = 0;
        rgnRects(region, &count);
        if (count == 0) {
            rgnDispose(region);
            return 1;
        }
        rect_ = vdRegionBounds(region);
        // makeItem fails only without a list. The region has then been handed to nobody and must
        // be disposed of here.
        if (!makeItem(info, region, listener, list)) rgnDispose(region);
        return 1;
    }
    default:
        report("RButton::LoadFromCDATA passed invalid arg in mIsHotSpot.");
        return 0;
    }
}

// Takes the hit rectangle from rect_, so that must be set before the call. Setting list_ here is
// also what lets spriteEvent post.
bool RButton::makeItem(const ButtonInfo& info, memObject* region, CListener* listener,
                       RHotSpotList* list) {
    if (!list) return false;
    HSInfo d;
    d.rect = rect_;
    d.region = region;
    d.message = info.message;
    d.kind = info.kind;
    d.value = info.value;
    d.extra = info.extra;
    d.button = this;
    item_ = list->NewItem(d, true);
    list_ = list;
    item_->SetHoverInfo(info.hoverImage, info.hoverImageFlag, info.keepHover, info.hoverMessage);
    item_->SetTarget(listener);
    item_->SetGroup(info.group);
    return true;
}

// A static callback has no button of its own, so it goes from the sprite to the button through the
// link. A button that never got an item has no list and posts nothing.
void RButton::spriteEvent(vObject* sprite, int16_t code) {
    if (code != kvoEventStopped) return;
    RSpriteLink* link = FindSpriteLink(sprite);
    RButton* button = link ? link->button : nullptr;
    if (button && button->list_)
        button->PostToListener(button->list_, RHotSpotList::kAnimationDone, nullptr,
                               sprite->imageId);
}

// The comparison keeps a notice about some other item from clearing the current one.
void RButton::itemGone(RHotSpotItem* item) {
    if (item_ == item) item_ = nullptr;
}

void RButton::listGone(RHotSpotList* list) {
    if (list_ == list) list_ = nullptr;
}

// ---- the look ----

void RButton::Draw() {
    if (!visible_) return;
    const int16_t image = state_ >= 0 && state_ < 4 ? images_[state_] : 0;
    if (!image) {
        report("Error in RButton::Draw invalid bitmap id!");
        return;
    }
    vObject* sprite = Sprite();
    if (!sprite) {
        lastDrawn_ = state_;
        return;
    }
    // A running animation is ended by hand, with its stop event sent before the next image is set,
    // so whoever waits for the end still hears of it.
    if (sprite->animating) {
        sprite->animating = 0;
        if (sprite->onEvent) sprite->onEvent(sprite, kvoEventStopped);
    }
    // With images {10, 10, 0, 0}, going from drawn state 0 to 1 finds image 10 already shown and
    // sends only the stop event. Drawing state 1 once more sets the image again, as does any draw
    // after lastDrawn_ was put back to -1.
    if (image != sprite->imageId || state_ == lastDrawn_ || lastDrawn_ == -1) {
        if (!text_.HasNoText()) {
            text_.SetColorState(state_ > kNormal ? kTextPressed : kTextNormal);
            voSetTextStyle(sprite, text_);
        }
        // The list is told directly, before the sprite changes its image.
        if (stateFlags_[state_] && list_) {
            RMessage drawn(RHotSpotList::kStateDrawn, this, state_);
            list_->ListenToMessage(drawn, 0);
        }
        voSetImage(sprite, image, nullptr, moved_ == 0);
    } else if (sprite->onEvent) {
        // The same image from another state: its look has ended already.
        sprite->onEvent(sprite, kvoEventStopped);
    }
    lastDrawn_ = state_;
}

// Writes to the caller's copy of the state, not to state_, so that OnHotSpotEvent can still
// compare old and new. A spent button's item is switched off, so it takes no more clicks until it
// leaves that state.
void RButton::select(int16_t* state, uint32_t* groupMessage) {
    if (type_ == kOneShot) {
        *state = kSpent;
        if (item_) item_->Deactivate();
        *groupMessage = RHotSpotList::kGroupSpent;
    } else {
        *state = kSelected;
        latched_ = 1;
        *groupMessage = RHotSpotList::kGroupSelected;
    }
}

int16_t RButton::OnHotSpotEvent(int16_t event, int16_t redraw) {
    if (event < kEventPress || event > kEventClear) return state_;
    const int16_t old = state_;
    int16_t state = state_;
    uint32_t group = 0;
    switch (event) {
    case kEventPress:
    case kEventPressAgain:
        state = kPressed;
        break;
    case kEventUnpress:
        state = kNormal;
        break;
    case kEventRelease:
        // A toggle goes 0, 1, 2 on its first press and release, and 1, 0 on the second. The press
        // overwrites state_ with kPressed, so latched_ is what remembers that the button was
        // selected.
        if (!hasChoiceImages()) {
            state = kNormal;
        } else if (!latched_) {
            select(&state, &group);
        } else if (type_ == kToggle) {
            state = kNormal;
            latched_ = 0;
        }
        break;
    case kEventReleaseOutside:
        state = latched_ ? kSelected : kNormal;
        break;
    case kEventReset:
    case kEventClear:
        state = kNormal;
        latched_ = 0;
        // A plain button gets its item back here, even when the state does not change and the
        // method returns early below. A spent one gets it back further down.
        if (type_ == kPlain && item_) item_->Activate();
        break;
    case kEventSelect:
        if (hasChoiceImages()) {
            select(&state, &group);
        } else {
            state = kNormal;
        }
        break;
    case kEventSpend:
        if (images_[kSpent]) {
            state = kSpent;
            if (item_) item_->Deactivate();
        }
        break;
    default:
        break;
    }
    state_ = state;
    // An unchanged state ends here with no message and no drawing: selecting an already selected
    // toggle does nothing more.
    if (state_ == old) return state_;
    if (group && item_ && item_->Group() && list_)
        PostToListener(list_, group, item_, item_->Group());
    // Undoes the deactivation made when the button was spent.
    if (old == kSpent && item_) item_->Activate();
    if (redraw) Draw();
    return state_;
}

// ---- showing and settings ----

void RButton::Show(int16_t redraw) {
    if (visible_) return;
    if (vObject* sprite = Sprite()) voShow(sprite, false);
    // Must be set before Draw, which returns at once for a hidden button.
    visible_ = 1;
    if (item_) item_->Activate();
    if (redraw) Draw();
}

void RButton::Hide() {
    if (!visible_) return;
    if (item_) item_->Deactivate();
    if (vObject* sprite = Sprite()) voHide(sprite, true, false);
    visible_ = 0;
    // Makes the next Draw set the image anew even if the sprite still holds it.
    lastDrawn_ = -1;
}

void RButton::SetHotSpotActive(bool on) {
    if (!item_) return;
    if (on) {
        item_->Activate();
    } else {
        item_->Deactivate();
        lastDrawn_ = -1;
    }
}

int16_t RButton::GetBitmapID(int16_t state) const {
    return state >= 0 && state < 4 ? images_[state] : -1;
}

// Only stores the id: the type and hit rectangle stay as they were, and the image appears at the
// next Draw of that state.
void RButton::SetBitmapID(int16_t state, int16_t id) {
    if (state >= 0 && state < 4) images_[state] = id;
}

void RButton::SetStateFlag(int16_t state, bool flag) {
    if (state >= 0 && state < 4) stateFlags_[state] = flag ? 1 : 0;
}

void RButton::SetDrawCallbacks(voStepFn step, voDrawFn draw, voFrameFn completion,
                               bool alsoItem) {
    if (vObject* sprite = Sprite()) {
        voSetCallbacks(sprite, nullptr, step, draw);
        voSetEventCallbacks(sprite, nullptr, completion);
    }
    if (alsoItem && item_) item_->SetHoverCallbacks(step, draw, completion);
}

void RButton::SetUserData(void* data, bool alsoItem) {
    userData_ = data;
    if (vObject* sprite = Sprite()) LinkSprite(sprite).userData = data;
    if (alsoItem && item_) item_->SetUserData(data);
}

// The codes may come in either order. Code 4 is handled after 3, so (3, 4) ends with no exclusive
// item.
void RButton::SetOptions(int16_t first, int16_t second) {
    auto either = [&](int16_t code) { return first == code || second == code; };
    if (either(1)) type_ = kToggle;
    if (either(3) && item_ && list_) list_->SetExclusiveItem(item_, true);
    if (either(4) && item_) {
        item_->SetExclusive(false);
        if (list_) list_->SetExclusiveItem(nullptr, false);
    }
}

void RButton::SetRect(const dcRect& r) {
    rect_ = r;
    if (item_) item_->SetBounds(r);
}

// Shifts the rectangle by the distance moved, keeping its size and its offset from the position.
// From position 10,10 to 15,10, a rectangle of 12,14,32,34 becomes 17,14,37,34.
void RButton::MoveTo(dcPoint point) {
    const int16_t dx = int16_t(point.x - position_.x), dy = int16_t(point.y - position_.y);
    rect_ = {int16_t(rect_.left + dx), int16_t(rect_.top + dy), int16_t(rect_.right + dx),
             int16_t(rect_.bottom + dy)};
    moved_ = 1;
    position_ = point;
    if (vObject* sprite = Sprite()) voMoveTo(sprite, point);
    if (item_) {
        item_->SetHoverPosition(point);
        item_->SetBounds(rect_);
    }
}

// Uses the rectangle as it stands at the call, so the button should be loaded first. The item's
// text is laid out in the item's own rectangle.
void RButton::AttachText(const tString& text, RTextDrawerOwner* owner) {
    text_.SetText(text, owner);
    text_.SetTextRect(rect_);
    if (item_) {
        item_->Text().SetText(text, owner);
        item_->Text().SetTextRect(item_->Rect());
    }
    if (vObject* sprite = Sprite()) sprite->flags |= kTextSpriteFlag;
}

void RButton::LinkText(const RTextDrawingObject& other) {
    text_.CopyStyle(other);
    if (item_) item_->Text().CopyStyle(other);
}

} // namespace Pictorion
