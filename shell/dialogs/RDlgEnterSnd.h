#pragma once
// The drawn dialog in which the child names a recorded sound: a one-line
// field that takes what a file name may hold, OK refused while only blanks
// are typed, the owner's name check with its warning, and the name, its
// blanks trimmed, as the answer.

#include "shell/dialogs/RDlgNameEntry.h"

namespace Pictorion {

class RDlgEnterSnd final : public RDlgNameEntry {
  public:
    static constexpr size_t kNameSize = 512;
    static constexpr uint16_t kMaxCharacters = 255;
    // The field sits this much higher than the text area's top.
    static constexpr int16_t kRaise = 4;

    RDlgEnterSnd(CListener* owner, uint32_t replyId);

    // Layout "EnterSnd" with the name all selected; 0, or 1 when the
    // layout cannot be opened.
    int16_t Open(const char* initialText);
    using RDlgBase::Open;

  private:
    dcRect FieldRect(const dcRect& area) const override;
    void Accept() override;
};

} // namespace Pictorion
