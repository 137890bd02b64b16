#pragma once
// Alerts that wait for an in-process notification while they are up: the
// base observes a name and an object of a notification centre from its
// window's creation to its destruction; VDriverAlertInsertDauberyDisc, the
// alert that asks for the program's disc (alert kinds 4116 and 4117), ends
// itself as if TRY AGAIN had been pressed as soon as the disc is mounted.

#include "shell/alerts/VDriverAlert.h"

#include "platform/core/notify/NotificationCenter.h"

#include <string>

namespace Pictorion {

class VDriverAlertWaitNotification : public VDriverAlert {
  public:
    using VDriverAlert::VDriverAlert;
    // Stops observing.
    ~VDriverAlertWaitNotification() override;

    // The window, then the observation of the centre's name and object.
    OSStatus CreateAlertWindow() override;
    virtual plat::NotificationCenter& GetNotificationCenter();
    // None: every name.
    virtual std::string GetNotificationName();
    // None: every object.
    virtual plat::NotificationObject GetNotificationObject();
    // Whether the notification is the one observed; nothing more here.
    virtual bool NotificationReceived(const plat::Notification& notification);

  private:
    plat::ObserverRegistration observing_;
};

class VDriverAlertInsertDauberyDisc final : public VDriverAlertWaitNotification {
  public:
    using VDriverAlertWaitNotification::VDriverAlertWaitNotification;
    ~VDriverAlertInsertDauberyDisc() override;

    plat::NotificationCenter& GetNotificationCenter() override;
    std::string GetNotificationName() override;
    plat::NotificationObject GetNotificationObject() override;
    // The disc is mounted: the alert ends with its first button.
    bool NotificationReceived(const plat::Notification& notification) override;
};

} // namespace Pictorion
