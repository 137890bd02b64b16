/*
 * Opens a field of several lines over the dialog picture and ties the OK button to what that field
 * holds. Return, Enter and Escape are turned into presses of the OK and cancel buttons, so answers
 * from the keyboard take the same way through ListenToMessage as clicks do. There OK copies the
 * field's text into the dialog before the reply is posted. AlphabetTextAfter then turns the
 * finished dialog into the text to keep.
 */
#include "shell/dialogs/RABCTextDlg.h"

#include "interface/modules/IEaselView.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

bool holdsMoreThanBlanks(const std::string& text) {
    // Only the space counts as a blank: "" and "   " give false, while a lone line break gives
    // true.
    return text.find_first_not_of(' ') != std::string::npos;
}

} // namespace

RABCTextDlg::RABCTextDlg(CListener* owner, uint32_t replyId)
    : RDlgTextBase(owner, replyId ? replyId : kDefaultReply, "ABCTextDialog") {}

int16_t RABCTextDlg::Open(const char* alphabetText, const char* defaultText) {
    if (RDlgBase::Open("RABCTextDlg", kDialogImage) != 0) return 1;
    RDlgHost& host = DlgHost();
    if (IEaselView* easel = host.CurrentEasel()) easel->CanvasIdle();
    dcRect area{};
    vdGetImageRects(kTextAreaImage, &area, 1);
    RDlgTextField::Setup setup;
    setup.rect = {int16_t(area.left + kInsetH), int16_t(area.top + kInsetV),
                  int16_t(area.right - kInsetH), int16_t(area.bottom - kInsetV)};
    setup.maxLines = kMaxLines;
    setup.maxLength = kMaxCharacters;
    const bool hasText = alphabetText && alphabetText[0];
    setup.text = hasText ? alphabetText : (defaultText ? defaultText : "");
    BuildField(setup);
    TextField().OnChange([this] { enableOK(); });
    // OnChange serves later edits; this call sets OK for the text the field opens with.
    enableOK();
    host.SetModalMenus(true);
    RDlgTextField::EnableEditItems();
    return 0;
}

// OK takes presses, and shows its own look, only while the text holds more
// than blanks; else it shows the look of an OK that is off.
void RABCTextDlg::enableOK() {
    const bool active = Field() && holdsMoreThanBlanks(Field()->TextUTF8());
    RButton* ok = ButtonCount() > 0 ? Buttons()[0].get() : nullptr;
    // OK's own image is read once, before the first swap. Read later it could be 8204, and OK
    // would not get its active look back.
    if (ok && !okImage_) okImage_ = ok->GetBitmapID(0);
    // okDrawn_ forces the first pass: a field opened empty gives active == okActive_ == false, yet
    // OK must still be switched off and drawn so.
    const bool changed = active != okActive_ || !okDrawn_;
    okActive_ = active;
    if (!ok || !changed) return;
    ok->SetHotSpotActive(active);
    ok->SetBitmapID(0, active ? okImage_ : kOKOffImage);
    ok->Draw();
    okDrawn_ = true;
}

// ---- messages --------------------------------------------------------------------------------

void RABCTextDlg::ListenToMessage(RMessage& message, int value) {
    // The top bit is dropped before matching, so 0x80000574 is handled like 0x574, which is 1396.
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    if (TextField().HandleClipboard(id)) return;
    switch (id) {
    case uint32_t(kDlgOK):
        if (voTextEdit* field = Field()) text_ = field->TextUTF8();
        answer(kDlgOK);
        return;
    case uint32_t(kDlgCancel):
    case uint32_t(kThirdAnswer):
        answer(int16_t(id));
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

void RABCTextDlg::answer(int16_t result) {
    SetResult(result);
    PostReply();
}

// ---- input ---------------------------------------------------------------------------------------

int16_t RABCTextDlg::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn)
        PressButton(kDlgOK);
    else if (code == kKeyEscape)
        PressButton(kDlgCancel);
    else if (voTextEdit* field = Field())
        field->InsertChar(key);
    return 1;
}

int16_t RABCTextDlg::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    // Given text wins over the character. The cast through uint8_t keeps a negative character from
    // being sign-extended: -1 becomes 255, not 65535.
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn)
        PressButton(kDlgOK);
    else if (c == kKeyEscape)
        PressButton(kDlgCancel);
    else
        TextField().Type(text, count, character);
    return 1;
}

std::string AlphabetTextAfter(const RABCTextDlg& dialog, const std::string& old,
                              const std::string& defaultText) {
    // The result starts as cancel, so a dialog not yet answered also keeps the old text.
    if (dialog.Result() != kDlgOK) return old;
    return dialog.Text().empty() ? defaultText : dialog.Text();
}

} // namespace Pictorion
