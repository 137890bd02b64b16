/*
 * Runs six small kinds of control through one event procedure template, instantiated once per kind
 * and registered under that kind's identifier. An event brings the control as a pointer parameter;
 * the procedure sets up its range, draws it, names the part under a point, or turns a hit into a
 * new value followed by the control's command. Segments and stepper halves take their rectangles
 * from the same helpers for drawing and for hit testing, so the two must change together. Nothing
 * is stored here: value, range, title and style are read from the control each time.
 */
#include "platform/hitoolbox/StandardControls.h"

#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"

#include <cmath>
#include <string>
#include <vector>

namespace plat {

namespace {

// One list serves all six kinds. A type outside it does not reach handle; a type inside it that a
// kind has no use for is turned down there.
constexpr EventTypeSpec kEvents[] = {
    {kClassControl, kControlKindInitialize}, {kClassControl, kControlKindDraw},
    {kClassControl, kControlKindHitTest},    {kClassControl, kControlKindHit},
    {kClassControl, kControlKindSetData},    {kClassControl, kControlKindValueFieldChanged},
};

enum class Kind { Pane, CheckBox, Segments, Label, Stepper, Radio };

// Disabled wins over the style, so a control with its own fore colour still greys out.
RGB inkOf(HIControlRef c) {
    const ControlFontStyle& s = c->fontStyle();
    if (!c->isEnabled()) return theme::kControlTextDisabled;
    return (s.flags & ControlFontStyle::kForeColor) ? s.foreColor : theme::kControlText;
}

// The number may be one of the negative system font numbers, which labelFontOf translates for
// labels.
int fontOf(HIControlRef c) {
    const ControlFontStyle& s = c->fontStyle();
    return (s.flags & ControlFontStyle::kFont) ? s.font : theme::kControlFont;
}

// The labels of a switch: its title cut at tabs.
std::vector<std::string> segmentsOf(HIControlRef c) {
    // There is at least one label even for an empty title, so segmentRect never divides by zero.
    // Two tabs in a row give an empty label between them, which still takes up a segment and a
    // number.
    std::vector<std::string> out;
    const std::string& title = c->title();
    size_t start = 0;
    while (true) {
        const size_t tab = title.find('\t', start);
        out.push_back(title.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// Segment i of n across the bounds; the last takes what is left.
Rect segmentRect(const Rect& b, size_t i, size_t n) {
    // 100 pixels over three segments give widths of 33, 33 and 34: the division rounds down and
    // the last one runs to the right edge, so no strip at the end is left undrawn or dead to
    // clicks.
    const int w = b.width() / int(n);
    const int left = b.left + int(i) * w;
    return {left, b.top, i + 1 == n ? b.right : left + w, b.bottom};
}

// eraseRect fills with the port's back colour, so the style's colour is put there for the one
// call. It is restored here because draw gives back only the clip and the fore colour.
void paintBackground(GraphicsPort& port, HIControlRef c) {
    const ControlFontStyle& s = c->fontStyle();
    const RGB saved = port.backColor();
    if (s.flags & ControlFontStyle::kBackColor) port.setBackColor(s.backColor);
    port.eraseRect(c->bounds());
    port.setBackColor(saved);
}

void drawCheckBox(GraphicsPort& port, HIControlRef c) {
    paintBackground(port, c);
    const Rect& b = c->bounds();
    const int s = theme::kCheckBoxSize;
    // Centres the box vertically: a box of 14 in a height of 20 starts 3 below the top.
    const int top = b.top + (b.height() - s) / 2;
    const Rect box{b.left + 1, top, b.left + 1 + s, top + s};
    theme::drawCheckBox(port, box, c->value() != 0, theme::kButtonFace, theme::kButtonEdge);
    drawThemeLine(port, {box.right + 6, b.top, b.right, b.bottom}, c->title(), inkOf(c), fontOf(c));
}

// A round button: a ring, a dot in it when on, the title beside it.
void drawRadio(GraphicsPort& port, HIControlRef c) {
    paintBackground(port, c);
    const Rect& b = c->bounds();
    const int s = theme::kCheckBoxSize;
    const int cx = b.left + 1 + s / 2, cy = b.top + b.height() / 2;
    // The radii of the ring's two edges and of the dot. A size of 14 gives 7, 5.5 and 3: ink
    // between 5.5 and 7, button face inside that, and ink again up to 3 when the value is not
    // zero. Pixels beyond the outer radius are skipped, which leaves the background showing at the
    // corners.
    const double outer = s / 2.0, inner = outer - 1.5, dot = outer - 4.0;
    for (int y = cy - s / 2 - 1; y <= cy + s / 2 + 1; ++y)
        for (int x = cx - s / 2 - 1; x <= cx + s / 2 + 1; ++x) {
            const double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d > outer) continue;
            const bool ink = d > inner || (c->value() != 0 && d <= dot);
            port.setPixel(x, y, ink ? (c->isEnabled() ? theme::kButtonEdge : theme::kControlTextDisabled)
                                    : theme::kButtonFace);
        }
    drawThemeLine(port, {b.left + s + 7, b.top, b.right, b.bottom}, c->title(), inkOf(c), fontOf(c));
}

void drawSegments(GraphicsPort& port, HIControlRef c) {
    const std::vector<std::string> labels = segmentsOf(c);
    const Rect& b = c->bounds();
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect r = segmentRect(b, i, labels.size());
        const bool chosen = c->value() == int32_t(i + 1);
        port.setForeColor(chosen ? theme::kButtonFacePressed : theme::kButtonFace);
        port.paintRect(r, TransferMode::SrcCopy);
        port.setForeColor(theme::kButtonEdge);
        // The frame reaches one pixel into the next segment, where that segment's own left edge is
        // drawn, so neighbours share a single line. The last one has no neighbour and stops at its
        // own edge.
        port.frameRect({r.left, r.top, i + 1 == labels.size() ? r.right : r.right + 1, r.bottom});
        drawThemeLine(port, {r.left + 4, r.top, r.right - 4, r.bottom}, labels[i], inkOf(c),
                      fontOf(c), ThemeTextAlign::Center);
    }
}

// A label's theme font: the style's font (the negative numbers name the
// system fonts: -1 the system font, -2 the small one, -3 the small bold
// one) made bold when the style's face is.
int labelFontOf(HIControlRef c) {
    // The negative numbers are translated first, since the bold step looks only for 0 and 1: -2
    // with a bold face becomes 1 and then 2. Any other font is returned as it is, bold or not.
    const ControlFontStyle& s = c->fontStyle();
    int font = fontOf(c);
    if (font == -1) font = int(theme::kControlFont);
    if (font == -2) font = 1; // the small system font
    if (font == -3) font = 2; // the small bold system font
    const bool bold = (s.flags & ControlFontStyle::kFace) && (s.face & 1);
    if (bold && font == 0) font = 4; // the bold system font
    if (bold && font == 1) font = 2;
    return font;
}

// Only the sign of the justification counts, and only when its flag is set.
ThemeTextAlign labelAlignOf(HIControlRef c) {
    const ControlFontStyle& s = c->fontStyle();
    if (!(s.flags & ControlFontStyle::kJustification)) return ThemeTextAlign::Left;
    if (s.justification < 0) return ThemeTextAlign::Right;
    return s.justification > 0 ? ThemeTextAlign::Center : ThemeTextAlign::Left;
}

void drawLabel(GraphicsPort& port, HIControlRef c) {
    paintBackground(port, c);
    drawThemeLine(port, c->bounds(), c->title(), inkOf(c), labelFontOf(c), labelAlignOf(c));
}

// The stepper's halves: up above, down below.
Rect stepperHalf(const Rect& b, bool up) {
    // The halves meet at the middle without gap or overlap. With an odd height the lower one is a
    // row taller: 21 splits into 10 and 11.
    const int middle = b.top + b.height() / 2;
    return up ? Rect{b.left, b.top, b.right, middle} : Rect{b.left, middle, b.right, b.bottom};
}

void drawStepper(GraphicsPort& port, HIControlRef c) {
    for (bool up : {true, false}) {
        const Rect r = stepperHalf(c->bounds(), up);
        port.setForeColor(theme::kButtonFace);
        port.paintRect(r, TransferMode::SrcCopy);
        port.setForeColor(theme::kButtonEdge);
        port.frameRect(r);
        // A small triangle pointing the way the half moves.
        port.setForeColor(c->isEnabled() ? theme::kButtonEdge : theme::kControlTextDisabled);
        const int cx = r.left + r.width() / 2, cy = r.top + r.height() / 2;
        // Four rows, 1, 3, 5 and 7 pixels wide, counted from the tip. Up starts at cy - 2 and goes
        // down, down starts at cy + 1 and goes up, so both fill the same four rows.
        for (int i = 0; i < 4; ++i) {
            const int row = up ? cy - 2 + i : cy + 1 - i;
            port.paintRect({cx - i, row, cx + i + 1, row + 1}, TransferMode::SrcCopy);
        }
    }
}

// One step towards the arrow, wrapping at both ends.
int32_t steppedValue(HIControlRef c, bool up) {
    // The limits are compared before the step is added, so a value at or beyond a limit wraps and
    // the addition cannot overflow. In a range of 0 to 3, up from 3 gives 0 and down from 0 gives
    // 3.
    const int32_t v = c->value();
    if (up) return v >= c->maximum() ? c->minimum() : v + 1;
    return v <= c->minimum() ? c->maximum() : v - 1;
}

void draw(Kind kind, HIControlRef c) {
    if (kind == Kind::Pane) return;
    GraphicsPort& port = c->window()->port();
    // The port is the window's and is shared with whatever else draws there, so its fore colour
    // and clip are put back at the end. Clipping to the bounds keeps a long title inside the
    // control.
    const RGB fore = port.foreColor();
    const Region clip = port.clip();
    port.setClipRect(c->bounds());
    if (kind == Kind::CheckBox) drawCheckBox(port, c);
    if (kind == Kind::Radio) drawRadio(port, c);
    if (kind == Kind::Segments) drawSegments(port, c);
    if (kind == Kind::Label) drawLabel(port, c);
    if (kind == Kind::Stepper) drawStepper(port, c);
    port.setClip(clip);
    port.setForeColor(fore);
}

int16_t hitTest(Kind kind, HIControlRef c, Point where) {
    const Rect& b = c->bounds();
    // Part 0 means nothing was hit. The check box and the round button answer for their whole
    // bounds, so a press on the title counts too.
    if (kind == Kind::Pane || kind == Kind::Label || !b.contains(where.h, where.v)) return 0;
    if (kind == Kind::CheckBox) return kControlCheckBoxPart;
    if (kind == Kind::Radio) return kControlRadioButtonPart;
    if (kind == Kind::Stepper)
        return stepperHalf(b, true).contains(where.h, where.v) ? kStepperUpPart : kStepperDownPart;
    // A segment's part is its number from 1, which the hit below stores directly as the value and
    // drawSegments compares with i + 1.
    const size_t n = segmentsOf(c).size();
    for (size_t i = 0; i < n; ++i)
        if (segmentRect(b, i, n).contains(where.h, where.v)) return int16_t(i + 1);
    return 0;
}

// The kind is a template argument because a class is registered with a plain function pointer:
// each kind gets its own function and needs no user data.
template <Kind kind> OSStatus handle(EventHandlerCall&, CarbonEvent& e, void*) {
    HIControlRef c = nullptr;
    if (getPointerParam(e, kParamDirectObject, &c) != kNoErr || !c) return kEventNotHandled;
    switch (e.kind()) {
    case kControlKindInitialize:
        e.set(kParamControlFeatures, kind == Kind::Pane ? uint32_t(kControlSupportsEmbedding) : uint32_t(0));
        if (kind == Kind::CheckBox || kind == Kind::Radio) setCustomControlMaximum(c, 1);
        if (kind == Kind::Segments) {
            // The upper limit is not tied to the number of labels, so a title set later needs no
            // change of range.
            setCustomControlMinimum(c, 1);
            setCustomControlMaximum(c, 0x7FFF);
        }
        return kNoErr;
    case kControlKindDraw:
        draw(kind, c);
        return kNoErr;
    case kControlKindHitTest: {
        Point where;
        e.get(kParamMouseLocation, &where);
        e.set(kParamControlPart, uint16_t(hitTest(kind, c, where)));
        return kNoErr;
    }
    case kControlKindHit: {
        if (kind == Kind::Pane || kind == Kind::Label) return kEventNotHandled;
        uint16_t part = 0;
        uint32_t modifiers = 0;
        e.get(kParamControlPart, &part);
        e.get(kParamKeyModifiers, &modifiers);
        // The value is set before the command goes out, so whoever receives the command reads the
        // new one. The command is sent even when the value stays the same, as for a round button
        // already on.
        if (kind == Kind::CheckBox) setCustomControlValue(c, c->value() ? 0 : 1);
        if (kind == Kind::Radio) setCustomControlValue(c, 1);
        if (kind == Kind::Segments) setCustomControlValue(c, part);
        if (kind == Kind::Stepper) setCustomControlValue(c, steppedValue(c, part == kStepperUpPart));
        sendControlCommand(c, modifiers);
        return kNoErr;
    }
    case kControlKindSetData: {
        uint32_t tag = 0;
        e.get(kParamControlDataTag, &tag);
        // Accepted with nothing to store: drawing and hit testing read the title from the control.
        if (tag == kControlTitleTag) return kNoErr;
        // A label's text style: its font, face and justification.
        const void* buffer = nullptr;
        int32_t size = 0;
        getPointerParam(e, kParamControlDataBuffer, &buffer);
        e.get(kParamControlDataSize, &size);
        // The buffer is read as a whole ControlFontStyle, so a null or shorter one is refused with
        // kControlDataNotFound, as is a style for a kind other than the label.
        if (kind == Kind::Label && tag == kControlFontStyleTag && buffer &&
            size >= int32_t(sizeof(ControlFontStyle))) {
            setControlFontStyle(c, *static_cast<const ControlFontStyle*>(buffer));
            return kNoErr;
        }
        return kControlDataNotFound;
    }
    case kControlKindValueFieldChanged:
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

} // namespace

bool registerStandardControlClasses() {
    struct Entry {
        const char* id;
        ToolboxEventProc proc;
    };
    const Entry entries[] = {{kPaneClassID, handle<Kind::Pane>},
                             {kCheckBoxClassID, handle<Kind::CheckBox>},
                             {kSegmentsClassID, handle<Kind::Segments>},
                             {kLabelClassID, handle<Kind::Label>},
                             {kStepperClassID, handle<Kind::Stepper>},
                             {kRadioButtonClassID, handle<Kind::Radio>}};
    bool all = true;
    for (const Entry& entry : entries) {
        if (findToolboxObjectClass(entry.id)) continue;
        // The registration stands left of the && so that it runs even after an earlier failure;
        // the other way round, one failure would keep the remaining classes from being registered.
        all = registerToolboxObjectClass(entry.id, nullptr, kEvents, entry.proc, nullptr,
                                         nullptr) == kNoErr &&
              all;
    }
    return all;
}

} // namespace plat
