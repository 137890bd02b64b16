/*
 * Runs a name dialog from opening to reply. OpenWith prepares the text and builds the field, the
 * input methods turn keys into edits or button presses, and OK arrives as a message that calls the
 * derived Accept, which can end the dialog through Answer or keep it up with ShowWarning. While a
 * warning exists, keys, typed text, presses and releases are swallowed. The editor's refusal
 * signal is replaced once the field is built and put back by the destructor.
 */
#include "shell/dialogs/RDlgNameEntry.h"

#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/IEaselView.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include "platform/textedit/TextEdit.h"

namespace Pictorion {

namespace {

// The editing keys typed text may carry: delete, forward delete, left and
// right arrow, home and end.
bool isEditingCharacter(char16_t c) {
    return c == 8 || c == 127 || c == 28 || c == 29 || c == 1 || c == 4;
}

} // namespace

RDlgNameEntry::RDlgNameEntry(CListener* owner, uint32_t replyId, const char* textObjects)
    : RDlgTextBase(owner, replyId, textObjects) {}

RDlgNameEntry::~RDlgNameEntry() {
    warning_.reset();
    // A dialog whose layout never opened has not replaced the signal, and going on would install
    // the null that previousRefusal_ starts with.
    if (!IsLayoutOpen()) return;
    Editor::SetRefusalSignal(previousRefusal_);
    voDelete(&textBox_);
}

int16_t RDlgNameEntry::OpenWith(const char* layout, int16_t textBox, const char* initialText,
                                size_t nameSize, RDlgTextField::Setup setup) {
    std::string text = initialText ? initialText : "";
    // Keeps the text below nameSize bytes without splitting a UTF-8 character: with a size of 512,
    // a text of 600 bytes is cut at byte 511 or at the character boundary before it.
    if (text.size() >= nameSize) text.resize(plat::utf8Boundary(text, nameSize - 1));
    // Set before the layout is opened, so Name() gives the cut text even when this method answers
    // 1.
    name_ = text;
    setup.text = std::move(text);
    if (RDlgBase::Open(layout, kDialogImage) != 0) return 1;
    RDlgHost& host = DlgHost();
    if (IEaselView* easel = host.CurrentEasel()) easel->CanvasIdle();
    if (textBox) {
        textBox_ = voCreate(kDialogSpriteFlags, textBox, nullptr);
        // A negative id means that nothing was created; it becomes 0, the same value as for a
        // dialog without a text box.
        if (textBox_ < 0) textBox_ = 0;
        if (textBox_ && SpriteId()) voMoveRelativeById(textBox_, true, SpriteId());
    }
    dcRect area{};
    vdGetImageRects(kTextAreaImage, &area, 1);
    setup.rect = FieldRect(area);
    BuildField(setup);
    // Keys the field itself refuses sound as the dialog's do.
    previousRefusal_ = Editor::SetRefusalSignal(RefuseDialogKey);
    return 0;
}

// ---- messages ----------------------------------------------------------------------------

void RDlgNameEntry::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    if (TextField().HandleClipboard(id)) return;
    switch (id) {
    case uint32_t(kDlgCancel):
        PostReply();
        return;
    case uint32_t(kDlgOK):
        Accept();
        return;
    case kMsgWarningEnded:
        warning_.reset();
        // This dialog is still up after its warning has gone, so the menus are put in the modal
        // state again.
        DlgHost().SetModalMenus(true);
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

void RDlgNameEntry::ShowWarning() {
    warning_ = std::make_unique<RDlgWarnings>(this, kMsgWarningEnded);
    warning_->Open(warningId_);
}

void RDlgNameEntry::Answer(std::string name) {
    // Name and result are in place before the reply is posted, so the owner finds both when it
    // handles the reply.
    name_ = std::move(name);
    SetResult(kDlgOK);
    PostReply();
}

// ---- input -----------------------------------------------------------------------------------

int16_t RDlgNameEntry::KeyDown(wkxKeyWord key) {
    if (warning_) return 1;
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) {
        // Without a field there is no name to accept, so Return does nothing, while Escape still
        // cancels.
        if (Field()) PressButton(kDlgOK);
    } else if (code == kKeyEscape) {
        PressButton(kDlgCancel);
    } else {
        OtherKey(key);
    }
    return 1;
}

void RDlgNameEntry::OtherKey(wkxKeyWord key) {
    if (voTextEdit* field = Field()) field->InsertChar(key);
}

int16_t RDlgNameEntry::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    if (warning_) return 1;
    // The byte goes through uint8_t first so that it is not sign-extended: -23 becomes 233, not
    // 0xFFE9.
    const char16_t first = text && count ? char16_t(text[0]) : char16_t(uint8_t(character));
    if (first == kCharEnter || first == kKeyReturn) {
        if (Field()) PressButton(kDlgOK);
        return 1;
    }
    if (first == kKeyEscape) {
        PressButton(kDlgCancel);
        return 1;
    }
    voTextEdit* field = Field();
    if (!field) return 1;
    const char16_t single[1] = {first};
    const char16_t* chars = text && count ? reinterpret_cast<const char16_t*>(text) : single;
    const size_t n = text && count ? count : 1;
    // The editing characters skip the file-name filter, which is meant for what goes into the
    // name; anything else is offered to it as a whole run, and a refused run is not typed at all.
    if (isEditingCharacter(first) || field->FilterCharacters(chars, n, FileNameKeyFilter))
        TextField().Type(text, count, character);
    else
        RefuseDialogKey();
    return 1;
}

int16_t RDlgNameEntry::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                 int32_t tripleClick) {
    if (warning_) return 1;
    return RDlgTextBase::MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RDlgNameEntry::MouseUp(int16_t button, int32_t point) {
    if (warning_) return 1;
    return RDlgTextBase::MouseUp(button, point);
}

} // namespace Pictorion
