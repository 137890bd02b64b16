/*
 * Asks a yes-or-no question in the program's alert and turns the button chosen into the dialog's
 * result. Open does the whole job in one call: it picks the text, runs the alert, sets the result
 * and posts the reply. It does not open the base's layout, so the destructor has no layout or
 * picture to give back.
 */
#include "shell/dialogs/RDeleter.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "vdriver/vdCore.h"

#include <memory>

namespace Pictorion {

namespace {

constexpr const char* kTable = "RDeleter";
constexpr int16_t kSecondButton = 2;

const char* questionKey(int16_t requestId) {
    switch (requestId) {
    case RDeleter::kDeleteSpecifiedUser:
        return "DeleteSpecifiedUser";
    case RDeleter::kDeleteSelectedUsers:
        return "DeleteSelectedUsers";
    case RDeleter::kDeleteProject:
        return "DeleteProject";
    default:
        return nullptr;
    }
}

} // namespace

RDeleter::RDeleter(CListener* owner, uint32_t replyId) : RDlgBase(owner, replyId, kTable) {}

int16_t RDeleter::Open(int16_t requestId, const char* userName) {
    const char* key = questionKey(requestId);
    // An unknown request still posts a reply, with cancel as its result, so the owner hears back
    // from each call.
    if (!key) {
        // Nothing was asked, so nothing is deleted.
        SetResult(kDlgCancel);
        PostReply();
        return 0;
    }
    tString text;
    GetLocalizedString(text, kTable, key);
    int16_t chosen;
    {
        // The user's name is held as a parameter only for the alert: it must outlive
        // VDriverRunAlert and is gone before the reply is posted.
        std::unique_ptr<RParamText> user;
        if (requestId == kDeleteSpecifiedUser)
            user = std::make_unique<RParamText>("username", userName);
        vdScreenUpdate(true);
        chosen = VDriverRunAlert(text, kAlertKind, 0, nullptr, 0, 0);
    }
    // Button 2 keeps (1395); button 1, for example, deletes (1396).
    SetResult(chosen == kSecondButton ? kDlgCancel : kDlgOK);
    PostReply();
    return 0;
}

// 1396 deletes; 1395 keeps the answer so far.
void RDeleter::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id == uint32_t(kDlgOK) || id == uint32_t(kDlgCancel)) {
        if (id == uint32_t(kDlgOK)) SetResult(kDlgOK);
        PostReply();
        return;
    }
    RDlgBase::ListenToMessage(message, value);
}

int16_t RDeleter::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) PressButton(kDlgOK);
    if (code == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

// Only the single character is looked at. Enter (3) counts as OK here, while KeyDown knows only
// Return (13).
int16_t RDeleter::TextInput(int8_t character, const uint16_t*, uint8_t) {
    const uint8_t c = uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn) PressButton(kDlgOK);
    if (c == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

} // namespace Pictorion
