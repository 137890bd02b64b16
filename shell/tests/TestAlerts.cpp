// The program's alerts for the tests, installed apart from the screens'
// headers (the global helpers name a paint-zone class as the interface
// layer does).

#include "shell/alerts/RAlertFrontEnd.h"

#include "platform/hitoolbox/ModalLoop.h"

namespace Pictorion::test {

void InstallProgramAlerts(bool on) {
    if (on) {
        InstallShellAlerts();
        return;
    }
    SetAlertService(nullptr);
    plat::setModalLoopHook(nullptr);
}

} // namespace Pictorion::test
