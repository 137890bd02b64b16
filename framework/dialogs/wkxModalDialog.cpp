/*
 * Turns control notices into a queue that a caller drains one step at a time, with nextNotice()
 * running the event loop whenever the queue is empty and the dialog is not cancelled.
 */
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/keys/wkxKeyInfo.h"

namespace {
constexpr uint16_t kModalTitledStyle = 0x0028;
}

wkxModalDialog::wkxModalDialog(wkxWindow* parent, int16_t dialogId)
    : wkxDialog(parent, dialogId, kModalTitledStyle) {
    buildFromResources(dialogId);
}

bool wkxModalDialog::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxModalDialogClass, record);
}

int16_t wkxModalDialog::postControlNotice(wkxControlNotice& notice) {
    // The base goes first because it receives the notice by reference; the queued copy holds any
    // change it makes.
    const int16_t result = wkxDialog::postControlNotice(notice);
    queue_.push_back(notice);
    return result;
}

// Command with forward delete, and no other modifier, cancels.
void wkxModalDialog::keyDownEvent(const plat::EventRecord& event) {
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    if (key.keyCode == kwkxKeyDelete && key.modifiers == kwkxModCommand) {
        cancelled_ = 1;
        return;
    }
    wkxDialog::keyDownEvent(event);
}

int16_t wkxModalDialog::nextNotice(wkxControlNotice& out) {
    if (!cancelled_ && queue_.empty()) {
        wkxProcessOneEvent();
        wkxDesktopWindow::deleteClosedWindows();
    }
    // Cancelling does not drop notices: with two queued, the calls return 0, 0, then 1.
    if (queue_.empty()) return cancelled_;
    out = queue_.front();
    queue_.pop_front();
    return 0;
}
