/*
 * Takes the program through one event at a time: while active a pass first reports pointer
 * movement, then it waits, runs the timed tasks, offers the event to the application and routes it
 * by kind. Routing relies on the shared window references: a press sets wkxClickWindow, which
 * later gets the release, and an activate event sets wkxCurrentWindow, which gets the keys. The
 * window destructor clears these references, so they are tested for null before use. A quit only
 * changes the loop state, which the loop looks at between passes.
 */
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/events/wkxTask.h"
#include "framework/events/wkxToolbox.h"

#include "platform/toolbox/EventManager.h"

#include <cstdlib>

namespace {

int16_t loopState = kwkxLoopIdle;
bool activeFlag = false;
uint16_t loopMask = plat::kEveryEvent;

// The double-click tracker.
uint16_t lastClickKind = 0; // 1 press, 2 release
// Means something only while lastClickKind is 2; it holds the release event's own time, not the
// time of its handling.
uint32_t lastReleaseTicks = 0;
plat::Point lastPressPoint;

// The pointer position at the start of the last active pass. Both the wait and the movement checks
// compare against it.
plat::Point lastMousePoint;

// Not owned. Null selects the do-nothing defaults.
wkxLoopServices* services = nullptr;

// A capturing window gets the move wherever the pointer is; otherwise the window under it does.
// When the receiver changes, the old one is told first that the pointer left, while it is still
// wkxHoverWindow; the new one just gets mouseMoved.
void reportMouseMoved(const plat::EventRecord& event) {
    plat::WindowRef hit = nullptr;
    int16_t part = 0;
    wkxFindWindowPart(event.where, &hit, &part);
    wkxEventWindow* receiver = wkxCaptureWindow ? wkxCaptureWindow : wkxFindWindow(hit);
    if (receiver != wkxHoverWindow) {
        if (wkxHoverWindow) wkxHoverWindow->trackPointer(false, event.where);
        wkxHoverWindow = receiver;
    }
    if (receiver) {
        receiver->mouseMoved(event);
    } else {
        wkxGetLoopServices().showStandardArrow();
    }
}

void mousePress(plat::EventRecord& event) {
    plat::WindowRef hit = nullptr;
    int16_t part = 0;
    wkxFindWindowPart(event.where, &hit, &part);
    // Tracked before any early return, so that a press in the menu bar also counts as the latest
    // press.
    const bool doubleClick = wkxTrackClick(event);

    if (part == plat::kInMenuBar) {
        wkxEventWindow* front = wkxFrontFrameworkWindow();
        // With a modal dialog in front the menus stay shut: the press ends here with a beep.
        if (front && front->isKindOf(wkxModalDialogClass)) {
            plat::beep();
            return;
        }
        if (wkxSystemVersion() > 0x103F) wkxGetLoopServices().showMenuBar();
        wkxGetLoopServices().menuBarPress(event);
        return;
    }

    wkxEventWindow* window = wkxFindWindow(hit);
    // A press outside the capturing window ends the capture, also when it hit no framework window
    // at all.
    if (wkxCaptureWindow && wkxCaptureWindow != window) wkxCaptureWindow = nullptr;
    wkxEventWindow* front = wkxFrontFrameworkWindow();
    wkxEventWindow* receiver = window;
    if (front && front != window && front->hasStyle(kwkxModalStyle)) {
        // A modal window in front takes every press; a command-press keeps
        // its part unless it is on the title bar.
        receiver = front;
        // The part code describes the window that was hit, not the modal one that now receives the
        // press. A plain press in another window's content therefore arrives as -1.
        if (part == plat::kInDrag || !(event.modifiers & plat::kCmdKey)) part = -1;
    }
    if (!receiver) return;
    // Set before the call, so that if the window is destroyed while handling the press its
    // destructor still clears the reference.
    wkxClickWindow = receiver;
    receiver->mouseDown(event, part, doubleClick);
}

} // namespace

wkxAutoreleaseScope::wkxAutoreleaseScope() = default;
wkxAutoreleaseScope::~wkxAutoreleaseScope() = default;

// Installed services and the window list are left alone; only the loop's own state and the four
// window references go back to their starting values.
void wkxResetLoopState() {
    loopState = kwkxLoopIdle;
    activeFlag = false;
    loopMask = plat::kEveryEvent;
    lastClickKind = 0;
    lastReleaseTicks = 0;
    lastPressPoint = {};
    lastMousePoint = {};
    wkxCurrentWindow = wkxClickWindow = wkxHoverWindow = wkxCaptureWindow = nullptr;
}

wkxLoopServices& wkxGetLoopServices() {
    static wkxLoopServices defaults;
    return services ? *services : defaults;
}
void wkxSetLoopServices(wkxLoopServices* s) {
    services = s;
}

int16_t wkxLoopState() {
    return loopState;
}
bool wkxIsApplicationActive() {
    return activeFlag;
}

void wkxRunEventLoop() {
    loopState = kwkxLoopRunning;
    wkxSetApplicationActive(true);
    // Activating first and then deactivating means that a process started in the background, with
    // the flag still false, reports both changes to the application instead of none.
    if (!plat::events().isFrontProcess()) wkxSetApplicationActive(false);
    plat::events().setEventMask(plat::kEveryEvent);
    while (loopState != kwkxLoopQuitting) {
        wkxAutoreleaseScope scope;
        wkxProcessOneEvent();
    }
    // Turns the tasks off and lets the windows save their state before the caller goes on to end
    // the program.
    wkxSetApplicationActive(false);
}

void wkxProcessOneEvent() {
    plat::EventManager& em = plat::events();
    if (activeFlag) {
        plat::EventRecord here;
        here.where = em.mouseLocation();
        here.modifiers = em.currentModifiers();
        here.when = em.tickCount();
        if (!(here.where == lastMousePoint)) reportMouseMoved(here);
        lastMousePoint = here.where;
    }
    plat::EventRecord event;
    // While active the wait also ends when the pointer moves, so that the
    // next pass reports the movement; that is no idle time for the tasks.
    const bool got = em.waitNextEvent(loopMask, 0xFFFFFFFF, &event,
                                      activeFlag ? &lastMousePoint : nullptr);
    // Read again after the wait, since the pointer may have moved while the loop slept.
    const bool moved = activeFlag && !(em.mouseLocation() == lastMousePoint);
    // The last argument forces every task to run, due or not, when the wait brought neither an
    // event nor a move. After a key press it is false, and a task due in 30 ms keeps waiting.
    wkxRunTasks(wkxMilliseconds(), !got && !moved);
    if (!got) return;
    wkxApplication* app = wkxGetApplication();
    // A non-zero answer means that the application has dealt with the event, so no window sees it.
    if (app && app->preFilterEvent(event) != 0) return;
    wkxDispatchEvent(event);
}

void wkxDispatchEvent(plat::EventRecord& event) {
    switch (event.what) {
    case plat::kMouseDown:
        mousePress(event);
        return;
    case plat::kMouseUp:
        // The result is of no use for a release; the call is needed to record it, or the next
        // press could not complete a double click.
        wkxTrackClick(event);
        if (wkxClickWindow) wkxClickWindow->mouseUp(event);
        return;
    case plat::kKeyDown:
    case plat::kAutoKey: {
        // Looking the window up again through its toolbox reference sends keys only to a window
        // that is still in the list and has a toolbox window.
        wkxEventWindow* w =
            wkxCurrentWindow ? wkxFindWindow(wkxCurrentWindow->windowRef()) : nullptr;
        // Makes the key's release go to the window that got the key down, even if another window
        // becomes current in between.
        wkxClickWindow = w;
        if (w && w->menuKey(event) == 0) w->keyDownEvent(event);
        return;
    }
    case plat::kKeyUp:
        if (wkxClickWindow) wkxClickWindow->keyUpEvent(event);
        return;
    case plat::kUpdateEvent: {
        plat::WindowRef ref = plat::windowManager().windowForMessage(event.message);
        if (wkxEventWindow* w = wkxFindWindow(ref)) {
            w->update();
        } else if (ref) {
            // The empty begin and end pair clears the update region of a window the framework does
            // not know. Without it the toolbox would keep sending update events for that window.
            plat::windowManager().beginUpdate(ref);
            plat::windowManager().endUpdate(ref);
        }
        return;
    }
    case plat::kActivateEvent: {
        wkxEventWindow* w = wkxFindWindow(plat::windowManager().windowForMessage(event.message));
        if (!w) return;
        if (event.modifiers & plat::kActiveFlag) {
            wkxCurrentWindow = w;
            w->activate();
        } else {
            // wkxCurrentWindow is kept, so wkxResumeAllWindows can activate the same window again.
            w->deactivate();
        }
        return;
    }
    case plat::kOSEvent: {
        // The top byte of the message tells the kind of system event; kinds other than suspend and
        // resume are dropped.
        if ((event.message >> 24) != plat::kSuspendResumeMessage) return;
        const bool resume = event.message & plat::kResumeFlag;
        if (!resume)
            if (wkxEventWindow* front = wkxFrontFrameworkWindow()) front->setMouseCapture(false);
        wkxSetApplicationActive(resume);
        return;
    }
    case plat::kHighLevelEvent:
        plat::events().processAppleEvent(event);
        return;
    default:
        return;
    }
}

bool wkxTrackClick(const plat::EventRecord& event) {
    if (event.what == plat::kMouseUp) {
        lastReleaseTicks = event.when;
        lastClickKind = 2;
        return false;
    }
    if (event.what != plat::kMouseDown) return false;
    // The time runs from the last release, not from the first press. With a release at tick 105
    // and a press at 120, 15 ticks are compared with the limit; the unsigned difference stays
    // right when the counter wraps. A shift of 2 pixels on an axis passes, 3 does not.
    const bool doubleClick =
        lastClickKind == 2 &&
        uint32_t(event.when - lastReleaseTicks) <= plat::events().doubleClickTime() &&
        std::abs(event.where.h - lastPressPoint.h) < kwkxDoubleClickTolerance &&
        std::abs(event.where.v - lastPressPoint.v) < kwkxDoubleClickTolerance;
    lastPressPoint = event.where;
    // The next press needs a release in between before it can count. After that, a quick third
    // click answers true again.
    lastClickKind = 1;
    return doubleClick;
}

// Tasks and windows are handled on every call, but the application hears only of real changes. The
// flag is set before activeChanged, so wkxIsApplicationActive already gives the new answer inside
// it.
void wkxSetApplicationActive(bool active) {
    wkxEnableTasks(active);
    if (!active) wkxSuspendAllWindows();
    if (active != activeFlag) {
        activeFlag = active;
        if (wkxApplication* app = wkxGetApplication()) app->activeChanged(active);
    }
}

int32_t wkxRequestQuit() {
    if (loopState == kwkxLoopQuitting) return 0;
    wkxApplication* app = wkxGetApplication();
    // A non-zero answer from mayQuit allows the quit. Without an application object the state
    // stays as it is.
    if (app && app->mayQuit() != 0) loopState = kwkxLoopQuitting;
    // Wake the waiting loop, so that it sees the new state. The wake-up is a
    // null record: a press would reach whatever window is under the pointer
    // when the quit was refused.
    const int32_t status = plat::events().postEvent(plat::kNullEvent, 0);
    if (status != 0) {
        wkxSetApplicationActive(false);
        std::exit(0);
    }
    return 0;
}

void wkxFindWindowPart(plat::Point where, plat::WindowRef* window, int16_t* part) {
    // Only systems older than this one pass over see-through windows here.
    plat::WindowRef w = nullptr;
    const int16_t p = plat::windowManager().findWindow(where, &w);
    // Either output may be null when the caller needs only the other.
    if (window) *window = w;
    if (part) *part = p;
}

void wkxFlushKeyEvents() {
    plat::events().flushEvents(plat::kKeyEventsMask);
}

void wkxFlushMouseEvents() {
    // Only presses, releases and wheel events match; mouse moves stay in the queue.
    plat::events().flushCarbonEvents([](const plat::CarbonEvent& e) {
        return e.eventClass() == plat::kClassMouse &&
               (e.kind() == plat::kMouseKindDown || e.kind() == plat::kMouseKindUp ||
                e.kind() == plat::kMouseKindWheel);
    });
}

bool wkxIsModifierKeyDown(uint16_t key) {
    uint16_t code;
    switch (key) {
    case 1:
        code = plat::kVKControl;
        break;
    case 2:
        code = plat::kVKCommand;
        break;
    case 4:
        code = plat::kVKShift;
        break;
    case 8:
        code = plat::kVKOption;
        break;
    default:
        code = key;
        break;
    }
    // The key map has 128 bits, so a larger code would read past its end.
    if (code >= 128) return false;
    plat::KeyMap map;
    plat::events().getKeys(&map);
    // One bit per key, lowest bit first: code 55 is bit 7 of byte 6.
    return (map[code / 8] >> (code % 8)) & 1;
}

bool wkxIsButtonDown() {
    return plat::events().isButtonDown();
}
