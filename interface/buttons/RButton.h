#pragma once
// A button of a screen or panel: a stage sprite showing one of four state
// images (normal, pressed, selected, spent), with the hot-spot item that
// makes it clickable. Its type follows from its images: a selected image
// makes a toggle, else a spent image a one-shot button, else it is plain.
// Buttons come from button records (LoadButtonsFromQVK) or from an
// in-memory description (LoadFromCDATA).

#include "framework/events/RSender.h"
#include "framework/graphics/rects.h"
#include "interface/buttons/ButtonInfo.h"
#include "interface/text/RTextDrawingObject.h"
#include "vdriver/vObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

class CListener;
class RHotSpotItem;
class RHotSpotList;

// The 'MRGN' resource of the id out of its archive, in the processor's
// byte order and fitted to the screen layout; NULL when it cannot be
// loaded, `found` telling whether it exists. A record that does not hold
// together comes back empty. The caller owns the region.
memObject* LoadLayoutRegion(int16_t id, bool* found);

class RButton : public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("bttn");
    enum : int16_t { kNormal = 0, kPressed = 1, kSelected = 2, kSpent = 3 };
    enum : int16_t { kPlain = 0, kToggle = 1, kOneShot = 2 };
    // The events of the hot-spot list (OnHotSpotEvent).
    enum : int16_t {
        kEventPress = 8192,
        kEventUnpress = 8193,
        kEventRelease = 8194,
        kEventReleaseOutside = 8195,
        kEventReset = 8196,
        kEventPressAgain = 8197,
        kEventSelect = 8198,
        kEventSpend = 8199,
        kEventClear = 8200,
    };
    // A sprite carrying text.
    static constexpr uint32_t kTextSpriteFlag = 0x800;

    // Visible, in state 0, nothing drawn, no sprite and no hot spot.
    RButton();
    // Removes its item from its list (which deletes it), then deletes its
    // sprite.
    ~RButton() override;

    // Builds the button: its sprite (flags as given) and, by the shape, a
    // hot-spot item in the list with the listener as its target. 1 on
    // success, 0 when the shape is unknown or its region is missing.
    int16_t LoadFromCDATA(const ButtonInfo& info, CListener* listener, RHotSpotList* list,
                          uint32_t spriteFlags);
    // The same from a 32-byte button record.
    int16_t LoadFromRecord(const uint8_t* record, CListener* listener, RHotSpotList* list,
                           uint32_t spriteFlags);

    // Shows the current state (a visible button only).
    virtual void Draw();
    // Moves the button between its states on the events 8192-8200; answers
    // the new state.
    int16_t OnHotSpotEvent(int16_t event, int16_t redraw);
    // A hidden button shows its sprite, becomes visible, activates its item
    // and, when asked, draws.
    void Show(int16_t redraw);
    // A visible button deactivates its item, hides its sprite and forgets
    // the state it drew.
    void Hide();
    void SetHotSpotActive(bool on);
    // The image of states 0-3, -1 for others.
    virtual int16_t GetBitmapID(int16_t state) const;
    void SetBitmapID(int16_t state, int16_t id);
    // Drawing a state whose flag is set tells the list (message 8201).
    void SetStateFlag(int16_t state, bool flag);
    // The sprite's callbacks, and with `alsoItem` the item's hover sprite's.
    void SetDrawCallbacks(voStepFn step, voDrawFn draw, voFrameFn completion, bool alsoItem);
    void SetUserData(void* data, bool alsoItem);
    void* GetUserData() const { return userData_; }
    // Either code 1 makes a toggle; 3 makes the item the list's exclusive
    // item; 4 clears that again.
    void SetOptions(int16_t first, int16_t second);
    // The hit rectangle, passed on to the item.
    void SetRect(const dcRect& r);
    // Moves the button's rectangle and sprite to the point; the item gets
    // the point as its hover position.
    void MoveTo(dcPoint point);
    // The button's text, laid out in its rectangle, and the same text for
    // its item's hover; the sprite carries text from now on.
    virtual void AttachText(const tString& text, RTextDrawerOwner* owner);
    // Takes the style and text of another text drawing object, the item too.
    virtual void LinkText(const RTextDrawingObject& other);
    // The text drawn on the button: its normal look in state 0, its pressed
    // look above.
    RTextDrawingObject& Text() { return text_; }

    int16_t State() const { return state_; }
    int16_t Type() const { return type_; }
    bool IsVisible() const { return visible_ != 0; }
    bool IsLatched() const { return latched_ != 0; }
    int16_t LastDrawnState() const { return lastDrawn_; }
    const dcRect& Rect() const { return rect_; }
    const dcRect* GetBounds() const { return &rect_; }
    dcPoint Position() const { return position_; }
    RHotSpotItem* HotSpot() const { return item_; }
    RHotSpotList* List() const { return list_; }
    int16_t SpriteId() const { return spriteId_; }
    // The sprite while it is on the stage.
    vObject* Sprite() const;

  private:
    friend class RHotSpotItem;
    friend class RHotSpotList;
    static void spriteEvent(vObject* sprite, int16_t code);
    void itemGone(RHotSpotItem* item);
    void listGone(RHotSpotList* list);
    void setType();
    // The selecting look of a release: spent for a one-shot button,
    // selected and latched for the others; group message 102 or 101.
    void select(int16_t* state, uint32_t* groupMessage);
    bool hasChoiceImages() const { return images_[kSelected] || images_[kSpent]; }
    bool makeItem(const ButtonInfo& info, memObject* region, CListener* listener,
                  RHotSpotList* list);

    int16_t spriteId_ = 0;
    int16_t lastDrawn_ = -1, latched_ = 0, type_ = kPlain, visible_ = 1, state_ = kNormal;
    int16_t images_[4] = {0, 0, 0, 0};
    int16_t stateFlags_[4] = {0, 0, 0, 0};
    RHotSpotItem* item_ = nullptr;
    RHotSpotList* list_ = nullptr;
    dcRect rect_{};
    dcPoint position_{};
    int16_t moved_ = 0;
    void* userData_ = nullptr;
    RTextDrawingObject text_;
};

// The buttons of one button resource, in record order.
using RButtonArray = std::vector<std::unique_ptr<RButton>>;

// The buttons of the button resource `id` in the open archives, their count
// through `count`; the records of kind 5 become bare hot spots of the list.
// Help ids come from the bundle's "AutoHelp.plist" and "ExtendedHelp.plist"
// by record index. A missing resource gives none and leaves the count.
RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                int16_t id, uint32_t spriteFlags);

} // namespace Pictorion
