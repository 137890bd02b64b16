/*
 * Fixes the list of object kinds from the menu item at construction, then waits for one of three
 * button ids, which becomes both the answer and the result. Any other message is dropped without
 * reaching the base class. Escape presses cancel, but Return presses nothing, so flattening has no
 * key of its own here.
 */
#include "shell/dialogs/RFlattenDlg.h"

#include "interface/modules/IEaselView.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

std::vector<uint32_t> kindsFor(int16_t item) {
    switch (item) {
    case RFlattenDlg::kItemAnimations:
        return {fourCC("tSWF"), fourCC("t3DA")};
    case RFlattenDlg::kItemText:
        return {fourCC("tTXT")};
    case RFlattenDlg::kItemMovies:
        return {fourCC("tMOV")};
    default:
        // A menu item not listed above yields an empty list of kinds; the dialog can still be
        // opened.
        return {};
    }
}

} // namespace

RFlattenDlg::RFlattenDlg(CListener* owner, uint32_t replyId, int16_t menuItem)
    : RDlgBase(owner, replyId, "FlatDialog"), kinds_(kindsFor(menuItem)) {}

int16_t RFlattenDlg::Open() {
    // This runs before the layout is opened, so the easel has idled even when Open returns 1.
    if (IEaselView* easel = DlgHost().CurrentEasel()) easel->CanvasIdle();
    if (RDlgBase::Open("RFlattenDlg", kDialogImage) != 0) return 1;
    vdInvalidateStage();
    vdScreenUpdate(true);
    return 0;
}

void RFlattenDlg::ListenToMessage(RMessage& message, int) {
    const auto id = int32_t(message.messageId & 0x7FFFFFFF);
    if (id != kFlattenFirst && id != kFlattenSecond && id != kDlgCancel) return;
    answer_ = int16_t(id);
    SetResult(answer_);
    PostReply();
}

int16_t RFlattenDlg::KeyDown(wkxKeyWord key) {
    if (KeyWordCode(key) == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

int16_t RFlattenDlg::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

} // namespace Pictorion
