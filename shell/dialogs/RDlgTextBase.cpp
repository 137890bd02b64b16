/*
 * Ties one text field to the dialog's events, the Edit menu and an undo manager that lasts as long
 * as the dialog. The Edit commands become messages to the dialog's own ListenToMessage, where the
 * derived dialogs hand them to the field.
 */
#include "shell/dialogs/RDlgTextBase.h"

#include "interface/hotspots/RHotSpotList.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RDlgTextBase::RDlgTextBase(CListener* owner, uint32_t replyId, const char* textObjects)
    : RDlgBase(owner, replyId, textObjects), ClipNode({kClipTextType}) {}

RDlgTextBase::~RDlgTextBase() {
    // The field must let go of the undo manager before EndDialogUndo removes it, because field_
    // itself is destroyed only after this body.
    field_.ForgetUndo();
    if (undoPushed_) DlgHost().EndDialogUndo();
}

void RDlgTextBase::BuildField(const RDlgTextField::Setup& setup) {
    RDlgHost& host = DlgHost();
    UndoManager* undo = host.PushUndoManager();
    undoPushed_ = undo != nullptr;
    field_.Build(setup, HotSpots(), undo);
    Unregister();
    Register(kInputAllEvents);
    RDlgTextField::EnableEditItems();
    vdInvalidateStage();
    vdScreenUpdate(true);
}

void RDlgTextBase::send(uint32_t message) {
    RMessage m(message, nullptr, 0);
    ListenToMessage(m, 0);
}

void RDlgTextBase::Cut() {
    send(RDlgTextField::kMsgCut);
}

void RDlgTextBase::Copy() {
    send(RDlgTextField::kMsgCopy);
}

void RDlgTextBase::Paste() {
    send(RDlgTextField::kMsgPaste);
}

void RDlgTextBase::SelectAll() {
    send(RDlgTextField::kMsgSelectAll);
}

void RDlgTextBase::Idle(uint32_t now) {
    // Read before the base's idle work, so the field judges by the state that held before that
    // work could change it.
    const bool modal = DlgHost().ModalMenus();
    RDlgBase::Idle(now);
    field_.Idle(modal);
}

int16_t RDlgTextBase::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    // The base gets the press whether or not the field took it.
    field_.MouseDown(button, point, doubleClick, tripleClick);
    return RDlgBase::MouseDown(button, point, doubleClick, tripleClick);
}

int16_t RDlgTextBase::MouseUp(int16_t button, int32_t point) {
    field_.MouseUp(point);
    return RDlgBase::MouseUp(button, point);
}

int16_t RDlgTextBase::MouseMoved(int16_t part, int32_t point) {
    field_.MouseMoved(point);
    if (RHotSpotList* list = HotSpots()) list->MouseMoved(part, point);
    return 1;
}

} // namespace Pictorion
