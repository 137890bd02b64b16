#include "platform/hitoolbox/CustomControls.h"

#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <memory>

namespace plat {

namespace {

struct Store {
    std::map<Window*, std::vector<std::unique_ptr<HIControl>>> byWindow;
};
Store& store() {
    static Store s;
    return s;
}

MouseTracker gTracker;
ThemeCursor gThemeCursor = kThemeArrowCursor;
std::string gThemeIdentifier = kDefaultThemeIdentifier;

CarbonEvent controlEvent(HIControlRef c, uint32_t kind) {
    CarbonEvent e(kClassControl, kind);
    setPointerParam(e, kParamDirectObject, c);
    return e;
}

void sendValueChanged(HIControlRef c) {
    CarbonEvent e = controlEvent(c, kControlKindValueFieldChanged);
    c->target().send(e);
}

void invalidateBounds(HIControlRef c) {
    WindowServer& server = windowServer();
    if (server.isWindow(c->window())) server.invalidate(c->window(), c->bounds());
}

} // namespace

void HIControl::setProperty(uint32_t creator, uint32_t tag, std::vector<uint8_t> value) {
    properties_[{creator, tag}] = std::move(value);
}

const std::vector<uint8_t>* HIControl::property(uint32_t creator, uint32_t tag) const {
    auto it = properties_.find({creator, tag});
    return it == properties_.end() ? nullptr : &it->second;
}

HIControlRef createCustomControl(Window* window, const Rect& bounds, ToolboxObjectClassRef cls,
                                 OSStatus* status) {
    if (status) *status = kParamErr;
    if (!window || !cls) return nullptr;
    // The controls go with their window, however it is disposed of.
    addWindowDisposalHook(disposeCustomControls);
    std::unique_ptr<HIControl> owned(new HIControl());
    HIControl& c = *owned;
    c.window_ = window;
    c.bounds_ = bounds;
    c.class_ = cls;
    c.target_ = std::make_unique<EventTarget>(&window->target());
    c.classHandlers_ = installClassHandlers(*c.target_, cls);
    HIControlRef ref = owned.get();
    store().byWindow[window].push_back(std::move(owned));

    CarbonEvent init = controlEvent(ref, kControlKindInitialize);
    init.set(kParamControlFeatures, uint32_t(0));
    OSStatus err = ref->target().send(init);
    if (err == kEventNotHandled) err = kNoErr;
    if (err != kNoErr) {
        auto& list = store().byWindow[window];
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == ref; }),
            list.end());
        if (status) *status = err;
        return nullptr;
    }
    init.get(kParamControlFeatures, &c.features_);
    if (status) *status = kNoErr;
    return ref;
}

bool isCustomControl(HIControlRef control) {
    if (!control) return false;
    for (auto& [w, list] : store().byWindow)
        for (auto& p : list)
            if (p.get() == control) return true;
    return false;
}

void disposeCustomControl(HIControlRef control) {
    if (!isCustomControl(control)) return;
    CarbonEvent e = controlEvent(control, kControlKindDispose);
    control->target().send(e);
    auto& list = store().byWindow[control->window()];
    // Taken out of the list first: the destructor may reach the store.
    std::unique_ptr<HIControl> gone;
    for (auto& p : list)
        if (p.get() == control) gone = std::move(p);
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void disposeCustomControls(Window* window) {
    for (HIControlRef c : customControlsOf(window))
        disposeCustomControl(c);
    store().byWindow.erase(window);
}

std::vector<HIControlRef> customControlsOf(Window* window) {
    std::vector<HIControlRef> out;
    auto it = store().byWindow.find(window);
    if (it == store().byWindow.end()) return out;
    for (auto& p : it->second)
        out.push_back(p.get());
    return out;
}

HIControlRef findControlUnderMouse(Window* window, Point local, int16_t* part) {
    if (part) *part = 0;
    auto controls = customControlsOf(window);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        HIControlRef c = *it;
        if (!c->isVisible() || !c->bounds().contains(local.h, local.v)) continue;
        if (part) *part = hitTestCustomControl(c, local);
        return c;
    }
    return nullptr;
}

OSStatus drawCustomControl(HIControlRef control) {
    if (!isCustomControl(control) || !control->isVisible()) return kNoErr;
    CarbonEvent e = controlEvent(control, kControlKindDraw);
    OSStatus err = control->target().send(e);
    return err == kEventNotHandled ? kNoErr : err;
}

void drawCustomControls(Window* window) {
    for (HIControlRef c : customControlsOf(window))
        drawCustomControl(c);
}

int16_t hitTestCustomControl(HIControlRef control, Point local) {
    if (!isCustomControl(control) || !control->isVisible()) return 0;
    CarbonEvent e = controlEvent(control, kControlKindHitTest);
    e.set(kParamMouseLocation, local);
    e.set(kParamControlPart, uint16_t(0));
    if (control->target().send(e) != kNoErr) return 0;
    uint16_t part = 0;
    e.get(kParamControlPart, &part);
    return int16_t(part);
}

int16_t handleCustomControlClick(HIControlRef control, Point local, uint32_t modifiers) {
    if (!isCustomControl(control) || !control->isVisible()) return 0;
    if (!control->isEnabled() || !control->isActive()) return 0;
    int16_t part = 0;
    if (control->features() & kControlHandlesTracking) {
        CarbonEvent e = controlEvent(control, kControlKindTrack);
        e.set(kParamMouseLocation, local);
        e.set(kParamKeyModifiers, modifiers);
        e.set(kParamControlPart, uint16_t(0));
        if (control->target().send(e) == kNoErr) {
            uint16_t p = 0;
            e.get(kParamControlPart, &p);
            e.get(kParamKeyModifiers, &modifiers);
            part = int16_t(p);
        }
    } else {
        part = hitTestCustomControl(control, local);
    }
    if (part == 0 || !isCustomControl(control)) return part;
    CarbonEvent hit = controlEvent(control, kControlKindHit);
    hit.set(kParamControlPart, uint16_t(part));
    hit.set(kParamKeyModifiers, modifiers);
    control->target().send(hit);
    return part;
}

bool handleCustomControlSetCursor(HIControlRef control, Point local, uint32_t modifiers) {
    if (!isCustomControl(control)) return false;
    CarbonEvent e = controlEvent(control, kControlKindSetCursor);
    e.set(kParamMouseLocation, local);
    e.set(kParamKeyModifiers, modifiers);
    return control->target().send(e) == kNoErr;
}

OSStatus setCustomControlData(HIControlRef control, int16_t part, uint32_t tag, void* buffer,
                              int32_t size) {
    if (!isCustomControl(control)) return kParamErr;
    CarbonEvent e = controlEvent(control, kControlKindSetData);
    e.set(kParamControlPart, uint16_t(part));
    e.set(kParamControlDataTag, tag);
    setPointerParam(e, kParamControlDataBuffer, buffer);
    e.set(kParamControlDataSize, size);
    return control->target().send(e);
}

OSStatus getCustomControlData(HIControlRef control, int16_t part, uint32_t tag, void* buffer,
                              int32_t* size) {
    if (!isCustomControl(control) || !size) return kParamErr;
    CarbonEvent e = controlEvent(control, kControlKindGetData);
    e.set(kParamControlPart, uint16_t(part));
    e.set(kParamControlDataTag, tag);
    setPointerParam(e, kParamControlDataBuffer, buffer);
    e.set(kParamControlDataSize, *size);
    OSStatus err = control->target().send(e);
    e.get(kParamControlDataSize, size);
    return err;
}

int16_t setCustomControlFocus(HIControlRef control, int16_t part) {
    if (!isCustomControl(control)) return 0;
    CarbonEvent e = controlEvent(control, kControlKindSetFocusPart);
    e.set(kParamControlPart, uint16_t(part));
    if (control->target().send(e) != kNoErr) return 0;
    uint16_t p = 0;
    e.get(kParamControlPart, &p);
    return int16_t(p);
}

int16_t getCustomControlFocus(HIControlRef control) {
    if (!isCustomControl(control)) return 0;
    CarbonEvent e = controlEvent(control, kControlKindGetFocusPart);
    e.set(kParamControlPart, uint16_t(0));
    if (control->target().send(e) != kNoErr) return 0;
    uint16_t p = 0;
    e.get(kParamControlPart, &p);
    return int16_t(p);
}

Region customControlRegion(HIControlRef control, int16_t part) {
    Region r;
    if (!isCustomControl(control)) return r;
    CarbonEvent e = controlEvent(control, kControlKindGetPartRegion);
    e.set(kParamControlPart, uint16_t(part));
    setPointerParam(e, kParamControlRegion, &r);
    control->target().send(e);
    return r;
}

void setCustomControlValue(HIControlRef control, int32_t value) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    c.value_ = std::clamp(value, c.minimum_, std::max(c.minimum_, c.maximum_));
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlMinimum(HIControlRef control, int32_t minimum) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    c.minimum_ = minimum;
    if (c.maximum_ < minimum) c.maximum_ = minimum;
    c.value_ = std::clamp(c.value_, c.minimum_, c.maximum_);
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlMaximum(HIControlRef control, int32_t maximum) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    c.maximum_ = std::max(maximum, c.minimum_);
    c.value_ = std::clamp(c.value_, c.minimum_, c.maximum_);
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlVisible(HIControlRef control, bool visible) {
    if (!isCustomControl(control)) return;
    control->visible_ = visible;
    invalidateBounds(control);
}

void setCustomControlEnabled(HIControlRef control, bool enabled) {
    if (!isCustomControl(control)) return;
    control->enabled_ = enabled;
    invalidateBounds(control);
}

void setCustomControlActive(HIControlRef control, bool active) {
    if (!isCustomControl(control)) return;
    control->active_ = active;
    invalidateBounds(control);
}

void setCustomControlBounds(HIControlRef control, const Rect& bounds) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    Rect previous = c.bounds_;
    if (previous == bounds) return;
    uint32_t attributes = 0;
    if (previous.left != bounds.left || previous.top != bounds.top)
        attributes |= kControlBoundsChangePositionChanged;
    if (previous.width() != bounds.width() || previous.height() != bounds.height())
        attributes |= kControlBoundsChangeSizeChanged;
    invalidateBounds(control);
    c.bounds_ = bounds;
    invalidateBounds(control);
    Rect current = bounds;
    CarbonEvent e = controlEvent(control, kControlKindBoundsChanged);
    e.set(kParamAttributes, attributes);
    setPointerParam(e, kParamOriginalBounds, &previous);
    setPointerParam(e, kParamPreviousBounds, &previous);
    setPointerParam(e, kParamCurrentBounds, &current);
    control->target().send(e);
}

void setMouseTracker(MouseTracker tracker) {
    gTracker = std::move(tracker);
}

bool trackMouseRegion(const Region& region, bool startInside,
                      const std::function<void(MouseTrackingResult)>& change) {
    bool inside = startInside;
    auto step = [&](Point p) {
        bool now = region.contains(p.h, p.v);
        if (now != inside) {
            inside = now;
            change(now ? kMouseTrackingMouseEntered : kMouseTrackingMouseExited);
        } else {
            change(kMouseTrackingMouseDragged);
        }
    };
    Point up = gTracker ? gTracker(step) : trackMouseWhileDown(step);
    inside = region.contains(up.h, up.v);
    change(kMouseTrackingMouseUp);
    return inside;
}

void setThemeCursor(ThemeCursor cursor) {
    gThemeCursor = cursor;
    if (cursor == kThemeArrowCursor) cursors().setSystemCursor(SystemCursor::Arrow);
}

ThemeCursor currentThemeCursor() {
    return gThemeCursor;
}

std::string themeIdentifier() {
    return gThemeIdentifier;
}
void setThemeIdentifier(std::string identifier) {
    gThemeIdentifier = std::move(identifier);
}

} // namespace plat
