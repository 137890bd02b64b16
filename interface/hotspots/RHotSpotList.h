#pragma once
// The clickable areas of one screen or panel: an input object of the main
// window (presses, releases and pointer movement) that owns its items,
// finds the item under the pointer, plays hover animations, sets the
// cursor, gives a button its pressed look, holds a button's click back
// until its press and release animations have played, repeats the message
// of press-and-hold items and keeps radio groups of buttons consistent.
//
// Items are kept front first: a new item goes to the front. The pointer
// picks the front-most item under it; a press without a hover item picks
// the one added first.

#include "archive/resArchive.h"
#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/InterfaceServices.h"
#include "platform/toolbox/EventManager.h"

#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace Pictorion {

class IEaselView;
class RButton;
class RHotSpotItem;

class RHotSpotList : public RHotSpotKeeper, public RInputObject, public CListener, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("HSPT");
    // The list registers for presses and cursor movement.
    static constexpr uint32_t kInputMask = kInputMouseButtons | kInputMouseMoved;

    // Messages the list hears.
    static constexpr uint32_t kRepeatMessage = 1;         // its repeat timer
    static constexpr uint32_t kGroupSelected = 101;       // data item, value group
    static constexpr uint32_t kGroupSpent = 102;          // data item, value group
    static constexpr uint32_t kGroupHovered = 103;        // data item, value group
    static constexpr uint32_t kMouseMovedAt = 104;        // the point in the tag
    static constexpr uint32_t kAlternateCursors = 105;    // the switch in the value
    static constexpr uint32_t kStateDrawn = 8201;         // a button drew a state
    static constexpr uint32_t kAnimationDone = fourCC("ADon"); // value: the image
    static constexpr uint32_t kNoWait = fourCC("NoWt");
    // What the owner hears: a press or release look began, the click was
    // given (or the press ended).
    static constexpr uint32_t kPressEnded = 298;
    static constexpr uint32_t kLookStarted = 299;

    // Button events (see RButton::OnHotSpotEvent).
    static constexpr int16_t kEventPressed = 8192;
    static constexpr int16_t kEventUnpressed = 8193;
    static constexpr int16_t kEventReleased = 8194;
    static constexpr int16_t kEventReleasedOutside = 8195;
    static constexpr int16_t kEventReset = 8196;

    // Cursor codes: 0-31 the list's frames ('tCUR' 10000 + code), 34 cross-
    // hair, 35 I-beam, 36 watch, others the arrow. 28 shows where no item
    // is; 37 is no cursor, so that the next one is applied.
    static constexpr int32_t kCursorFrames = 32;
    static constexpr uint32_t kCursorType = 0x74435552; // 'tCUR'
    static constexpr int16_t kFirstCursorId = 10000;
    static constexpr int32_t kCursorIdle = 28;
    static constexpr int32_t kCursorCross = 34;
    static constexpr int32_t kCursorIBeam = 35;
    static constexpr int32_t kCursorWatch = 36;
    static constexpr int32_t kCursorUnknown = 37;

    // Pending actions: a button's press or release animation plays.
    enum : int32_t { kNoAction = 0, kPressPlaying = 1, kReleasePlaying = 2 };

    // Empty, with the cursor frames loaded and locked, the repeat timer
    // made, and registered with the main window (mask 3). Remembers the
    // current screen when it is the paint screen.
    explicit RHotSpotList(CListener* owner);
    // Sets the idle cursor, releases the frames, leaves the main window and
    // deletes every item once.
    ~RHotSpotList() override;

    // ---- input ----
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    void ListenToMessage(RMessage& message, int value) override;
    // Forgets the cursor last set, so that the next one is applied.
    virtual void InvalidateCursor();

    // ---- items ----
    RHotSpotItem* NewItem(const HSInfo& description, bool atFront = true) override;
    void RemoveItem(RHotSpotItem* item) override;
    // An item for a sprite's hover image: with an empty rectangle the hover
    // image is laid out to give the rectangle and the hover position.
    RHotSpotItem* AddItemForSprite(HSInfo& description, CListener* target);
    // A bare hot spot from a 32-byte button record of kind 5.
    RHotSpotItem* AddItemFromRecord(const uint8_t* record, CListener* target);
    // Takes the item out of the list without deleting it.
    void DetachItem(RHotSpotItem* item);
    // An item made elsewhere joins the list at the front (leaving the list
    // it was in), its clicks going to the owner. The list deletes it with
    // itself; the maker may still delete it first, which takes it out.
    void AttachItem(RHotSpotItem* item, CListener* owner);
    bool Contains(const RHotSpotItem* item) const;
    // The item's place (0 the front), or -1.
    int32_t IndexOf(const RHotSpotItem* item) const;
    RHotSpotItem* GetItem(int32_t n) const;
    int32_t ItemCount() const { return int32_t(items_.size()); }
    // The items of the groups from..to (to 0: from alone; from -1: every
    // grouped item; from 0: none): 0 shows their buttons, 1 hides them, 2
    // activates them, 3 deactivates them, 4 removes the bare hot spots.
    // Answers how many items were chosen.
    int16_t ApplyToRange(int16_t from, int16_t to, int16_t action);

    // ---- hover and cursor ----
    // Ends the hover item's hover by force: true when there was one.
    virtual bool ResetCurrentItem();
    // Deletes every item's hover sprite.
    virtual void StopAnimations();
    // Starts the hover item's hover again.
    virtual void RestartHover();
    // Applies a cursor code at once.
    void SetCursor(int32_t code);
    // Applies a cursor code unless the cursor is held or the code is the
    // current one.
    void ChangeCursor(int32_t code);
    // The first active item under the point from the front, whose hover
    // cursor is set; the idle or canvas cursor when there is none.
    RHotSpotItem* UpdateCursorAt(int32_t point);
    void SetExclusiveItem(RHotSpotItem* item, bool on);

    // ---- state ----
    CListener* Owner() const { return owner_; }
    RHotSpotItem* HoverItem() const { return hover_; }
    RHotSpotItem* PressedItem() const { return pressed_; }
    RHotSpotItem* ActionItem() const { return action_; }
    RHotSpotItem* ExclusiveItem() const { return exclusive_; }
    int32_t PendingAction() const { return pending_; }
    uint16_t AwaitedImage() const { return awaited_; }
    int32_t CurrentCursor() const { return cursor_; }
    bool IsHolding() const { return holding_ != 0; }
    bool IsTracking() const { return tracking_ != 0; }
    bool PressSeen() const { return pressSeen_ != 0; }
    bool IsRepeating() const { return repeating_ != 0; }
    // The locked data of cursor frame n, or none.
    const void* CursorFrame(int32_t n) const;
    RTimer& RepeatTimer() { return timer_; }

  private:
    friend class RHotSpotItem;
    struct Frame {
        resObject handle;
        memObject* data = nullptr;
        const void* address = nullptr;
    };

    void attach(RHotSpotItem* item, bool front);
    // An item being deleted: forgotten everywhere and taken out.
    void itemDeleted(RHotSpotItem* item);
    void forget(RHotSpotItem* item);
    RHotSpotItem* hitFromBack(int32_t point) const;
    void trackPress(int32_t point);
    void toOwner(uint32_t id, void* data, int16_t value);
    void repeat(const RMessage& message);
    void animationDone(int16_t image);
    void groupMessage(uint32_t id, RHotSpotItem* item, int16_t group);
    void applyCursor(int32_t code);
    void loadCursorFrames();
    void releaseCursorFrames();
    int32_t canvasCursor(int32_t point, bool* found) const;

    std::vector<RHotSpotItem*> items_;
    RTimer timer_;
    CListener* owner_;
    plat::InputBusyWatch busy_;
    int16_t holding_ = 0, tracking_ = 0, pressSeen_ = 0, repeating_ = 0, outside_ = 0;
    int32_t lastPoint_ = 0;
    int32_t pending_ = kNoAction;
    uint16_t awaited_ = 0;
    RHotSpotItem* action_ = nullptr;
    int32_t cursor_;
    RHotSpotItem* exclusive_ = nullptr;
    Frame frames_[kCursorFrames];
    RHotSpotItem* pressed_ = nullptr;
    RHotSpotItem* hover_ = nullptr;
    IEaselView* paintScreen_ = nullptr;
    // Expires with the list: a listener told something at once may delete
    // the list, after which it must not be touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Pictorion
