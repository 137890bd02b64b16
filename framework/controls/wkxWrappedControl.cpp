/*
 * Forwards the control interface to a wkxStandardControl, converting number types on the way. No
 * copy of the state is kept here, so getters report what the wrapped control holds at that moment.
 */
#include "framework/controls/wkxWrappedControl.h"

// Takes ownership of the wrapper, which must not be null because the methods use it unchecked.
wkxWrappedControl::wkxWrappedControl(wkxWindow* window, uint16_t id,
                                     std::unique_ptr<wkxStandardControl> control)
    : wkxControl(window, id), control_(std::move(control)) {}

wkxWrappedControl::~wkxWrappedControl() = default;

void wkxWrappedControl::setEnabled(uint16_t enabled) {
    wkxControl::setEnabled(enabled);
    control_->setHilite(enabled ? 0 : plat::kControlInactivePart);
}

uint16_t wkxWrappedControl::getMaximum() const {
    return uint16_t(control_->getMaximum());
}

dcRect wkxWrappedControl::getBounds() const {
    return control_->getBounds();
}

tString wkxWrappedControl::getText() const {
    return control_->getTitle();
}

uint16_t wkxWrappedControl::getTextLength() const {
    return uint16_t(getText().length());
}

uint16_t wkxWrappedControl::getValue() const {
    return uint16_t(control_->getValue());
}

uint16_t wkxWrappedControl::isVisible() const {
    return control_->isVisible() ? 1 : 0;
}

void wkxWrappedControl::setBounds(dcPoint topLeft, dcPoint bottomRight) {
    control_->move(topLeft.x, topLeft.y);
    // The size comes from the corners: (10, 20) to (110, 40) makes 100 by 20.
    control_->size(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void wkxWrappedControl::setMaximum(uint16_t maximum) {
    control_->setMaximum(int16_t(maximum));
}

void wkxWrappedControl::setText(const char* utf8) {
    // Null keeps the present title, while an empty string is passed on.
    if (utf8) control_->setTitle(utf8);
}

void wkxWrappedControl::setValue(uint16_t value) {
    control_->setValue(int16_t(value));
}

void wkxWrappedControl::setVisible(uint16_t visible) {
    // Only exactly 1 shows the control; any other value, 2 included, hides it.
    if (visible == 1) {
        control_->show();
    } else {
        control_->hide();
    }
}
