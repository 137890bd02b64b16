/*
 * Holds a few process-wide values and the scope that switches the current port. The untitled name
 * and the system version are worked out on the first call and kept in function-local statics,
 * while the start kind is a plain variable that its setter may change.
 */
#include "shell/RShellGlobals.h"

#include "framework/graphics/dcStartup.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/toolbox/System.h"
#include "platform/toolbox/Window.h"

#include <memory>

namespace Pictorion {

namespace {
int32_t gStartKind = 0;
}

const tString& GetUntitledName() {
    static const tString name(plat::Bundle::main()->localizedString("Untitled").c_str(), 0);
    return name;
}

int32_t GetCachedSystemVersion() {
    static const int32_t version = [] {
        int32_t v = 0;
        // A failed query gives 0, and that 0 is kept as well: later calls do not ask again.
        return plat::gestalt(plat::osType("sysv"), &v) == 0 ? v : 0;
    }();
    return version;
}

int32_t GetStartKind() {
    return gStartKind;
}

void SetStartKind(int32_t kind) {
    gStartKind = kind;
}

void StopGraphicsLayer() {
    plat::logf(plat::LogLevel::Info, "shutdown: the graphics layer");
    dcShutdownGraphics();
}

// The old port is saved even for a null window, which changes nothing itself, so the destructor
// can restore it in either case. Nested scopes must end in reverse order.
StSetWindowPort::StSetWindowPort(plat::WindowRef window) : previous_(plat::currentPort()) {
    if (window) plat::setCurrentPort(&window->port());
}

StSetWindowPort::~StSetWindowPort() {
    plat::setCurrentPort(previous_);
}

} // namespace Pictorion
