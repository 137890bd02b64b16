/*
 * Connects the log-in logic to the screen. Input arrives through the dialog's handlers and
 * messages and goes to RLoginLogic, which changes its own state and calls back through the
 * RLoginHost methods; Changed then brings buttons and list in line with that state. Open must
 * succeed first, as it builds the list, the field and the logic in that order, and the handlers
 * test for the logic. While a delete confirmation is open, keys and presses are swallowed.
 */
#include "shell/login/RDlgLogin.h"

#include "documents/users/RPortfolio.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/RScreenParts.h"
#include "shell/dialogs/RDlgHost.h"
#include "shell/dialogs/RDlgTextField.h"
#include "vdriver/packedPoint.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include "platform/core/Log.h"

#include <cstdio>

namespace Pictorion {

namespace {

constexpr uint32_t kMsgDeleteAnswer = kLoginMsgDeleteAnswer;
constexpr int16_t kFieldFontSize = 17;
constexpr int16_t kFieldInset = 3;

// The rectangle starts zeroed, so the result is defined even if the call writes nothing.
dcRect imageRect(int16_t id) {
    dcRect r{};
    vdGetImageRects(id, &r, 1);
    return r;
}

} // namespace

// Construction just stores its arguments; the parts are built in Open. The portfolio and the paths
// are kept as references and must outlive the dialog.
RDlgLogin::RDlgLogin(CListener* owner, uint32_t replyId, bool cancellable, RPortfolio& portfolio,
                     Paths& paths, std::string defaultName)
    : RDlgBase(owner, replyId, "LoginDialog"), ClipNode({fourCC("tTXT")}),
      cancellable_(cancellable), portfolio_(portfolio),
      paths_(paths), defaultName_(std::move(defaultName)) {}

// The order matters: the logic holds a reference to the field and must go before it, and the
// administrator buttons were loaded with a pointer to their hot spot list and go before that list.
RDlgLogin::~RDlgLogin() {
    deleter_.reset();
    logic_.reset();
    field_.reset();
    list_.reset();
    DestroyButtons(adminButtons_);
    adminHotSpots_.reset();
    vdSoundStopById(kLoginClickSound);
    vdSoundStopById(kLoginRefusalSound);
}

int16_t RDlgLogin::Open() {
    // A failure returns before any part is made, so the logic stays null and the input handlers do
    // nothing.
    if (RDlgBase::Open("RDlgLogin", kDialogImage) != 0) return 1;
    vdInvalidateStage();
    listArea_ = imageRect(kListArea);
    nameArea_ = imageRect(kNameArea);
    loadAdministratorButtons();

    // The list of users: the scroller's press on a line comes back as 18355.
    list_ = std::make_unique<RTextScroller>(this, kLoginMsgListSelection);
    list_->SetupText(kListLayout, kListArrows, kListHovers, kListMarkers, {});
    // The dialog takes every press first and hands it on itself.
    if (list_->HotSpots()) list_->HotSpots()->Unregister();

    field_ = std::make_unique<voTextEdit>();
    RTextStyle style;
    tString font;
    // Without a font string the style keeps its own default font name.
    GetLocalizedString(font, "Dialog", "DefaultTextFont");
    if (font.cfString()) style.fontName = font.cfString()->utf8();
    style.size = kFieldFontSize;
    const dcRect r = nameArea_;
    // The text keeps 3 units off each edge, so a name area 200 wide gives a field 194 wide.
    field_->Setup({int16_t(r.left + kFieldInset), int16_t(r.top + kFieldInset),
                   int16_t(r.right - kFieldInset), int16_t(r.bottom - kFieldInset)},
                  style, 1, kLoginNameMaxLength);
    field_->SetKeyFilter(UserNameKeyFilter);

    // The logic takes the field by reference, so the field must exist by now. logic_ is also set
    // before its Open runs, because that call comes back into Changed, which reads it.
    logic_ = std::make_unique<RLoginLogic>(*this, portfolio_, paths_, *field_, cancellable_,
                                           defaultName_);
    logic_->SetVisibleCount(list_->CellCount());
    logic_->Open();
    // Set after the logic has filled in the first name; from here a change of the text reaches
    // fieldChanged with this dialog as its data.
    field_->SetChangeCallback(&RDlgLogin::fieldChanged, this);
    // The paint screen's menus may have the Edit items off; the field needs
    // their keys (Ctrl+A above all).
    RDlgTextField::EnableEditItems();
    Changed();
    vdScreenUpdate(true);
    return 0;
}

void RDlgLogin::loadAdministratorButtons() {
    adminHotSpots_ = std::make_unique<RHotSpotList>(this);
    // Taken off like the list's hot spots: the mouse handlers pass events on to the set of the
    // current mode.
    adminHotSpots_->Unregister();
    int16_t count = 0;
    adminButtons_ = LoadButtonsFromQVK(this, adminHotSpots_.get(), &count, kAdministratorButtons,
                                       kButtonSpriteFlags);
    char key[16];
    for (size_t n = 0; n < adminButtons_.size(); ++n) {
        RButton* b = adminButtons_[n].get();
        if (!b) continue;
        // Text items are numbered from 1, so the first button looks up "778/1". The longest key, 4
        // characters and a 10-digit number with its end mark, takes 15 of the 16 bytes.
        std::snprintf(key, sizeof key, "%d/%d", int(kAdministratorButtons), int(n + 1));
        if (const plat::ValueRef item = GetItemDictionary(key))
            b->LinkText(RTextDrawingObject(item, this));
        if (b->SpriteId() && SpriteId()) voMoveRelativeById(b->SpriteId(), true, SpriteId());
    }
}

// Before the logic exists this gives the log-in set, so it can be called at any time.
const RButtonArray& RDlgLogin::currentSet() const {
    return logic_ && logic_->GetMode() == RLoginLogic::kAdministratorMode ? adminButtons_
                                                                          : Buttons();
}

void RDlgLogin::showButtons() {
    const bool admin = logic_ && logic_->GetMode() == RLoginLogic::kAdministratorMode;
    // Without the logic the button for a dialog that can't be cancelled is hidden, whatever
    // cancellable_ says.
    const int16_t hidden = logic_ ? logic_->HiddenButton() : kHiddenWhenNotCancellable;
    auto show = [&](const RButtonArray& set, bool visible) {
        for (const auto& b : set) {
            if (!b) continue;
            const int16_t id = b->GetBitmapID(0);
            if (!visible || id == hidden) {
                b->Hide();
                continue;
            }
            // Set even for a button that already shows, since typing can switch a visible button
            // on or off.
            b->SetHotSpotActive(!logic_ || logic_->IsEnabled(id));
            if (!b->IsVisible()) b->Show(1);
        }
    };
    // The other set is hidden before the current one is shown, so the two are not up together.
    show(admin ? Buttons() : adminButtons_, false);
    show(admin ? adminButtons_ : Buttons(), true);
}

// The list shows the logic's names, selection and first line.
void RDlgLogin::syncList() {
    if (!list_ || !logic_) return;
    // The texts are handed over just when they differ from the last ones, as this runs after every
    // change and every mouse release.
    if (shownNames_ != logic_->Names()) {
        shownNames_ = logic_->Names();
        list_->SetTexts(shownNames_);
    }
    if (list_->MultipleSelection() != logic_->MultipleSelection())
        list_->SetMultipleSelection(logic_->MultipleSelection());
    // The marks are rebuilt from nothing each time, so a line the logic has dropped can't stay
    // marked.
    list_->ClearSelection();
    for (int index : logic_->Selection())
        list_->Mark(int16_t(index));
    // shownTop_ starts at -1, which no first line equals, so the first call sets the list's
    // position.
    if (logic_->TopIndex() != shownTop_) {
        shownTop_ = logic_->TopIndex();
        list_->SetTopIndex(int16_t(shownTop_));
    }
}

// Static because the editor calls it through a plain function pointer. Just the buttons are
// refreshed: the list does not depend on the typed text.
void RDlgLogin::fieldChanged(Editor*, void* data) {
    auto* self = static_cast<RDlgLogin*>(data);
    if (!self->logic_) return;
    self->logic_->FieldChanged();
    self->showButtons();
}

bool RDlgLogin::inside(const dcRect& r, int32_t point) {
    return rectContainsPoint(r, dcPoint{PackedX(point), PackedY(point)});
}

// ---- messages ---------------------------------------------------------------------------

void RDlgLogin::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    // The field is made before the logic and destroyed after it, so past this test field_ can be
    // used without one of its own.
    if (!logic_) return RDlgBase::ListenToMessage(message, value);
    // Bit 31 is masked off so that a double click on the list reaches the same case as a single
    // one.
    switch (id & 0x7FFFFFFF) {
    case kMsgCut:
        field_->Cut();
        return;
    case kMsgCopy:
        field_->Copy();
        return;
    case kMsgPaste:
        field_->Paste();
        return;
    case kMsgSelectAll:
        field_->SelectAll();
        return;
    case kMsgFirstButtonDrawn:
        field_->Deactivate();
        return;
    case kMsgDeleteAnswer: {
        // The result is read before the confirmation is destroyed. It is destroyed before the
        // logic acts, so input is accepted again from then on; with no confirmation the answer
        // counts as cancelled.
        const int16_t result = deleter_ ? deleter_->Result() : kDlgCancel;
        deleter_.reset();
        logic_->HandleMessage(kLoginMsgDeleteAnswer, result);
        DlgHost().SetModalMenus(true);
        return;
    }
    case kLoginMsgListSelection:
        // The scroller's value is the selected item from 0; the logic counts
        // lines from 1. Bit 31 marks a double click.
        logic_->HandleMessage(kLoginMsgListSelection,
                              int32_t((uint32_t(message.value & 0xFFFF) + 1) | (id & 0x80000000u)));
        return;
    case kLoginMsgCancel:
    case kLoginMsgLogIn:
    case kLoginMsgQuit:
    case kLoginMsgBack:
    case kLoginMsgSubmit:
    case kLoginMsgDelete:
        logic_->HandleMessage(id, message.value);
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

// ---- input --------------------------------------------------------------------------------

void RDlgLogin::Idle(uint32_t now) {
    // Read before the base's Idle, which may change it; read afterwards, the switch could be
    // missed.
    const bool modal = DlgHost().ModalMenus();
    RDlgBase::Idle(now);
    if (!field_) return;
    field_->Idle();
    // A menu refresh turned the screen's menus back on: the Edit items again.
    if (!modal) RDlgTextField::EnableEditItems();
}

// ---- the Edit menu ------------------------------------------------------------------------

void RDlgLogin::send(uint32_t message) {
    // Edit commands take the same way as the edit messages, so both end in one switch; before Open
    // they go to the base class.
    RMessage m(message, nullptr, 0);
    ListenToMessage(m, 0);
}

void RDlgLogin::Cut() {
    send(kMsgCut);
}

void RDlgLogin::Copy() {
    send(kMsgCopy);
}

void RDlgLogin::Paste() {
    send(kMsgPaste);
}

void RDlgLogin::SelectAll() {
    send(kMsgSelectAll);
}

// The key counts as used even when nothing is done with it, so it does not pass on to what lies
// beneath the dialog.
int16_t RDlgLogin::KeyDown(wkxKeyWord key) {
    if (logic_ && !deleter_) logic_->KeyDown(key);
    return 1;
}

int16_t RDlgLogin::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    if (!logic_ || deleter_) return 1;
    if (text && count)
        for (uint8_t i = 0; i < count; ++i)
            logic_->TextInput(char16_t(text[i]));
    else
        logic_->TextInput(char16_t(uint8_t(character)));
    return 1;
}

int16_t RDlgLogin::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                             int32_t tripleClick) {
    if (!logic_ || deleter_) return 1;
    // The double-click flag goes in as the logic's `modifier`, which selects a word.
    if (inside(nameArea_, point))
        logic_->PressInNameArea(dcPoint{PackedX(point), PackedY(point)}, doubleClick != 0,
                                tripleClick == 1);
    if (list_ && list_->HotSpots())
        list_->HotSpots()->MouseDown(button, point, doubleClick, tripleClick);
    // A disabled button's hot spot is inactive, so the dialog looks for a press on one itself and
    // lets the logic answer it. Hidden buttons are left out.
    for (const auto& b : currentSet())
        if (b && b->IsVisible() && !logic_->IsEnabled(b->GetBitmapID(0)) &&
            inside(b->Rect(), point))
            logic_->PressOnDisabledButton();
    GiveToButtonLists(currentSet(), [&](RHotSpotList& list) {
        list.MouseDown(button, point, doubleClick, tripleClick);
    });
    return 1;
}

int16_t RDlgLogin::MouseUp(int16_t button, int32_t point) {
    if (!logic_ || deleter_) return 1;
    if (inside(nameArea_, point))
        logic_->ReleaseInNameArea();
    else if (inside(listArea_, point))
        logic_->ReleaseInListArea();
    if (list_ && list_->HotSpots()) list_->HotSpots()->MouseUp(button, point);
    GiveToButtonLists(currentSet(), [&](RHotSpotList& list) { list.MouseUp(button, point); });
    // The logic's selection is put back over whatever the list marked by itself during the press.
    syncList();
    return 1;
}

// Needs no logic: currentSet works without it, and the list is tested here.
int16_t RDlgLogin::MouseMoved(int16_t part, int32_t point) {
    if (list_ && list_->HotSpots()) list_->HotSpots()->MouseMoved(part, point);
    GiveToButtonLists(currentSet(), [&](RHotSpotList& list) { list.MouseMoved(part, point); });
    return 1;
}

// ---- what the logic asks ---------------------------------------------------------------------

void RDlgLogin::PlaySound(int16_t id) {
    if (id == kLoginRefusalSound) plat::logf(plat::LogLevel::Info, "login: refused");
    vdSoundPlay(uint16_t(id), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
}

void RDlgLogin::Alert(const char* table, const char* key, const std::string& userName,
                      int16_t kind) {
    // Must stay in scope until the alert has run, so that the user's name is there when the text
    // is made. With a null `table`, `key` is the message itself.
    const RParamText named("username", plat::makeString(userName), true);
    tString text;
    if (table)
        GetLocalizedString(text, table, key);
    else
        text = tString(key, std::char_traits<char>::length(key));
    VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

void RDlgLogin::Reply(int16_t value) {
    // A later reply still replaces the result, but the owner is told just once.
    SetResult(value);
    if (replied_) return;
    replied_ = true;
    PostReply();
}

void RDlgLogin::ConfirmDelete(const std::string* onlyName) {
    // Once deleter_ is set, keys and presses are held back until kMsgDeleteAnswer resets it. A
    // null name asks about the whole selection.
    deleter_ = std::make_unique<RDeleter>(this, kMsgDeleteAnswer);
    deleter_->Open(onlyName ? RDeleter::kDeleteSpecifiedUser : RDeleter::kDeleteSelectedUsers,
                   onlyName ? onlyName->c_str() : nullptr);
}

void RDlgLogin::LoggedIn() {}

void RDlgLogin::DropSlideShows() {
    portfolio_.SetDocument(nullptr);
    portfolio_.SetClosedDocument(nullptr);
}

void RDlgLogin::Changed() {
    // The state is brought up to date first and drawn last, so the update shows buttons and list
    // together.
    showButtons();
    syncList();
    // Hidden buttons leave the stage behind them to be drawn again.
    vdInvalidateStage();
    vdScreenUpdate(true);
}

} // namespace Pictorion
