#pragma once
// Toolbox object classes: a class identifier with the event types and the
// handler procedure of its class, optionally derived from a base class.
// Making a custom control or window of a class installs the handlers of the
// class and of its bases on the new object's event target, the class's own
// newest, so an event the class leaves (kEventNotHandled) goes on to its
// base's procedure and then to the target's parent.
//
// Events carry object addresses (controls, windows, regions, buffers) as
// pointer parameters: setPointerParam and getPointerParam.

#include "platform/toolbox/CarbonEvent.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr OSStatus kObjectClassExistsErr = -22080;
constexpr OSStatus kObjectClassNotFoundErr = -22082;

// A class's handler procedure: the call gives the handlers below it.
using ToolboxEventProc = OSStatus (*)(EventHandlerCall& next, CarbonEvent& event, void* userData);

struct ToolboxObjectClass;
using ToolboxObjectClassRef = ToolboxObjectClass*;

struct ToolboxObjectClass {
    std::string identifier;
    ToolboxObjectClassRef base = nullptr;
    std::vector<EventTypeSpec> events;
    ToolboxEventProc proc = nullptr;
    void* userData = nullptr;
};

// kObjectClassExistsErr when the identifier is registered already; kParamErr
// for an empty identifier or no procedure.
OSStatus registerToolboxObjectClass(std::string_view identifier, ToolboxObjectClassRef base,
                                    std::span<const EventTypeSpec> events, ToolboxEventProc proc,
                                    void* userData, ToolboxObjectClassRef* out);
OSStatus unregisterToolboxObjectClass(ToolboxObjectClassRef cls);
// None when no class has the identifier (compared exactly).
ToolboxObjectClassRef findToolboxObjectClass(std::string_view identifier);

// Installs the handlers of the class and its bases on a target; the
// handlers are given back so that the object's owner removes them.
std::vector<EventHandlerRef> installClassHandlers(EventTarget& target, ToolboxObjectClassRef cls);

// Installs a procedure with user data as an ordinary handler.
EventHandlerRef installEventHandler(EventTarget& target, std::vector<EventTypeSpec> types,
                                    ToolboxEventProc proc, void* userData);
// Adds or removes one event type of an installed handler.
OSStatus addEventTypeToHandler(const EventHandlerRef& handler, EventTypeSpec type);
OSStatus removeEventTypeFromHandler(const EventHandlerRef& handler, EventTypeSpec type);

// Addresses as parameters: stored as the pointer's bytes.
inline void setPointerParam(CarbonEvent& event, uint32_t name, const void* p) {
    std::string bytes(sizeof p, '\0');
    std::memcpy(bytes.data(), &p, sizeof p);
    event.set(name, std::move(bytes));
}
template <class T> OSStatus getPointerParam(const CarbonEvent& event, uint32_t name, T** out) {
    std::string bytes;
    OSStatus err = event.get(name, &bytes);
    if (err != kNoErr) return err;
    if (bytes.size() != sizeof(void*)) return kEventParameterNotFound;
    void* p = nullptr;
    std::memcpy(&p, bytes.data(), sizeof p);
    if (out) *out = static_cast<T*>(p);
    return kNoErr;
}

} // namespace plat
