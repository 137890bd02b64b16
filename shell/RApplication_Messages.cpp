// The application's messages. Until the log-in dialog comes, a log-in
// request goes straight to the screen it asked for; the paint zone is the
// only screen that can be switched to yet.

#include "shell/RApplication.h"

#include "platform/core/Log.h"

namespace Pictorion {

void RApplication::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgLoginRequest: {
        const auto target = uint32_t(reinterpret_cast<uintptr_t>(message.data));
        SendSelf(target ? target : kMsgGoToPaintZone, nullptr, 0);
        break;
    }
    case kMsgGoToPaintZone:
        SwitchToPaintZone();
        break;
    default:
        plat::logf(plat::LogLevel::Info, "application message %u", unsigned(message.messageId));
        break;
    }
}

int16_t RApplication::SwitchToSplash() {
    plat::logf(plat::LogLevel::Info, "application: the splash screen (message %u)",
               unsigned(kMsgShowSplash));
    return 0;
}

} // namespace Pictorion
