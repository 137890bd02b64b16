#pragma once
// The framework's toolbox start-up, its clock, the system description and
// small services used across the framework.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {
class Window;
}

// The framework's own status codes.
enum : int32_t {
    kwkxSystemTooOld = 10000,
    kwkxNoMainWindow = 10001,
    kwkxNoTask = 10051,
};

struct wkxSystemInfo {
    int16_t processor;
    int16_t machine;
    int16_t systemVersion;
    int16_t mmu;
    int16_t addressing; // 0 for 32-bit addressing
    int16_t virtualMemory;
    int16_t threads; // 1 when threads are available
    int16_t valid;
};

// 0, or an error code; starts the clock and the task timer.
int32_t wkxInitToolbox();
// 0x0700 once the toolbox start-up succeeded, else 0.
uint16_t wkxToolboxVersion();
// Milliseconds since the toolbox start-up; also kept as the current time.
uint32_t wkxMilliseconds();
// The last value wkxMilliseconds computed.
uint32_t wkxCurrentTime();
// The system version, read once (0x1049 for 10.4.9).
uint16_t wkxSystemVersion();
const wkxSystemInfo& wkxGetSystemInfo();

// The status of the last task or toolbox call (0 success).
int32_t wkxGetLastError();
void wkxSetLastError(int32_t status);

void wkxSetMainWindowRef(plat::Window* window);
// None (last error 10001) when nothing was registered.
plat::Window* wkxGetMainWindowRef();

// A byte array of `length` zeros, owned by the caller.
std::unique_ptr<uint8_t[]> wkxNewZeroed(size_t length);
// Compatibility no-op; 0.
int32_t wkxSetA5(int32_t value);
// The framework's debug trace: to the debug log when it is on.
void wkxDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Forgets the toolbox start-up and the system description, so that a test
// can start again. Tasks are shut down first.
void wkxResetToolboxForTesting();
