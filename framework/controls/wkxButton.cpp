/*
 * Turns mouse and keyboard presses on toolbox controls into notices for the window. A mouse press
 * enters at click, which tracks the control and calls the virtual pressed when the release is
 * inside; a keyboard press enters at press, which does without tracking and mouse notices. Each
 * concrete constructor passes a wrapper to the base, then makes the toolbox control in it through
 * construct and make.
 */
#include "framework/controls/wkxButton.h"

#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/Tracking.h"

#include <cstring>

// The highlight a push button shows while pressed from the keyboard.
constexpr uint32_t kPressTicks = 5;

wkxButton::wkxButton(wkxWindow* window, uint16_t id, std::unique_ptr<wkxStandardControl> control)
    : wkxWrappedControl(window, id, std::move(control)) {}

// Value and lower limit start at 0. The maximum is 0 for a push button and 1 for check and radio
// buttons, which gives those two the states 0 and 1.
void wkxButton::make(wkxWindow* window, const dcRect& rect, const char* title, int16_t maximum) {
    control_->create(window, wkxToQD(rect), title, true, 0, 0, maximum, this);
}

bool wkxButton::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxButtonClass, record);
}

void wkxButton::setValue(uint16_t value) {
    control_->setValue(int16_t(value));
    draw(wkxToQD(getBounds()));
}

// Tracks the press; a release inside presses the button.
void wkxButton::click(const plat::EventRecord& event, uint8_t) {
    wkxWindow* window = getWindow();
    if (!window) return;
    wkxControlDrawing frame(*window, wkxControlDrawing::Colours::PlainUnlessAppearance);
    const dcPoint local = window->globalToLocal(dcPoint{event.where.h, event.where.v});
    notify(kwkxNoticeMouseDown);
    if (control_->track(local, nullptr) == 0) return;
    // Virtual: a radio button turns itself on here, before code 1000. The button must survive the
    // handlers of that notice, because the mouse-up notice is still sent through it.
    pressed();
    notify(kwkxNoticeMouseUp);
}

void wkxButton::draw(wkxQDRect) {
    wkxWindow* window = getWindow();
    // A hidden button draws nothing, whatever its value becomes.
    if (!window || !isVisible()) return;
    wkxControlDrawing frame(*window, wkxControlDrawing::Colours::PlainUnlessAppearance);
    control_->drawNow();
}

void wkxButton::pressed() {
    notify(kwkxNoticeButtonPressed);
}

void wkxButton::press() {
    pressed();
}

// ---- the concrete buttons ----

namespace {

std::unique_ptr<wkxStandardControl> pushWrapper() {
    if (wkxAppearanceExists()) return std::make_unique<wkxAppearanceButton>();
    return std::make_unique<wkxStandardButton>();
}

// Builds the toolbox control; a debug exception leaves its trace first.
template <class Make> void construct(const char* trace, Make make) {
    // After the rethrow the constructor fails, and the base parts already built are destroyed,
    // which takes the button off the window's list again in ~wkxControl.
    try {
        make();
    } catch (const wkxDebug& e) {
        wkxDebugLog(trace, e.text());
        throw;
    }
}

} // namespace

wkxPushButton::wkxPushButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title)
    : wkxButton(window, id, pushWrapper()) {
    // Made in the body rather than in the base constructor, so that the pointer given to the
    // wrapper already behaves as a wkxPushButton in virtual calls.
    construct("wkxPushButton::wkxPushButton() : '%s'", [&] { make(window, rect, title, 0); });
}

bool wkxPushButton::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxPushButtonClass, record);
}

void wkxPushButton::draw(wkxQDRect area) {
    prepareDefaultRing();
    wkxButton::draw(area);
}

// The ring comes from the toolbox control's 'dflt' data; the pen is set as
// the ring's drawing expects.
void wkxPushButton::prepareDefaultRing() {
    if (!default_) return;
    wkxWindow* window = getWindow();
    plat::GraphicsPort* port = window ? window->port() : nullptr;
    if (!port) return;
    // penNormal resets the pen size too, so it has to come before the 2 by 2 is set.
    port->penNormal();
    port->pen().width = 2;
    port->pen().height = 2;
}

void wkxPushButton::press() {
    control_->setHilite(plat::kControlButtonPart);
    plat::delayTicks(kPressTicks);
    control_->setHilite(0);
    pressed();
}

void wkxPushButton::setDefault(uint16_t flag) {
    // Any nonzero flag becomes the byte 1. Cutting the flag to a byte instead would turn 0x0100
    // into 0 while default_ still counted as set.
    const uint8_t on = flag ? 1 : 0;
    control_->setData(plat::kControlPushButtonDefaultTag, 1, &on);
    default_ = flag;
}

wkxCheckButton::wkxCheckButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* title)
    : wkxButton(window, id, std::make_unique<wkxStandardCheckButton>()) {
    construct("wkxCheckButton::wkxCheckButton() : '%s'", [&] { make(window, rect, title, 1); });
}

bool wkxCheckButton::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxCheckButtonClass, record);
}

wkxRadioButton::wkxRadioButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* title)
    : wkxButton(window, id, std::make_unique<wkxStandardRadioButton>()) {
    construct("wkxRadioButton::wkxRadioButton() : '%s'", [&] { make(window, rect, title, 1); });
}

bool wkxRadioButton::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxRadioButtonClass, record);
}

void wkxRadioButton::pressed() {
    // Goes to the wrapper before the notice is sent, so a handler finds the button on. Other radio
    // buttons are not touched here.
    control_->setValue(1);
    wkxButton::pressed();
}

// ---- factories ----

wkxControl* wkxMakePushButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                              const char* text) {
    return new wkxPushButton(window, id, rect, text);
}

wkxControl* wkxMakeDefaultButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                                 const char* text) {
    auto* button = new wkxPushButton(window, id, rect, text);
    // The constructor has already put the new button on this list, hence the test against itself.
    // Old defaults go off before the new one goes on.
    if (window)
        for (wkxControl* c : window->controls())
            if (c != button && c->isKindOf(wkxPushButtonClass)) {
                auto* other = static_cast<wkxPushButton*>(c);
                if (other->isDefault()) other->setDefault(0);
            }
    button->setDefault(1);
    return button;
}

wkxControl* wkxMakeCheckButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* text) {
    return new wkxCheckButton(window, id, rect, text);
}

wkxControl* wkxMakeRadioButton(wkxWindow* window, uint16_t id, const dcRect& rect,
                               const char* text) {
    return new wkxRadioButton(window, id, rect, text);
}
