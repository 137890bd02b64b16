#pragma once
// The question before users or a slide show are thrown away: the program's
// alert (kind 4099) with a text of the table "RDeleter"; its answer becomes
// 1395 (keep) or 1396 (delete), sent to the owner as the reply.

#include "shell/dialogs/RDlgBase.h"

namespace Pictorion {

class RDeleter : public RDlgBase {
  public:
    static constexpr int16_t kDeleteSpecifiedUser = 7809;
    static constexpr int16_t kDeleteSelectedUsers = 7810;
    static constexpr int16_t kDeleteProject = 7813;
    static constexpr int16_t kAlertKind = 4099;

    RDeleter(CListener* owner, uint32_t replyId);

    // Asks the request's question (7809 names the user) and replies; 0.
    int16_t Open(int16_t requestId, const char* userName);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
};

} // namespace Pictorion
