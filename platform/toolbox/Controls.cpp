// The store of standard controls and their calls; tracking.

#include "platform/toolbox/Controls.h"

#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/ResourceBytes.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <memory>

namespace plat {

// Owns all controls; a ControlRef is a plain pointer into this store. Each control is allocated on
// its own, so its address stays the same when the vector grows or others are removed. As the
// friend of Control, this class is the one way to change a control's fields, and the static
// setters keep the value within the limits. They don't draw; the calls below do that.
class ControlStore {
  public:
    static ControlStore& get() {
        static ControlStore store;
        return store;
    }
    ControlRef add(std::unique_ptr<Control> c) {
        controls_.push_back(std::move(c));
        return controls_.back().get();
    }
    // Destroys the control, after which live answers false for the pointer. A pointer not in the
    // store changes nothing.
    void remove(ControlRef c) {
        controls_.erase(
            std::remove_if(controls_.begin(), controls_.end(),
                           [&](const std::unique_ptr<Control>& p) { return p.get() == c; }),
            controls_.end());
    }
    // Compares addresses without following c, so a pointer to a control already disposed of can be
    // asked about.
    bool has(ControlRef c) const {
        return c && std::any_of(controls_.begin(), controls_.end(),
                                [&](const std::unique_ptr<Control>& p) { return p.get() == c; });
    }
    // Returns a separate list, in order of creation, so that killControls can remove controls
    // while walking it.
    std::vector<ControlRef> of(WindowRef w) const {
        std::vector<ControlRef> out;
        for (const auto& p : controls_)
            if (p->window_ == w) out.push_back(p.get());
        return out;
    }
    static void make(Control& c, WindowRef window, const Rect& bounds, std::string title,
                     bool visible, int16_t value, int16_t minimum, int16_t maximum,
                     int16_t definition, intptr_t reference) {
        c.window_ = window;
        c.bounds_ = bounds;
        c.title_ = std::move(title);
        c.visible_ = visible;
        c.minimum_ = minimum;
        // The limits are put in order before the value is clamped, because std::clamp needs its
        // low bound not above its high one. Minimum 10, maximum 5 and value 7 give maximum 10 and
        // value 10.
        c.maximum_ = std::max(minimum, maximum);
        c.value_ = std::clamp(value, c.minimum_, c.maximum_);
        c.definition_ = definition;
        c.reference_ = reference;
    }
    static void setValue(Control& c, int16_t v) {
        c.value_ = std::clamp(v, c.minimum_, c.maximum_);
    }
    // The minimum wins over a smaller maximum, and the value is then clamped again: a value of 80
    // with limits 0 to 100 becomes 50 when the maximum drops to 50.
    static void setLimits(Control& c, int16_t minimum, int16_t maximum) {
        c.minimum_ = minimum;
        c.maximum_ = std::max(minimum, maximum);
        setValue(c, c.value_);
    }
    static void setBounds(Control& c, const Rect& r) { c.bounds_ = r; }
    static void setVisible(Control& c, bool on) { c.visible_ = on; }
    static void setHilite(Control& c, int16_t part) { c.hilite_ = part; }
    static void setTitle(Control& c, std::string t) { c.title_ = std::move(t); }
    static void setAction(Control& c, ControlAction a) { c.action_ = std::move(a); }
    static void setReference(Control& c, intptr_t r) { c.reference_ = r; }
    static void setDefault(Control& c, bool on) { c.default_ = on; }
    static void setDragging(Control& c, bool on) { c.dragging_ = on; }

  private:
    std::vector<std::unique_ptr<Control>> controls_;
};

namespace {

using S = ControlStore;

bool live(ControlRef c) {
    return S::get().has(c);
}

// Draws the control's area again: the theme draws a visible control; a
// hidden one leaves its area to the window's own drawing.
void redraw(ControlRef c) {
    if (c->isVisible()) drawOneControl(c);
}

} // namespace

ControlRef newControl(WindowRef window, const Rect& bounds, std::string titleUTF8, bool visible,
                      int16_t value, int16_t minimum, int16_t maximum, int16_t definition,
                      intptr_t reference) {
    if (!window || !windowServer().isWindow(window)) return nullptr;
    auto c = std::make_unique<Control>();
    S::make(*c, window, bounds, std::move(titleUTF8), visible, value, minimum, maximum, definition,
            reference);
    // The control must be in the store before it is drawn, as drawOneControl ignores pointers that
    // are not live.
    ControlRef ref = S::get().add(std::move(c));
    redraw(ref);
    return ref;
}

void disposeControl(ControlRef c) {
    S::get().remove(c);
}

void killControls(WindowRef window) {
    for (ControlRef c : S::get().of(window))
        S::get().remove(c);
}

bool isControl(ControlRef c) {
    return live(c);
}

std::vector<ControlRef> windowControls(WindowRef window) {
    return S::get().of(window);
}

void drawOneControl(ControlRef c) {
    if (!live(c) || !c->isVisible() || !windowServer().isWindow(c->window())) return;
    drawThemeControl(*c);
    const Rect b = c->bounds();
    // The flushed area reaches 4 pixels past the bounds on each side, so bounds from 10 to 30
    // flush 6 to 34. hideControl invalidates the same margin; keep the two equal.
    Region area({b.left - 4, b.top - 4, b.right + 4, b.bottom + 4});
    windowServer().flushPort(c->window(), &area);
}

void showControl(ControlRef c) {
    if (!live(c) || c->isVisible()) return;
    S::setVisible(*c, true);
    drawOneControl(c);
}

void hideControl(ControlRef c) {
    if (!live(c) || !c->isVisible()) return;
    // The flag is cleared before the area is invalidated, so that the update finds the control
    // hidden already.
    S::setVisible(*c, false);
    const Rect b = c->bounds();
    if (windowServer().isWindow(c->window()))
        windowServer().invalidate(c->window(),
                                  Rect{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4});
}

void moveControl(ControlRef c, int h, int v) {
    if (!live(c)) return;
    const Rect b = c->bounds();
    // h and v are the new top left corner, while offset takes a distance: a control at left 10
    // moved to 25 shifts by 15 and keeps its size.
    S::setBounds(*c, b.offset(h - b.left, v - b.top));
    redraw(c);
}

void sizeControl(ControlRef c, int width, int height) {
    if (!live(c)) return;
    const Rect b = c->bounds();
    // The top left corner stays; a negative width or height counts as 0.
    S::setBounds(*c, {b.left, b.top, b.left + std::max(0, width), b.top + std::max(0, height)});
    redraw(c);
}

void hiliteControl(ControlRef c, int16_t part) {
    // An unchanged highlight draws nothing, which lets trackControl call this at every round.
    // Setting kControlInactivePart makes the control inactive, and testControl then finds no part
    // in it.
    if (!live(c) || c->hilite() == part) return;
    S::setHilite(*c, part);
    redraw(c);
}

void setControlValue(ControlRef c, int16_t value) {
    if (!live(c)) return;
    S::setValue(*c, value);
    redraw(c);
}

void setControlMinimum(ControlRef c, int16_t minimum) {
    if (!live(c)) return;
    S::setLimits(*c, minimum, c->maximum());
    redraw(c);
}

void setControlMaximum(ControlRef c, int16_t maximum) {
    if (!live(c)) return;
    S::setLimits(*c, c->minimum(), maximum);
    redraw(c);
}

void setControlTitle(ControlRef c, std::string titleUTF8) {
    if (!live(c)) return;
    S::setTitle(*c, std::move(titleUTF8));
    redraw(c);
}

void setControlAction(ControlRef c, ControlAction action) {
    if (live(c)) S::setAction(*c, std::move(action));
}

void setControlReference(ControlRef c, intptr_t reference) {
    if (live(c)) S::setReference(*c, reference);
}

// The part argument is ignored and only the first data byte is read. Empty data is refused before
// that read.
int32_t setControlData(ControlRef c, int16_t, uint32_t tag, std::span<const uint8_t> data) {
    if (!live(c) || c->definition() != kPushButtonProc || tag != kControlPushButtonDefaultTag ||
        data.empty())
        return kControlDataNotFound;
    S::setDefault(*c, data[0] != 0);
    redraw(c);
    return 0;
}

int32_t getControlData(ControlRef c, int16_t, uint32_t tag, std::span<uint8_t> buffer,
                       size_t* actualSize) {
    if (!live(c) || c->definition() != kPushButtonProc || tag != kControlPushButtonDefaultTag)
        return kControlDataNotFound;
    // The size is reported even for an empty buffer, so a caller can ask for it alone.
    if (actualSize) *actualSize = 1;
    if (!buffer.empty()) buffer[0] = c->isDefault() ? 1 : 0;
    return 0;
}

// The reads must keep this order, which is that of encodeControlResource. The reader's state is
// tested once, after the last field, so a failed read anywhere rejects the whole template.
std::optional<ControlTemplate> parseControlResource(std::span<const uint8_t> data) {
    ResourceReader r(data);
    ControlTemplate t;
    t.bounds = r.rect();
    t.value = r.word();
    t.visible = r.byte() != 0;
    r.skip(1);
    t.maximum = r.word();
    t.minimum = r.word();
    t.definition = r.word();
    t.reference = r.longWord();
    t.title = r.text();
    if (!r.ok()) return std::nullopt;
    return t;
}

std::vector<uint8_t> encodeControlResource(const ControlTemplate& t) {
    ResourceWriter w;
    w.rect(t.bounds);
    w.word(t.value);
    w.byte(t.visible ? 1 : 0);
    // The filler byte that parseControlResource skips.
    w.byte(0);
    // Maximum comes before minimum here, the reverse of newControl's arguments.
    w.word(t.maximum);
    w.word(t.minimum);
    w.word(t.definition);
    w.longWord(t.reference);
    w.text(t.title);
    return w.out;
}

// Also null when newControl refuses the window.
ControlRef getNewControl(int16_t id, WindowRef window) {
    std::optional<std::vector<uint8_t>> data = getResource(kControlResourceType, id);
    if (!data) return nullptr;
    std::optional<ControlTemplate> t = parseControlResource(*data);
    if (!t) return nullptr;
    return newControl(window, t->bounds, t->title, t->visible, t->value, t->minimum, t->maximum,
                      t->definition, t->reference);
}

int16_t testControl(ControlRef c, Point local) {
    if (!live(c) || !c->isVisible() || !c->isActive()) return kControlNoPart;
    const Rect b = c->bounds();
    if (!b.contains(local.h, local.v)) return kControlNoPart;
    switch (c->definition()) {
    case kPushButtonProc:
        return kControlButtonPart;
    case kCheckBoxProc:
    case kRadioButtonProc:
        return kControlCheckBoxPart;
    case kScrollBarProc: {
        const ScrollBarParts p = scrollBarParts(*c, c->value());
        // The arrows and the thumb are tested before the track, so what remains is the track on
        // either side of the thumb. In a vertical bar with the thumb's top at 60, a point at 40 is
        // page up and one below the thumb is page down.
        if (p.upArrow.contains(local.h, local.v)) return kControlUpButtonPart;
        if (p.downArrow.contains(local.h, local.v)) return kControlDownButtonPart;
        if (p.thumb.contains(local.h, local.v)) return kControlIndicatorPart;
        if (!p.track.contains(local.h, local.v)) return kControlNoPart;
        const bool before = p.vertical ? local.v < p.thumb.top : local.h < p.thumb.left;
        return before ? kControlPageUpPart : kControlPageDownPart;
    }
    default:
        return kControlNoPart;
    }
}

namespace {

Point toLocal(ControlRef c, Point global) {
    const Rect content = c->window()->contentBounds();
    // Point takes v first, then h. With the content at top 100 and left 50, the global point v
    // 130, h 70 becomes v 30, h 20.
    return Point{int16_t(global.v - content.top), int16_t(global.h - content.left)};
}

// How far the pointer may leave a dragged thumb's scroll bar before the
// drag snaps back.
constexpr int kThumbSlop = 40;

} // namespace

// Works in two ways: a thumb changes the value as it moves, while any other part is only
// highlighted, with arrows and pages repeating their action. The action may dispose of the
// control, so the control is checked again in every round and after the tracking, before its
// fields are used.
int16_t trackControl(ControlRef c, Point local, const ControlAction* action, bool useOwnAction) {
    const int16_t part = testControl(c, local);
    if (part == kControlNoPart) return kControlNoPart;
    // Kept as a pointer, so an own action replaced during the tracking is used from the next call
    // on.
    const ControlAction* call = useOwnAction ? &c->action() : action;
    auto act = [&](int16_t p) {
        if (call && *call) (*call)(c, p);
    };

    if (part == kControlIndicatorPart) {
        const int16_t from = c->value();
        const bool vertical = scrollBarParts(*c, from).vertical;
        const Rect b = c->bounds();
        const Rect slop{b.left - kThumbSlop, b.top - kThumbSlop, b.right + kThumbSlop,
                        b.bottom + kThumbSlop};
        S::setDragging(*c, true);
        bool inside = true;
        trackMouseWhileDown([&](Point global) {
            if (!live(c)) return;
            const Point p = toLocal(c, global);
            inside = slop.contains(p.h, p.v);
            // Measured from the point of the press and applied to the starting value, not to the
            // last one, so rounding doesn't add up over many small moves. A press at 100 and a
            // pointer at 130 give 30.
            const int delta = vertical ? p.v - local.v : p.h - local.h;
            // Outside the slop area the starting value comes back; returning inside takes up the
            // drag again.
            const int16_t v = inside ? scrollThumbValue(*c, from, delta) : from;
            // Moves too small to change the value neither draw nor call the action.
            if (v == c->value()) return;
            setControlValue(c, v);
            act(kControlIndicatorPart);
        });
        if (!live(c)) return kControlNoPart;
        // Cleared before the redraw, so the theme sees the drag as ended.
        S::setDragging(*c, false);
        redraw(c);
        return inside ? int16_t(kControlIndicatorPart) : int16_t(kControlNoPart);
    }

    // A held part: lit while the pointer is over it; arrows and pages
    // repeat their action.
    const bool repeats = part >= kControlUpButtonPart && part <= kControlPageDownPart;
    // The press itself was inside the part, so a release before the first round still counts as a
    // hit.
    bool over = true;
    hiliteControl(c, part);
    if (repeats) act(part);
    trackMouseWhileDown([&](Point global) {
        if (!live(c)) return;
        // Updated before the button is tested, so the place of the release decides the result,
        // while the release itself triggers no further action.
        over = testControl(c, toLocal(c, global)) == part;
        if (!events().isButtonDown()) return; // the release
        hiliteControl(c, over ? part : 0);
        if (over && repeats) act(part);
    });
    if (!live(c)) return kControlNoPart;
    hiliteControl(c, 0);
    return over ? part : int16_t(kControlNoPart);
}

} // namespace plat
