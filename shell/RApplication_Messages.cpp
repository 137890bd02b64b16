// The application's messages. Until the application's own message handling
// comes, the log-in request and the screen switches are only noted: the
// program stays on its first screen.

#include "shell/RApplication.h"

#include "framework/events/wkxEventLoop.h"
#include "platform/core/Log.h"

namespace Pictorion {

void RApplication::ListenToMessage(RMessage& message, int) {
    plat::logf(plat::LogLevel::Info, "application message %u", unsigned(message.messageId));
}

int16_t RApplication::SwitchToSplash() {
    plat::logf(plat::LogLevel::Info, "application: the splash screen (message %u)",
               unsigned(kMsgShowSplash));
    return 0;
}

int16_t RApplication::CurrentModuleAgreesToQuit() {
    return 1;
}

int16_t RApplication::ReplaySwitch(uint32_t message) {
    plat::logf(plat::LogLevel::Info, "application: switch %u", unsigned(message));
    return 0;
}

void RApplication::SendToCurrentModule(uint32_t, void*, int16_t) {}

void RApplication::EndEaselInteraction() {}

bool RApplication::IsPickerCurrent() const {
    return false;
}

} // namespace Pictorion
