/*
 * Runs a window modally by turning the event loop until the session is stopped or aborted.
 * modalLoop watches application activation and repeats its pass after each abort; runModalSession
 * is the pass for a window, and stopModalWithCode supplies its result. An activation only sets a
 * flag, which the session checks after the current event. Controllers are made by name from a
 * registry of factories, and RCocoaWindowHandle wraps one of them and tells the application when a
 * run begins and ends.
 */
#include "framework/bridges/RCocoaWindowController.h"

#include "framework/events/CListener.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"

#include "platform/toolbox/EventManager.h"

#include <map>

namespace {

// A local static is built on first use, so classes can register even during static initialization.
std::map<std::string, RCocoaWindowController::Factory>& classes() {
    static std::map<std::string, RCocoaWindowController::Factory> registry;
    return registry;
}

// The application's own message handler, called directly.
void tellApplication(uint32_t message, int value) {
    // The cast gives null both for no application and for one that is not a listener; the message
    // is then dropped.
    auto* listener = dynamic_cast<Pictorion::CListener*>(wkxGetApplication());
    if (!listener) return;
    Pictorion::RMessage record(message, nullptr, static_cast<int16_t>(value));
    listener->ListenToMessage(record, value);
}

} // namespace

void RCocoaWindowController::registerClass(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory.
    classes()[name] = std::move(factory);
}

void RCocoaWindowController::unregisterClass(const std::string& name) { classes().erase(name); }

std::unique_ptr<RCocoaWindowController> RCocoaWindowController::make(const std::string& name) {
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second();
}

RCocoaWindowController::~RCocoaWindowController() {
    // modalLoop normally removes the handler itself. This covers a loop left by an exception,
    // after which the handler would still hold this object.
    if (activation_) plat::EventTarget::remove(activation_);
}

int32_t RCocoaWindowController::modalLoop(const std::function<int32_t()>& pass) {
    activation_ = plat::events().applicationTarget().install(
        {{plat::kClassApplication, plat::kAppKindActivated},
         {plat::kClassApplication, plat::kAppKindDeactivated}},
        [this](plat::EventHandlerCall& next, plat::CarbonEvent& event) {
            if (event.kind() == plat::kAppKindActivated) applicationDidBecomeActive();
            else applicationDidResignActive();
            // Passes the event on, so that watching activation does not keep it from the other
            // handlers.
            return next.callNext(event);
        });
    int32_t result;
    do {
        // Must be cleared before each pass: a session that starts with the flag set returns
        // without handling an event, and this loop would never end.
        interrupted_ = false;
        result = pass();
    } while (interrupted_);
    plat::EventTarget::remove(activation_);
    activation_.reset();
    return result;
}

int32_t RCocoaWindowController::runModal() {
    return modalLoop([this] { return performRunModal(); });
}

int32_t RCocoaWindowController::runModalForWindow(wkxWindow* window) {
    return modalLoop([this, window] { return runModalSession(window); });
}

int32_t RCocoaWindowController::performRunModal() {
    if (!window()) return kRCocoaModalNoWindow;
    return runModalSession(window());
}

int32_t RCocoaWindowController::runModalSession(wkxWindow* window) {
    if (!window) return kRCocoaModalNoWindow;
    modalWindow_ = window;
    stopped_ = false;
    window->showAndSelect();
    while (!stopped_ && !interrupted_) {
        wkxProcessOneEvent();
        // The check waits until the event has been handled, so the window's active state is not
        // read in the middle of the activation.
        if (abortCheckPending_) {
            abortCheckPending_ = false;
            abortModalWindowIfNeeded();
        }
    }
    modalWindow_ = nullptr;
    // The aborted code does not reach the caller of runModal, since modalLoop runs another pass
    // and overwrites it.
    return interrupted_ ? kRCocoaModalAborted : stopCode_;
}

void RCocoaWindowController::stopModalWithCode(int32_t code) {
    stopCode_ = code;
    stopped_ = true;
    if (window()) window()->hide();
    // A stop from a timer or a network completion comes while the session
    // waits for an event: a null record ends the wait, so that the session
    // sees the stop now rather than at the next input.
    if (modalWindow_) plat::events().postEvent(plat::kNullEvent, 0);
}

// Checked on the loop's next turn, after the activation has settled.
void RCocoaWindowController::applicationDidBecomeActive() {
    if (modalWindow_) abortCheckPending_ = true;
}

// Leaving the application again before the check has run cancels it; the next activation asks for
// a new one.
void RCocoaWindowController::applicationDidResignActive() { abortCheckPending_ = false; }

void RCocoaWindowController::abortModalWindowIfNeeded() {
    // A stop that has already been made wins over an abort, so its code is not lost. Otherwise the
    // session aborts only when the application is active but the modal window is not, and the next
    // pass shows and selects the window again.
    if (!modalWindow_ || stopped_ || !wkxIsApplicationActive() || modalWindow_->isActive())
        return;
    interrupted_ = true;
}

namespace Pictorion {

RCocoaWindowHandle::RCocoaWindowHandle(const std::string& className) {
    wkxAutoreleaseScope scope;
    controller_ = RCocoaWindowController::make(className);
}

RCocoaWindowHandle::~RCocoaWindowHandle() {
    wkxAutoreleaseScope scope;
    // Reset by hand because members are destroyed after the body's locals; left to itself, the
    // controller would go only after the scope had ended.
    controller_.reset();
}

void RCocoaWindowHandle::SetInputOptions(const plat::ValueRef& options) {
    wkxAutoreleaseScope scope;
    if (controller_) controller_->setInputOptions(options);
}

plat::ValueRef RCocoaWindowHandle::OutputOptions() const {
    wkxAutoreleaseScope scope;
    if (!controller_) return nullptr;
    plat::ValueRef output = controller_->outputOptions();
    // The caller gets its own copy, independent of values the controller still holds.
    return output ? output->deepCopy() : nullptr;
}

int32_t RCocoaWindowHandle::RunModal() {
    wkxAutoreleaseScope scope;
    // Both messages are sent even when no controller was made, in which case the result is 0.
    tellApplication(kRCocoaModalBeginsMessage, 1);
    int32_t result = controller_ ? controller_->runModal() : 0;
    tellApplication(kRCocoaModalEndsMessage, 0);
    return result;
}

} // namespace Pictorion
