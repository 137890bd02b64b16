#pragma once
// The tools' scratch ports: 32-bit memory ports they make and dispose of
// themselves.

#include <cstdint>

namespace Pictorion {

// A locked 32-bit memory port of the size, every pixel transparent; 0 when
// none can be made.
uint16_t NewClearToolPort(int16_t width, int16_t height);
// Unlocks the port as often as it is locked and disposes of it; the current
// port becomes none when it was that one. Nothing for 0.
void DisposeToolPort(uint16_t port);

} // namespace Pictorion
