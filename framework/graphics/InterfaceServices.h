#pragma once
// What the lower layers ask of the interface objects: input objects on the
// main window's list, hot spots, the screen layout and its zones, alert
// text parameters, the text companion of stage objects, and the region
// operation behind a port's clipToRect. The interface layer supplies the
// real objects by installing them here; tests install doubles.

#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"
#include "framework/text/RParamText.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wkxKeyInfo;

namespace Pictorion {

// Empties the region when the rectangle is empty, else intersects the region
// with it. The result and the region layer's last error are those of the
// region operation (10551 for a missing region).
int32_t SetRegionToRect(memObject* region, const dcRect& r);
// The name the scrollers' drawing uses for it: the region clipped to a
// cell, empty for an empty cell.
inline int32_t IntersectRegionWithRect(memObject* region, const dcRect& r) {
    return SetRegionToRect(region, r);
}

// ---- input objects ---------------------------------------------------------------

class RInputObject;

// The families of events an input object answers: the bits of its mask.
enum : uint32_t {
    kInputMouseButtons = 0x01, // MouseDown, MouseUp
    kInputMouseMoved = 0x02,   // MouseMoved
    kInputKeys = 0x04,         // KeyDown, TextInput, KeyUp
    kInputIdle = 0x08,
    kInputActivate = 0x10,
    kInputWheel = 0x20,
    kInputAllEvents = 0xFFFFFFFF,
};

// The kinds of event an EventTaken record tells of (its message id).
enum : uint32_t {
    kTakenMouseDown = 0,
    kTakenMouseUp = 2,
    kTakenKey = 5, // key down or text input
    kTakenKeyUp = 6,
};

// A key as input objects receive it: bits 0-7 the framework's key code,
// 8-15 the modifier bits, 16-23 the character, 24-31 zero.
using wkxKeyWord = uint32_t;
wkxKeyWord wkxPackKeyWord(const wkxKeyInfo& key);
constexpr uint8_t KeyWordCode(wkxKeyWord w) {
    return uint8_t(w);
}
constexpr uint8_t KeyWordModifiers(wkxKeyWord w) {
    return uint8_t(w >> 8);
}
constexpr uint8_t KeyWordCharacter(wkxKeyWord w) {
    return uint8_t(w >> 16);
}

// The record an EventTaken call carries: the kind as message id; a mouse
// event's point in the tag (vertical high, horizontal low), a key event's
// character in byte1 and key code in byte2. Sender and data are empty.
RMessage MakeMouseTakenRecord(uint32_t kind, int32_t point);
RMessage MakeKeyTakenRecord(uint32_t kind, uint8_t character, uint8_t keyCode);

// The main window's input objects, front first; each object at most once,
// none owned. Every walk offers an event to the objects that were listed
// when it began, in their order then, and to each only while it is still
// listed: an object may register, leave or destroy itself or others from
// its handler without another being skipped or offered the event twice,
// and objects listed meanwhile wait for the next event.
class RInputObjectList {
  public:
    RInputObjectList() = default;
    RInputObjectList(const RInputObjectList&) = delete;
    RInputObjectList& operator=(const RInputObjectList&) = delete;
    // Takes every object off the list.
    ~RInputObjectList();

    bool Contains(const RInputObject* object) const;
    void AddToFront(RInputObject* object);
    void AddToBack(RInputObject* object);
    void Remove(RInputObject* object);
    const std::vector<RInputObject*>& Objects() const { return objects_; }

    // Every object with the bit, answers unused.
    void IdleAll(uint32_t now);
    void ActivateAll(int16_t active);
    // Offered until one answers non-zero; every later object with the bit
    // gets EventTaken instead. The taker's answer, or 0.
    int16_t OfferKeyDown(wkxKeyWord key);
    int16_t OfferTextInput(int8_t character, const uint16_t* text, uint8_t count,
                           uint8_t keyCode);
    int16_t OfferKeyUp(wkxKeyWord key);
    int16_t OfferMouseDown(int16_t button, int32_t point, int16_t doubleClick,
                           int32_t tripleClick);
    int16_t OfferMouseUp(int16_t button, int32_t point);
    // Offered until one answers non-zero; that answer, or 0.
    int16_t OfferMouseMoved(int16_t part, int32_t point);
    int16_t OfferWheel(int16_t axis, int16_t delta, int32_t point);

  private:
    struct Entry {
        RInputObject* object;
        uint64_t serial; // which listing of the object this is
    };
    std::vector<Entry> snapshot() const;
    bool stillListed(const Entry& e) const;
    template <class Call> int16_t offerUntilTaken(uint32_t bit, const RMessage& record, Call call);
    template <class Call> int16_t offerUntilAnswered(uint32_t bit, Call call);
    void insert(RInputObject* object, bool front);

    std::vector<RInputObject*> objects_;
};

// The list input objects register with; the main window installs its own
// (NULL: none, and registering only stores the mask).
void SetMainInputList(RInputObjectList* list);
RInputObjectList* GetMainInputList();

// The base of everything that takes input from the main window. The
// handlers answer non-zero when they took the event; points are packed,
// vertical in the high half.
class RInputObject {
  public:
    RInputObject() = default;
    RInputObject(const RInputObject&) = delete;
    RInputObject& operator=(const RInputObject&) = delete;
    // Leaves the list.
    virtual ~RInputObject();

    // Milliseconds since the framework started.
    virtual void Idle(uint32_t /*now*/) {}
    // 1 when the main window became active, 0 when it was deactivated.
    virtual void Activate(int16_t /*active*/) {}
    // An earlier object took the event the record describes.
    virtual void EventTaken(const RMessage& /*record*/) {}
    virtual int16_t KeyDown(wkxKeyWord /*key*/) { return 0; }
    // The key's character and the text it typed, in UTF-16 units.
    virtual int16_t TextInput(int8_t /*character*/, const uint16_t* /*text*/, uint8_t /*count*/) {
        return 0;
    }
    virtual int16_t KeyUp(wkxKeyWord /*key*/) { return 0; }
    // Button kind 0 primary, 1 secondary or Control-click, 2 third.
    virtual int16_t MouseDown(int16_t /*button*/, int32_t /*point*/, int16_t /*doubleClick*/,
                              int32_t /*tripleClick*/) {
        return 0;
    }
    virtual int16_t MouseUp(int16_t /*button*/, int32_t /*point*/) { return 0; }
    virtual int16_t MouseMoved(int16_t /*part*/, int32_t /*point*/) { return 0; }
    // Axis 0 horizontal, 1 vertical.
    virtual int16_t Wheel(int16_t /*axis*/, int16_t /*delta*/, int32_t /*point*/) { return 0; }
    // Stores the mask; an object not listed yet goes to the front of the
    // main list, a listed one keeps its place.
    virtual void Register(uint32_t mask);
    // Leaves the list; nothing when not in it. The mask stays.
    virtual void Unregister();

    // Unregister (through the virtual slot), then back into the main list at
    // the front or, when front is 0, at the end, with the stored mask.
    // Answers 0.
    int16_t Reregister(int16_t front);
    uint32_t EventMask() const { return mask_; }

  private:
    friend class RInputObjectList;
    uint32_t mask_ = 0;
    RInputObjectList* list_ = nullptr; // the list it is in
    uint64_t serial_ = 0;              // set each time it enters a list
};

// ---- hot spots -------------------------------------------------------------------

class RButton;
class RHotSpotItem;

// The description a hot-spot item is made from (copied into the item).
struct HSInfo {
    // The defaults; `small` picks the small cursors 9 and 8 instead of 30
    // and 31.
    explicit HSInfo(bool small = false);

    int16_t active = 1;    // only active items are hit
    int16_t exclusive = 0; // the exclusive mark
    // The hit region; the item owns it from construction on. With a region,
    // the item's rectangle is the region's bounds.
    memObject* region = nullptr;
    dcRect rect{};        // the hit rectangle
    int32_t message = 0;  // sent on a click; 0 sends nothing
    int16_t value = 0;    // the message's value
    RButton* button = nullptr;
    int16_t kind = 1;     // the press behaviour: 1 push, 2 on the press, 3 hold with
                          // repeat, 4 hold, 5 bare hot spot of a button record
    int32_t hoverCursor;  // cursor codes over the item and after a press on it
    int32_t pressedCursor;
    int16_t extra = 0;     // carried for the owner
    int16_t holdValue = 0; // the value posted when a hold begins
    int16_t hoverImage = 0;     // the hover animation's image; 0 none
    int16_t hoverImageFlag = 0; // 0: the hover sprite gets the stage flags 0x800031
    int16_t keepHover = 0;      // the hover sprite stays when the pointer leaves
    int16_t hoverMessage = 0;   // posted when the hover starts (value 1) and ends
    int16_t group = 0;          // radio groups and range operations; 0 none
};

// What the layers below the interface objects ask of a hot-spot list: to
// make an item from a description and to remove one again. The interface
// layer's RHotSpotList is one; tests use doubles.
class RHotSpotKeeper {
  public:
    virtual ~RHotSpotKeeper() = default;
    // A new item from the description, bounded by its rectangle (or its
    // region's bounds), added at the front of the list or at its end.
    virtual RHotSpotItem* NewItem(const HSInfo& description, bool atFront) = 0;
    // Forgets the item wherever the list refers to it, and deletes it; an
    // item not in the list is left alone.
    virtual void RemoveItem(RHotSpotItem* item) = 0;
};

// ---- screen layout ---------------------------------------------------------------

// The screen layout as the media driver reads it; the application's layout
// fills it whenever it is placed on a screen.
struct RDriverLayout {
    dcRect windowRect;       // where the main window's content is (screen)
    dcRect pictureRect;      // where the whole stage image lands in the window, scaled
    dcRect visibleStageRect; // the part of the stage the window shows (stage)
    dcRect layoutRect;       // the design, in stage coordinates
    dcRect displayRect;      // the whole stage: the largest screen any mode needs
    dcRect canvasRect;       // the current screen's canvas (stage)
};

// The layout the driver reads; an empty one until the application installs
// its own.
RDriverLayout& GetDriverLayout();
void SetDriverLayout(RDriverLayout* layout);

// The layout zones' mapping of screen points.
class RLayoutZones {
  public:
    virtual ~RLayoutZones() = default;
    virtual dcPoint MapPoint(dcPoint p) const = 0;
};

// The application's zones (NULL until installed).
RLayoutZones* GetLayoutZones();
void SetLayoutZones(RLayoutZones* zones);
// Maps both corners through the zones; in and out may be one rectangle.
// Without zones the rectangle is copied.
void MapRectThroughZones(const RLayoutZones* zones, const dcRect& in, dcRect& out);

// ---- alert text parameters -----------------------------------------------------------
// RParamText (framework/text/RParamText.h).

// ---- the text companion of a stage object ------------------------------------------------

class RTextDrawerOwner;

// What a stage object asks of the text it draws with its images. The
// interface layer's text drawing objects implement it.
class RTextCompanion {
  public:
    virtual ~RTextCompanion() = default;
    // Takes over another companion's style and text (its own copy).
    virtual void CopyStyle(const RTextCompanion& style) = 0;
    virtual void SetText(const tString& text, RTextDrawerOwner* owner) = 0;
    // Called after the object's frames are drawn, on the stage port.
    virtual void Draw() = 0;
    // The object's bounds, after every step.
    virtual void TakeRect(const dcRect& bounds) = 0;
};

// How stage objects make their text companions.
class RTextDrawingFactory {
  public:
    virtual ~RTextDrawingFactory() = default;
    virtual std::unique_ptr<RTextCompanion> Make() = 0;
    // A copy of the style's companion.
    virtual std::unique_ptr<RTextCompanion> Make(const RTextCompanion& style) = 0;
    virtual std::unique_ptr<RTextCompanion> Make(const tString& text, RTextDrawerOwner* owner) = 0;
};

// The installed factory (NULL: stage objects have no text companions).
RTextDrawingFactory* GetTextDrawingFactory();
void SetTextDrawingFactory(RTextDrawingFactory* factory);

} // namespace Pictorion
