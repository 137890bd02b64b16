/*
 * Keeps one borrowed delegate and pairs its panelConnected with a later panelDisconnected, unless
 * the invalid notice comes first and the pointer is dropped in silence.
 */
#include "plugins/panelbase/UPDelegateHolder.h"

UPDelegateHolder::UPDelegateHolder() {
    auto& center = plat::NotificationCenter::defaultCenter();
    invalid_ = plat::ObserverRegistration(
        center, center.addObserver(kUPPanelDelegateInvalidNotification, {},
                                   [this](const plat::Notification&) { becameInvalid(); }));
}

UPDelegateHolder::~UPDelegateHolder() {
    invalid_.reset();
    if (delegate_) delegate_->panelDisconnected();
}

void UPDelegateHolder::set(UPPanelDelegate* delegate) {
    if (delegate == delegate_) return;
    if (delegate_) delegate_->panelDisconnected();
    delegate_ = delegate;
    if (delegate_) delegate_->panelConnected();
}

// Resetting the registration too means the notice is not heard for a delegate set later.
void UPDelegateHolder::becameInvalid() {
    invalid_.reset();
    delegate_ = nullptr;
}
