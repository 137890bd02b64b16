/*
 * Holds two slide switches and an apply-to-all flag as 0 or 1. Open copies the first two from the
 * slide's flags and selects their buttons; after that, a button's message flips its flag. Other
 * messages go to PostAnswer first, and to the base class when it returns false.
 */
#include "shell/dialogs/RDlgToggle.h"

#include "interface/buttons/RButton.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RDlgToggle::RDlgToggle(CListener* owner, uint32_t replyId)
    : RDlgBase(owner, replyId, "ToggleDialog") {}

int16_t RDlgToggle::Open(const SlideSettings* slide) {
    if (!slide) return 1;
    if (RDlgBase::Open("SlideShow", kDialogImage) != 0) return 1;
    playSounds_ = slide->flagA ? 1 : 0;
    readAloud_ = slide->flagB ? 1 : 0;
    if (playSounds_) switchOn(kSoundsButton);
    if (readAloud_) switchOn(kReadAloudButton);
    vdInvalidateStage();
    vdScreenUpdate(true);
    return 0;
}

void RDlgToggle::switchOn(int16_t bitmapId) {
    const int16_t n = FindButtonIndex(bitmapId);
    // A bitmap without a button in the layout is passed over, so the index below stays in range.
    if (n < 0 || n >= ButtonCount()) return;
    if (RButton* b = Buttons()[size_t(n)].get()) b->OnHotSpotEvent(RButton::kEventSelect, 1);
}

void RDlgToggle::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId & 0x7FFFFFFF) {
    case kMsgSounds:
        playSounds_ = playSounds_ ? 0 : 1;
        return;
    case kMsgReadAloud:
        readAloud_ = readAloud_ ? 0 : 1;
        return;
    case kMsgApplyToAll:
        applyToAll_ = applyToAll_ ? 0 : 1;
        return;
    default:
        if (!PostAnswer(message.messageId & 0x7FFFFFFF)) RDlgBase::ListenToMessage(message, value);
    }
}

int16_t RDlgToggle::KeyDown(wkxKeyWord key) {
    return PressAnswerKey(KeyWordCode(key));
}

int16_t RDlgToggle::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    // The cast keeps a negative character from being sign-extended: -23 is passed as 233.
    return PressAnswerKey(text && count ? text[0] : uint8_t(character));
}

} // namespace Pictorion
