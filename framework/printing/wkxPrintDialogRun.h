#pragma once
// What the program's print and page-setup dialogs share: their items by
// id, where an item lies on the screen, and the loop that hands a shown
// dialog its notices.

#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"

#include <cstdint>

// The window's item of that id and class; throws wkxXcept(2) when there is
// none (a resource is missing).
template <class Control> Control* wkxDialogItem(wkxWindow& window, uint16_t id) {
    auto* c = dynamic_cast<Control*>(window.findControl(id));
    if (!c) throw wkxXcept(2);
    return c;
}

// The centre of a control of the window, in global points (where drivers
// of the window press it).
inline dcPoint wkxGlobalCentreOf(const wkxWindow& window, wkxControl& control) {
    const dcRect b = control.getBounds();
    return window.localToGlobal({int16_t((b.left + b.right) / 2), int16_t((b.top + b.bottom) / 2)});
}

// Hands the shown dialog its notices until it is accepted or cancelled,
// the program quits, or the notices end; the observer's `shown`, `handled`
// and `idle` watch it (`idle` false cancels). True when it was accepted.
template <class Dialog, class Observer>
bool wkxRunDialogNotices(Dialog& dialog, const Observer& watch) {
    if (watch.shown) watch.shown(dialog);
    for (;;) {
        if (wkxLoopState() == kwkxLoopQuitting) return false;
        wkxControlNotice notice;
        notice.code = -1;
        if (dialog.nextNotice(notice) != 0) return false;
        if (notice.code < 0) {
            if (watch.idle && !watch.idle()) return false;
            continue;
        }
        const typename Dialog::Step step = dialog.handle(notice);
        if (watch.handled) watch.handled(dialog, notice);
        if (step == Dialog::Step::Cancelled) return false;
        if (step == Dialog::Step::Accepted) return true;
    }
}
