#pragma once
// The event loop: waits for events, runs the timed tasks after every wait,
// lets the application filter each event and dispatches it by kind.

#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>

enum : int16_t { kwkxLoopIdle = 0, kwkxLoopRunning = 1, kwkxLoopQuitting = 2 };

// Runs passes until the loop state is quitting.
void wkxRunEventLoop();
void wkxProcessOneEvent();
void wkxDispatchEvent(plat::EventRecord& event);
// Asks to end the loop; 0, or the posting status.
int32_t wkxRequestQuit();
void wkxSetApplicationActive(bool active);
bool wkxIsApplicationActive();
int16_t wkxLoopState();

// The toolbox window and part under a global point.
void wkxFindWindowPart(plat::Point where, plat::WindowRef* window, int16_t* part);
void wkxFlushKeyEvents();
void wkxFlushMouseEvents();
// 1 control, 2 command, 4 shift, 8 option; other values are virtual key codes.
bool wkxIsModifierKeyDown(uint16_t key);
bool wkxIsButtonDown();

// The double-click tracker's tolerance in pixels.
constexpr int kwkxDoubleClickTolerance = 3;
// Feeds a press or release to the double-click tracker; true when the press
// completes a double click.
bool wkxTrackClick(const plat::EventRecord& event);

// A scope around each pass of the loop (an autorelease pool on the original
// system; nothing to release here).
class wkxAutoreleaseScope {
  public:
    wkxAutoreleaseScope();
    ~wkxAutoreleaseScope();
    wkxAutoreleaseScope(const wkxAutoreleaseScope&) = delete;
    wkxAutoreleaseScope& operator=(const wkxAutoreleaseScope&) = delete;
};

// Resets the loop's state (the application object's constructor does this).
void wkxResetLoopState();
