#pragma once
// Input fences for drivers that feed the window input from outside (XTest
// under Xvfb): a fence is a client message "_DAUBERY_FENCE" carrying a
// serial, sent to the window after the input. The display stops taking
// input at it and answers it, by setting the window's property
// "_DAUBERY_FENCE" to the serial, when the program has handled all input
// before it and waits for more. The property is set to 0 when the window
// opens, so that a driver knows the window answers. The property
// "_DAUBERY_FOCUS" says whether the program has been told that its window
// has the keyboard focus, which SDL tells a moment after the window
// system: 0 when it has not, else the number of the gain (1, 2, ...), new
// at each gain.

#include <SDL2/SDL.h>

#include <cstdint>

namespace plat::sdl {

// Turns on the window-system events that carry fences and marks the window
// as one that answers them; nothing on a window system without fences.
void enableInputFences(SDL_Window* window);
// Whether the event just polled is a fence, with its serial; the event's
// window-system message is read at once, as SDL keeps it only until the
// next poll.
bool fenceSerial(const SDL_Event& event, uint32_t* serial);
// Answers the fence with the serial on the window.
void answerInputFence(SDL_Window* window, uint32_t serial);
// Says on the window whether the program was told it has the focus, and
// which gain of it.
void reportFocus(SDL_Window* window, bool focused);

} // namespace plat::sdl
