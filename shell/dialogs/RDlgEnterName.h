#pragma once
// The drawn dialog in which the child names a picture or another file. As
// the sound name dialog, with a field of at most 59 characters that refuses
// what a user name refuses, keys outside the legal alphabet refused, and a
// name the easel can save under: not beginning with a full stop, one file
// name as a whole, and the owner's name check (1 a name in use, with its
// warning; any other refusal: no access).

#include "framework/text/RParamText.h"
#include "shell/dialogs/RDlgNameEntry.h"

#include <memory>
#include <string>

namespace Pictorion {

class RDlgEnterName final : public RDlgNameEntry {
  public:
    static constexpr int16_t kOtherTextBoxImage = 7211;
    static constexpr size_t kNameSize = 256;
    // The file layer's longest name, in bytes.
    static constexpr size_t kMaxFileNameBytes = 251;
    static constexpr uint16_t kMaxCharacters = 59;
    static constexpr int16_t kInset = 2;
    static constexpr int16_t kAlertKind = 4;
    // The name check's answer for a name already in use.
    static constexpr int16_t kNameInUse = 1;

    RDlgEnterName(CListener* owner, uint32_t replyId);
    ~RDlgEnterName() override;

    // Layout "Entername"; the text box image 7210 or 7211 (any other:
    // none). 0, or 1 when the layout cannot be opened.
    int16_t Open(int16_t textBox, const char* initialText);
    using RDlgBase::Open;

    const std::u16string& LegalAlphabet() const { return alphabet_; }

  private:
    dcRect FieldRect(const dcRect& area) const override;
    void Accept() override;
    void OtherKey(wkxKeyWord key) override;
    void alert(const char* table, const char* key);

    std::u16string alphabet_;
    std::unique_ptr<RParamText> fileParam_;
};

// Whether a trimmed name can be saved under as it stands: one component of
// a path in the file layer's precomposed form (no "/", no NUL, not "." or
// "..", not beginning with "."), no ":", at most 251 bytes.
bool IsSavableName(const std::string& name);

} // namespace Pictorion
