/*
 * Ties an alert's lifetime to a notification. The base class registers an observer once its window
 * exists, asking virtual methods which centre, name and object to observe. The disc alert takes
 * all three from the volume mount observer and turns a matching notification into its OK command.
 */
#include "shell/volumes/VDriverAlertWaitNotification.h"
#include "shell/volumes/RDauberyVolumeMountObserver.h"

namespace Pictorion {

// ---- waiting for a notification ---------------------------------------------------------

VDriverAlertWaitNotification::~VDriverAlertWaitNotification() = default;

OSStatus VDriverAlertWaitNotification::CreateAlertWindow() {
    // If the window fails, the error goes back and nothing is observed.
    if (const OSStatus err = VDriverAlert::CreateAlertWindow()) return err;
    plat::NotificationCenter& center = GetNotificationCenter();
    // Registering here rather than in a constructor lets the derived class's overrides choose what
    // is observed. The callback captures this, so the registration is held as a member and goes
    // with the alert.
    observing_ = plat::ObserverRegistration(
        center, center.addObserver(GetNotificationName(), GetNotificationObject(),
                                   [this](const plat::Notification& notification) {
                                       NotificationReceived(notification);
                                   }));
    return 0;
}

plat::NotificationCenter& VDriverAlertWaitNotification::GetNotificationCenter() {
    return plat::NotificationCenter::defaultCenter();
}

std::string VDriverAlertWaitNotification::GetNotificationName() {
    return {};
}

plat::NotificationObject VDriverAlertWaitNotification::GetNotificationObject() {
    return {};
}

bool VDriverAlertWaitNotification::NotificationReceived(const plat::Notification& notification) {
    return notification.name == GetNotificationName();
}

// ---- the disc ------------------------------------------------------------------------------

VDriverAlertInsertDauberyDisc::~VDriverAlertInsertDauberyDisc() = default;

plat::NotificationCenter& VDriverAlertInsertDauberyDisc::GetNotificationCenter() {
    // Get installs the volume observer on first use, so asking for the centre also makes sure that
    // mounts are being watched.
    return RDauberyVolumeMountObserver::Get()->GetNotificationCenter();
}

std::string VDriverAlertInsertDauberyDisc::GetNotificationName() {
    return RDauberyVolumeMountObserver::Get()->GetNotificationName();
}

plat::NotificationObject VDriverAlertInsertDauberyDisc::GetNotificationObject() {
    return std::string(RDauberyVolumeMountObserver::Get()->GetNotificationObject());
}

bool VDriverAlertInsertDauberyDisc::NotificationReceived(const plat::Notification& notification) {
    const bool same = VDriverAlertWaitNotification::NotificationReceived(notification);
    if (same) HandleCommand(kCommandOK);
    return same;
}

} // namespace Pictorion
