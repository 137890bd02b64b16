#include "shell/dialogs/RPronounceDlg.h"

#include "audio/RSpeechHandler.h"
#include "audio/RUserDict.h"
#include "framework/memory/memPtr.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/keys/EditKeyFilters.h"
#include "interface/modules/IEaselView.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vdCore.h"

#include "platform/core/Log.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Pictorion {

namespace {

// The buttons of resource 777, in its order.
constexpr int16_t kSaveButton = 0;
constexpr int16_t kHearWordButton = 1;
constexpr int16_t kHearSoundButton = 2;

// The field's text, at most 20 characters, as UTF-8 with the blanks around
// it trimmed; empty when it holds nothing but blanks.
std::string trimmedText(const RDlgTextField& field, size_t limit) {
    voTextEdit* edit = field.Field();
    if (!edit) return {};
    char* copied = edit->CopyTextUTF8(limit, nullptr);
    if (!copied) return {};
    const bool some = TrimBlanks(copied);
    std::string text = some ? copied : "";
    memFreePtr(copied);
    return text;
}

} // namespace

RPronounceDlg::RPronounceDlg(CListener* owner, uint32_t replyId)
    : RDlgBase(owner, replyId ? replyId : kDefaultReply, "PronounceDialog"),
      ClipNode({kClipTextType}) {}

RPronounceDlg::~RPronounceDlg() {
    word_.ForgetUndo();
    sound_.ForgetUndo();
    if (undoPushed_) DlgHost().EndDialogUndo();
}

int16_t RPronounceDlg::Open() {
    if (RDlgBase::Open("RPronounceDlg", kDialogImage) != 0) return 1;
    RDlgHost& host = DlgHost();
    if (IEaselView* easel = host.CurrentEasel()) easel->CanvasIdle();

    UndoManager* undo = host.PushUndoManager();
    undoPushed_ = undo != nullptr;
    // How it sounds first, then the word, which takes the focus.
    for (auto [field, image] : {std::pair{&sound_, kSoundImage}, std::pair{&word_, kWordImage}}) {
        dcRect area{};
        vdGetImageRects(image, &area, 1);
        RDlgTextField::Setup setup;
        setup.rect = {area.left, int16_t(area.top - kRaise), area.right,
                      int16_t(area.bottom + kDescent)};
        setup.maxLength = kMaxCharacters;
        field->Build(setup, HotSpots(), undo);
    }
    setFocus(kWordImage);

    Unregister();
    Register(kInputAllEvents);
    RDlgTextField::EnableEditItems();
    vdInvalidateStage();
    vdScreenUpdate(true);
    host.SetModalMenus(true);
    plat::logf(plat::LogLevel::Info, "pronounce dialog: open");
    return 0;
}

void RPronounceDlg::setFocus(int16_t focus) {
    focus_ = focus;
    if (!word_.Exists() || !sound_.Exists()) return;
    unfocused().Field()->Deactivate();
    unfocused().Field()->Idle();
    focused().Field()->Activate();
    focused().Field()->Idle();
}

void RPronounceDlg::switchFocus() {
    setFocus(focus_ == kWordImage ? kSoundImage : kWordImage);
}

// Back to their normal look, taking presses: the reading ended or was
// stopped.
void RPronounceDlg::listenButtonsReady() {
    buttonEvent(kHearWordButton, RButton::kEventReset);
    buttonEvent(kHearSoundButton, RButton::kEventReset);
}

void RPronounceDlg::buttonEvent(int16_t index, int16_t event) {
    if (index < ButtonCount())
        if (RButton* b = Buttons()[size_t(index)].get()) b->OnHotSpotEvent(event, 1);
}

// ---- messages --------------------------------------------------------------------------------

void RPronounceDlg::Tell(uint32_t message) {
    send(message);
}

void RPronounceDlg::send(uint32_t message) {
    RMessage m(message, nullptr, 0);
    ListenToMessage(m, 0);
}

void RPronounceDlg::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    if (id >= RDlgTextField::kMsgCut && id <= RDlgTextField::kMsgSelectAll) {
        if (focus_ != kNoFocus) focused().HandleClipboard(id);
        return;
    }
    switch (id) {
    case kReadingEndedMessage:
        listenButtonsReady();
        return;
    case uint32_t(kDlgCancel):
        SetResult(kDlgCancel);
        plat::logf(plat::LogLevel::Info, "pronounce dialog: done");
        PostReply();
        return;
    case uint32_t(kSave):
        save();
        return;
    case uint32_t(kHearWord):
        hear(word_, kMsgSayWord);
        return;
    case uint32_t(kHearSound):
        hear(sound_, kMsgSaySound);
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

// Both texts given: the pair kept in the user's dictionary and both fields
// emptied for the next word; the dialog stays up.
void RPronounceDlg::save() {
    // Twenty characters of UTF-8 take at most four bytes each.
    constexpr size_t kLimit = size_t(kMaxCharacters) * 4 + 1;
    const bool bothGiven = word_.Exists() && sound_.Exists() && word_.Field()->Length() > 0 &&
                           sound_.Field()->Length() > 0;
    buttonEvent(kSaveButton, RButton::kEventReset);
    if (bothGiven) {
        const std::string word = trimmedText(word_, kLimit);
        const std::string sound = trimmedText(sound_, kLimit);
        if (!word.empty()) wordText_ = word;
        if (!sound.empty()) soundText_ = sound;
        if (!word.empty() || !sound.empty()) SetResult(kSave);
        // A word of blanks alone has no entry to keep.
        if (!wordText_.empty() && !soundText_.empty()) {
            RUserDict dictionary;
            dictionary.AddWord(wordText_.c_str(), soundText_.c_str());
            plat::logf(plat::LogLevel::Info, "pronounce dialog: kept \"%s\" as \"%s\"",
                       wordText_.c_str(), soundText_.c_str());
        }
        wordText_.clear();
        soundText_.clear();
        word_.Field()->SetTextUTF8("", 0, true, false);
        sound_.Field()->SetTextUTF8("", 0, true, false);
        buttonEvent(kSaveButton, RButton::kEventReset);
    }
    setFocus(kWordImage);
}

// The field's text as the speech takes it (a character Mac OS Roman lacks
// read as a space), trimmed; the listen buttons spent until the reading
// ends. Nothing to read: nothing asked.
void RPronounceDlg::hear(RDlgTextField& field, uint32_t reply) {
    // The press left the button latched: ready again unless a reading starts.
    listenButtonsReady();
    voTextEdit* edit = field.Field();
    if (!edit) return;
    std::string text = SpeechUtf8OfRoman(SpeechRomanOf(edit->TextUTF8()));
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    if (!TrimBlanks(bytes.data())) return;
    const size_t length = std::strlen(bytes.data());
    void* block = memAllocPtr(uint32_t(length + 1));
    if (!block) return;
    std::memcpy(block, bytes.data(), length + 1);
    buttonEvent(kHearWordButton, RButton::kEventSpend);
    buttonEvent(kHearSoundButton, RButton::kEventSpend);
    if (Owner()) PostToListener(Owner(), reply, block, int32_t(length));
    else memFreePtr(block);
}

// ---- the Edit menu ----------------------------------------------------------------------------

void RPronounceDlg::Cut() {
    send(RDlgTextField::kMsgCut);
}

void RPronounceDlg::Copy() {
    send(RDlgTextField::kMsgCopy);
}

int16_t RPronounceDlg::CanPaste() {
    return focus_ != kNoFocus && focused().Exists() ? 1 : 0;
}

void RPronounceDlg::Paste() {
    send(RDlgTextField::kMsgPaste);
}

void RPronounceDlg::SelectAll() {
    send(RDlgTextField::kMsgSelectAll);
}

// ---- input --------------------------------------------------------------------------------------

int16_t RPronounceDlg::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn)
        PressButton(kSave);
    else if (code == kKeyEscape)
        PressButton(kDlgCancel);
    else if (code == kKeyTab)
        switchFocus();
    else if (focus_ != kNoFocus && focused().Exists())
        focused().Field()->InsertChar(key);
    return 1;
}

int16_t RPronounceDlg::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn)
        PressButton(kSave);
    else if (c == kKeyEscape)
        PressButton(kDlgCancel);
    else if (c == kKeyTab)
        switchFocus();
    else if (focus_ != kNoFocus)
        focused().Type(text, count, character);
    return 1;
}

int16_t RPronounceDlg::KeyUp(wkxKeyWord) {
    return 1;
}

int16_t RPronounceDlg::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                 int32_t tripleClick) {
    // A press stops the owner's reading, whose end it then does not tell.
    if (Owner()) PostToListener(Owner(), kMsgPressed, nullptr, 0);
    listenButtonsReady();
    if (word_.Contains(point) || sound_.Contains(point)) {
        setFocus(word_.Contains(point) ? kWordImage : kSoundImage);
        focused().MouseDown(button, point, doubleClick, tripleClick);
    }
    return RDlgBase::MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RPronounceDlg::MouseUp(int16_t button, int32_t point) {
    word_.MouseUp(point);
    sound_.MouseUp(point);
    return RDlgBase::MouseUp(button, point);
}

int16_t RPronounceDlg::MouseMoved(int16_t part, int32_t point) {
    word_.MouseMoved(point);
    sound_.MouseMoved(point);
    if (RHotSpotList* list = HotSpots()) list->MouseMoved(part, point);
    return 1;
}

void RPronounceDlg::Idle(uint32_t now) {
    const bool modal = DlgHost().ModalMenus();
    RDlgBase::Idle(now);
    if (focus_ == kNoFocus || !word_.Exists() || !sound_.Exists()) return;
    unfocused().Field()->Deactivate();
    unfocused().Field()->Idle();
    focused().Idle(modal);
}

// Coming back to the front: both editors active again, the unfocused one
// first, so that the focused one holds the caret.
void RPronounceDlg::Activate(int16_t active) {
    if (!active || !word_.Exists() || !sound_.Exists()) return;
    unfocused().Field()->Activate();
    focused().Field()->Activate();
}

} // namespace Pictorion
