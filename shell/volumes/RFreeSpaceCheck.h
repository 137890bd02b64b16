#pragma once
// The free-space check of the boot volume: before work is saved, exported or
// recorded, and at start-up (where a full disk ends the program). It is off
// until the application has started and off again when it shuts down.

#include <cstdint>

namespace Pictorion {

// 1 when space was short and the alert was shown, else 0. `whileRunning` 0
// is the start-up form, which ends the program with status 1 instead.
// Nothing is checked while the mouse button is down or the check is off,
// nor when the free space cannot be read.
int16_t CheckFreeDiskSpace(int16_t whileRunning, uint64_t megabytes);
// 1 when the check was on already, else 0; turns it on.
int16_t EnableFreeSpaceCheck();
// 1 when the check was on, else 0; turns it off.
int16_t DisableFreeSpaceCheck();

// The boot volume's free bytes: 0 and *out, or a file layer code. Tests
// install their own; null puts back the file layer's.
using RFreeBytesReader = int32_t (*)(uint64_t* out);
RFreeBytesReader SetFreeBytesReader(RFreeBytesReader reader);

} // namespace Pictorion
