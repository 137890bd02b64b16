/*
 * Passes the content code's requests on to whichever services object is installed, held as a plain
 * pointer that is not deleted here. Whoever installs it has to keep it alive until it is replaced,
 * and SetContentServices returns the previous one so that it can be put back. RunDiscAlert works
 * without any services.
 */
#include "documents/content/ContentServices.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <utility>

namespace Pictorion {

namespace {
RContentServices* gServices = nullptr;
// Alerts are movable with the first button as default.
constexpr int16_t kMovable = 1;
constexpr int16_t kDefaultButton = 1;
} // namespace

RContentServices* SetContentServices(RContentServices* services) {
    return std::exchange(gServices, services);
}

RContentServices* GetContentServices() {
    return gServices;
}

void ContentShowStandardAlert(int16_t id) {
    if (gServices) return gServices->ShowStandardAlert(id);
    plat::logf(plat::LogLevel::Error, "standard alert %d", int(id));
}

void ContentEndProgram(int status) {
    // An EndProgram that returns brings control back to the caller, so callers need a path for
    // that.
    if (gServices) return gServices->EndProgram(status);
    std::exit(status);
}

void ContentDelay(uint32_t ticks) {
    if (gServices) gServices->Delay(ticks);
}

void ContentReloadFolderLayout() {
    if (gServices) gServices->ReloadFolderLayout();
}

int16_t RunDiscAlert(const char* table, const char* key, int16_t kind) {
    // A named local, so that it lives through both the lookup and the alert.
    RParamText disc(kDiscNameParameter, plat::makeString(kDauberyDiscName), true);
    tString text;
    GetLocalizedString(text, table, key);
    return VDriverRunAlert(text, kind, 0, nullptr, kMovable, kDefaultButton);
}

} // namespace Pictorion
