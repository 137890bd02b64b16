#pragma once
// Alerts that wait for an in-process notification while they are up: the
// base observes a name and an object of a notification centre from its
// creation to its destruction; VDriverAlertInsertDauberyDisc, the alert
// that asks for the program's disc (alert kinds 4116 and 4117), ends itself
// as if TRY AGAIN had been pressed as soon as the disc is mounted.

#include "shell/volumes/RStandInAlert.h"

#include "platform/core/notify/NotificationCenter.h"

#include <string>

namespace Pictorion {

class VDriverAlertWaitNotification : public RStandInAlert {
  public:
    using RStandInAlert::RStandInAlert;
    // Stops observing.
    ~VDriverAlertWaitNotification() override;

    // The window, then the observation of the centre's name and object.
    bool CreateAlertWindow() override;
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

// Runs the alert that asks for the disc for a text of the string tables and
// an alert kind (4116: TRY AGAIN and QUIT, 4117: TRY AGAIN and Cancel): the
// result code of the kind (8 try again, 2 quit, 1 cancel), 0 when it could
// not be shown.
int16_t RunInsertDiscAlert(const std::string& text, int16_t kind);

} // namespace Pictorion
