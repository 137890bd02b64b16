#include "frameworks/widgetry/CustomControl.h"

#include "platform/toolbox/WindowServer.h"

#include <new>

namespace Widgetry {
namespace {

using namespace plat;

int16_t partOf(const CarbonEvent& e) {
    uint16_t p = 0;
    e.get(kParamControlPart, &p);
    return int16_t(p);
}

} // namespace

OSStatus ControlOfEvent(const CarbonEvent& event, HIControlRef* out) {
    *out = nullptr;
    OSStatus err = getPointerParam(event, kParamDirectObject, out);
    if (err == 0 && !*out) return kParamErr;
    return err;
}

OSStatus CustomControl::PostConstructor(CarbonEvent& initEvent) {
    onInitialize();
    initEvent.set(kParamControlFeatures, onGetFeatures());
    return 0;
}

void CustomControl::onInitialize() {
    SetObjectLink(*control_, this);
    InitializeHandler(control_->target());
}

void CustomControl::onDispose() {
    SetObjectLink(*control_, nullptr);
    RemoveHandler();
}

uint32_t CustomControl::onGetFeatures() {
    return kControlHandlesTracking | kControlSupportsDataAccess | kControlSupportsGetRegion |
           kControlSupportsSetCursor;
}

void CustomControl::onGetRegion(int16_t, Region* region) {
    if (region) region->setRect(control_->bounds());
}

// Sends the control's command to its window as a command event.
OSStatus CustomControl::onHit(int16_t, uint32_t modifiers) {
    uint32_t command = control_->commandID();
    if (command == 0) return 0;
    CarbonEvent e(kClassCommand, kCommandKindProcess);
    e.set(kParamDirectObject, HICommand{2, command});
    e.set(kParamKeyModifiers, modifiers);
    control_->window()->target().send(e);
    return 0;
}

int16_t CustomControl::onHitTest(const Point* where) {
    return where && control_->bounds().contains(where->h, where->v) ? kControlIndicatorPart : 0;
}

// Follows the mouse from entering until it goes up: inside the bounds then
// is the indicator part, else 0.
int16_t CustomControl::onTrack(Point*, uint32_t*) {
    Rect b = control_->bounds();
    const Rect& content = control_->window()->contentBounds();
    Region region(b.offset(content.left, content.top)); // the tracker's points are global
    onBeginTrack();
    onTrackingMouseEntered();
    bool inside = trackMouseRegion(region, true, [this](MouseTrackingResult r) {
        if (r == kMouseTrackingMouseEntered)
            onTrackingMouseEntered();
        else if (r == kMouseTrackingMouseDragged)
            onTrackingMouseDragged();
        else if (r == kMouseTrackingMouseExited)
            onTrackingMouseExited();
    });
    int16_t part = inside ? kControlIndicatorPart : 0;
    onEndTrack(part);
    return part;
}

void CustomControl::MoveCustomControl(int16_t left, int16_t top) {
    Rect b = control_->bounds();
    int l = left ? left : b.left, t = top ? top : b.top;
    setCustomControlBounds(control_, b.offset(l - b.left, t - b.top));
}

void CustomControl::MoveCustomControlBy(int16_t dh, int16_t dv) {
    if (dh == 0 && dv == 0) return;
    Rect b = control_->bounds();
    MoveCustomControl(int16_t(b.left + dh), int16_t(b.top + dv));
}

void CustomControl::SizeCustomControl(int16_t width, int16_t height) {
    Rect b = control_->bounds();
    int w = width ? width : b.width(), h = height ? height : b.height();
    setCustomControlBounds(control_, {b.left, b.top, b.left + w, b.top + h});
}

void CustomControl::SizeCustomControlBy(int16_t dw, int16_t dh) {
    if (dw == 0 && dh == 0) return;
    Rect b = control_->bounds();
    SizeCustomControl(int16_t(b.width() + dw), int16_t(b.height() + dh));
}

OSStatus CustomControl::onSetCursor(const Point*, uint32_t) {
    setThemeCursor(kThemeArrowCursor);
    return 0;
}

CGRect CustomControl::ControlCGRect() const {
    Rect b = control_->bounds();
    Rect port = Port().portRect();
    return {{double(b.left - port.left), double(port.bottom - b.bottom)},
            {double(b.width()), double(b.height())}};
}

OSStatus CustomControl::onDraw() {
    try {
        GraphicsPort& port = Port();
        port.eraseRect(control_->bounds());
        CGRect r = ControlCGRect();
        CGDrawWillBegin();
        auto cg = DrawContext::begin(port);
        if (!cg) return kParamErr;
        cg->saveGState();
        cg->translate(r.origin.x, r.origin.y);
        DrawInContext(*cg, {{0, 0}, r.size});
        cg->synchronize();
        cg->restoreGState();
        cg.reset();
        CGDrawDidEnd();
        return 0;
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (OSStatus status) {
        return status;
    } catch (...) {
        return -1;
    }
}

OSStatus CustomControl::AXGetAllAttributeNames(std::vector<std::string>* names) {
    if (!names) return kParamErr;
    names->push_back("AXRole");
    names->push_back("AXTitle");
    return 0;
}

OSStatus CustomControl::AXGetNamedAttribute(const std::string* name, CarbonEvent* event) {
    if (!name || !event) return eventNotHandledErr;
    std::string value;
    if (*name == "AXRole")
        value = AXGetControlRole();
    else if (*name == "AXTitle")
        value = AXGetControlTitle();
    if (value.empty()) return eventNotHandledErr;
    event->set(kParamAttributeValue, value);
    return 0;
}

OSStatus CustomControl::HandleAccessibilityEvent(CarbonEvent& e) {
    std::string name;
    bool named = e.get(kParamAttributeName, &name) == 0 || e.get(kParamActionName, &name) == 0;
    const std::string* n = named ? &name : nullptr;
    switch (e.kind()) {
    case kAccessibleGetAllAttributeNames: {
        std::vector<std::string>* names = nullptr;
        getPointerParam(e, kParamAttributeNames, &names);
        return AXGetAllAttributeNames(names);
    }
    case kAccessibleGetNamedAttribute:
        return AXGetNamedAttribute(n, &e);
    case kAccessibleSetNamedAttribute:
        return AXSetNamedAttribute(n, &e);
    case kAccessibleIsNamedAttributeSettable: {
        bool settable = false;
        OSStatus err = AXIsNamedAttributeSettable(n, &settable);
        if (err == 0) e.set(kParamAttributeSettable, uint32_t(settable));
        return err;
    }
    case kAccessibleGetAllActionNames: {
        std::vector<std::string>* names = nullptr;
        getPointerParam(e, kParamActionNames, &names);
        return AXGetAllActionNames(names);
    }
    case kAccessiblePerformNamedAction:
        return AXPerformNamedAction(n);
    case kAccessibleGetNamedActionDescription:
        return AXGetNamedActionDescription(n, nullptr, &e);
    default:
        return eventNotHandledErr;
    }
}

OSStatus CustomControl::HandleControlEvent(CarbonEvent& e) {
    if (e.eventClass() == kClassAccessibility) return HandleAccessibilityEvent(e);
    if (e.eventClass() != kClassControl) return eventNotHandledErr;
    Point where;
    uint32_t mods = 0;
    e.get(kParamMouseLocation, &where);
    e.get(kParamKeyModifiers, &mods);
    switch (e.kind()) {
    case kControlKindHit:
        onHit(partOf(e), mods);
        return 0;
    case kControlKindSimulateHit: {
        int16_t part = partOf(e);
        onSimulateHit(&part, &mods);
        e.set(kParamControlPart, uint16_t(part));
        e.set(kParamKeyModifiers, mods);
        return 0;
    }
    case kControlKindHitTest:
        e.set(kParamControlPart, uint16_t(onHitTest(&where)));
        return 0;
    case kControlKindDraw:
        onDraw();
        return 0;
    case kControlKindSetCursor:
        return onSetCursor(&where, mods);
    case kControlKindTrack: {
        int16_t part = onTrack(&where, &mods);
        e.set(kParamControlPart, uint16_t(part));
        e.set(kParamKeyModifiers, mods);
        return 0;
    }
    case kControlKindGetPartRegion: {
        Region* region = nullptr;
        getPointerParam(e, kParamControlRegion, &region);
        onGetRegion(partOf(e), region);
        return 0;
    }
    case kControlKindSetData:
    case kControlKindGetData: {
        uint32_t tag = 0;
        int32_t size = 0;
        void* buffer = nullptr;
        e.get(kParamControlDataTag, &tag);
        e.get(kParamControlDataSize, &size);
        getPointerParam(e, kParamControlDataBuffer, &buffer);
        if (e.kind() == kControlKindSetData) return onSetData(partOf(e), tag, size, buffer);
        OSStatus err = onGetData(partOf(e), tag, &size, buffer);
        e.set(kParamControlDataSize, size);
        return err;
    }
    case kControlKindBoundsChanged: {
        uint32_t attributes = 0;
        Rect *orig = nullptr, *prev = nullptr, *cur = nullptr;
        e.get(kParamAttributes, &attributes);
        getPointerParam(e, kParamOriginalBounds, &orig);
        getPointerParam(e, kParamPreviousBounds, &prev);
        getPointerParam(e, kParamCurrentBounds, &cur);
        onBoundsChanged(attributes, orig, prev, cur);
        return 0;
    }
    case kControlKindDispose:
        onDispose();
        return 0;
    default:
        return eventNotHandledErr;
    }
}

// Events reach the object through the control's link; after dispose the
// object is deleted. A link holding 0 answers 0, so the event stops here.
OSStatus CustomControl::HandleEventEntry(EventHandlerCall&, CarbonEvent& event, void*) {
    HIControlRef control = nullptr;
    OSStatus err = ControlOfEvent(event, &control);
    if (err != 0) return err;
    if (event.is(kClassControl, kControlKindInitialize)) return err;
    CustomControl* object = nullptr;
    err = GetObjectLink(*control, &object);
    if (!object) return err;
    OSStatus result = object->HandleControlEvent(event);
    if (event.is(kClassControl, kControlKindDispose)) delete object;
    return result;
}

} // namespace Widgetry
