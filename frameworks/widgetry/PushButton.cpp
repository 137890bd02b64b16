/*
 * Runs image buttons: tracking, focus and keys change the state, and drawing picks a background
 * from it and puts the icon on top. PushButtonBase holds the state, icon, theme and focus, and
 * asks the derived class for its backgrounds. MoviePushButton supplies them from the library's
 * bundle, loading them when first needed, and draws the focus ring. A space key becomes a hit,
 * either through HandleControlEvent or through the handler that MoviePushButton installs on the
 * control.
 */
#include "frameworks/widgetry/PushButton.h"

#include "frameworks/widgetry/ImageUtilities.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/WindowServer.h"

namespace Widgetry {
namespace {

using namespace plat;

constexpr const char* kGraphiteTheme = "com.apple.theme.appearance.aqua.graphite";

bool isSpaceKey(const CarbonEvent& e) {
    uint32_t c = 0;
    // A key event without a character code does not count as a space.
    return e.is(kClassKeyboard, kKeyKindRawDown) && e.get(kParamKeyCharCode, &c) == 0 && c == ' ';
}

void redraw(HIControlRef c) {
    drawCustomControl(c);
}

} // namespace

PushButtonBase::PushButtonBase(HIControlRef control)
    : ToolboxClass(control), theme_(themeIdentifier()) {}

bool PushButtonBase::IsGraphite() const {
    return theme_ == kGraphiteTheme;
}

void PushButtonBase::UpdateThemeIdentifier() {
    theme_ = themeIdentifier();
}

void PushButtonBase::SetButtonContentInfo(const ControlImageContentInfo& info) {
    // Compared by icon alone: with an equal icon the stored content stays as it is.
    if (info.icon == content_.icon) return;
    content_ = info;
}

void PushButtonBase::onInitialize() {
    CustomControl::onInitialize();
    // Key presses are not in kHandledEvents, so they are asked for here; HandleEvent passes them
    // to HandleControlEvent.
    AddEventToHandler(kClassKeyboard, kKeyKindRawDown);
}

OSStatus PushButtonBase::onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) {
    // The size is checked before the cast, so a short buffer is not read as a whole structure.
    if (tag != kControlContentTag || part != kControlIconPart || !buffer ||
        size < int32_t(sizeof(ControlImageContentInfo)))
        return eventNotHandledErr;
    const auto& info = *static_cast<const ControlImageContentInfo*>(buffer);
    // The tag and part were right but the content is of another kind, hence a different error from
    // the one above.
    if (info.contentType != kControlContentIconRef) return errDataNotSupported;
    SetButtonContentInfo(info);
    return 0;
}

// *size is the buffer's capacity on entry and the number of bytes written on success.
OSStatus PushButtonBase::onGetData(int16_t part, uint32_t tag, int32_t* size, void* buffer) {
    if (tag != kControlContentTag || part != kControlIconPart || !buffer ||
        *size < int32_t(sizeof(ControlImageContentInfo)))
        return eventNotHandledErr;
    *static_cast<ControlImageContentInfo*>(buffer) = content_;
    *size = int32_t(sizeof(ControlImageContentInfo));
    return 0;
}

void PushButtonBase::SetState(State s) {
    state_ = s;
}

// Tracking starts unpressed; the pressed look comes with onTrackingMouseEntered.
void PushButtonBase::onBeginTrack() {
    SetState(kNormal);
}
void PushButtonBase::onTrackingMouseEntered() {
    SetState(kPressed);
    redraw(GetControlRef());
}
void PushButtonBase::onTrackingMouseExited() {
    SetState(kNormal);
    redraw(GetControlRef());
}
void PushButtonBase::onEndTrack(int16_t) {
    SetState(kNormal);
    redraw(GetControlRef());
}

void PushButtonBase::DrawInContext(DrawContext& cg, const CGRect& r) {
    cg.saveGState();
    State saved = state_;
    HIControlRef c = GetControlRef();
    // Disabled is set for this drawing alone, so that the methods called below see it. The tracked
    // state returns afterwards, and GetState is unaffected between drawings.
    if (!c->isEnabled() || !c->isActive()) state_ = kDisabled;
    // Read again for each drawing, so IsGraphite follows a change of theme.
    UpdateThemeIdentifier();
    // The background is inset by 4 on each side, the width of the focus ring: a 48 x 48 control
    // asks for a 40 x 40 image. The content gets the full rectangle.
    DrawBackgroundInContext(
        cg, {{r.origin.x + 4, r.origin.y + 4}, {r.size.width - 8, r.size.height - 8}});
    DrawContentInContext(cg, r);
    state_ = saved;
    cg.restoreGState();
}

void PushButtonBase::DrawBackgroundInContext(DrawContext& cg, const CGRect& r) {
    CGImageRef image = state_ == kPressed    ? GetPressedBackgroundImageForSize(r.size)
                       : state_ == kDisabled ? GetDisabledBackgroundImageForSize(r.size)
                                             : GetNormalBackgroundImageForSize(r.size);
    if (image) cg.drawImage(r, *image);
}

// The icon in a 32 x 32 square centred in the rectangle; half covering when
// disabled.
void PushButtonBase::DrawContentInContext(DrawContext& cg, const CGRect& r) {
    if (!content_.icon) return;
    // In a control 48 wide the icon starts 8 in from the left. In one narrower than 32 the offset
    // is negative and the icon overhangs evenly.
    CGRect square{{r.origin.x + (r.size.width - 32) / 2, r.origin.y + (r.size.height - 32) / 2},
                  {32, 32}};
    // Saved so that the half alpha ends with the icon.
    cg.saveGState();
    if (state_ == kDisabled) cg.setAlpha(0.5);
    cg.drawImage(square, *content_.icon);
    cg.restoreGState();
}

// Focus: part 0 removes it, next and previous toggle it; 129 when focused.
int16_t PushButtonBase::onSetFocus(int16_t part) {
    // Other part codes change nothing and just return the current focus.
    bool was = focus_;
    if (part == kControlFocusNoPart)
        focus_ = false;
    else if (part == kControlFocusNextPart || part == kControlFocusPrevPart)
        focus_ = !focus_;
    if (focus_ != was) redraw(GetControlRef());
    return focus_ ? kControlIndicatorPart : 0;
}

OSStatus PushButtonBase::HandleControlEvent(CarbonEvent& e) {
    if (e.eventClass() == kClassKeyboard) {
        if (!isSpaceKey(e)) return eventNotHandledErr;
        // onSimulateHit fills in the part and modifiers that onHit then receives, so the order
        // matters.
        int16_t part = 0;
        uint32_t modifiers = 0;
        onSimulateHit(&part, &modifiers);
        onHit(part, modifiers);
        return 0;
    }
    if (e.is(kClassControl, kControlKindSetFocusPart)) {
        // The part travels as 16 unsigned bits both ways; the casts to and from int16_t keep
        // negative part codes intact.
        uint16_t part = 0;
        e.get(kParamControlPart, &part);
        e.set(kParamControlPart, uint16_t(onSetFocus(int16_t(part))));
        return 0;
    }
    if (e.is(kClassControl, kControlKindGetFocusPart)) {
        e.set(kParamControlPart, uint16_t(onGetFocus()));
        return 0;
    }
    return CustomControl::HandleControlEvent(e);
}

OSStatus PushButtonBase::HandleEvent(CarbonEvent& e) {
    return e.eventClass() == kClassKeyboard ? HandleControlEvent(e) : eventNotHandledErr;
}

namespace {
// Empty means the default place. It is read in the constructor, so a change affects buttons made
// later.
std::filesystem::path gLibraryBundlePath;
}

void MoviePushButton::SetLibraryBundlePath(std::filesystem::path path) {
    gLibraryBundlePath = std::move(path);
}

MoviePushButton::MoviePushButton(HIControlRef control) : ToolboxClass(control) {
    std::filesystem::path where = gLibraryBundlePath;
    if (where.empty())
        if (auto main = Bundle::main())
            where = main->path() / "Contents" / "Frameworks" / "Widgetry.framework";
    auto bundle = where.empty() ? nullptr : Bundle::atPath(where);
    // Thrown from the constructor and turned into a status by HandleEventEntry.
    if (!bundle || bundle->identifier() != kLibraryBundleID) throw OSStatus(kBundleNotFoundErr);
    resources_ = bundle->resourcesPath();
    // Installed after the last explicit throw: when a constructor throws, the destructor does not
    // run and could not remove the handler. The control is passed as the handler's user data.
    keyHandler_ = installEventHandler(control->target(), {{kClassKeyboard, kKeyKindRawDown}},
                                      MovieButtonEventHandler, control);
}

MoviePushButton::~MoviePushButton() {
    // Removed with the object, so the key handler does not outlast the button.
    if (keyHandler_) EventTarget::remove(keyHandler_);
}

CGImageRef MoviePushButton::CopyImageNamed(const std::string& name) const {
    if (!isPlainFileName(name)) return nullptr;
    return CGImageCreatePremultipliedWithPath((resources_ / name).string());
}

// Chosen by the size at first use: the 40-pixel image above 32 pixels.
CGImageRef MoviePushButton::Cached(CGImageRef& slot, const char* large, const char* small,
                                   CGSize size) {
    // The slot keeps its first image whatever sizes follow: after a first request at 40, one at 30
    // still gets the large image, scaled when drawn. A failed load leaves the slot null, so the
    // next request tries again.
    if (!slot) slot = CopyImageNamed(size.width > 32 || size.height > 32 ? large : small);
    return slot;
}

CGImageRef MoviePushButton::GetNormalBackgroundImageForSize(CGSize size) {
    return Cached(normal_, "MovieButtonNormal40.tiff", "MovieButtonNormal32.tiff", size);
}
CGImageRef MoviePushButton::GetDisabledBackgroundImageForSize(CGSize size) {
    return Cached(disabled_, "MovieButtonDisabled40.tiff", "MovieButtonDisabled32.tiff", size);
}
CGImageRef MoviePushButton::GetPressedBackgroundImageForSize(CGSize size) {
    // Graphite has its own slot; with a shared one, the image cached under the old theme would
    // stay after a change.
    if (IsGraphite())
        return Cached(graphitePressed_, "MovieBttGraphitePressed40.tiff",
                      "MovieBttGraphitePressed32.tiff", size);
    return Cached(pressed_, "MovieButtonPressed40.tiff", "MovieButtonPressed32.tiff", size);
}

// A ring around the focused button of an active window.
void MoviePushButton::DrawFocus() {
    HIControlRef c = GetControlRef();
    if (!GetHasFocus() || !c->window()->isHilited()) return;
    auto cg = DrawContext::begin(Port());
    if (!cg) return;
    CGRect r = ControlCGRect();
    // The ring lies outside an oval inset by the focus size plus one, as
    // wide as the focus size.
    double ring = GetFocusSize().width;
    // A stroke is centred on its path. With a ring of 4 the inset is 4 + 1 - 2 = 3, so the line
    // covers the band from 1 to 5 inside the control's edge.
    double inset = ring + 1 - ring / 2;
    cg->setStrokeColor(102 / 255.0, 196 / 255.0, 112 / 255.0, 1);
    cg->setLineWidth(ring);
    cg->strokeEllipseInRect({{r.origin.x + inset, r.origin.y + inset},
                             {r.size.width - 2 * inset, r.size.height - 2 * inset}});
    cg->synchronize();
}

// Space on the button is a hit, sent to the control.
OSStatus MoviePushButton::MovieButtonEventHandler(EventHandlerCall&, CarbonEvent& e, void* user) {
    // Other keys are left for the next handler.
    if (!isSpaceKey(e)) return eventNotHandledErr;
    auto control = static_cast<HIControlRef>(user);
    // Sent as a control event instead of calling onHit directly, so handlers on the control's
    // target receive it like another hit.
    CarbonEvent hit(kClassControl, kControlKindHit);
    setPointerParam(hit, kParamDirectObject, control);
    hit.set(kParamControlPart, uint16_t(kControlIndicatorPart));
    hit.set(kParamKeyModifiers, uint32_t(0));
    control->target().send(hit);
    return 0;
}

// Made on initialise (a missing bundle fails the control); the focus events
// go to the base procedure and from there to the object.
OSStatus MoviePushButton::HandleEventEntry(EventHandlerCall& next, CarbonEvent& event,
                                           void* userData) {
    if (!event.is(kClassControl, kControlKindInitialize))
        return CustomControl::HandleEventEntry(next, event, userData);
    HIControlRef control = nullptr;
    bool made = false;
    // Exceptions are caught here because the caller expects a status: an OSStatus thrown by the
    // constructor is returned as it is, and running out of memory gives -108.
    try {
        return MakeObjectOnInitialize<MoviePushButton>(event, &control, &made);
    } catch (OSStatus status) {
        return status;
    } catch (const std::bad_alloc&) {
        return -108;
    }
}

} // namespace Widgetry
