#pragma once
// The slider: a horizontal track with a round thumb between the control's
// minimum (left end) and maximum (right end). A press on the thumb or the
// track puts the thumb under the pointer and it follows the pointer until
// the button goes up; every change of value while tracking calls the
// control's live action (when it has one) with the indicator part. The
// command, when there is one, is sent once at the release. Value changes
// from code clamp as every control's do and call no action.
// Main thread only.

#include "platform/hitoolbox/CustomControls.h"

namespace plat {

inline constexpr const char* kSliderClassID = "com.daubery.toolbox.Slider";

// The thumb's diameter; the track runs between the thumb's centres at the
// two ends, half a thumb in from each side.
inline constexpr int kSliderThumbSize = 18;

// A control's live-tracking action, called while it is tracked.
using ControlActionProc = void (*)(HIControlRef control, int16_t part);
// None removes it.
void setControlAction(HIControlRef control, ControlActionProc action);
ControlActionProc controlAction(HIControlRef control);

// Registers the class unless it is registered; true when it is.
bool registerSliderClass();

// Where the thumb of the control's value is (local coordinates).
Rect sliderThumbRect(HIControlRef control);
// The value of a point at that local x: the nearest step, clamped.
int32_t sliderValueAt(HIControlRef control, int x);

// Follows the mouse while its button is down: the tracker of
// setMouseTracker when tests installed one, else the toolbox's loop. The
// step gets global points; the answer is the release point.
Point trackControlMouse(const std::function<void(Point)>& step);

} // namespace plat
