/*
 * Starts the framework's toolbox and answers for its clock, last error, system description and
 * main window reference. Start-up clears away older tasks, reads the system description and
 * refuses a system that is too old; only then does it set the clock's origin and turn tasks on.
 * The start time, current time and last error live in the state block shared with the task runner,
 * while the description and the window are kept here. wkxMilliseconds moves the current time on;
 * wkxCurrentTime merely repeats it.
 */
#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxTaskState.h"

#include "platform/core/Log.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/System.h"

#include <cstdarg>
#include <cstdio>

namespace {

wkxSystemInfo systemInfo{};
bool systemVersionRead = false;
uint16_t cachedSystemVersion = 0;
plat::Window* mainWindowRef = nullptr;

uint64_t clockMilliseconds() {
    // The run loop's count is divided by 1000, so 2500000 becomes 2500.
    return uint64_t(plat::RunLoop::main().now().count()) / 1000;
}

int16_t gestaltValue(const char (&selector)[5], int32_t* status = nullptr) {
    int32_t value = 0;
    const int32_t err = plat::gestalt(plat::osType(selector), &value);
    if (status) *status = err;
    // A failed query counts as 0; a good one keeps only its low 16 bits.
    return err ? 0 : int16_t(value);
}

void readSystemInfo() {
    systemInfo = {};
    // One less than the answer, so a failed query leaves -1 here.
    systemInfo.processor = int16_t(gestaltValue("proc") - 1);
    systemInfo.machine = gestaltValue("mach");
    systemInfo.systemVersion = gestaltValue("sysv");
    systemInfo.mmu = gestaltValue("mmu ");
    systemInfo.addressing = gestaltValue("addr") == 7 ? 0 : 2;
    systemInfo.virtualMemory = gestaltValue("vm  ");
    int32_t status = 0;
    const int16_t threads = gestaltValue("thds", &status);
    systemInfo.threads = (status == 0 && (threads & 1)) ? 1 : 0;
    systemInfo.valid = 1;
}

} // namespace

wkxTaskState& wkxTaskStateBlock() {
    // Built on the first call, so code that runs before main can already use it.
    static wkxTaskState state;
    return state;
}

int32_t wkxInitToolbox() {
    wkxTaskState& s = wkxTaskStateBlock();
    // Tasks of an earlier start-up (tests start again) are shut down first,
    // and any made before it are freed.
    wkxShutdownTasks();
    wkxDiscardTasks();
    readSystemInfo();
    wkxGetLoopServices().resetCursor();
    // The version field is signed and is compared unsigned; otherwise 0x8000 and above would be
    // negative and count as too old.
    if (!systemInfo.threads || systemInfo.addressing != 0 ||
        uint16_t(systemInfo.systemVersion) < 0x0700)
        return kwkxSystemTooOld;
    s.startTime = clockMilliseconds();
    s.initialised = true;
    const int32_t status = wkxEnableTasks(true);
    if (status) {
        wkxShutdownTasks();
        return status;
    }
    if (!s.started) {
        wkxInstallTaskTimer();
        s.started = true;
    }
    s.lastError = 0;
    return 0;
}

uint16_t wkxToolboxVersion() {
    return wkxTaskStateBlock().initialised ? 0x0700 : 0;
}

uint32_t wkxMilliseconds() {
    wkxTaskState& s = wkxTaskStateBlock();
    // Cut to 32 bits, the count starts again from 0 after about 49.7 days.
    s.currentTime = uint32_t(clockMilliseconds() - s.startTime);
    return s.currentTime;
}

uint32_t wkxCurrentTime() {
    return wkxTaskStateBlock().currentTime;
}

uint16_t wkxSystemVersion() {
    if (!systemVersionRead) {
        cachedSystemVersion = uint16_t(gestaltValue("sysv"));
        systemVersionRead = true;
    }
    return cachedSystemVersion;
}

const wkxSystemInfo& wkxGetSystemInfo() {
    return systemInfo;
}

int32_t wkxGetLastError() {
    return wkxTaskStateBlock().lastError;
}
void wkxSetLastError(int32_t status) {
    wkxTaskStateBlock().lastError = status;
}

void wkxSetMainWindowRef(plat::Window* window) {
    mainWindowRef = window;
}

plat::Window* wkxGetMainWindowRef() {
    // The last error is written only when there is no window; a good call leaves an earlier error
    // standing.
    if (!mainWindowRef) wkxSetLastError(kwkxNoMainWindow);
    return mainWindowRef;
}

std::unique_ptr<uint8_t[]> wkxNewZeroed(size_t length) {
    // make_unique for arrays value-initialises the elements, which is what zeroes them.
    return std::make_unique<uint8_t[]>(length);
}

int32_t wkxSetA5(int32_t) {
    return 0;
}

void wkxDebugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    plat::vlogf(plat::LogLevel::Debug, format, args);
    va_end(args);
}

void wkxResetToolboxForTesting() {
    wkxShutdownTasks();
    wkxDiscardTasks();
    wkxResetFirstEnableGuard();
    systemInfo = {};
    mainWindowRef = nullptr;
}
