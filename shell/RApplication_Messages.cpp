// The application's messages. Until the application's own message handling
// comes, the log-in request and the screen switches are only noted: the
// program stays on its first screen.

#include "shell/RApplication.h"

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

} // namespace Pictorion
