#pragma once
// SDL scan codes to the toolbox's virtual key codes, and the character a
// key gives without the help of text input.

#include <SDL2/SDL.h>

#include <cstdint>

namespace plat::sdl {

// 0xFF when the key has no virtual key code.
uint8_t virtualKeyCode(SDL_Scancode scancode);
// The character byte of a key: ASCII for printable keys (upper case with
// shift), the toolbox's control characters for the others, 0 when none.
uint8_t keyCharacter(SDL_Keycode sym, uint16_t modifiers);
// The event-record modifiers of SDL's modifier state: Ctrl is command, Alt
// option, Super control.
uint16_t modifiers(SDL_Keymod mod);

} // namespace plat::sdl
