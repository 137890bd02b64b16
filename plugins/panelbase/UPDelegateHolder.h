#pragma once
// The delegate a panel holds, shared by the program's panel bundles: it
// tells the delegate when it is taken and when it is dropped, and it hears
// the local centre's delegate-invalid notice, after which it forgets the
// delegate without a word to it. Main thread only.

#include "frameworks/dialoom/UPUniPanel.h"
#include "platform/core/notify/NotificationCenter.h"

inline constexpr const char* kUPPanelDelegateInvalidNotification =
    "UPPanelDelegateDidBecameInvalidNotificationName";

class UPDelegateHolder {
  public:
    UPDelegateHolder();
    // Drops the registration and tells the delegate it is dropped.
    ~UPDelegateHolder();
    UPDelegateHolder(const UPDelegateHolder&) = delete;
    UPDelegateHolder& operator=(const UPDelegateHolder&) = delete;

    // The same delegate again changes nothing; otherwise the old one hears
    // panelDisconnected and the new one panelConnected.
    void set(UPPanelDelegate* delegate);
    UPPanelDelegate* get() const { return delegate_; }
    // Whether the delegate-invalid notice is still heard.
    bool observing() const { return invalid_.active(); }

  private:
    void becameInvalid();

    UPPanelDelegate* delegate_ = nullptr;
    plat::ObserverRegistration invalid_;
};
