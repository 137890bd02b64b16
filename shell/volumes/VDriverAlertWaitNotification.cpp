#include "shell/volumes/VDriverAlertWaitNotification.h"
#include "shell/volumes/RDauberyVolumeMountObserver.h"

#include "shell/RNoticeAlerts.h"
#include "shell/RStartupNotices.h"

namespace Pictorion {

// ---- waiting for a notification ---------------------------------------------------------

VDriverAlertWaitNotification::~VDriverAlertWaitNotification() = default;

bool VDriverAlertWaitNotification::CreateAlertWindow() {
    if (!RStandInAlert::CreateAlertWindow()) return false;
    plat::NotificationCenter& center = GetNotificationCenter();
    observing_ = plat::ObserverRegistration(
        center, center.addObserver(GetNotificationName(), GetNotificationObject(),
                                   [this](const plat::Notification& notification) {
                                       NotificationReceived(notification);
                                   }));
    return true;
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
    if (same) HandleCommand(kAlertCommandOK);
    return same;
}

int16_t RunInsertDiscAlert(const std::string& text, int16_t kind) {
    const RAlertButtons buttons = AlertButtonsOf(kind);
    std::string title, message;
    SplitNoticeText(text, &title, &message);
    VDriverAlertInsertDauberyDisc alert(
        SubstituteAlertParameters(title), SubstituteAlertParameters(message),
        NoticeText(buttons.first), buttons.second ? NoticeText(buttons.second) : "");
    if (!alert.CreateAlertWindow()) return 0;
    switch (alert.RunModal()) {
    case 1:
        return buttons.firstCode;
    case 2:
        return buttons.secondCode;
    default:
        return 0;
    }
}

} // namespace Pictorion
