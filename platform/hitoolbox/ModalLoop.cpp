/*
 * Makes one window the application's modal window, either for a blocking loop or as a state that
 * the caller begins and ends. Both ways enter through enterModal and leave through leaveModal,
 * which install and remove the input filter and put the earlier modal window back. The loop
 * repeats modalPass until its frame is marked quit or the window is gone. Key and mouse events
 * that the window's handlers leave reach the filter, which answers them with the default and
 * cancel buttons, focus moves, control clicks, dragging or the close event. Running loops and
 * begun states are kept in process-wide lists.
 */
#include "platform/hitoolbox/ModalLoop.h"

#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/CustomWindows.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

namespace {

// Each pass waits this long at most (ticks), so that the timed work of the
// layers above keeps running.
constexpr uint32_t kPassTicks = 2;

// Characters of the keys the loop answers.
enum : uint32_t { kCharEnter = 3, kCharTab = 9, kCharReturn = 13, kCharEscape = 27 };

// One running loop. It lives on the stack of runAppModalLoopForWindow and the list holds only its
// address, so it has to leave the list before that function returns.
struct Frame {
    WindowRef window = nullptr;
    bool quit = false;
};

std::vector<Frame*>& frames() {
    static std::vector<Frame*> running;
    return running;
}

ModalLoopHook& hook() {
    static ModalLoopHook h;
    return h;
}

// A frame already told to quit is passed over, so isModalLoopRunning turns false as soon as
// quitting is asked for, before the loop itself has returned.
Frame* frameOf(WindowRef window) {
    for (Frame* f : frames())
        if (f->window == window && !f->quit) return f;
    return nullptr;
}

void sendWindowEvent(WindowRef window, uint32_t kind) {
    CarbonEvent e(kClassWindow, kind, events().tickCount());
    setPointerParam(e, kParamDirectObject, window);
    window->target().send(e);
}

// Return, Enter, Escape, Command-period and Tab, as the window left them.
void answerKey(WindowRef window, const CarbonEvent& e) {
    uint32_t character = 0, modifiers = 0;
    e.get(kParamKeyCharCode, &character);
    e.get(kParamKeyModifiers, &modifiers);
    const bool command = (modifiers & kCmdKey) != 0;
    HIControlRef press = nullptr;
    if (character == kCharReturn || character == kCharEnter) {
        press = windowDefaultButton(window);
    } else if (character == kCharEscape || (command && character == '.')) {
        press = windowCancelButton(window);
    } else if (character == kCharTab) {
        advanceKeyboardFocus(window);
        return;
    }
    // Null when the key is none of these or the window has no such button; the key then does
    // nothing.
    if (press) simulateCustomControlClick(press, kControlButtonPart, modifiers);
}

// A press the windows left: in the modal window's content, title bar or
// close box; anywhere else behind it a beep.
void answerPress(WindowRef window, const CarbonEvent& e) {
    Point where;
    uint32_t modifiers = 0;
    e.get(kParamMouseLocation, &where);
    e.get(kParamKeyModifiers, &modifiers);
    WindowServer& server = windowServer();
    WindowRef hit = nullptr;
    const int16_t part = server.findWindow(where, &hit);
    // Also true when findWindow names no window and hit stays null, so such a press beeps as well.
    if (hit != window) {
        events().beep();
        return;
    }
    switch (part) {
    case kInContent: {
        const Rect& content = window->contentBounds();
        // From global to content coordinates: with the content's top at 100 and left at 50, a
        // press at v 130, h 70 becomes v 30, h 20.
        const Point local{int16_t(where.v - content.top), int16_t(where.h - content.left)};
        int16_t controlPart = 0;
        if (HIControlRef c = findControlUnderMouse(window, local, &controlPart))
            handleCustomControlClick(c, local, modifiers);
        return;
    }
    case kInDrag:
        server.drag(window, where);
        return;
    case kInGoAway:
        // Only the event is sent. The loop goes on unless a handler quits it or disposes of the
        // window.
        if (server.trackBox(window, where, part)) sendWindowEvent(window, kWindowKindClose);
        return;
    default:
        return;
    }
}

} // namespace

// Hands back the hook that was installed, so that the caller can restore it or call it from the
// new one.
ModalLoopHook setModalLoopHook(ModalLoopHook h) {
    ModalLoopHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

bool isModalLoopRunning(WindowRef window) {
    return frameOf(window) != nullptr;
}

OSStatus quitAppModalLoopForWindow(WindowRef window) {
    Frame* f = frameOf(window);
    if (!f) return kParamErr;
    f->quit = true;
    // The flag is read only between passes; the posted null event gives a wait in progress
    // something to return with.
    events().postEvent(kNullEvent, 0);
    return kNoErr;
}

void paintWindowContent(WindowRef window) {
    WindowServer& server = windowServer();
    if (!server.isWindow(window)) return;
    server.beginUpdate(window);
    CarbonEvent paint(kClassWindow, kWindowKindPaint);
    setPointerParam(paint, kParamDirectObject, window);
    // Any status other than kEventNotHandled counts as painted. Otherwise the bounding box of the
    // update region is erased, and the controls are drawn on top in either case.
    if (window->target().send(paint) == kEventNotHandled) {
        GraphicsPort& port = window->port();
        port.eraseRect(window->updatingRegion().bounds());
    }
    drawCustomControls(window);
    server.endUpdate(window);
}

namespace {

// The window's modal state: the modal window of the window server, with
// the filter that keeps the input the window leaves.
struct ModalState {
    WindowRef window = nullptr;
    // The modal window at the time of entry, put back by leaveModal; this is what makes nesting
    // work.
    WindowRef outer = nullptr;
    EventHandlerRef filter = nullptr;
};

// Owns the states begun without a loop. A running loop keeps its state in a local instead.
std::vector<std::unique_ptr<ModalState>>& begunStates() {
    static std::vector<std::unique_ptr<ModalState>> states;
    return states;
}

std::unique_ptr<ModalState> enterModal(WindowRef window) {
    WindowServer& server = windowServer();
    auto state = std::make_unique<ModalState>();
    state->window = window;
    // Has to be read before setModalWindow, or the window would be recorded as its own outer one.
    state->outer = server.modalWindow();
    server.setModalWindow(window);
    server.bringToFront(window);
    // What the window and its controls leave of the input stops here.
    state->filter = events().applicationTarget().install(
        {{kClassKeyboard, kKeyKindRawDown},
         {kClassKeyboard, kKeyKindRawRepeat},
         {kClassTextInput, kTextKindUnicodeForKey},
         {kClassMouse, kMouseKindDown},
         {kClassMouse, kMouseKindUp}},
        [window](EventHandlerCall&, CarbonEvent& e) -> OSStatus {
            // Nested modal windows each have a filter installed. Those of the outer windows step
            // aside here, so only the innermost one answers a key or press.
            if (windowServer().modalWindow() != window) return kEventNotHandled;
            // Key repeats, text input and mouse-up are swallowed without an answer, so holding
            // Return down does not press the button again.
            if (e.is(kClassKeyboard, kKeyKindRawDown)) answerKey(window, e);
            if (e.is(kClassMouse, kMouseKindDown)) answerPress(window, e);
            return kNoErr;
        });
    sendWindowEvent(window, kWindowKindActivated);
    // The focus starts on the default button when it takes the focus.
    if (server.isWindow(window) && !keyboardFocusOf(window)) {
        HIControlRef first = windowDefaultButton(window);
        // Falls back to the next control that takes the focus when there is no default button,
        // when it does not support focus, or when it refuses it.
        if (!first || !(first->features() & kControlSupportsFocus) ||
            setKeyboardFocus(window, first, kControlFocusNextPart) == kControlFocusNoPart)
            advanceKeyboardFocus(window);
    }
    return state;
}

void leaveModal(const ModalState& state) {
    WindowServer& server = windowServer();
    EventTarget::remove(state.filter);
    if (server.isWindow(state.window)) sendWindowEvent(state.window, kWindowKindDeactivated);
    // The outer window may have been disposed of meanwhile; then no window is modal.
    server.setModalWindow(server.isWindow(state.outer) ? state.outer : nullptr);
}

} // namespace

bool modalPass(WindowRef window, uint16_t mask, uint32_t sleepTicks) {
    WindowServer& server = windowServer();
    EventRecord record;
    const bool got = events().waitNextEvent(mask, sleepTicks, &record);
    if (got && record.what == kUpdateEvent && server.isWindow(window) &&
        server.windowForMessage(record.message) == window) {
        paintWindowContent(window);
        return true;
    }
    if (hook()) hook()(record, got);
    return got;
}

OSStatus runAppModalLoopForWindow(WindowRef window) {
    WindowServer& server = windowServer();
    if (!server.isWindow(window)) return kParamErr;
    Frame frame{window};
    // Listed before enterModal, so a handler of the activated event can already quit the loop. No
    // pass is then made, but leaveModal still runs.
    frames().push_back(&frame);
    const std::unique_ptr<ModalState> state = enterModal(window);
    while (!frame.quit && server.isWindow(window))
        modalPass(window, kEveryEvent, kPassTicks);
    leaveModal(*state);
    auto& running = frames();
    running.erase(std::remove(running.begin(), running.end(), &frame), running.end());
    return kNoErr;
}

OSStatus beginAppModalStateForWindow(WindowRef window) {
    if (!windowServer().isWindow(window)) return kParamErr;
    begunStates().push_back(enterModal(window));
    return kNoErr;
}

OSStatus endAppModalStateForWindow(WindowRef window) {
    auto& states = begunStates();
    // Newest first: a window whose state was begun twice needs two ends, and the later state ends
    // first.
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        if ((*it)->window != window) continue;
        const std::unique_ptr<ModalState> state = std::move(*it);
        // A reverse iterator's base lies one past its element. For states A, B, C with it at C,
        // it.base() is the end and std::next(it).base() is C. The entry goes before leaveModal,
        // whose deactivated event may run handlers that change this list.
        states.erase(std::next(it).base());
        leaveModal(*state);
        return kNoErr;
    }
    return kParamErr;
}

} // namespace plat
