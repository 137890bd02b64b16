// The theme's drawing of the standard controls and the geometry of the
// scroll bar's parts.

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"
#include "platform/toolbox/Window.h"

#include <algorithm>

namespace plat {

// Splits the bar along its longer side into arrow, track and arrow, a square bar counting as
// vertical, and places the thumb in proportion to the value. For a bar 16 wide and 132 high with
// values 0 to 100, the arrows take 16 each, the track 100 and the thumb 16, which leaves 84 to
// travel; value 50 gives offset 42, so the thumb runs from 58 to 74.
ScrollBarParts scrollBarParts(const Control& c, int16_t value) {
    ScrollBarParts p;
    const Rect b = c.bounds();
    p.vertical = b.height() >= b.width();
    const int length = p.vertical ? b.height() : b.width();
    // A bar too short for two full arrows shares its length between them: 20 pixels give two
    // arrows of 10, no track and so no thumb.
    const int arrow = std::min(theme::kScrollArrowLength, length / 2);
    const int trackLength = std::max(0, length - 2 * arrow);
    const int thumb =
        c.maximum() > c.minimum() ? std::min(theme::kScrollThumbMinLength, trackLength) : 0;
    const int range = c.maximum() - c.minimum();
    // The range test keeps the division from meeting zero. The thumb stays within the track only
    // for a value between minimum and maximum.
    const int offset = range > 0 ? (value - c.minimum()) * (trackLength - thumb) / range : 0;
    // Lengths along the bar's axis from its start, turned into rectangles.
    auto span = [&](int from, int to) {
        return p.vertical ? Rect{b.left, b.top + from, b.right, b.top + to}
                          : Rect{b.left + from, b.top, b.left + to, b.bottom};
    };
    p.upArrow = span(0, arrow);
    p.downArrow = span(length - arrow, length);
    p.track = span(arrow, arrow + trackLength);
    p.thumb = thumb ? span(arrow + offset, arrow + offset + thumb) : Rect{};
    return p;
}

// Turns a drag of delta pixels along the axis into a value, the inverse of the offset in
// scrollBarParts. With 84 pixels of travel and values 0 to 100, a drag of 21 from value 50 gives
// (2100 + 42) / 84 = 25, so 75. Negative drags are rounded as positive ones and negated, so equal
// distances either way move the value equally.
int16_t scrollThumbValue(const Control& c, int16_t fromValue, int delta) {
    const ScrollBarParts p = scrollBarParts(c, fromValue);
    const int travel =
        (p.vertical ? p.track.height() - p.thumb.height() : p.track.width() - p.thumb.width());
    const int range = c.maximum() - c.minimum();
    // A thumb that fills its track cannot move, and the division below needs a travel above zero.
    if (travel <= 0 || range <= 0) return fromValue;
    // The nearest value to where the thumb's start now lies.
    const int moved = delta >= 0 ? (delta * range + travel / 2) / travel
                                 : -((-delta * range + travel / 2) / travel);
    // Clamped as an int before narrowing, so a drag far past an end stops at the limit instead of
    // wrapping around.
    return int16_t(std::clamp(fromValue + moved, int(c.minimum()), int(c.maximum())));
}

namespace {

// Like the other drawing helpers here, this leaves the port's fore colour changed;
// drawThemeControl puts the caller's colour back once at the end.
void fill(GraphicsPort& port, const Rect& r, RGB colour) {
    port.setForeColor(colour);
    port.paintRect(r, TransferMode::SrcCopy);
}

void outline(GraphicsPort& port, const Rect& r, RGB colour) {
    port.setForeColor(colour);
    port.frameRect(r);
}

// A triangle in the box pointing along an axis: -1 up or left, 1 down or right.
void arrowMark(GraphicsPort& port, const Rect& box, bool vertical, int direction, RGB colour) {
    port.setForeColor(colour);
    const int cx = box.left + box.width() / 2, cy = box.top + box.height() / 2;
    // Four strips, 1, 3, 5 and 7 pixels across, laid from the tip to the base. Pointing up, the
    // tip is at cy - 2 and the base at cy + 1; pointing down, the two change places, so both marks
    // cover the same rows.
    for (int i = 0; i < 4; ++i) {
        const int along = direction < 0 ? -2 + i : 1 - i;
        if (vertical) {
            port.paintRect({cx - i, cy + along, cx + i + 1, cy + along + 1}, TransferMode::SrcCopy);
        } else {
            port.paintRect({cx + along, cy - i, cx + along + 1, cy + i + 1}, TransferMode::SrcCopy);
        }
    }
}

void drawPushButton(GraphicsPort& port, const Control& c) {
    const Rect b = c.bounds();
    // The ring around a default button; the background where there is none,
    // so that a ring taken away goes.
    const int w = theme::kDefaultRingWidth;
    // The ring lies outside the control's bounds. With a width of 3, frames 4, 3 and 2 pixels out
    // take the ring colour and the one 1 pixel out takes the background colour, as a gap before
    // the button's edge.
    const Rect ring{b.left - w - 1, b.top - w - 1, b.right + w + 1, b.bottom + w + 1};
    const RGB ringColour = c.isDefault() ? theme::kDefaultRing : port.backColor();
    for (int i = 0; i <= w; ++i)
        outline(port, {ring.left + i, ring.top + i, ring.right - i, ring.bottom - i},
                i < w ? ringColour : port.backColor());
    const bool pressed = c.hilite() == kControlButtonPart;
    fill(port, b, pressed ? theme::kButtonFacePressed : theme::kButtonFace);
    outline(port, b, theme::kButtonEdge);
    const RGB ink = c.isActive() ? theme::kControlText : theme::kControlTextDisabled;
    drawThemeLine(port, {b.left + 4, b.top, b.right - 4, b.bottom}, c.title(), ink,
                  theme::kControlFont, ThemeTextAlign::Center);
}

void drawCheckOrRadio(GraphicsPort& port, const Control& c) {
    const Rect b = c.bounds();
    // The disc leaves the corners of its box unpainted, so the old pixels are cleared first.
    port.eraseRect(b);
    const int s = theme::kCheckBoxSize;
    const int top = b.top + (b.height() - s) / 2;
    const Rect box{b.left + 1, top, b.left + 1 + s, top + s};
    const bool pressed = c.hilite() == kControlCheckBoxPart;
    const RGB face = pressed ? theme::kButtonFacePressed : theme::kButtonFace;
    const RGB edge = c.isActive() ? theme::kButtonEdge : theme::kControlTextDisabled;
    if (c.definition() == kRadioButtonProc) {
        // A disc: pixels whose centres lie within the radius; a dot when on.
        const double r = s / 2.0, cx = box.left + r, cy = box.top + r;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // Measured from pixel centres and compared as squares, which needs no root. For
                // the 12-pixel box r is 6: the rim is what lies beyond 4.8, the dot what lies
                // within 2.5, and the face fills the rest.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = dx * dx + dy * dy;
                if (d > r * r) continue;
                const bool rim = d > (r - 1.2) * (r - 1.2);
                const bool dot = c.value() != 0 && d <= (r - 3.5) * (r - 3.5);
                port.setPixel(x, y, rim ? edge : dot ? theme::kCheckInk : face);
            }
    } else {
        theme::drawCheckBox(port, box, c.value() != 0, face, edge);
    }
    const RGB ink = c.isActive() ? theme::kControlText : theme::kControlTextDisabled;
    drawThemeLine(port, {box.right + 5, b.top, b.right, b.bottom}, c.title(), ink,
                  theme::kControlFont);
}

// Paints from the back forward: the track, the arrows, the thumb, then the outline over the outer
// edges of them all.
void drawScrollBar(GraphicsPort& port, const Control& c) {
    const ScrollBarParts p = scrollBarParts(c, c.value());
    fill(port, p.track, theme::kScrollTrack);
    // A bar with nothing to scroll looks inactive even when its control is active: its arrow marks
    // are dimmed and it has no thumb.
    const bool active = c.isActive() && c.maximum() > c.minimum();
    const RGB mark = active ? theme::kButtonEdge : theme::kControlTextDisabled;
    auto arrow = [&](const Rect& r, int16_t part, int direction) {
        fill(port, r, c.hilite() == part ? theme::kButtonFacePressed : theme::kScrollArrow);
        outline(port, r, theme::kButtonEdge);
        arrowMark(port, r, p.vertical, direction, mark);
    };
    arrow(p.upArrow, kControlUpButtonPart, -1);
    arrow(p.downArrow, kControlDownButtonPart, 1);
    if (active && !p.thumb.empty()) {
        fill(port, p.thumb, c.draggingThumb() ? theme::kButtonFacePressed : theme::kScrollThumb);
        outline(port, p.thumb, theme::kButtonEdge);
    }
    outline(port, c.bounds(), theme::kButtonEdge);
}

} // namespace

// Draws into the port of the control's window, so a control without a window is skipped, as is a
// definition not listed in the switch.
void drawThemeControl(const Control& c) {
    if (!c.window()) return;
    GraphicsPort& port = c.window()->port();
    const RGB fore = port.foreColor();
    switch (c.definition()) {
    case kPushButtonProc:
        drawPushButton(port, c);
        break;
    case kCheckBoxProc:
    case kRadioButtonProc:
        drawCheckOrRadio(port, c);
        break;
    case kScrollBarProc:
        drawScrollBar(port, c);
        break;
    default:
        break;
    }
    port.setForeColor(fore);
}

// Also used for check boxes by drawCheckOrRadio. A caller from elsewhere gets the port back with
// its fore colour changed.
void theme::drawCheckBox(GraphicsPort& port, const Rect& box, bool ticked, RGB face, RGB edge) {
    fill(port, box, face);
    outline(port, box, edge);
    if (!ticked) return;
    // A tick: a short stroke down, a long one up.
    port.setForeColor(kCheckInk);
    // The tick's offsets are fixed and do not scale with the box. For a 12-pixel box at 0, 0 the
    // start is 2, 6: the short stroke puts 2 by 2 squares at (2, 5), (3, 6) and (4, 7).
    const int x = box.left + 2, y = box.top + box.height() / 2;
    for (int d = 0; d < 3; ++d)
        port.paintRect({x + d, y + d - 1, x + d + 2, y + d + 1}, TransferMode::SrcCopy);
    // Starts one pixel right of the short stroke's last square and at the same height, so the two
    // join. In the same box it climbs from (5, 7) to (9, 3) and ends just inside the right edge.
    for (int d = 0; d < 5; ++d)
        port.paintRect({x + 3 + d, y + 1 - d, x + 5 + d, y + 3 - d}, TransferMode::SrcCopy);
}

} // namespace plat
