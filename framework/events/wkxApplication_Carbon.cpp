// The application's handler of event objects on the application target.

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxLoopServices.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/WindowManager.h"

namespace {

using plat::kEventNotHandled;

// Without a window the event counts as not handled, which leaves it to the system's default
// handling.
plat::OSStatus passOn(wkxEventWindow* window, plat::CarbonEvent& event) {
    return window ? window->handleCarbonEvent(event) : kEventNotHandled;
}

} // namespace

// Chooses by event class who gets the event. Most classes go to eventWindow(), typed text prefers
// the modal window in front, and activation is dealt with here. Returning 0 ends the handling,
// while kEventNotHandled lets the event travel on.
plat::OSStatus wkxApplication::handleCarbonEvent(plat::CarbonEvent& event) {
    wkxEventWindow* modal = wkxFrontActiveModalWindow();
    wkxEventWindow* window = eventWindow();
    wkxLoopServices& services = wkxGetLoopServices();
    const uint32_t kind = event.kind();

    switch (event.eventClass()) {
    case plat::kClassTextInput:
        // Typed text goes to the modal window in front, else to the window
        // that takes the program's events.
        return passOn(modal ? modal : window, event);
    case plat::kClassApplication: {
        if (kind != plat::kAppKindActivated && kind != plat::kAppKindDeactivated)
            return kEventNotHandled;
        // Activation changes are swallowed while the loop state is idle, so they do not alter the
        // active state.
        if (wkxLoopState() == kwkxLoopIdle) return 0;
        // Mouse capture is released before the application is marked inactive, so the front window
        // does not keep it in the background.
        if (kind == plat::kAppKindDeactivated)
            if (wkxEventWindow* front = wkxFindWindow(plat::windowManager().frontWindow()))
                front->setMouseCapture(false);
        wkxSetApplicationActive(kind == plat::kAppKindActivated);
        return 0;
    }
    case plat::kClassCommand: {
        plat::HICommand command;
        if (event.get(plat::kParamDirectObject, &command) != 0 || command.commandID == 0)
            return kEventNotHandled;
        // Unlike the status update below, a chosen command reaches the window even while a modal
        // window is up.
        if (kind == plat::kCommandKindProcess) return passOn(window, event);
        if (kind == plat::kCommandKindUpdateStatus) {
            // Commands are off while a modal window is up.
            if (modal) {
                services.disableMenuCommand(command.commandID);
                return 0;
            }
            return passOn(window, event);
        }
        return kEventNotHandled;
    }
    case plat::kClassKeyboard: {
        if (kind == plat::kKeyKindModifiersChanged) {
            uint32_t mods = 0;
            event.get(plat::kParamKeyModifiers, &mods);
            const uint32_t cmdShift = plat::kCmdKey | plat::kShiftKey;
            // Both Command and Shift must be down, together with an image cursor, for the arrow to
            // replace it. The old cursor is saved first, because it could not be read back after
            // the swap.
            if ((mods & cmdShift) == cmdShift && services.imageCursorShown()) {
                savedCursor_ = services.currentCursor();
                services.setArrowCursor(kwkxCursorSwapOptions);
            } else if (savedCursor_ && services.arrowIsCurrent()) {
                services.setCursor(savedCursor_, kwkxCursorSwapOptions);
                savedCursor_ = nullptr;
            }
        }
        return passOn(window, event);
    }
    case plat::kClassSystem:
        if (kind == plat::kSystemKindUserSessionActivated) wkxSetApplicationActive(true);
        if (kind == plat::kSystemKindUserSessionDeactivated) wkxSetApplicationActive(false);
        return passOn(window, event);
    case plat::kClassMouse: {
        wkxEventWindow* front = wkxFrontFrameworkWindow();
        switch (kind) {
        case plat::kMouseKindDown: {
            // Clicks are passed on only when the event window is the frontmost framework window;
            // with another one in front they are left unhandled.
            if (!window || window != front) return kEventNotHandled;
            uint16_t button = 0;
            if (event.get(plat::kParamMouseButton, &button) != 0) return kEventNotHandled;
            uint32_t mods = 0;
            // Only a plain first-button click gets the menu bar test; Control-clicks and other
            // buttons go straight to the window.
            if (button == 1 && event.get(plat::kParamKeyModifiers, &mods) == 0 &&
                !(mods & plat::kControlKey)) {
                plat::EventRecord record;
                if (plat::convertToEventRecord(event, &record)) {
                    plat::WindowRef hit = nullptr;
                    int16_t part = 0;
                    // Either test leaves the click to the menu bar: with a bar height of 22, a
                    // click at v = 22 is not handled, while one at 23 goes to the window unless
                    // the part found is the menu bar.
                    wkxFindWindowPart(record.where, &hit, &part);
                    if (part == plat::kInMenuBar ||
                        record.where.v <= plat::windowManager().menuBarHeight())
                        return kEventNotHandled;
                }
            }
            return passOn(window, event);
        }
        case plat::kMouseKindUp:
            return window && window == front ? passOn(window, event) : kEventNotHandled;
        case plat::kMouseKindMoved:
            // Moving the mouse also brings the saved cursor back, even if the keys are still held;
            // the move itself stays unhandled.
            if (savedCursor_ && services.arrowIsCurrent()) {
                services.setCursor(savedCursor_, kwkxCursorSwapOptions);
                savedCursor_ = nullptr;
            }
            return kEventNotHandled;
        case plat::kMouseKindWheel:
            // The wheel skips the frontmost check, so the event window scrolls even when another
            // window is in front.
            return window ? window->mouseWheelEvent(event) : kEventNotHandled;
        default:
            return kEventNotHandled;
        }
    }
    default:
        return passOn(window, event);
    }
}
