// The grid's vertical scroll bar: a custom control with two arrows, a
// track and a thumb as long as the view is of the document. Held arrows
// and track parts call the control's action again and again; the thumb
// follows the mouse and calls the action with the indicator part.

#include "plugins/photopane/XIconBrowser.h"

#include "platform/hitoolbox/ControlClass.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>

namespace {

using namespace plat;

constexpr int kArrow = 15;

struct Parts {
    Rect up, down, track, thumb;
};

// The thumb's share of the track is view / (view + range). With a track of 200, a view of 100 and
// a range of 300 it is 200 * 100 / 400 = 50 long, unless the theme's minimum is longer; halfway
// through the range it starts (200 - 50) * 150 / 300 = 75 below the track's top.
Parts partsOf(HIControlRef c) {
    const Rect& b = c->bounds();
    Parts p;
    p.up = {b.left, b.top, b.right, std::min(b.bottom, b.top + kArrow)};
    p.down = {b.left, std::max(b.top, b.bottom - kArrow), b.right, b.bottom};
    p.track = {b.left, p.up.bottom, b.right, p.down.top};
    const int64_t range = int64_t(c->maximum()) - c->minimum();
    const int length = p.track.height();
    // An empty thumb stands for nothing to scroll or no room; returning here also keeps the
    // division by range below from meeting zero.
    if (range <= 0 || length <= 0) {
        p.thumb = {};
        return p;
    }
    XControl* wrapper = XControl::XControlForMacControl(c);
    const int64_t view = wrapper ? std::max<int32_t>(1, wrapper->GetViewSize()) : 1;
    // The lower bound is itself cut to the track's length, because std::clamp needs its low limit
    // not to exceed the high one.
    const int thumb = std::clamp(int(int64_t(length) * view / (view + range)),
                                 std::min(length, theme::kScrollThumbMinLength), length);
    const int offset = int(int64_t(length - thumb) * (c->value() - c->minimum()) / range);
    p.thumb = {b.left + 1, p.track.top + offset, b.right - 1, p.track.top + offset + thumb};
    return p;
}

void drawArrow(GraphicsPort& port, const Rect& r, bool up, bool enabled) {
    port.setForeColor(theme::kScrollArrow);
    port.paintRect(r, TransferMode::SrcCopy);
    port.setForeColor(enabled ? theme::kControlText : theme::kControlTextDisabled);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Four rows, 1, 3, 5 and 7 pixels wide, starting at the tip: the up arrow grows downwards from
    // cy - 2, the down arrow upwards from cy + 1.
    for (int i = 0; i < 4; ++i) {
        const int y = up ? cy - 2 + i : cy + 1 - i;
        port.paintRect({cx - i, y, cx + i + 1, y + 1}, TransferMode::SrcCopy);
    }
}

void draw(HIControlRef c) {
    GraphicsPort& port = c->window()->port();
    const RGB fore = port.foreColor();
    const Parts p = partsOf(c);
    port.setForeColor(theme::kScrollTrack);
    port.paintRect(c->bounds(), TransferMode::SrcCopy);
    const bool enabled = c->maximum() > c->minimum();
    drawArrow(port, p.up, true, enabled);
    drawArrow(port, p.down, false, enabled);
    if (!p.thumb.empty()) {
        port.setForeColor(theme::kScrollThumb);
        port.paintRect(p.thumb, TransferMode::SrcCopy);
    }
    port.setForeColor(fore);
}

int16_t partAt(HIControlRef c, Point where) {
    if (!c->bounds().contains(where.h, where.v) || c->maximum() <= c->minimum()) return 0;
    const Parts p = partsOf(c);
    if (p.up.contains(where.h, where.v)) return kControlUpButtonPart;
    if (p.down.contains(where.h, where.v)) return kControlDownButtonPart;
    if (p.thumb.contains(where.h, where.v)) return kControlIndicatorPart;
    return where.v < p.thumb.top ? kControlPageUpPart : kControlPageDownPart;
}

// An arrow or track part acts once at the press and again for each tracked point still on that
// part. The part is worked out anew each time, so paging pauses once the thumb lies under the
// mouse.
int16_t track(HIControlRef c, Point start) {
    const int16_t part = partAt(c, start);
    XControlActionProc action = GetControlAction(c);
    if (part == 0) return 0;
    if (part != kControlIndicatorPart) {
        if (action) action(c, part);
        XIconBrowser::TrackPoints([&](Point global) {
            const Point p = localPointOf(c, global);
            if (action && partAt(c, p) == part) action(c, part);
        });
        return part;
    }
    const Parts first = partsOf(c);
    // The distance from the thumb's top to the press is kept through the drag, so the thumb does
    // not jump to the mouse.
    const int grab = start.v - first.thumb.top;
    XIconBrowser::TrackPoints([&](Point global) {
        const Point p = localPointOf(c, global);
        // Measured again at each point, since the action may have changed the range or the bounds.
        // Without travel there is no offset to turn into a value.
        const Parts now = partsOf(c);
        const int travel = now.track.height() - now.thumb.height();
        if (travel <= 0) return;
        const int32_t value = controlValueAtOffset(c, p.v - grab - now.track.top, travel);
        // A mouse that rests, or moves too little to change the value, does not call the action.
        if (value != c->value()) {
            setCustomControlValue(c, value);
            if (action) action(c, kControlIndicatorPart);
        }
    });
    return part;
}

constexpr ControlClassProcs kProcs{
    .features = kControlHandlesTracking,
    .draw = draw,
    .hitTest = partAt,
    .track = track,
};

} // namespace

bool registerGridScrollBarClass() { return registerControlClass(kGridScrollBarClassID, kProcs); }
