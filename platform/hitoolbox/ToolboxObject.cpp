/*
 * Keeps the process's list of toolbox object classes and turns a class into handlers on an event
 * target. Classes are looked up by identifier; installing one walks its chain of bases and gives
 * the target a copy of each class's event types, with its procedure and user data. Installed
 * handlers therefore do not depend on the class staying registered, but a class reference is good
 * only until its class is unregistered.
 */
#include "platform/hitoolbox/ToolboxObject.h"
#include "platform/toolbox/Events.h"

#include <algorithm>
#include <memory>

namespace plat {
namespace {

// Never destroyed: registrators held in static storage unregister at exit,
// in any order.
std::vector<std::unique_ptr<ToolboxObjectClass>>& registry() {
    // The classes are held by pointer, so the references handed out stay valid when the vector
    // grows.
    static auto* classes = new std::vector<std::unique_ptr<ToolboxObjectClass>>;
    return *classes;
}

bool sameType(const EventTypeSpec& a, const EventTypeSpec& b) {
    return a.eventClass == b.eventClass && a.kind == b.kind;
}

} // namespace

OSStatus registerToolboxObjectClass(std::string_view identifier, ToolboxObjectClassRef base,
                                    std::span<const EventTypeSpec> events, ToolboxEventProc proc,
                                    void* userData, ToolboxObjectClassRef* out) {
    // Cleared first, so that a caller finds null after any failure.
    if (out) *out = nullptr;
    if (identifier.empty() || !proc) return kParamErr;
    if (findToolboxObjectClass(identifier)) return kObjectClassExistsErr;
    auto cls = std::make_unique<ToolboxObjectClass>();
    cls->identifier = std::string(identifier);
    cls->base = base;
    cls->events.assign(events.begin(), events.end());
    cls->proc = proc;
    cls->userData = userData;
    if (out) *out = cls.get();
    registry().push_back(std::move(cls));
    return kNoErr;
}

OSStatus unregisterToolboxObjectClass(ToolboxObjectClassRef cls) {
    auto& all = registry();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == cls; });
    if (it == all.end()) return kObjectClassNotFoundErr;
    // Derived classes lose the base before it is destroyed; otherwise installClassHandlers would
    // follow a dangling pointer.
    for (auto& c : all)
        if (c->base == cls) c->base = nullptr;
    all.erase(it);
    return kNoErr;
}

ToolboxObjectClassRef findToolboxObjectClass(std::string_view identifier) {
    for (auto& c : registry())
        if (c->identifier == identifier) return c.get();
    return nullptr;
}

EventHandlerRef installEventHandler(EventTarget& target, std::vector<EventTypeSpec> types,
                                    ToolboxEventProc proc, void* userData) {
    // The closure keeps the user data as a bare pointer, so what it points to must live as long as
    // the handler.
    return target.install(std::move(types),
                          [proc, userData](EventHandlerCall& next, CarbonEvent& event) {
                              return proc(next, event, userData);
                          });
}

std::vector<EventHandlerRef> installClassHandlers(EventTarget& target, ToolboxObjectClassRef cls) {
    std::vector<ToolboxObjectClassRef> chain;
    // The limit of 64 ends the walk even if the bases form a loop.
    for (ToolboxObjectClassRef c = cls; c && chain.size() < 64; c = c->base)
        chain.push_back(c);
    std::vector<EventHandlerRef> installed;
    // The base's first, so that the class's own runs first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        installed.push_back(
            installEventHandler(target, (*it)->events, (*it)->proc, (*it)->userData));
    return installed;
}

OSStatus addEventTypeToHandler(const EventHandlerRef& handler, EventTypeSpec type) {
    if (!handler || handler->removed) return kParamErr;
    // A type already present counts as success and is not added twice.
    for (const auto& t : handler->types)
        if (sameType(t, type)) return kNoErr;
    handler->types.push_back(type);
    return kNoErr;
}

OSStatus removeEventTypeFromHandler(const EventHandlerRef& handler, EventTypeSpec type) {
    if (!handler || handler->removed) return kParamErr;
    auto& v = handler->types;
    // Taking away a type the handler does not have is also kNoErr.
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& t) { return sameType(t, type); }),
            v.end());
    return kNoErr;
}

} // namespace plat
