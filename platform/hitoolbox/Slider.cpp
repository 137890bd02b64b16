// The slider control: drawn on the window's port, tracked over the global
// pointer (turned into the window's local points).

#include "platform/hitoolbox/Slider.h"

#include "platform/hitoolbox/ControlClass.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/Tracking.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Creator and tag of the control property that carries the action procedure; setControlAction and
// controlAction must use the same pair.
constexpr uint32_t kActionCreator = osType("dbtx");
constexpr uint32_t kActionTag = osType("actn");
constexpr int kTrackThickness = 6;

struct Geometry {
    int left = 0, right = 0, middle = 0; // the thumb centre's travel and the track's centre line
};

Geometry geometryOf(HIControlRef c) {
    const Rect& b = c->bounds();
    const int half = kSliderThumbSize / 2;
    Geometry g;
    g.left = b.left + half;
    // A control narrower than its thumb gets a travel of zero length instead of a right end before
    // the left one.
    g.right = std::max(g.left, b.right - half);
    g.middle = b.top + b.height() / 2;
    return g;
}

int centreOf(HIControlRef c, const Geometry& g) {
    const int64_t range = int64_t(c->maximum()) - c->minimum();
    // An empty or reversed range rests the thumb at the left end and keeps the division below from
    // dividing by zero.
    if (range <= 0) return g.left;
    // Adding half the range rounds to the nearest pixel. With a travel of 100 and values 0 to 3,
    // value 2 gives (200 + 1) / 3 = 67, where plain division would give 66.
    return g.left + int((int64_t(g.right - g.left) * (c->value() - c->minimum()) + range / 2) / range);
}

void fillRound(GraphicsPort& port, const Rect& r) {
    // A disc row by row: the half width of each row from the circle.
    const int d = r.width();
    for (int y = 0; y < r.height(); ++y) {
        // Measured at the middle of the row. A disc 6 wide gets rows 4, 6, 6, 6, 6 and 4 pixels
        // wide.
        const double dy = (y + 0.5) - d / 2.0;
        const double w = std::max(0.0, double(d) * d / 4.0 - dy * dy);
        int half = 0;
        while ((half + 0.5) * (half + 0.5) <= w) ++half;
        const int cx = r.left + d / 2;
        port.paintRect({cx - half, r.top + y, cx + half, r.top + y + 1}, TransferMode::SrcCopy);
    }
}

void draw(HIControlRef c) {
    GraphicsPort& port = c->window()->port();
    const RGB fore = port.foreColor();
    const Region clip = port.clip();
    Region bounds(c->bounds());
    // Narrowed to the clip already set, so that drawing during an update stays inside it.
    bounds.sect(clip);
    port.setClip(bounds);
    port.eraseRect(c->bounds());
    const Geometry g = geometryOf(c);
    const bool live = c->isEnabled() && c->isActive();
    const Rect track{g.left - kTrackThickness / 2, g.middle - kTrackThickness / 2,
                     g.right + kTrackThickness / 2, g.middle + kTrackThickness / 2};
    port.setForeColor(theme::kScrollTrack);
    port.paintRect(track, TransferMode::SrcCopy);
    port.setForeColor(live ? theme::kScrollThumb : theme::kControlTextDisabled);
    const int centre = centreOf(c, g);
    // The part from the left end to the thumb's centre is filled to show the value.
    port.paintRect({track.left, track.top, centre, track.bottom}, TransferMode::SrcCopy);
    port.setForeColor(theme::kButtonEdge);
    port.frameRect(track);
    const Rect thumb = sliderThumbRect(c);
    fillRound(port, thumb);
    port.setForeColor(live ? theme::kButtonFacePressed : theme::kButtonFace);
    // The smaller disc leaves a rim two pixels wide of the edge colour drawn just before.
    fillRound(port, {thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2});
    port.setClip(clip);
    port.setForeColor(fore);
}

int16_t track(HIControlRef c, Point start) {
    if (!c->bounds().contains(start.h, start.v)) return 0;
    // Read once for the whole drag; an action set meanwhile takes effect at the next press.
    const ControlActionProc action = controlAction(c);
    const auto moveTo = [&](int x) {
        const int32_t value = sliderValueAt(c, x);
        // Pointer moves that do not change the value neither redraw nor call the action. Otherwise
        // the value is set and drawn first, so the action sees the new state.
        if (value == c->value()) return;
        setCustomControlValue(c, value);
        drawCustomControl(c);
        if (action) action(c, kControlIndicatorPart);
    };
    // A press beside the thumb takes it there; a press on it keeps the
    // grab's offset from its centre.
    const Rect thumb = sliderThumbRect(c);
    // With the thumb from 40 to 56 its centre is 48, and a press at 51 gives a grab of 3. Moving
    // the pointer to 61 then puts the centre at 58, without a jump at the start.
    const int grab = thumb.contains(start.h, start.v) ? start.h - (thumb.left + thumb.right) / 2 : 0;
    moveTo(start.h - grab);
    trackControlMouse([&](Point global) {
        // The action may dispose of the control during the drag; later moves are then ignored.
        if (!isCustomControl(c)) return;
        moveTo(localPointOf(c, global).h - grab);
    });
    return kControlIndicatorPart;
}

// The whole control counts as the indicator, so a press on the bare track starts a drag as well.
int16_t hitTest(HIControlRef c, Point where) {
    return c->bounds().contains(where.h, where.v) ? kControlIndicatorPart : 0;
}

constexpr ControlClassProcs kProcs{
    .features = kControlHandlesTracking,
    .draw = draw,
    .hitTest = hitTest,
    .track = track,
    .hit = [](HIControlRef c, uint32_t modifiers) { sendControlCommand(c, modifiers); },
};

} // namespace

// The procedure pointer is stored as raw bytes, since a property holds a byte vector. Setting a
// null action makes controlAction return none again.
void setControlAction(HIControlRef control, ControlActionProc action) {
    if (!isCustomControl(control)) return;
    std::vector<uint8_t> bytes(sizeof action);
    std::memcpy(bytes.data(), &action, sizeof action);
    control->setProperty(kActionCreator, kActionTag, std::move(bytes));
}

ControlActionProc controlAction(HIControlRef control) {
    const std::vector<uint8_t>* bytes =
        isCustomControl(control) ? control->property(kActionCreator, kActionTag) : nullptr;
    ControlActionProc action = nullptr;
    // The size must match exactly. The copy avoids reading a pointer from bytes that may not be
    // aligned for it.
    if (bytes && bytes->size() == sizeof action) std::memcpy(&action, bytes->data(), sizeof action);
    return action;
}

Rect sliderThumbRect(HIControlRef c) {
    const Geometry g = geometryOf(c);
    const int centre = centreOf(c, g);
    const int half = kSliderThumbSize / 2;
    // Right and bottom are counted from left and top, so an odd thumb size keeps its full width:
    // size 15 at centre 50 spans 43 to 58.
    return {centre - half, g.middle - half, centre - half + kSliderThumbSize,
            g.middle - half + kSliderThumbSize};
}

// The way back from centreOf: the point becomes an offset along the thumb's travel. It is passed
// on unclamped, so it is negative left of the travel.
int32_t sliderValueAt(HIControlRef c, int x) {
    const Geometry g = geometryOf(c);
    return controlValueAtOffset(c, x - g.left, g.right - g.left);
}

bool registerSliderClass() { return registerControlClass(kSliderClassID, kProcs); }

} // namespace plat
