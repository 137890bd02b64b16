#include "panels/RLibPanel.h"

namespace Pictorion {

RLibPanel::RLibPanel(CListener* canvas, RLibraryMgr* libraries, RToolPanelKind kind)
    : RPanel(nullptr, kSenderId), canvas_(canvas), libraries_(libraries), kind_(kind) {}

void RLibPanel::OpenWithContentType(uint32_t type) {
    type_ = type;
    Open();
}

void RLibPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgOpenLibrary:
        // The path is the sender's; the panel keeps a copy.
        path_ = message.data ? static_cast<const char*>(message.data) : "";
        entry_ = message.value;
        if (value != 0) type_ = uint32_t(value);
        break;
    case kMsgSwitch:
        switching_ = message.value;
        break;
    default:
        RPanel::ListenToMessage(message, value);
        break;
    }
}

} // namespace Pictorion
