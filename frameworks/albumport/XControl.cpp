/*
 * Wraps a toolbox control so that it can report value changes to one listener. The constructors
 * store the wrapper's address in a property of the control, and static callbacks read it back to
 * get from control to wrapper. Changes arrive by two roads, the action called while the user drags
 * and the value-field event handled in HandleEvent, and both end in ControlValueChanged. Methods
 * that read straight through the control need it to be non-null.
 */
#include "frameworks/albumport/XControl.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/hitoolbox/IconRegistry.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/hitoolbox/Slider.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr OSStatus errUnknownControl = -30584; // no control of that id in the window
constexpr UInt32 kControlEditTextTextTag = plat::osType("text");

// Copies the raw bytes of the value, so T must be trivially copyable, and readProperty has to be
// called with the same T.
template <class T> void storeProperty(ControlRef c, UInt32 tag, T value) {
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    c->setProperty(kXControlReferenceCreator, tag, std::move(bytes));
}

// A null control, a missing property or one of another size all read as a zero value, so pointers
// come back null and numbers 0.
template <class T> T readProperty(ControlRef c, UInt32 tag) {
    const std::vector<uint8_t>* bytes = c ? c->property(kXControlReferenceCreator, tag) : nullptr;
    T value{};
    if (bytes && bytes->size() == sizeof value) std::memcpy(&value, bytes->data(), sizeof value);
    return value;
}

ControlRef findControl(XWindow* window, UInt32 signature, UInt32 id) {
    if (!window || !window->MacWindow()) return nullptr;
    return plat::findControlByID(window->MacWindow(), {signature, int32_t(id)});
}

// The edit text of a control, through the data tag 'text' (a std::string).
std::string textOf(ControlRef c) {
    std::string text;
    // The tag carries a std::string object, so the size is that of the object and not the length
    // of the text.
    int32_t size = int32_t(sizeof text);
    if (plat::getCustomControlData(c, 0, kControlEditTextTextTag, &text, &size) != noErr) return {};
    return text;
}

} // namespace

XControlActionProc GetControlAction(ControlRef control) {
    return readProperty<XControlActionProc>(control, kXControlActionTag);
}

XControl::XControl(ControlRef control) : mControl(control) {
    // Stored as an XControl pointer for derived wrappers too, so readers must read an XControl*
    // and cast down from there.
    if (mControl) storeProperty(mControl, kXControlReferenceTag, this);
}

XControl::XControl(XWindow* window, UInt32 signature, UInt32 id)
    : mControl(findControl(window, signature, id)) {
    if (!mControl) throw long(errUnknownControl);
    storeProperty(mControl, kXControlReferenceTag, this);
}

XControl::~XControl() {
    // The window owns the control, so the pointer is checked before use. Clearing the property
    // makes XControlForMacControl answer null to callbacks that come after the wrapper is gone.
    if (plat::isCustomControl(mControl)) storeProperty<XControl*>(mControl, kXControlReferenceTag, nullptr);
}

XControl* XControl::XControlForMacControl(ControlRef control) {
    if (!plat::isCustomControl(control)) return nullptr;
    return readProperty<XControl*>(control, kXControlReferenceTag);
}

bool XControl::IsControlExist(XWindow* window, UInt32 signature, UInt32 id) {
    return findControl(window, signature, id) != nullptr;
}

WindowRef XControl::ControlOwner() const { return mControl ? mControl->window() : nullptr; }

void XControl::SetTitle(std::string_view title) { plat::setControlTitle(mControl, std::string(title)); }
SInt32 XControl::GetValue() const { return mControl->value(); }
void XControl::SetValue(SInt32 value) { plat::setCustomControlValue(mControl, value); }
SInt32 XControl::GetMaximum() const { return mControl->maximum(); }
void XControl::SetMaximum(SInt32 maximum) { plat::setCustomControlMaximum(mControl, maximum); }
SInt32 XControl::GetMinimum() const { return mControl->minimum(); }
void XControl::SetMinimum(SInt32 minimum) { plat::setCustomControlMinimum(mControl, minimum); }

// The view size (a proportional thumb's) is kept with the wrapper's
// properties on the control.
SInt32 XControl::GetViewSize() const { return readProperty<SInt32>(mControl, plat::osType("view")); }
void XControl::SetViewSize(SInt32 size) {
    storeProperty(mControl, plat::osType("view"), size);
    plat::drawCustomControl(mControl);
}

UInt32 XControl::GetCommnad() const { return mControl->commandID(); }
void XControl::SetCommand(UInt32 command) { mControl->setCommandID(command); }

void XControl::Hide() { plat::setCustomControlVisible(mControl, false); }
void XControl::Show() { plat::setCustomControlVisible(mControl, true); }

void XControl::Enable() {
    plat::setCustomControlActive(mControl, true);
    plat::setCustomControlEnabled(mControl, true);
}

// Runs the steps of Enable backwards, so a control that starts fully on does not pass through
// enabled but inactive.
void XControl::Disable() {
    plat::setCustomControlEnabled(mControl, false);
    plat::setCustomControlActive(mControl, false);
}

void XControl::SetEnabled(bool enabled) { enabled ? Enable() : Disable(); }
bool XControl::IsEnabled() const { return mControl->isEnabled(); }
bool XControl::IsActive() const { return mControl->isActive(); }

bool XControl::IsFocused() const {
    return mControl && plat::keyboardFocusOf(mControl->window()) == mControl;
}

void XControl::SetText(ConstStr255Param text) {
    if (!text) return;
    // A Pascal string: the first byte is the length, so 3, 'a', 'b', 'c' becomes "abc".
    std::string value(reinterpret_cast<const char*>(text + 1), text[0]);
    plat::setCustomControlData(mControl, 0, kControlEditTextTextTag, &value, int32_t(sizeof value));
}

void XControl::GetText(Str255 text) const {
    const std::string value = textOf(mControl);
    // The length byte holds 255 at most, so longer text is cut there; no terminating zero is
    // written.
    const size_t n = std::min<size_t>(value.size(), 255);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, value.data(), n);
}

int XControl::GetTextAsInt() const {
    const std::string value = textOf(mControl).substr(0, 63);
    int number = -1;
    // "12 px" gives 12, while "px" and empty text give -1, which cannot be told from a typed -1.
    if (std::sscanf(value.c_str(), "%d", &number) != 1) return -1;
    return number;
}

void XControl::SetMenuHandle(MenuRef menu) {
    plat::setCustomControlData(mControl, 0, plat::kControlPopupButtonMenuHandleTag, &menu,
                               int32_t(sizeof menu));
    plat::setCustomControlMaximum(mControl, menu ? int16_t(menu->count()) : 0);
}

void XControl::SetIcon(OSType creator, OSType type) {
    plat::IconRef icon;
    if (plat::getIconRef(creator, type, &icon) != noErr) return;
    plat::ControlImageContent content;
    content.contentType = plat::kControlContentIconRef;
    content.icon = icon->image;
    plat::setCustomControlData(mControl, plat::kControlContentPart, plat::kControlContentTag,
                               &content, int32_t(sizeof content));
    // Released only after the content, built from its image, has been handed over.
    plat::releaseIconRef(icon);
    plat::drawCustomControl(mControl);
}

void XControl::SliderTrackProc(ControlRef control, SInt16) {
    XControl* wrapper = XControlForMacControl(control);
    if (wrapper && wrapper->mListener) wrapper->mListener->ControlValueChanged(wrapper);
}

// Both setters share one listener slot, so the listener set last gets all later changes.
void XControl::SetSliderChangeListener(XControlListener* listener) {
    if (!listener) return;
    SetNullControlAction();
    mListener = listener;
}

void XControl::SetControlValueChangeListener(XControlListener* listener) {
    if (!listener) return;
    SetNullControlAction();
    const EventTypeSpec changed{plat::kClassControl, plat::kControlKindValueFieldChanged};
    // Registered before the listener is stored: when this throws, the previous listener stays.
    WantEventTypes(&mControl->target(), 1, &changed);
    mListener = listener;
}

// Installs SliderTrackProc in two places: the property that GetControlAction reads and the
// toolbox's own action.
void XControl::SetNullControlAction() {
    storeProperty<XControlActionProc>(mControl, kXControlActionTag, SliderTrackProc);
    // The toolbox's own tracking controls (the slider) read it there.
    plat::setControlAction(mControl, SliderTrackProc);
}

bool XControl::HandleEvent(EventRef event) {
    if (!mListener || !event->is(plat::kClassControl, plat::kControlKindValueFieldChanged))
        return false;
    ControlRef control = nullptr;
    // Only the status is used: an event without its control is refused, and the thrown long
    // becomes the answer of TheEventHandler.
    if (OSStatus err = plat::getPointerParam(*event, plat::kParamDirectObject, &control))
        throw long(err);
    mListener->ControlValueChanged(this);
    return true;
}
