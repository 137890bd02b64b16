#include "shell/dialogs/RABCTextDlg.h"

#include "framework/memory/memPtr.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/IEaselView.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

bool holdsMoreThanBlanks(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

} // namespace

RABCTextDlg::RABCTextDlg(CListener* owner, uint32_t replyId)
    : RDlgBase(owner, replyId ? replyId : kDefaultReply, "ABCTextDialog"),
      ClipNode({fourCC("tTXT")}) {}

RABCTextDlg::~RABCTextDlg() {
    if (!IsLayoutOpen()) return;
    field_.ForgetUndo();
    if (undoPushed_) DlgHost().EndDialogUndo();
}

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
    UndoManager* undo = host.PushUndoManager();
    undoPushed_ = undo != nullptr;
    field_.Build(setup, HotSpots(), undo);
    field_.OnChange([this] { enableOK(); });
    enableOK();
    Unregister();
    Register(kInputAllEvents);
    vdInvalidateStage();
    vdScreenUpdate(true);
    host.SetModalMenus(true);
    RDlgTextField::EnableEditItems();
    return 0;
}

// OK takes presses, and shows its own look, only while the text holds more
// than blanks; else it shows the look of an OK that is off.
void RABCTextDlg::enableOK() {
    const bool active = field_.Exists() && holdsMoreThanBlanks(field_.Field()->TextUTF8());
    RButton* ok = ButtonCount() > 0 ? Buttons()[0].get() : nullptr;
    if (ok && !okImage_) okImage_ = ok->GetBitmapID(0);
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
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    if (field_.HandleClipboard(id)) return;
    switch (id) {
    case uint32_t(kDlgOK):
        if (voTextEdit* field = field_.Field()) text_ = field->TextUTF8();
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

void RABCTextDlg::send(uint32_t message) {
    RMessage m(message, nullptr, 0);
    ListenToMessage(m, 0);
}

void RABCTextDlg::Cut() {
    send(RDlgTextField::kMsgCut);
}

void RABCTextDlg::Copy() {
    send(RDlgTextField::kMsgCopy);
}

void RABCTextDlg::Paste() {
    send(RDlgTextField::kMsgPaste);
}

void RABCTextDlg::SelectAll() {
    send(RDlgTextField::kMsgSelectAll);
}

// ---- input ---------------------------------------------------------------------------------------

void RABCTextDlg::Idle(uint32_t now) {
    const bool modal = DlgHost().ModalMenus();
    RDlgBase::Idle(now);
    field_.Idle(modal);
}

int16_t RABCTextDlg::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn)
        PressButton(kDlgOK);
    else if (code == kKeyEscape)
        PressButton(kDlgCancel);
    else if (voTextEdit* field = field_.Field())
        field->InsertChar(key);
    return 1;
}

int16_t RABCTextDlg::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn)
        PressButton(kDlgOK);
    else if (c == kKeyEscape)
        PressButton(kDlgCancel);
    else
        field_.Type(text, count, character);
    return 1;
}

int16_t RABCTextDlg::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                               int32_t tripleClick) {
    field_.MouseDown(button, point, doubleClick, tripleClick);
    return RDlgBase::MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RABCTextDlg::MouseUp(int16_t button, int32_t point) {
    field_.MouseUp(point);
    return RDlgBase::MouseUp(button, point);
}

int16_t RABCTextDlg::MouseMoved(int16_t part, int32_t point) {
    field_.MouseMoved(point);
    if (RHotSpotList* list = HotSpots()) list->MouseMoved(part, point);
    return 1;
}

std::string AlphabetTextAfter(const RABCTextDlg& dialog, const std::string& old,
                              const std::string& defaultText) {
    if (dialog.Result() != kDlgOK) return old;
    return dialog.Text().empty() ? defaultText : dialog.Text();
}

} // namespace Pictorion
