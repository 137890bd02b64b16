#pragma once
// The drawn dialog in which the child edits the alphabet text of the paint
// zone: a field of several lines, OK active only while the text holds
// something other than blanks, cancel, and a third answer 1641 that closes
// it without a change. After OK the dialog holds the edited text.

#include "shell/dialogs/RDlgTextBase.h"

#include <string>

namespace Pictorion {

class RABCTextDlg final : public RDlgTextBase {
  public:
    static constexpr uint32_t kDefaultReply = 1446;
    static constexpr int16_t kDialogImage = 8200;
    static constexpr int16_t kTextAreaImage = 8213;
    // OK's look while it is off.
    static constexpr int16_t kOKOffImage = 8204;
    static constexpr int16_t kThirdAnswer = 1641;
    static constexpr uint16_t kMaxCharacters = 255;
    static constexpr uint16_t kMaxLines = 16;
    static constexpr int16_t kInsetH = 3, kInsetV = 2;

    // A reply id of 0 is posted as 1446.
    RABCTextDlg(CListener* owner, uint32_t replyId);

    // Layout "RABCTextDlg", the field showing the alphabet text, or the
    // default text when it is none or empty; 0, or 1 when the layout cannot
    // be opened.
    int16_t Open(const char* alphabetText, const char* defaultText);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    // After OK: the edited text.
    const std::string& Text() const { return text_; }
    bool IsOKActive() const { return okActive_; }

  private:
    void answer(int16_t result);
    void enableOK();

    std::string text_;
    bool okActive_ = false;
    int16_t okImage_ = 0;
    bool okDrawn_ = false;
};

// The alphabet text the owner keeps after the dialog's answer: on OK the
// dialog's text, or the default when that is empty; else the old one.
std::string AlphabetTextAfter(const RABCTextDlg& dialog, const std::string& old,
                              const std::string& defaultText);

} // namespace Pictorion
