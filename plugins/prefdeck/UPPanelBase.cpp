#include "plugins/prefdeck/UPPanelBase.h"

UPPanelBase::UPPanelBase() {
    auto& center = plat::NotificationCenter::defaultCenter();
    invalid_ = plat::ObserverRegistration(
        center, center.addObserver(kUPPanelDelegateInvalidNotification, {},
                                   [this](const plat::Notification&) { delegateDidBecomeInvalid(); }));
}

UPPanelBase::~UPPanelBase() {
    invalid_.reset();
    if (delegate_) delegate_->panelDisconnected();
}

void UPPanelBase::setPanelOptions(plat::ValueRef) {}

void UPPanelBase::setDelegate(UPPanelDelegate* delegate) {
    if (delegate == delegate_) return;
    if (delegate_) delegate_->panelDisconnected();
    delegate_ = delegate;
    if (delegate_) delegate_->panelConnected();
}

void UPPanelBase::showWindow() {
    orderWindowFront();
    if (sheetWasPresent_) {
        restoreSheet();
        sheetWasPresent_ = false;
    }
}

void UPPanelBase::hideWindow() {
    const bool sheet = hasAttachedSheet();
    if (sheet) endAttachedSheet(-2);
    sheetWasPresent_ = sheet;
    orderWindowOut();
}

void UPPanelBase::delegateDidBecomeInvalid() {
    invalid_.reset();
    delegate_ = nullptr;
}
