#pragma once
// The application-modal loop of one window: until the loop is told to end,
// it takes the program's events for that window alone while timers keep
// firing and the other windows keep being drawn.
//
// While it runs the window is the window server's modal window: keyboard
// input goes to the control with the window's keyboard focus (else to the
// window), and a press over any other window beeps. What the window's
// handlers leave of a key press is the loop's own: Return and Enter press
// the window's default button, Escape and Command-period its cancel button,
// Tab moves the keyboard focus (which starts on the default button, else on
// the first control that takes it). A press in the content goes to the custom
// control under it; in the title bar it drags the window; in the close box
// it sends window close. The window's updates send it the paint event, then
// draw its controls. The window gets window activated when the loop starts
// and window deactivated when it ends. Loops nest: the innermost one's
// window is the modal window. Main thread only.

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Window.h"

#include <functional>

namespace plat {

enum : uint32_t {
    kWindowKindActivated = 5,
    kWindowKindDeactivated = 6,
    kWindowKindClose = 72,
};

// Runs until quitAppModalLoopForWindow; kParamErr for a window that is not
// there. The loop also ends when the window is disposed of.
OSStatus runAppModalLoopForWindow(WindowRef window);
// The window's modal state without a loop of its own (a window that stays
// while the program goes on working): it is the modal window, taking the
// input as in the loop, until the state ends. The caller lets it take its
// events with modalPass. kParamErr for a window that is not there, or (end)
// that has no modal state begun.
OSStatus beginAppModalStateForWindow(WindowRef window);
OSStatus endAppModalStateForWindow(WindowRef window);
// One wait of the modal loop, for the events in `mask`: the window's own
// update is painted, anything else goes to the loop's hook; true when an
// event came.
bool modalPass(WindowRef window, uint16_t mask, uint32_t sleepTicks);
// kParamErr when no loop runs for the window.
OSStatus quitAppModalLoopForWindow(WindowRef window);
bool isModalLoopRunning(WindowRef window);

// What the loop does with an event record that is not its window's
// (updates and activation of other windows) and after every wait (null
// record, `got` false): the application framework installs its own
// dispatch and timed tasks here. None: those records are dropped.
using ModalLoopHook = std::function<void(const EventRecord& record, bool got)>;
ModalLoopHook setModalLoopHook(ModalLoopHook hook);

// The window's content drawn again: the paint event, then its controls,
// within the update area when an update is under way.
void paintWindowContent(WindowRef window);

} // namespace plat
