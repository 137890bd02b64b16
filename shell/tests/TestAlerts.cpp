// The program's alerts as system notices for the tests, installed apart
// from the screens' headers (the global helpers name a paint-zone class
// as the interface layer does).

#include "shell/RNoticeAlerts.h"

namespace Pictorion::test {

void InstallNoticeAlerts(bool on) {
    static RNoticeAlerts alerts;
    static RAlertService* previous = nullptr;
    if (on)
        previous = SetAlertService(&alerts);
    else
        SetAlertService(previous);
}

} // namespace Pictorion::test
