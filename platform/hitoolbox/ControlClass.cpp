/*
 * Adapts a table of plain procedures to the toolbox's control events. registerControlClass
 * subscribes one shared handler to the events the table can answer and passes the table as its
 * user data; the handler unpacks the event's parameters, calls the procedure and writes any answer
 * back into the event. controlValueAtOffset is a separate helper that turns a position along a
 * travel into a value.
 */
#include "platform/hitoolbox/ControlClass.h"

#include "platform/toolbox/Controls.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

Point mouseLocationOf(CarbonEvent& e) {
    Point where;
    e.get(kParamMouseLocation, &where);
    return where;
}

OSStatus data(CarbonEvent& e, HIControlRef c,
              OSStatus (*proc)(HIControlRef, uint32_t, void*, int32_t&)) {
    uint32_t tag = 0;
    int32_t size = 0;
    void* buffer = nullptr;
    e.get(kParamControlDataTag, &tag);
    e.get(kParamControlDataSize, &size);
    getPointerParam(e, kParamControlDataBuffer, &buffer);
    const int32_t given = size;
    const OSStatus err = proc(c, tag, buffer, size);
    // The size parameter is written back only when the procedure changed it.
    if (size != given) e.set(kParamControlDataSize, size);
    return err;
}

OSStatus handle(EventHandlerCall&, CarbonEvent& e, void* userData) {
    const auto& procs = *static_cast<const ControlClassProcs*>(userData);
    HIControlRef c = nullptr;
    if (getPointerParam(e, kParamDirectObject, &c) != kNoErr || !c) return kEventNotHandled;
    switch (e.kind()) {
    case kControlKindInitialize:
        if (procs.initialize) procs.initialize(c);
        e.set(kParamControlFeatures, procs.features);
        return kNoErr;
    case kControlKindDispose:
        // No null test: the event was asked for only if the procedure is there.
        procs.dispose(c);
        return kNoErr;
    case kControlKindDraw:
        procs.draw(c);
        return kNoErr;
    case kControlKindHitTest:
        e.set(kParamControlPart, uint16_t(procs.hitTest(c, mouseLocationOf(e))));
        return kNoErr;
    case kControlKindTrack:
        e.set(kParamControlPart, uint16_t(procs.track(c, mouseLocationOf(e))));
        return kNoErr;
    case kControlKindHit: {
        uint32_t modifiers = 0;
        e.get(kParamKeyModifiers, &modifiers);
        procs.hit(c, modifiers);
        return kNoErr;
    }
    case kControlKindSetData:
        return data(e, c, procs.setData);
    case kControlKindGetData:
        return data(e, c, procs.getData);
    case kControlKindValueFieldChanged:
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

} // namespace

bool registerControlClass(std::string_view identifier, const ControlClassProcs& procs) {
    // A name already taken counts as success, and the procedures given now are ignored.
    if (findToolboxObjectClass(identifier)) return true;
    // Only the events with a procedure reach the handler.
    std::vector<EventTypeSpec> events{{kClassControl, kControlKindInitialize}};
    const auto add = [&](bool has, uint32_t kind) {
        if (has) events.push_back({kClassControl, kind});
    };
    add(procs.dispose, kControlKindDispose);
    add(procs.draw, kControlKindDraw);
    add(procs.hitTest, kControlKindHitTest);
    add(procs.track, kControlKindTrack);
    add(procs.hit, kControlKindHit);
    add(procs.setData, kControlKindSetData);
    add(procs.getData, kControlKindGetData);
    add(true, kControlKindValueFieldChanged);
    // handle casts the user data back to const, so the table is not written through this pointer.
    return registerToolboxObjectClass(identifier, nullptr, events, handle,
                                      const_cast<ControlClassProcs*>(&procs), nullptr) == kNoErr;
}

int32_t controlValueAtOffset(HIControlRef c, int offset, int travel) {
    const int64_t range = int64_t(c->maximum()) - c->minimum();
    if (range <= 0 || travel <= 0) return c->minimum();
    const int at = std::clamp(offset, 0, travel);
    // Half the travel is added to round to the nearest step: 0 to 100 over 200 pixels at offset 51
    // gives (5100 + 100) / 200 = 26. The 64-bit range holds any difference of two 32-bit limits.
    return c->minimum() + int32_t((int64_t(at) * range + travel / 2) / travel);
}

} // namespace plat
