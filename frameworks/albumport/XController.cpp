/*
 * Passes commands along a chain of controllers and brings toolbox events to reference-counted
 * objects. An event goes from trampoline to TheEventHandler and on to HandleEvent, which turns a
 * command-process event into DoCommand. TheEventHandler holds the object for the length of the
 * callback and turns exceptions into statuses.
 */
#include "frameworks/albumport/XController.h"

#include "platform/hitoolbox/ToolboxObject.h"

XController::~XController() = default;

bool XController::DoCommand(UInt32 commandID) {
    return mNext ? mNext->DoCommand(commandID) : false;
}

void XController::TryToClose() { Close(); }

// Needs an object made with new, which must not be touched after the call.
void XController::Close() { delete this; }

XEventHandler::XEventHandler() : XController(nullptr) {}

XEventHandler::~XEventHandler() {
    while (!mEvents.empty())
        DropEvent();
    // The handler holds this object as its user data, so it must go before the object does.
    if (mHandler) plat::EventTarget::remove(mHandler);
}

XEventHandler* XEventHandler::Retain() {
    ++mCount;
    return this;
}

void XEventHandler::Release() {
    if (mCount-- == 1) delete this;
}

void XEventHandler::Close() { Release(); }

namespace {

OSStatus trampoline(plat::EventHandlerCall& next, plat::CarbonEvent& event, void* userData) {
    return XEventHandler::TheEventHandler(&next, &event, userData);
}

} // namespace

void XEventHandler::WantEventTypes(EventTargetRef target, UInt32 count,
                                   const EventTypeSpec* types) {
    if (!types && count) throw long(paramErr);
    if (!mHandler) {
        if (!target) throw long(paramErr);
        mHandler = plat::installEventHandler(
            *target, std::vector<EventTypeSpec>(types, types + count), trampoline, this);
        if (!mHandler) throw long(paramErr);
        return;
    }
    // Types are added one by one; when one fails, those before it stay added.
    for (UInt32 i = 0; i < count; ++i)
        if (OSStatus err = plat::addEventTypeToHandler(mHandler, types[i])) throw long(err);
}

bool XEventHandler::HandleEvent(EventRef event) {
    if (!event->is(plat::kClassCommand, plat::kCommandKindProcess)) return false;
    HICommand command;
    if (OSStatus err = event->get(plat::kParamDirectObject, &command)) throw long(err);
    // Points at a local, so it must be cleared on the throwing path too.
    mCommand = &command;
    bool handled = false;
    try {
        handled = DoCommand(command.commandID);
    } catch (...) {
        mCommand = nullptr;
        throw;
    }
    mCommand = nullptr;
    return handled;
}

OSStatus XEventHandler::CallNextEventHandler(EventRef event) {
    if (!mCall || !event) return eventNotHandledErr;
    return mCall->callNext(*event);
}

// Events live for the send that carries them: the stack holds their
// addresses while the callbacks run.
void XEventHandler::PushEvent(EventRef event) { mEvents.push_back(event); }

void XEventHandler::DropEvent() {
    if (!mEvents.empty()) mEvents.pop_back();
}

OSStatus XEventHandler::TheEventHandler(EventHandlerCallRef call, EventRef event, void* userData) {
    auto* self = static_cast<XEventHandler*>(userData);
    if (!self || !event) return eventNotHandledErr;
    // An object closed in its own callback goes from 1 to 2 here, to 1 in Close, and to 0 only at
    // the Release below.
    self->Retain();
    // A handler can send an event that comes back to the same object, so the outer call is kept
    // and put back.
    EventHandlerCallRef outer = self->mCall;
    self->mCall = call;
    self->PushEvent(event);
    OSStatus status;
    try {
        status = self->HandleEvent(event) ? noErr : eventNotHandledErr;
    } catch (long err) {
        status = OSStatus(err);
    } catch (...) {
        status = paramErr;
    }
    self->DropEvent();
    self->mCall = outer;
    self->Release(); // deletes it now when it was closed during the callback
    return status;
}
