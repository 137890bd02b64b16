/*
 * Takes a file name from the child, first filtering keys and then checking the finished name. Open
 * sets the field's limit and filter and loads the legal alphabet that OtherKey compares keys with.
 * Accept trims the text, refuses what cannot be saved and asks the owner's name check last. Only a
 * name that passes all of this is answered; after a refusal the dialog stays open for another try.
 */
#include "shell/dialogs/RDlgEnterName.h"

#include "documents/users/UserNames.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "framework/text/tString.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/sound/vdSound.h"

#include "platform/core/String.h"
#include "platform/textedit/TextEdit.h"

#include <string>
#include <vector>

namespace Pictorion {

namespace {

constexpr uint16_t kRefusalSound = 31503;

// The editing keys a key word may carry: delete, forward delete, left and
// right arrow.
bool isEditingKey(uint8_t code) {
    return code == 8 || code == 46 || code == 37 || code == 39;
}

} // namespace

bool IsSavableName(const std::string& name) {
    if (name.size() > RDlgEnterName::kMaxFileNameBytes) return false;
    if (name.find(':') != std::string::npos) return false;
    return IsValidUserName(name);
}

RDlgEnterName::RDlgEnterName(CListener* owner, uint32_t replyId)
    : RDlgNameEntry(owner, replyId, "EnterPageName") {}

// The refusal sound may still be playing when the dialog closes.
RDlgEnterName::~RDlgEnterName() {
    vdSoundStopById(kRefusalSound);
}

int16_t RDlgEnterName::Open(int16_t textBox, const char* initialText) {
    RDlgTextField::Setup setup;
    setup.maxLength = kMaxCharacters;
    setup.filter = UserNameKeyFilter;
    const bool shown = textBox == kTextBoxImage || textBox == kOtherTextBoxImage;
    if (OpenWith("Entername", shown ? textBox : 0, initialText, kNameSize, std::move(setup)) != 0)
        return 1;
    tString alphabet;
    GetLocalizedString(alphabet, "LoginAlphabet", "LegalAlphabet");
    // Without a string the alphabet stays empty, and OtherKey then lets only the editing keys
    // through.
    if (alphabet.cfString()) alphabet_ = alphabet.cfString()->units();
    return 0;
}

dcRect RDlgEnterName::FieldRect(const dcRect& area) const {
    return {int16_t(area.left + kInset), int16_t(area.top + kInset),
            int16_t(area.right - kInset), int16_t(area.bottom - kInset)};
}

// A key word without a character (0) is not looked up in the alphabet; it passes only by its code,
// as left arrow (37) does.
void RDlgEnterName::OtherKey(wkxKeyWord key) {
    const auto c = char16_t(KeyWordCharacter(key));
    const bool legal = c != 0 && alphabet_.find(c) != std::u16string::npos;
    if (legal || isEditingKey(KeyWordCode(key)))
        RDlgNameEntry::OtherKey(key);
    else
        RefuseDialogKey();
}

void RDlgEnterName::alert(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    VDriverRunAlert(text, kAlertKind, 0, nullptr, 0, 0);
}

// The blanks go before the full stop is looked for: " .name" would
// otherwise pass and be saved as the hidden ".name".
void RDlgEnterName::Accept() {
    voTextEdit* field = Field();
    if (!field) return;
    char* copied = field->CopyTextAsFileName(kMaxFileNameBytes + 1, nullptr);
    if (!copied) return;
    const bool named = TrimBlanks(copied);
    // The text moves into a string so that the copied buffer can be freed once, ahead of the
    // returns below.
    std::string name = copied;
    memFreePtr(copied);
    if (!named) return;
    // front() needs a non-empty name, which the check above ensures. The full stop is tested
    // before IsSavableName so that it gets its own message.
    if (name.front() == '.') return alert("FileStrings", "CannotCreateFileBegWithDot");
    if (!IsSavableName(name)) return alert("FileStrings", "CantSaveFile_FileNameDoesNotSupported");
    if (name.size() >= kNameSize) name.resize(plat::utf8Boundary(name, kNameSize - 1));
    SetName(name);
    const int16_t check = CheckName(name.c_str());
    if (check == 0) return Answer(std::move(name));
    // The precomposing call needs a writable buffer that ends in NUL. Only the name shown in
    // messages is changed; the one checked stays as it was.
    std::vector<char> precomposed(name.begin(), name.end());
    precomposed.push_back(0);
    wkxPrecomposeUTF8(precomposed.data());
    // Kept in a member, so the parameter outlasts this call along with the warning.
    fileParam_ = std::make_unique<RParamText>("file", precomposed.data());
    if (check == kNameInUse)
        ShowWarning();
    else
        alert("SmallKidsUserMessages", "CantSaveFile_NoAccess");
}

} // namespace Pictorion
