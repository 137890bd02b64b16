#pragma once
// A loop that follows the mouse while its button is down, for the menu and
// control tracking loops: it runs the main run loop (so the display keeps
// delivering input), calls the step at every pointer move and at least every
// repeat interval, keeps the screen composed, and drops the pointer input it
// consumed when the button comes up.

#include "platform/toolbox/Events.h"

#include <cstdint>
#include <functional>

namespace plat {

// Repeat interval of a held control part (about six times a second).
inline constexpr int kTrackRepeatMillis = 160;

// Calls `step` with the pointer until the button is up, once more with the
// release point, and answers that point. A lost release ends the loop after
// ten minutes.
Point trackMouseWhileDown(const std::function<void(Point)>& step,
                          int repeatMillis = kTrackRepeatMillis);

// Waits with the button up for a press, calling `step` at every pointer
// move (and, with a repeat interval, at least that often); true with the press's point in `at`, false on Escape or after ten
// minutes without one. The press and Escape are taken from the queue; the
// button may be up again by the time it answers.
bool waitForPress(const std::function<void(Point)>& step, Point& at, int repeatMillis = 0);

// Takes the input a menu left open by a click consumed out of the queue:
// what a tracking loop consumed, and presses and Escapes that came after.
void dropUsedMenuInput();

// Takes the pointer input a tracking loop consumed (button releases, drags
// and moves) out of the queue.
void dropTrackedMouseInput();

// Waits this many ticks (sixtieths of a second) with the main run loop
// running, the screen composed first.
void delayTicks(uint32_t ticks);

} // namespace plat
