#pragma once
// Custom controls: controls made from a toolbox object class, each with an
// event target (its parent the window's) on which the class's handlers run.
// The toolbox sends them the control events (initialise, draw, hit test,
// track, hit, data, bounds changed, dispose, ...) and a drawing context
// covers the window's port. Coordinates are the window's local ones. Main
// thread only.

#include "platform/gfx/Region.h"
#include "platform/hitoolbox/ToolboxObject.h"
#include "platform/toolbox/Window.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t kClassAccessibility = osType("acce");

enum : uint32_t {
    kControlKindHit = 1,
    kControlKindSimulateHit = 2,
    kControlKindHitTest = 3,
    kControlKindDraw = 4,
    kControlKindSetFocusPart = 7,
    kControlKindGetFocusPart = 8,
    kControlKindSetCursor = 11,
    kControlKindTrack = 51,
    kControlKindGetPartRegion = 101,
    kControlKindSetData = 103,
    kControlKindGetData = 104,
    kControlKindValueFieldChanged = 151,
    kControlKindBoundsChanged = 154,
    kControlKindInitialize = 1000,
    kControlKindDispose = 1001,
};

// Parameters of control events.
constexpr uint32_t kParamControlPart = osType("cprt");       // uint16_t (a signed part)
constexpr uint32_t kParamControlFeatures = osType("cftr");   // uint32_t
constexpr uint32_t kParamControlRegion = osType("crgn");     // pointer to Region
constexpr uint32_t kParamControlDataTag = osType("cdtg");    // uint32_t
constexpr uint32_t kParamControlDataBuffer = osType("cdbf"); // pointer
constexpr uint32_t kParamControlDataSize = osType("cdbs");   // int32_t
constexpr uint32_t kParamAttributes = osType("attr");        // uint32_t
constexpr uint32_t kParamOriginalBounds = osType("orct");    // pointer to Rect
constexpr uint32_t kParamPreviousBounds = osType("prct");    // pointer to Rect
constexpr uint32_t kParamCurrentBounds = osType("crct");     // pointer to Rect

// Features a control answers at initialise.
enum : uint32_t {
    kControlSupportsEmbedding = 1u << 1,
    kControlSupportsFocus = 1u << 2,
    kControlHandlesTracking = 1u << 5,
    kControlSupportsDataAccess = 1u << 6,
    kControlSupportsGetRegion = 1u << 17,
    kControlSupportsSetCursor = 1u << 20,
};

// Bounds-changed attributes.
enum : uint32_t { kControlBoundsChangePositionChanged = 2, kControlBoundsChangeSizeChanged = 4 };

// The focus requests of set focus part.
enum : int16_t { kControlFocusNoPart = 0, kControlFocusNextPart = -1, kControlFocusPrevPart = -2 };

// Mouse tracking results.
enum MouseTrackingResult : uint16_t {
    kMouseTrackingMouseUp = 2,
    kMouseTrackingMouseExited = 3,
    kMouseTrackingMouseEntered = 4,
    kMouseTrackingMouseDragged = 5,
};

// A control's identifier within its window: a signature and a number.
struct ControlID {
    uint32_t signature = 0;
    int32_t id = 0;
    bool operator==(const ControlID&) const = default;
};

// The text style a control is given (by an interface description or by
// code); the flags say which fields are set, the rest being the control's
// own choice.
struct ControlFontStyle {
    enum : uint16_t {
        kFont = 0x1,
        kFace = 0x2,
        kSize = 0x4,
        kForeColor = 0x8,
        kBackColor = 0x10,
        kJustification = 0x40,
    };
    uint16_t flags = 0;
    int16_t font = 0; // a theme font (0 the system font)
    uint8_t face = 0; // bit 0 bold, bit 1 italic
    int16_t size = 0;
    int16_t justification = 0; // 0 left, 1 centre, -1 right
    RGB foreColor{0, 0, 0};
    RGB backColor{255, 255, 255};
    bool operator==(const ControlFontStyle&) const = default;
};

// Control data: the title as a std::string in UTF-8 (the buffer points to
// it), sent by setControlTitle.
constexpr uint32_t kControlTitleTag = osType("cfst");

class HIControl {
  public:
    HIControl(const HIControl&) = delete;
    HIControl& operator=(const HIControl&) = delete;

    Window* window() const { return window_; }
    const Rect& bounds() const { return bounds_; }
    ToolboxObjectClassRef objectClass() const { return class_; }
    uint32_t features() const { return features_; }
    EventTarget& target() { return *target_; }

    bool isVisible() const { return visible_; }
    bool isEnabled() const { return enabled_; }
    bool isActive() const { return active_; }
    int32_t value() const { return value_; }
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }
    uint32_t commandID() const { return command_; }
    void setCommandID(uint32_t id) { command_ = id; }
    uint32_t kind() const { return kind_; }
    void setKind(uint32_t kind) { kind_ = kind; }
    const ControlID& id() const { return id_; }
    void setID(ControlID id) { id_ = id; }
    // The control it is embedded in, or none.
    HIControl* parent() const { return parent_; }
    const std::string& title() const { return title_; }
    const ControlFontStyle& fontStyle() const { return fontStyle_; }

    void setProperty(uint32_t creator, uint32_t tag, std::vector<uint8_t> value);
    const std::vector<uint8_t>* property(uint32_t creator, uint32_t tag) const;

  private:
    friend HIControl* createCustomControl(Window*, const Rect&, ToolboxObjectClassRef, OSStatus*);
    friend void setCustomControlValue(HIControl*, int32_t);
    friend void setCustomControlMinimum(HIControl*, int32_t);
    friend void setCustomControlMaximum(HIControl*, int32_t);
    friend void setCustomControlVisible(HIControl*, bool);
    friend void setCustomControlEnabled(HIControl*, bool);
    friend void setCustomControlActive(HIControl*, bool);
    friend void setCustomControlBounds(HIControl*, const Rect&);
    friend OSStatus embedControl(HIControl*, HIControl*);
    friend void setControlTitle(HIControl*, std::string);
    friend void setControlFontStyle(HIControl*, const ControlFontStyle&);
    HIControl() = default;
    Window* window_ = nullptr;
    Rect bounds_;
    ToolboxObjectClassRef class_ = nullptr;
    uint32_t features_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool active_ = true;
    int32_t value_ = 0, minimum_ = 0, maximum_ = 0;
    uint32_t command_ = 0;
    uint32_t kind_ = 0;
    ControlID id_;
    HIControl* parent_ = nullptr;
    std::string title_;
    ControlFontStyle fontStyle_;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> properties_;
    std::unique_ptr<EventTarget> target_;
    std::vector<EventHandlerRef> classHandlers_;
};
using HIControlRef = HIControl*;

// Makes a control of the class in the window and sends it control
// initialise; a status other than 0 disposes of it again (no control).
HIControlRef createCustomControl(Window* window, const Rect& bounds, ToolboxObjectClassRef cls,
                                 OSStatus* status = nullptr);
// Sends control dispose, then removes the control, the controls embedded
// in it first.
void disposeCustomControl(HIControlRef control);
void disposeCustomControls(Window* window);
bool isCustomControl(HIControlRef control);
// A window's controls, oldest first.
std::vector<HIControlRef> customControlsOf(Window* window);
// The newest visible control whose bounds hold the point, with its part.
HIControlRef findControlUnderMouse(Window* window, Point local, int16_t* part);

// ---- identifiers, embedding, titles and styles ----
// The oldest control of the window with the identifier; none.
HIControlRef findControlByID(Window* window, ControlID id);
// Puts the control inside a container of the same window (none: at the top
// level). kParamErr for controls of different windows or when the
// container is the control itself or lies inside it.
OSStatus embedControl(HIControlRef control, HIControlRef container);
// The controls embedded directly in the container, oldest first.
std::vector<HIControlRef> embeddedControlsOf(HIControlRef container);
// Whether it is visible and so is every container it lies in.
bool isControlVisibleInWindow(HIControlRef control);
// Stores the title and offers it to the control (set data, kControlTitleTag).
void setControlTitle(HIControlRef control, std::string utf8);
void setControlFontStyle(HIControlRef control, const ControlFontStyle& style);

// ---- the window's default and cancel buttons and keyboard focus ----
// Return and Enter press the default button, Escape and Command-period the
// cancel button (in a modal loop). None clears it.
void setWindowDefaultButton(Window* window, HIControlRef control);
void setWindowCancelButton(Window* window, HIControlRef control);
HIControlRef windowDefaultButton(Window* window);
HIControlRef windowCancelButton(Window* window);
// Gives the focus to the control (set focus part with the part; the one
// that had it gets part 0 first) and its target the window's keyboard
// input; none or part 0 takes the focus away. The control's answer.
int16_t setKeyboardFocus(Window* window, HIControlRef control, int16_t part);
HIControlRef keyboardFocusOf(Window* window);
// Moves the focus to the next visible, enabled control that supports
// focus, after the one that has it, wrapping around; none when none does.
HIControlRef advanceKeyboardFocus(Window* window);
// A press by keyboard: simulate hit (the control shows it), then hit.
void simulateCustomControlClick(HIControlRef control, int16_t part, uint32_t modifiers);
// The command process event of the control's command, sent to its window;
// kEventNotHandled without a command.
OSStatus sendControlCommand(HIControlRef control, uint32_t modifiers);

// Sends draw to a visible control; draws every visible control of a window.
OSStatus drawCustomControl(HIControlRef control);
void drawCustomControls(Window* window);
int16_t hitTestCustomControl(HIControlRef control, Point local);
// A press: track (when the control handles tracking, else the hit test),
// then hit for a part other than 0. The part.
int16_t handleCustomControlClick(HIControlRef control, Point local, uint32_t modifiers);
// Sends set cursor; true when the control set it.
bool handleCustomControlSetCursor(HIControlRef control, Point local, uint32_t modifiers);
OSStatus setCustomControlData(HIControlRef control, int16_t part, uint32_t tag, void* buffer,
                              int32_t size);
OSStatus getCustomControlData(HIControlRef control, int16_t part, uint32_t tag, void* buffer,
                              int32_t* size);
// Sends set focus part; the part answered.
int16_t setCustomControlFocus(HIControlRef control, int16_t part);
int16_t getCustomControlFocus(HIControlRef control);
Region customControlRegion(HIControlRef control, int16_t part);

// Value changes send value field changed.
void setCustomControlValue(HIControlRef control, int32_t value);
void setCustomControlMinimum(HIControlRef control, int32_t minimum);
void setCustomControlMaximum(HIControlRef control, int32_t maximum);
void setCustomControlVisible(HIControlRef control, bool visible);
void setCustomControlEnabled(HIControlRef control, bool enabled);
void setCustomControlActive(HIControlRef control, bool active);
// New bounds send bounds changed with what changed.
void setCustomControlBounds(HIControlRef control, const Rect& bounds);

// A global point in the local coordinates of the control's window.
Point localPointOf(HIControlRef control, Point global);

// The mouse while its button is down: the tracker calls the step with each
// point and answers the release point. Tests install a scripted one; none
// restores the real one (the toolbox's tracking loop).
using MouseTracker = std::function<Point(const std::function<void(Point)>& step)>;
void setMouseTracker(MouseTracker tracker);
// Follows the mouse until it goes up, reporting each change as the mouse
// enters, leaves or moves within a region (local); true when it went up
// inside.
bool trackMouseRegion(const Region& region, bool startInside,
                      const std::function<void(MouseTrackingResult)>& change);

// The theme cursors a control may ask for, the last one kept for tests.
enum ThemeCursor : int { kThemeArrowCursor = 0, kThemePointingHandCursor = 10 };
void setThemeCursor(ThemeCursor cursor);
ThemeCursor currentThemeCursor();

// The appearance's identifier (controls may draw a variant for one); the
// interface has one look, so it stays the default unless tests set it.
inline constexpr const char* kDefaultThemeIdentifier = "default";
std::string themeIdentifier();
void setThemeIdentifier(std::string identifier);

} // namespace plat
