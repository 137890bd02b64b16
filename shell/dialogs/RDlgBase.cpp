/*
 * Carries a drawn dialog from the start of the modal state to its end: the constructor announces
 * it, Open loads layout, picture, sprite and buttons, and the destructor undoes what was done.
 * Input reaches the dialog first, and it hands presses and releases on to the hot-spot lists of
 * its buttons. Key answers are played as clicks on those same lists, so both ways end in the
 * button's message. The result is set before the reply is posted, since the reply carries only the
 * dialog itself.
 */
#include "shell/dialogs/RDlgBase.h"

#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RScreenParts.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Pictorion {

namespace {

// A press the program makes, which the hot-spot lists take as a click.
constexpr int16_t kProgramPress = -1;
// Every image of the dialog's animation.
constexpr int16_t kAllImages = -1;

} // namespace

// A button without a hot spot or a list is passed over. With a hot spot at left 100, top 40, press
// and release both land at (102, 42), inside the spot, so the pair counts as one click.
void PressButtonAt(RButton& button) {
    RHotSpotItem* item = button.HotSpot();
    RHotSpotList* list = button.List();
    if (!item || !list) return;
    const int32_t point = PackPoint(int16_t(item->Rect().left + 2), int16_t(item->Rect().top + 2));
    list->MouseDown(kProgramPress, point, 0, 0);
    list->MouseUp(kProgramPress, point);
}

void PressHotSpotButton(const RButtonArray& buttons, int16_t count, int16_t id) {
    // The count is clamped to the array: -1 looks at no button, and 5 with three buttons looks at
    // three.
    const size_t n = std::min(buttons.size(), size_t(count < 0 ? 0 : count));
    for (size_t i = 0; i < n; ++i) {
        RButton* b = buttons[i].get();
        if (b && b->HotSpot() && b->HotSpot()->Message() == id) PressButtonAt(*b);
    }
}

void GiveToButtonLists(const RButtonArray& buttons,
                       const std::function<void(RHotSpotList&)>& give) {
    std::vector<RHotSpotList*> lists;
    for (const auto& b : buttons) {
        RHotSpotList* list = b ? b->List() : nullptr;
        // Buttons can share a list. Without this check three buttons on one list would hand it the
        // same click three times.
        if (!list || std::find(lists.begin(), lists.end(), list) != lists.end()) continue;
        lists.push_back(list);
        give(*list);
    }
}

// The modal state begins here, not in Open, so it also holds for a dialog whose Open failed or was
// not called. The destructor ends it in either case.
RDlgBase::RDlgBase(CListener* owner, uint32_t replyId, const char* name)
    : RSender(kSenderId), RTextDrawerOwner(name), owner_(owner), replyId_(replyId ? replyId : 1) {
    RDlgHost& host = DlgHost();
    host.SendToApplication(kMsgModalBegins, nullptr, 0);
    if (IEaselView* easel = host.CurrentEasel()) easel->SetDialogUp(true);
}

RDlgBase::~RDlgBase() {
    RDlgHost& host = DlgHost();
    if (IEaselView* easel = host.CurrentEasel()) easel->SetDialogUp(false);
    host.SendToApplication(kMsgModalEnds, nullptr, 0);
    Unregister();
    // The buttons go before the list, because their hot spots belong to it and List() points to
    // it.
    DestroyButtons(buttons_);
    buttonCount_ = 0;
    hotSpots_.reset();
    voDelete(&sprite_);
    if (imageLoaded_) vdAnimUnload(imageId_);
    if (layoutClosed_ == 0) ScreenCloseContent(layoutName_);
    host.UpdateMenusForModule();
}

// Valid numbers are 0 to 47; any other gives an empty rectangle that lives as long as the program,
// so the reference stays valid.
const dcRect& RDlgBase::PartRect(int n) const {
    static const dcRect none{};
    return n >= 0 && n < kMaxParts ? parts_[n] : none;
}

// ---- opening -----------------------------------------------------------------------

int16_t RDlgBase::Open(const char* layoutName, int16_t imageId) {
    if (!layoutName || !layoutName[0]) {
        layoutClosed_ = 1;
        return 1;
    }
    // The name is cut to 255 bytes, and this copy is also the one the destructor closes, so open
    // and close use the same name.
    std::snprintf(layoutName_, sizeof layoutName_, "%s", layoutName);
    if (ScreenOpenContent(layoutName_) != 0) return 1;
    // Cleared only after the content has opened: the destructor closes the layout on the strength
    // of this flag.
    layoutClosed_ = 0;

    imageId_ = imageId;
    // A picture that fails to load does not stop the dialog; the flag only keeps the destructor
    // from unloading it.
    imageLoaded_ = vdAnimLoad(imageId, kAllImages, 0, false, -1) >= 0;
    RDlgHost& host = DlgHost();
    vdCentreRegions(host.GetDisplayRect(), imageId);
    // Read after the centring, so that PartRect gives the places where the parts are shown.
    vdGetImageRects(imageId, parts_, kMaxParts);
    voDelete(&sprite_);
    sprite_ = voCreate(kDialogSpriteFlags, imageId, nullptr);
    // 0 stands for no sprite, so a failed creation is brought to that value, which the loop below
    // tests.
    if (sprite_ < 0) sprite_ = 0;

    Register(kInputMask);
    LoadButtons();
    for (const auto& b : buttons_)
        if (b && b->SpriteId() && sprite_) voMoveRelativeById(b->SpriteId(), true, sprite_);
    host.SetModalMenus(true);
    return 0;
}

int16_t RDlgBase::LoadButtons() {
    return LoadButtonsFrom(kButtonResource);
}

int16_t RDlgBase::PressAnswerKey(uint16_t key) {
    if (key == kKeyReturn || key == kCharEnter) PressButton(kDlgOK);
    if (key == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

// Cancel leaves the result as it is. That is 1395 from construction, unless something set another
// one before.
bool RDlgBase::PostAnswer(uint32_t message) {
    if (message != uint32_t(kDlgOK) && message != uint32_t(kDlgCancel)) return false;
    if (message == uint32_t(kDlgOK)) SetResult(kDlgOK);
    PostReply();
    return true;
}

int16_t RDlgBase::LoadButtonsFrom(int16_t resource) {
    hotSpots_ = std::make_unique<RHotSpotList>(this);
    // The dialog stays the first input object and hands its buttons every
    // press and release itself.
    hotSpots_->Unregister();
    int16_t count = 0;
    buttons_ =
        LoadButtonsFromQVK(this, hotSpots_.get(), &count, resource, kButtonSpriteFlags);
    buttonCount_ = int16_t(buttons_.size());
    char key[16];
    for (int16_t n = 0; n < buttonCount_; ++n) {
        RButton* b = buttons_[size_t(n)].get();
        if (!b) continue;
        // Labels count from 1: the first button of resource 777 looks up "777/1". A button without
        // an entry gets no text but is still drawn.
        std::snprintf(key, sizeof key, "%d/%d", int(resource), int(n + 1));
        if (const plat::ValueRef item = GetItemDictionary(key))
            b->LinkText(RTextDrawingObject(item, this));
        b->Draw();
    }
    return buttonCount_;
}

int16_t RDlgBase::FindButtonIndex(int16_t bitmapId) const {
    return buttons_.empty() ? int16_t(-1) : FindButtonByBitmap(buttons_, bitmapId);
}

// ---- messages and the reply ----------------------------------------------------------

void RDlgBase::ListenToMessage(RMessage& message, int) {
    if (message.messageId == kMsgPostReply) PostReply();
}

// The reply goes through the queue, so the handler that called this can finish before the owner
// deletes the dialog.
void RDlgBase::PostReply() {
    if (owner_) PostToListener(owner_, replyId_, this, 0);
}

void RDlgBase::DeliverReply() {
    if (!owner_) return;
    RMessage reply(replyId_, this, 0);
    reply.sender = this;
    // The owner may delete the dialog inside this call, so no member may be touched after it.
    owner_->ListenToMessage(reply, 0);
}

// ---- input: the dialog takes everything -------------------------------------------------

void RDlgBase::Idle(uint32_t) {
    // Something else may have switched the menus back on; idle time disables them again.
    RDlgHost& host = DlgHost();
    if (!host.ModalMenus()) host.SetModalMenus(true);
}

// 1 marks the event as taken, so a subclass that does not override this swallows the key.
int16_t RDlgBase::KeyDown(wkxKeyWord) {
    return 1;
}

int16_t RDlgBase::TextInput(int8_t, const uint16_t*, uint8_t) {
    return 1;
}

int16_t RDlgBase::KeyUp(wkxKeyWord) {
    return 1;
}

void RDlgBase::PressButton(int16_t id) {
    PressHotSpotButton(buttons_, buttonCount_, id);
}

// Returns 1 even when the press hits no button, so a click beside the buttons does not pass to
// what lies beneath.
int16_t RDlgBase::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                            int32_t tripleClick) {
    GiveToButtonLists(buttons_, [&](RHotSpotList& list) {
        list.MouseDown(button, point, doubleClick, tripleClick);
    });
    return 1;
}

int16_t RDlgBase::MouseUp(int16_t button, int32_t point) {
    GiveToButtonLists(buttons_, [&](RHotSpotList& list) { list.MouseUp(button, point); });
    return 1;
}

int16_t RDlgBase::MouseMoved(int16_t, int32_t) {
    return 1;
}

} // namespace Pictorion
