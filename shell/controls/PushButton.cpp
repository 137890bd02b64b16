/*
 * Runs the skinned push button from creation to disposal: HandleEventEntry makes the object when
 * its control initialises and routes later control events to it. Mouse, tracking and simulated
 * clicks all go through SetState, which redraws at once, and onDraw picks pictures from the state
 * it left. The click sound, the two cursors and the label measure are shared by the buttons of the
 * process, while pictures, label and focus belong to each button. A missing sound, cursor or
 * picture is tolerated: the button stays usable without it.
 */
#include "shell/controls/PushButton.h"
#include "shell/controls/RSkin.h"

#include "archive/resArchive.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextRender.h"
#include "platform/toolbox/Tracking.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/audioObj.h"

namespace Pictorion {

namespace {

using namespace plat;

constexpr uint32_t kCursorType = 0x74435552; // 'tCUR'
constexpr uint32_t kKeySpace = ' ';

// What every button of the process shares.
struct Shared {
    audioObject* click = nullptr;
    // Set at the first attempt to load the click, so that a missing sound file is not looked for
    // again by every new button.
    bool clickTried = false;
    memObject* cursor[2] = {nullptr, nullptr}; // hover, pressed
    resObject cursorRef[2];
    PushButton::LabelMeasure measure;
};
// Built on first use and kept until the process ends.
Shared& shared() {
    static Shared s;
    return s;
}

// The button's type: Helvetica, else the framework's available font; plain,
// at 16.
std::shared_ptr<Font> buttonFont() {
    // ExtraLabelWidth and onDraw both take the font from here, so a label is measured in the font
    // it is drawn in. Null without a font library.
    auto library = FontLibrary::shared();
    if (!library) return nullptr;
    int family = library->familyNumber("Helvetica");
    if (family < 0) {
        int16_t f = 0, size = 0, style = 0;
        Widgetry::GetAvailableFont(&f, &size, &style);
        family = f;
    }
    return library->font(family, 16, kFontPlain);
}

void loadCursors() {
    Shared& s = shared();
    const uint16_t ids[2] = {kHoverCursorId, kPressedCursorId};
    for (int i = 0; i < 2; ++i) {
        // A slot already filled by an earlier button is kept; an empty one is tried again by each
        // new button. A cursor that fails to load leaves its slot null, and setStateCursor then
        // shows the arrow.
        if (s.cursor[i]) continue;
        resObject ref = resFind(kCursorType, ids[i], nullptr);
        if (!resIsValid(ref)) continue;
        memObject* data = resLoad(ref, true);
        if (!data || data == resBadData) continue;
        // Locked so that the data cannot move while setStateCursor hands out its address.
        memLockHandle(data);
        s.cursor[i] = data;
        s.cursorRef[i] = ref;
    }
}

void releaseCursors() {
    Shared& s = shared();
    for (int i = 0; i < 2; ++i) {
        if (!s.cursor[i]) continue;
        memUnlockHandle(s.cursor[i]);
        resReleaseData(s.cursorRef[i], true);
        s.cursor[i] = nullptr;
        s.cursorRef[i] = resObject{};
    }
}

void setArrow() {
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, 0);
}

// The image cursor of a state (0 hover, 2 pressed) over the window; the
// arrow without it.
void setStateCursor(int16_t state, WindowRef window) {
    // Only kPressed takes the second cursor; any other state gets the hover one, so callers must
    // deal with kNormal themselves.
    memObject* cursor = shared().cursor[state == PushButton::kPressed ? 1 : 0];
    if (!cursor) {
        setArrow();
        return;
    }
    dcSetCursor(memDerefHandle(cursor), nullptr, window, kCMContentRegion);
}

// Converts a port rectangle to Quartz coordinates, whose y runs upwards from the bottom. In a port
// 100 high, a rectangle from top 10 to bottom 30 gets y = 100 - 30 = 70 and height 20.
CGRect cgRectOf(const GraphicsPort& port, const Rect& r) {
    const Rect p = port.portRect();
    return {{double(r.left - p.left), double(p.bottom - r.bottom)},
            {double(r.width()), double(r.height())}};
}

} // namespace

PushButton::PushButton(HIControlRef control) : ToolboxClass(control) {}

PushButton::~PushButton() = default;

PushButton* PushButton::Of(HIControlRef control) {
    // The object link is read only from custom controls; a custom control of another class gives
    // null through the cast.
    if (!isCustomControl(control)) return nullptr;
    Widgetry::CustomControl* object = nullptr;
    Widgetry::GetObjectLink(*control, &object);
    return dynamic_cast<PushButton*>(object);
}

void PushButton::SetLabelMeasure(LabelMeasure measure) {
    shared().measure = std::move(measure);
}

void PushButton::ForgetClickSound() {
    Shared& s = shared();
    if (s.click) audioObjDispose(s.click);
    s.click = nullptr;
    s.clickTried = false;
}

void PushButton::SetLabel(std::optional<std::string> label) {
    // Stored before the title is set, so that the control already has the new label if it is asked
    // for it meanwhile. Without a label the control's title stays as it was.
    label_ = std::move(label);
    HIControlRef c = GetControlRef();
    // The control's title follows; what it offers back is this label.
    if (label_ && c->title() != *label_) setControlTitle(c, *label_);
}

namespace {
// Makes the control the window's button of a role (default or cancel), or
// leaves the window without one when it was this one.
void setRole(HIControlRef control, bool on, void (*set)(Window*, HIControlRef),
             HIControlRef (*get)(Window*)) {
    WindowRef w = control->window();
    // Turning the role off clears it only if this control holds it, so another button's role
    // survives.
    if (on) {
        set(w, control);
    } else if (get(w) == control || !get(w)) {
        set(w, nullptr);
    }
}
} // namespace

void PushButton::SetDefault(bool on) {
    setRole(GetControlRef(), on, setWindowDefaultButton, windowDefaultButton);
    // Also selects the label's colour in onDraw.
    default_ = on;
}

void PushButton::SetCancel(bool on) {
    setRole(GetControlRef(), on, setWindowCancelButton, windowCancelButton);
    cancel_ = on;
}

void PushButton::SetState(int16_t state, bool updateCursor) {
    // An unchanged state is not redrawn, but the cursor below is still updated on request.
    if (state != state_) {
        state_ = state;
        drawCustomControl(GetControlRef());
        windowServer().flushPort(GetControlRef()->window());
    }
    if (!updateCursor) return;
    if (state == kNormal) {
        setArrow();
    } else {
        setStateCursor(state, GetControlRef()->window());
    }
}

int16_t PushButton::ExtraLabelWidth() {
    if (!label_) return 0;
    std::optional<int> width;
    if (shared().measure) {
        width = shared().measure(*label_);
    } else if (auto font = buttonFont()) {
        width = font->width(*label_);
    }
    if (!width) return 0;
    // Negative or 0 when the label fits; the alert's layout grows only for values above 0. A label
    // 100 wide in a control 90 wide gives 100 + 32 - 90 = 42.
    return int16_t(*width + 32 - GetControlRef()->bounds().width());
}

int16_t PushButton::SetFocusPart(int16_t part) {
    bool focused = focused_;
    if (part == kControlFocusNoPart) focused = false;
    // Next and previous both toggle, as the button has a single focusable part: the first call
    // takes the focus, the second gives it up and returns 0. Other parts leave the focus
    // unchanged.
    if (part == kControlFocusNextPart || part == kControlFocusPrevPart) focused = !focused_;
    if (focused != focused_) {
        focused_ = focused;
        drawCustomControl(GetControlRef());
    }
    return focused_ ? Widgetry::kControlIndicatorPart : 0;
}

void PushButton::onMouseEntered() {
    // The cursor is left to onSetCursor, which reads the state set here.
    SetState(kHover, false);
}

void PushButton::onMouseExited() {
    SetState(kNormal, false);
}

void PushButton::onInitialize() {
    CustomControl::onInitialize();
    AddEventToHandler(kClassKeyboard, kKeyKindRawDown);
    Shared& s = shared();
    if (!silent_ && !s.click && !s.clickTried) {
        s.clickTried = true;
        const std::filesystem::path sound = SkinFolder() / "ButtonSound.aiff";
        const fileSpec file(sound.c_str(), fileEncodingPOSIX);
        s.click = audioObjNewFromFile(file, 0, 0, nullptr);
        // A sound that does not open is disposed of and nulled, because PlayClick takes a non-null
        // pointer as ready to play.
        if (s.click && audioObjOpen(s.click, -1) != 0) {
            audioObjDispose(s.click);
            s.click = nullptr;
        }
    }
    loadCursors();
    LoadImages();
}

void PushButton::LoadImages() {
    const std::filesystem::path folder = SkinButtonsFolder();
    const char* parts[3] = {"left", "mid", "right"};
    for (int i = 0; i < 3; ++i) {
        // For i = 0 this names btn_left_bg.png and btn_left_bg_hl.png.
        const std::string base = std::string("btn_") + parts[i] + "_bg";
        normal_[i] = Widgetry::CGImageCreateWithPath((folder / (base + ".png")).string());
        hover_[i] = Widgetry::CGImageCreateWithPath((folder / (base + "_hl.png")).string());
    }
}

void PushButton::onDispose() {
    releaseCursors();
    label_.reset();
    for (int i = 0; i < 3; ++i) {
        normal_[i].reset();
        hover_[i].reset();
    }
    WindowRef w = GetControlRef()->window();
    // The window must not keep a role pointing at a control that is going away, so both are
    // cleared before the base's disposal.
    if (windowDefaultButton(w) == GetControlRef()) setWindowDefaultButton(w, nullptr);
    if (windowCancelButton(w) == GetControlRef()) setWindowCancelButton(w, nullptr);
    CustomControl::onDispose();
}

uint32_t PushButton::onGetFeatures() {
    // Without the focus feature the button could not be offered the focus and the space bar would
    // not reach it.
    return CustomControl::onGetFeatures() | kControlSupportsFocus;
}

void PushButton::PlayClick() {
    if (silent_ || !shared().click) return;
    // A click still sounding starts over.
    audioObjStop(shared().click);
    audioObjPlay(shared().click, nullptr, nullptr);
}

// Shown pressed for a moment, with the click.
void PushButton::onSimulateHit(int16_t*, uint32_t*) {
    // Drawn and flushed before the waits, or the press would never be seen. A tick is a sixtieth
    // of a second: the press shows for about 250 ms and the pause after it lasts 50 ms, both
    // blocking the caller. The state ends as normal wherever the mouse is.
    SetState(kPressed, false);
    windowServer().flushPort(GetControlRef()->window());
    PlayClick();
    delayTicks(15);
    SetState(kNormal, false);
    windowServer().flushPort(GetControlRef()->window());
    delayTicks(3);
}

int16_t PushButton::onHitTest(const Point* where) {
    return where && GetControlRef()->bounds().contains(where->h, where->v) ? kButtonPart : 0;
}

OSStatus PushButton::onSetData(int16_t, uint32_t tag, int32_t, void* buffer) {
    // Only the title is accepted, and the buffer must point to a std::string, since it is cast
    // without a check of its size.
    if (tag != kControlTitleTag || !buffer) return kParamErr;
    SetLabel(*static_cast<const std::string*>(buffer));
    return 0;
}

// Pressed while the mouse is over it, until the button goes up.
int16_t PushButton::onTrack(Point*, uint32_t*) {
    onBeginTrack();
    const Rect& content = GetControlRef()->window()->contentBounds();
    // The control's bounds are relative to the window's content, while tracking needs screen
    // positions: with the content at left 200, a button at left 20 is tracked from 220.
    const Region region(GetControlRef()->bounds().offset(content.left, content.top));
    // Returns when the mouse button goes up; the result tells whether that happened over the
    // button, and only then does onEndTrack play the click.
    const bool inside = trackMouseRegion(region, false, [this](MouseTrackingResult r) {
        if (r == kMouseTrackingMouseEntered) onTrackingMouseEntered();
        if (r == kMouseTrackingMouseExited) onTrackingMouseExited();
        if (r == kMouseTrackingMouseDragged) onTrackingMouseDragged();
    });
    const int16_t part = inside ? Widgetry::kControlIndicatorPart : 0;
    onEndTrack(part);
    return part;
}

void PushButton::onEndTrack(int16_t part) {
    if (part != 0) {
        PlayClick();
        SetState(kHover, true); // the mouse is still over it
    } else {
        SetState(kNormal, true);
    }
}

void PushButton::onTrackingMouseEntered() {
    SetState(kPressed, true);
}

void PushButton::onTrackingMouseExited() {
    SetState(kNormal, true);
}

void PushButton::onTrackingMouseDragged() {
    CMUpdateCursor(nullptr);
}

OSStatus PushButton::onSetCursor(const Point* where, uint32_t) {
    const bool over = where && GetControlRef()->bounds().contains(where->h, where->v);
    // Both the position and the state must agree: a button in the normal state shows the arrow
    // even under the mouse.
    if (over && (state_ == kHover || state_ == kPressed)) {
        setStateCursor(state_, GetControlRef()->window());
    } else {
        setArrow();
    }
    return 0;
}

OSStatus PushButton::onDraw() {
    HIControlRef c = GetControlRef();
    GraphicsPort& port = c->window()->port();
    Widgetry::StPortRestorer saved(port);
    auto font = buttonFont();
    port.textFace().family = font ? font->family() : std::string();
    port.textFace().size = 16;
    port.textFace().style = kFontPlain;
    port.setBackColor(kSkinBackground);
    const Rect& b = c->bounds();
    // Kept as a copy, to be put back at the end of the drawing.
    const Region outer = port.clip();
    Region clip = outer;
    // Narrowed, never replaced, so drawing stays within the clip in force. The background fills
    // the whole bounds; pictures and label then stay one pixel inside.
    clip.sectRect(b);
    port.setClip(clip);
    port.eraseRect(b);
    const Rect inset{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    clip.sectRect(inset);
    port.setClip(clip);

    // The three pieces at the middle's height, centred in the inset bounds.
    bool images = true;
    for (int i = 0; i < 3; ++i)
        images = images && normal_[i] && hover_[i];
    // All six pictures are required, so a button never appears with part of its skin; otherwise
    // the label stands on the plain background.
    if (images) {
        // A pressed button uses the normal set; only hover is highlighted.
        const CGImageRef* set = state_ == kHover ? hover_ : normal_;
        const int h = set[1]->height;
        const int top = inset.top + (inset.height() - h) / 2;
        // The caps keep their widths and the middle stretches between them: 100 wide with caps of
        // 8 leaves it 84.
        const int leftW = set[0]->width, rightW = normal_[2]->width;
        if (auto cg = DrawContext::begin(port)) {
            cg->drawImage(cgRectOf(port, {inset.left, top, inset.left + leftW, top + h}), *set[0]);
            cg->drawImage(
                cgRectOf(port, {inset.left + leftW, top, inset.right - rightW, top + h}), *set[1]);
            cg->drawImage(cgRectOf(port, {inset.right - rightW, top, inset.right, top + h}),
                          *set[2]);
            cg->synchronize();
        }
    }

    // The label, centred.
    if (label_ && font) {
        const RGB ink = default_ ? kDefaultLabelColor : kLabelColor;
        const FontMetrics& m = font->metrics();
        const int textHeight = m.ascent + m.descent;
        // The 2 taken off lifts the text a pixel above the centre: 28 high with a text height of
        // 16 gives (28 - 16 - 2) / 2 = 5 above and 7 below.
        const int boxTop = inset.top + (inset.height() - textHeight - 2) / 2;
        const int width = font->width(*label_);
        const int x = inset.left + (inset.width() - width) / 2;
        // The label goes straight to the surface, not through the port, so the visible region, the
        // clip and the position are all shifted by dx and dy by hand.
        Region area = port.visible();
        area.sect(port.clip());
        area.offset(port.dx(), port.dy());
        Rect surfaceClip = inset.offset(port.dx(), port.dy());
        drawLine(port.surface(), *font, *label_, x + port.dx(), boxTop + m.ascent + port.dy(),
                 {ink.r, ink.g, ink.b, 255}, surfaceClip, &area);
    }
    port.setClip(outer);
    return 0;
}

OSStatus PushButton::HandleControlEvent(CarbonEvent& e) {
    if (e.is(kClassControl, kControlKindSetFocusPart)) {
        uint16_t part = 0;
        e.get(kParamControlPart, &part);
        e.set(kParamControlPart, uint16_t(SetFocusPart(int16_t(part))));
        return 0;
    }
    if (e.is(kClassControl, kControlKindGetFocusPart)) {
        e.set(kParamControlPart, uint16_t(GetFocusPart()));
        return 0;
    }
    return CustomControl::HandleControlEvent(e);
}

OSStatus PushButton::HandleEvent(CarbonEvent& e) {
    if (!e.is(kClassKeyboard, kKeyKindRawDown)) return Widgetry::eventNotHandledErr;
    uint32_t character = 0, modifiers = 0;
    e.get(kParamKeyCharCode, &character);
    e.get(kParamKeyModifiers, &modifiers);
    // Other keys are reported as not handled rather than swallowed.
    if (character != kKeySpace) return Widgetry::eventNotHandledErr;
    simulateCustomControlClick(GetControlRef(), kButtonPart, modifiers);
    return 0;
}

// The class's handler: makes the button at control initialise, and hands
// the button every other event of its class.
OSStatus PushButton::HandleEventEntry(EventHandlerCall& next, CarbonEvent& event, void*) {
    HIControlRef control = nullptr;
    if (OSStatus err = Widgetry::ControlOfEvent(event, &control)) return err;
    OSStatus result = Widgetry::eventNotHandledErr;
    if (event.is(kClassControl, kControlKindInitialize)) {
        // Not deleted here: the object outlives this call and is found again through Of.
        auto* button = new PushButton(control);
        button->onInitialize();
        event.set(kParamControlFeatures, button->onGetFeatures());
        result = 0;
    } else if (PushButton* button = Of(control)) {
        result = button->HandleControlEvent(event);
    }
    // Covers both an event the button declined and a control without a button object.
    if (result == Widgetry::eventNotHandledErr) return next.callNext(event);
    return result;
}

} // namespace Pictorion
