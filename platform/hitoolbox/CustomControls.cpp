/*
 * Keeps the custom controls of each window and drives them by sending control events to their
 * targets. The store owns the controls, window by window in creation order; callers hold plain
 * pointers, which isCustomControl looks up. Handlers may create or dispose of controls while an
 * event is out, so loops that send events run over copies of the list, and several functions look
 * a control up again after an event. A click runs tracking or a hit test, then a hit event. Value
 * and bounds changes update the control, tell its handlers and invalidate its area.
 */
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/Slider.h"

#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <memory>

namespace plat {

namespace {

// What a window keeps of its controls beyond the list.
struct WindowControls {
    HIControlRef defaultButton = nullptr;
    HIControlRef cancelButton = nullptr;
    HIControlRef focus = nullptr;
};

// byWindow owns the controls; its order is creation order, which is back to front for drawing and
// for finding the control under the mouse. windows holds plain pointers into it, which
// disposeCustomControl clears.
struct Store {
    std::map<Window*, std::vector<std::unique_ptr<HIControl>>> byWindow;
    std::map<Window*, WindowControls> windows;
};
Store& store() {
    static Store s;
    return s;
}

MouseTracker gTracker;
ThemeCursor gThemeCursor = kThemeArrowCursor;
std::string gThemeIdentifier = kDefaultThemeIdentifier;

// Every control event here starts with the control as its direct object, which is how a handler
// shared by a class knows which control is meant.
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
    // Listed before initialising, so that the class's initialise code can already use the
    // functions that check isCustomControl.
    store().byWindow[window].push_back(std::move(owned));

    CarbonEvent init = controlEvent(ref, kControlKindInitialize);
    init.set(kParamControlFeatures, uint32_t(0));
    OSStatus err = ref->target().send(init);
    // A class without an initialise handler is no error; the features then stay at the 0 put in
    // above.
    if (err == kEventNotHandled) err = kNoErr;
    if (err != kNoErr) {
        // The list is searched again by pointer, as the handler may have added controls. The erase
        // destroys this one, without a dispose event.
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

// Compares addresses without looking through the pointer, so a control already disposed of can be
// asked about. A new control that got the same address would answer true.
bool isCustomControl(HIControlRef control) {
    if (!control) return false;
    for (auto& [w, list] : store().byWindow)
        for (auto& p : list)
            if (p.get() == control) return true;
    return false;
}

void disposeCustomControl(HIControlRef control) {
    if (!isCustomControl(control)) return;
    // Embedded controls go first, over a copy of the list. Their dispose handlers can reach this
    // control too, hence the second lookup.
    for (HIControlRef child : embeddedControlsOf(control))
        disposeCustomControl(child);
    if (!isCustomControl(control)) return;
    Window* window = control->window();
    auto known = store().windows.find(window);
    if (known != store().windows.end()) {
        WindowControls& w = known->second;
        // The window must not keep sending keys to a target about to be destroyed, and the button
        // pointers must not dangle.
        if (w.focus == control) {
            w.focus = nullptr;
            if (windowServer().isWindow(window)) window->setKeyboardTarget(nullptr);
        }
        if (w.defaultButton == control) w.defaultButton = nullptr;
        if (w.cancelButton == control) w.cancelButton = nullptr;
    }
    CarbonEvent e = controlEvent(control, kControlKindDispose);
    control->target().send(e);
    auto& list = store().byWindow[control->window()];
    // Taken out of the list first: the destructor may reach the store.
    std::unique_ptr<HIControl> gone;
    // Moving out leaves a null entry, which the erase removes; the control itself is destroyed
    // when gone leaves scope, with the list in order again.
    for (auto& p : list)
        if (p.get() == control) gone = std::move(p);
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void disposeCustomControls(Window* window) {
    // Disposing of a container takes its embedded controls along; when their turn comes in this
    // copy they are no longer found and are skipped.
    for (HIControlRef c : customControlsOf(window))
        disposeCustomControl(c);
    store().byWindow.erase(window);
    store().windows.erase(window);
}

// A copy, so that callers may go through it while handlers change the list. It uses find, so
// asking about an unknown window adds no entry.
std::vector<HIControlRef> customControlsOf(Window* window) {
    std::vector<HIControlRef> out;
    auto it = store().byWindow.find(window);
    if (it == store().byWindow.end()) return out;
    for (auto& p : it->second)
        out.push_back(p.get());
    return out;
}

// Goes from the newest control back, so the one drawn last wins. A control is returned even when
// its part is 0, and a disabled one is found as well.
HIControlRef findControlUnderMouse(Window* window, Point local, int16_t* part) {
    if (part) *part = 0;
    auto controls = customControlsOf(window);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        HIControlRef c = *it;
        if (!isControlVisibleInWindow(c) || !c->bounds().contains(local.h, local.v)) continue;
        if (part) *part = hitTestCustomControl(c, local);
        return c;
    }
    return nullptr;
}

OSStatus drawCustomControl(HIControlRef control) {
    if (!isCustomControl(control) || !isControlVisibleInWindow(control)) return kNoErr;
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
    // The part is 0 unless a handler writes one, even if it answers kNoErr.
    e.set(kParamControlPart, uint16_t(0));
    if (control->target().send(e) != kNoErr) return 0;
    uint16_t part = 0;
    e.get(kParamControlPart, &part);
    return int16_t(part);
}

// Controls with kControlHandlesTracking follow the press themselves and may change the modifiers;
// the others get a plain hit test of the pressed point. Part 0 sends no hit event.
int16_t handleCustomControlClick(HIControlRef control, Point local, uint32_t modifiers) {
    if (!isCustomControl(control) || !isControlVisibleInWindow(control)) return 0;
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
    // Tracking may have disposed of the control, in which case the part is still reported but no
    // hit is sent.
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
    // size goes in as the room in the buffer and comes out as whatever the handler left in the
    // event, also on an error.
    e.get(kParamControlDataSize, size);
    return err;
}

int16_t setCustomControlFocus(HIControlRef control, int16_t part) {
    if (!isCustomControl(control)) return 0;
    CarbonEvent e = controlEvent(control, kControlKindSetFocusPart);
    // Starts as the part asked for, so a handler that answers kNoErr without writing a part has
    // accepted it.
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
    // The handler fills r through this pointer during the send; with no answer the region stays as
    // constructed.
    setPointerParam(e, kParamControlRegion, &r);
    control->target().send(e);
    return r;
}

void setCustomControlValue(HIControlRef control, int32_t value) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    // std::clamp needs its bounds in order, hence the inner max. With 0 to 100, a value of 130
    // becomes 100. The event goes out even when the value stays the same.
    c.value_ = std::clamp(value, c.minimum_, std::max(c.minimum_, c.maximum_));
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlMinimum(HIControlRef control, int32_t minimum) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    c.minimum_ = minimum;
    // Raising the minimum past the maximum takes the maximum along: 0 to 100 with value 40 and a
    // new minimum of 120 ends as 120 for all three.
    if (c.maximum_ < minimum) c.maximum_ = minimum;
    c.value_ = std::clamp(c.value_, c.minimum_, c.maximum_);
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlMaximum(HIControlRef control, int32_t maximum) {
    if (!isCustomControl(control)) return;
    HIControl& c = *control;
    // Here the minimum holds: a maximum of -5 over a minimum of 0 becomes 0, and the value
    // follows.
    c.maximum_ = std::max(maximum, c.minimum_);
    c.value_ = std::clamp(c.value_, c.minimum_, c.maximum_);
    sendValueChanged(control);
    invalidateBounds(control);
}

void setCustomControlVisible(HIControlRef control, bool visible) {
    if (!isCustomControl(control)) return;
    // Only this control's flag changes; embedded controls disappear through
    // isControlVisibleInWindow, which asks their containers.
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
    // Going from left 0, right 10 to left 5, right 15 sets only the position bit; moving just the
    // right edge sets only the size bit.
    uint32_t attributes = 0;
    if (previous.left != bounds.left || previous.top != bounds.top)
        attributes |= kControlBoundsChangePositionChanged;
    if (previous.width() != bounds.width() || previous.height() != bounds.height())
        attributes |= kControlBoundsChangeSizeChanged;
    // The old area is invalidated to redraw what was behind it, the new one to show the control.
    invalidateBounds(control);
    c.bounds_ = bounds;
    invalidateBounds(control);
    Rect current = bounds;
    CarbonEvent e = controlEvent(control, kControlKindBoundsChanged);
    e.set(kParamAttributes, attributes);
    // These are addresses of locals, so a handler must not keep them. Original and previous are
    // the same, as the change is made in one step.
    setPointerParam(e, kParamOriginalBounds, &previous);
    setPointerParam(e, kParamPreviousBounds, &previous);
    setPointerParam(e, kParamCurrentBounds, &current);
    control->target().send(e);
}

// ---- identifiers, embedding, titles and styles ----

HIControlRef findControlByID(Window* window, ControlID id) {
    for (HIControlRef c : customControlsOf(window))
        if (c->id() == id) return c;
    return nullptr;
}

OSStatus embedControl(HIControlRef control, HIControlRef container) {
    if (!isCustomControl(control)) return kParamErr;
    if (container) {
        if (!isCustomControl(container) || container->window() != control->window())
            return kParamErr;
        // Refuses to put a control into itself or into its own descendant: the walks up the
        // parents would never end.
        for (HIControlRef up = container; up; up = up->parent())
            if (up == control) return kParamErr;
    }
    control->parent_ = container;
    invalidateBounds(control);
    return kNoErr;
}

std::vector<HIControlRef> embeddedControlsOf(HIControlRef container) {
    std::vector<HIControlRef> out;
    if (!isCustomControl(container)) return out;
    for (HIControlRef c : customControlsOf(container->window()))
        if (c->parent() == container) out.push_back(c);
    return out;
}

bool isControlVisibleInWindow(HIControlRef control) {
    for (HIControlRef c = control; c; c = c->parent())
        if (!c->isVisible()) return false;
    return control != nullptr;
}

void setControlTitle(HIControlRef control, std::string utf8) {
    if (!isCustomControl(control)) return;
    control->title_ = std::move(utf8);
    // The handler gets the address of a std::string copy, so it cannot change the stored title;
    // the size is that of the string object, not of the text.
    std::string offered = control->title_;
    setCustomControlData(control, 0, kControlTitleTag, &offered, int32_t(sizeof offered));
    invalidateBounds(control);
}

void setControlFontStyle(HIControlRef control, const ControlFontStyle& style) {
    if (!isCustomControl(control)) return;
    control->fontStyle_ = style;
    invalidateBounds(control);
}

// ---- default and cancel buttons, keyboard focus ----

namespace {
// Null belongs to every window, so that the setters below accept it to clear a button or the
// focus.
bool belongs(Window* window, HIControlRef control) {
    return !control || (isCustomControl(control) && control->window() == window);
}
WindowControls* controlsOfWindow(Window* window) {
    auto it = store().windows.find(window);
    return it == store().windows.end() ? nullptr : &it->second;
}
} // namespace

void setWindowDefaultButton(Window* window, HIControlRef control) {
    if (window && belongs(window, control)) store().windows[window].defaultButton = control;
}

void setWindowCancelButton(Window* window, HIControlRef control) {
    if (window && belongs(window, control)) store().windows[window].cancelButton = control;
}

HIControlRef windowDefaultButton(Window* window) {
    WindowControls* w = controlsOfWindow(window);
    return w ? w->defaultButton : nullptr;
}

HIControlRef windowCancelButton(Window* window) {
    WindowControls* w = controlsOfWindow(window);
    return w ? w->cancelButton : nullptr;
}

HIControlRef keyboardFocusOf(Window* window) {
    WindowControls* w = controlsOfWindow(window);
    return w ? w->focus : nullptr;
}

// Takes the focus from the old control first, then offers it to the new one, which may refuse. The
// new focus and the window's keyboard target are set together, and only once the control has
// accepted and still exists.
int16_t setKeyboardFocus(Window* window, HIControlRef control, int16_t part) {
    if (!window || !windowServer().isWindow(window) || !belongs(window, control)) return 0;
    WindowControls& w = store().windows[window];
    if (w.focus && w.focus != control) {
        HIControlRef old = w.focus;
        // Cleared before the old control is told, so its handler already finds no focus on the
        // window.
        w.focus = nullptr;
        window->setKeyboardTarget(nullptr);
        setCustomControlFocus(old, kControlFocusNoPart);
    }
    if (!control || part == kControlFocusNoPart) {
        if (control) setCustomControlFocus(control, kControlFocusNoPart);
        w.focus = nullptr;
        window->setKeyboardTarget(nullptr);
        return 0;
    }
    const int16_t answered = setCustomControlFocus(control, part);
    if (answered == kControlFocusNoPart || !isCustomControl(control)) return answered;
    w.focus = control;
    window->setKeyboardTarget(&control->target());
    return answered;
}

HIControlRef advanceKeyboardFocus(Window* window) {
    const auto controls = customControlsOf(window);
    HIControlRef current = keyboardFocusOf(window);
    // Starts just after the current control and wraps round: with four controls and the focus on
    // index 2, the order is 3, 0, 1, and 2 is passed over. Without a focus it starts at 0.
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == current) start = i + 1;
    for (size_t n = 0; n < controls.size(); ++n) {
        HIControlRef c = controls[(start + n) % controls.size()];
        if (c == current || !(c->features() & kControlSupportsFocus)) continue;
        if (!isControlVisibleInWindow(c) || !c->isEnabled()) continue;
        if (setKeyboardFocus(window, c, kControlFocusNextPart) != kControlFocusNoPart) return c;
    }
    return current;
}

void simulateCustomControlClick(HIControlRef control, int16_t part, uint32_t modifiers) {
    if (!isCustomControl(control) || !isControlVisibleInWindow(control)) return;
    if (!control->isEnabled() || !control->isActive()) return;
    CarbonEvent simulate = controlEvent(control, kControlKindSimulateHit);
    simulate.set(kParamControlPart, uint16_t(part));
    simulate.set(kParamKeyModifiers, modifiers);
    control->target().send(simulate);
    // The simulate handler may change the part and the modifiers for the hit, or set the part to 0
    // to stop it.
    uint16_t p = uint16_t(part);
    simulate.get(kParamControlPart, &p);
    simulate.get(kParamKeyModifiers, &modifiers);
    if (p == 0 || !isCustomControl(control)) return;
    CarbonEvent hit = controlEvent(control, kControlKindHit);
    hit.set(kParamControlPart, p);
    hit.set(kParamKeyModifiers, modifiers);
    control->target().send(hit);
}

OSStatus sendControlCommand(HIControlRef control, uint32_t modifiers) {
    if (!isCustomControl(control) || control->commandID() == 0) return kEventNotHandled;
    CarbonEvent e(kClassCommand, kCommandKindProcess);
    e.set(kParamDirectObject, HICommand{2, control->commandID()});
    e.set(kParamKeyModifiers, modifiers);
    return control->window()->target().send(e);
}

void setMouseTracker(MouseTracker tracker) {
    gTracker = std::move(tracker);
}

Point localPointOf(HIControlRef control, Point global) {
    const Rect& content = control->window()->contentBounds();
    // Point holds v before h: with content at top 40, left 100, the global point v 55, h 130
    // becomes v 15, h 30.
    return {int16_t(global.v - content.top), int16_t(global.h - content.left)};
}

Point trackControlMouse(const std::function<void(Point)>& step) {
    return gTracker ? gTracker(step) : trackMouseWhileDown(step);
}

// Each step reports one result, a crossing in place of a drag. Starting inside, the points in,
// out, out, in give dragged, exited, dragged, entered, and then mouse up.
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
    // The release point decides the answer, even if the mouse crossed the edge since the last
    // step; no crossing is reported for that.
    inside = region.contains(up.h, up.v);
    change(kMouseTrackingMouseUp);
    return inside;
}

void setThemeCursor(ThemeCursor cursor) {
    gThemeCursor = cursor;
    // Only the arrow reaches the system cursor here; other theme cursors are just remembered.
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
