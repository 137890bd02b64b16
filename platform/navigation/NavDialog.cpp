/*
 * Keeps one process-wide dialog service and makes new dialogs through it.
 */
#include "platform/navigation/NavDialog.h"

namespace plat {
namespace {

std::shared_ptr<NavService>& installed() {
    static std::shared_ptr<NavService> service;
    return service;
}

} // namespace

void setNavService(std::shared_ptr<NavService> service) {
    installed() = std::move(service);
}

std::unique_ptr<NavDialog> navCreateDialog(NavDialogKind kind,
                                           const NavDialogCreationOptions& options,
                                           NavCallbacks callbacks, Status* status) {
    // This copy keeps the service alive through create, even if another is installed meanwhile.
    std::shared_ptr<NavService> service = installed();
    std::unique_ptr<NavDialog> dialog;
    if (service) dialog = service->create(kind, options, std::move(callbacks));
    // A service that makes no dialog reports the same status as no service.
    if (status) *status = dialog ? kStatusOK : kNavServiceUnavailable;
    return dialog;
}

} // namespace plat
