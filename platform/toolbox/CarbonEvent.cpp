/*
 * Dispatches events through a target's stack of handlers and turns some of them into classic event
 * records. EventTarget::send hands a copy of the stack to run, which tries matching handlers from
 * the front and then the parent target. A handler may run the rest itself through
 * EventHandlerCall::callNext, which goes back into run with the handlers below it. The removed
 * flag, shared through the handler references, keeps a handler taken out during a dispatch from
 * being called by it later.
 */
#include "platform/toolbox/CarbonEvent.h"

#include <algorithm>

namespace plat {

bool EventHandler::handles(const CarbonEvent& e) const {
    return std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& t) {
        return t.eventClass == e.eventClass() && t.kind == e.kind();
    });
}

// References held by callers can outlive the target. Marking the handlers removed makes a later
// remove return before it uses the target pointer.
EventTarget::~EventTarget() {
    for (auto& h : handlers_) {
        h->removed = true;
        h->target = nullptr;
    }
}

EventHandlerRef EventTarget::install(std::vector<EventTypeSpec> types, EventHandlerProc proc) {
    auto handler = std::make_shared<EventHandler>();
    handler->types = std::move(types);
    handler->proc = std::move(proc);
    handler->target = this;
    // Inserting at the front keeps the newest-first order that run relies on.
    handlers_.insert(handlers_.begin(), handler);
    return handler;
}

void EventTarget::remove(const EventHandlerRef& handler) {
    if (!handler || handler->removed) return;
    handler->removed = true;
    if (EventTarget* t = handler->target) std::erase(t->handlers_, handler);
    handler->target = nullptr;
}

OSStatus EventTarget::send(CarbonEvent& event) const {
    return run(handlers_, event);
}

// `handlers` is a copy, so handlers may be installed or removed meanwhile.
OSStatus EventTarget::run(std::vector<EventHandlerRef> handlers, CarbonEvent& event) const {
    for (size_t i = 0; i < handlers.size(); ++i) {
        const EventHandlerRef& h = handlers[i];
        if (h->removed || !h->handles(event)) continue;
        // With handlers A, B, C and A running, next holds B and C.
        EventHandlerCall next(*this, {handlers.begin() + long(i) + 1, handlers.end()});
        const OSStatus status = h->proc(next, event);
        // A handler that passed the event on has had everything below it
        // run already, the parent included.
        if (status != kEventNotHandled || next.passedOn_) return status;
    }
    // The parent's stack is copied only now, so changes made to it by the handlers above count.
    return parent_ ? parent_->send(event) : kEventNotHandled;
}

OSStatus EventHandlerCall::callNext(CarbonEvent& event) {
    std::vector<EventHandlerRef> rest;
    rest.swap(below_); // each handler below runs at most once
    // A second call runs nothing, not even the parent.
    if (passedOn_) return kEventNotHandled;
    passedOn_ = true;
    return target_.run(std::move(rest), event);
}

// Parameters that are missing or of another type keep their defaults here, since get writes only
// on success.
bool convertToEventRecord(const CarbonEvent& event, EventRecord* out) {
    EventRecord r;
    r.when = event.ticks();
    uint32_t mods = 0;
    event.get(kParamKeyModifiers, &mods);
    r.modifiers = uint16_t(mods);
    event.get(kParamMouseLocation, &r.where);
    if (event.eventClass() == kClassMouse) {
        if (event.kind() == kMouseKindDown) {
            r.what = kMouseDown;
            // The button flag follows the event's kind, whatever the modifiers parameter says.
            r.modifiers &= uint16_t(~kButtonUpFlag);
        } else if (event.kind() == kMouseKindUp) {
            r.what = kMouseUp;
            r.modifiers |= kButtonUpFlag;
        } else {
            return false;
        }
    } else if (event.eventClass() == kClassKeyboard) {
        uint32_t code = 0, ch = 0;
        event.get(kParamKeyCode, &code);
        event.get(kParamKeyCharCode, &ch);
        switch (event.kind()) {
        case kKeyKindRawDown:
            r.what = kKeyDown;
            break;
        case kKeyKindRawRepeat:
            r.what = kAutoKey;
            break;
        case kKeyKindRawUp:
            r.what = kKeyUp;
            break;
        default:
            return false;
        }
        // Key code in the second byte, character in the lowest: code 0x24 with character 0x0D
        // gives 0x240D.
        r.message = (code & 0xFF) << 8 | (ch & 0xFF);
    } else if (event.eventClass() == kClassTextInput) {
        uint32_t code = 0, ch = 0;
        // Text without a key code came from no single key, so it has no classic form.
        if (event.get(kParamKeyCode, &code) != kNoErr) return false;
        event.get(kParamKeyCharCode, &ch);
        r.what = kKeyDown;
        r.message = (code & 0xFF) << 8 | (ch & 0xFF);
    } else if (event.eventClass() == kClassApplication &&
               (event.kind() == kAppKindActivated || event.kind() == kAppKindDeactivated)) {
        r.what = kOSEvent;
        r.message =
            kSuspendResumeMessage << 24 | (event.kind() == kAppKindActivated ? kResumeFlag : 0);
    } else {
        return false;
    }
    if (out) *out = r;
    return true;
}

} // namespace plat
