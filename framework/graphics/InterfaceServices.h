#pragma once
// What the lower layers ask of the interface objects: input objects on the
// main window's list, hot spots, the screen layout and its zones, alert
// text parameters, the text companion of stage objects, and the region
// operation behind a port's clipToRect. The interface layer supplies the
// real objects by installing them here; tests install doubles.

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

// ---- input objects ---------------------------------------------------------------

class RInputObject;

// The main window's input objects, front first. The idle pass and
// activation walk a copy, so objects may register or leave meanwhile.
class RInputObjectList {
  public:
    bool Contains(const RInputObject* object) const;
    void AddToFront(RInputObject* object);
    void Remove(RInputObject* object);
    const std::vector<RInputObject*>& Objects() const { return objects_; }
    void IdleAll(uint32_t milliseconds);
    void ActivateAll(bool active);
    // A key event for every object registered for keys, front first.
    void KeyDownAll(const wkxKeyInfo& key);

  private:
    std::vector<RInputObject*> objects_;
};

// The list input objects register with; the main window installs its own
// (NULL: none, and registering does nothing).
void SetMainInputList(RInputObjectList* list);
RInputObjectList* GetMainInputList();

// Event mask bits an input object registers for (4: keys).
constexpr uint16_t kInputKeys = 4;

class RInputObject {
  public:
    RInputObject() = default;
    RInputObject(const RInputObject&) = delete;
    RInputObject& operator=(const RInputObject&) = delete;
    virtual ~RInputObject();

    // Stores the mask and puts the object at the front of the main window's
    // list when it is not in it yet.
    void Register(uint16_t eventMask);
    // Leaves the list; nothing when not in it.
    void Unregister();
    uint16_t EventMask() const { return mask_; }

    // The current framework time in milliseconds, from the idle pass.
    virtual void Idle(uint32_t) {}
    // The main window was activated (true) or deactivated.
    virtual void Activate(bool) {}
    // A key event, for objects registered for keys.
    virtual void KeyDown(const wkxKeyInfo&) {}

  private:
    friend class RInputObjectList;
    uint16_t mask_ = 0;
    RInputObjectList* list_ = nullptr; // the list it is in
};

// ---- hot spots -------------------------------------------------------------------

struct HSInfo {
    // Kind 1, an empty rectangle, value 1 and the cursors 9 and 8 (small)
    // or 30 and 31.
    explicit HSInfo(bool small);
    int16_t kind;
    dcRect rect;
    int16_t value;
    int16_t cursor;
    int16_t pressedCursor;
};

class RHotSpotItem;

class RHotSpotList {
  public:
    virtual ~RHotSpotList() = default;
    // A new item from the description, bounded by its rectangle, added to
    // the list.
    virtual RHotSpotItem* NewItem(const HSInfo& description, bool flag) = 0;
    // Forgets the item wherever the list refers to it, and deletes it.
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
