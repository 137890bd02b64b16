#pragma once
// Standard controls of the toolbox: push buttons, check boxes, radio
// buttons and scroll bars in a window, with value, limits, title,
// visibility, highlight, a reference value, an action routine and tagged
// data (the push button's default ring). They are drawn by the theme into
// their window's port; tracking follows the mouse while its button is down
// and calls the action routine again and again while a part is held.
// Coordinates are the window's local ones. Main thread only.

#include "platform/gfx/Geometry.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

// Control definitions.
enum : int16_t {
    kPushButtonProc = 0,
    kCheckBoxProc = 1,
    kRadioButtonProc = 2,
    kScrollBarProc = 16,
};

// Part codes.
enum : int16_t {
    kControlNoPart = 0,
    kControlButtonPart = 10,
    kControlCheckBoxPart = 11,
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlPageUpPart = 22,
    kControlPageDownPart = 23,
    kControlIndicatorPart = 129,
    kControlInactivePart = 255,
};

// The push button's default-ring tag.
constexpr uint32_t kControlPushButtonDefaultTag = 0x64666C74; // 'dflt'

// Status of control data calls.
constexpr int32_t kControlDataNotFound = -30598;

class Control;
using ControlRef = Control*;
// Called while a part is held (the part) or while the thumb is dragged.
using ControlAction = std::function<void(ControlRef, int16_t part)>;

class Control {
  public:
    int16_t definition() const { return definition_; }
    WindowRef window() const { return window_; }
    const Rect& bounds() const { return bounds_; }
    const std::string& title() const { return title_; }
    int16_t value() const { return value_; }
    int16_t minimum() const { return minimum_; }
    int16_t maximum() const { return maximum_; }
    bool isVisible() const { return visible_; }
    int16_t hilite() const { return hilite_; }
    bool isActive() const { return hilite_ != kControlInactivePart; }
    intptr_t reference() const { return reference_; }
    bool isDefault() const { return default_; }
    const ControlAction& action() const { return action_; }
    // The thumb's position while it is dragged (the value it will give).
    int16_t thumbValue() const { return thumbValue_; }
    bool draggingThumb() const { return dragging_; }

  private:
    friend class ControlStore;
    int16_t definition_ = kPushButtonProc;
    WindowRef window_ = nullptr;
    Rect bounds_;
    std::string title_;
    int16_t value_ = 0;
    int16_t minimum_ = 0;
    int16_t maximum_ = 0;
    bool visible_ = true;
    int16_t hilite_ = 0;
    intptr_t reference_ = 0;
    bool default_ = false;
    ControlAction action_;
    int16_t thumbValue_ = 0;
    bool dragging_ = false;
};

// A new control in the window (null for no window); visible ones are drawn.
ControlRef newControl(WindowRef window, const Rect& bounds, std::string titleUTF8, bool visible,
                      int16_t value, int16_t minimum, int16_t maximum, int16_t definition,
                      intptr_t reference);
// Without drawing.
void disposeControl(ControlRef control);
// Every control of a window are disposed of (the window goes).
void killControls(WindowRef window);
bool isControl(ControlRef control);
std::vector<ControlRef> windowControls(WindowRef window);

void drawOneControl(ControlRef control);
void showControl(ControlRef control);
void hideControl(ControlRef control);
void moveControl(ControlRef control, int h, int v);
void sizeControl(ControlRef control, int width, int height);
void hiliteControl(ControlRef control, int16_t part);
// Values are kept within the limits; a new maximum below the minimum is
// the minimum. Each draws the control again.
void setControlValue(ControlRef control, int16_t value);
void setControlMinimum(ControlRef control, int16_t minimum);
void setControlMaximum(ControlRef control, int16_t maximum);
void setControlTitle(ControlRef control, std::string titleUTF8);
void setControlAction(ControlRef control, ControlAction action);
void setControlReference(ControlRef control, intptr_t reference);
// Tagged data: the default tag of a push button takes one byte (non-zero:
// the button shows the default ring). 0, or kControlDataNotFound for other
// tags and controls.
int32_t setControlData(ControlRef control, int16_t part, uint32_t tag,
                       std::span<const uint8_t> data);
int32_t getControlData(ControlRef control, int16_t part, uint32_t tag, std::span<uint8_t> buffer,
                       size_t* actualSize);

// The part under a local point: 0 outside, for a hidden control and for an
// inactive one.
int16_t testControl(ControlRef control, Point local);
// Follows the pointer while the button is down, highlighting the part
// pressed while the pointer is over it. A held arrow or page part calls the
// action at once and then at every repeat; a dragged thumb follows the
// pointer and calls the action with kControlIndicatorPart at every move,
// and sets the value on release. `useOwnAction` takes the control's own
// action, else `action` (none: no calls). The part released in, or 0.
int16_t trackControl(ControlRef control, Point local, const ControlAction* action,
                     bool useOwnAction = false);

// ---- 'CNTL' resources ----
// Bounds (top, left, bottom, right), value, a visible byte and a filler
// byte, maximum, minimum, definition (16 bits each, big-endian), a 32-bit
// reference and the title (a byte count and UTF-8 bytes).
constexpr uint32_t kControlResourceType = 0x434E544C; // 'CNTL'
struct ControlTemplate {
    Rect bounds;
    int16_t value = 0;
    bool visible = true;
    int16_t maximum = 0;
    int16_t minimum = 0;
    int16_t definition = kPushButtonProc;
    int32_t reference = 0;
    std::string title;
};
std::optional<ControlTemplate> parseControlResource(std::span<const uint8_t> data);
std::vector<uint8_t> encodeControlResource(const ControlTemplate& control);
// A control in the window from the 'CNTL' resource; null when it is
// missing or malformed.
ControlRef getNewControl(int16_t id, WindowRef window);

// The theme's drawing of a control onto its window's port (ThemeControls).
void drawThemeControl(const Control& control);
// The theme's parts of a scroll bar: arrows, track and thumb (local).
struct ScrollBarParts {
    bool vertical = true;
    Rect upArrow, downArrow, track, thumb;
};
ScrollBarParts scrollBarParts(const Control& control, int16_t value);
// The value a thumb dragged by `delta` pixels from the control's value gives.
int16_t scrollThumbValue(const Control& control, int16_t fromValue, int delta);

} // namespace plat
