#pragma once
// A dialog whose controls' notices are queued for the caller's modal loop:
// the caller shows it and asks for the next notice until it sees the one it
// waits for or the user cancels (Command with forward delete).

#include "framework/controls/wkxControl.h"
#include "framework/dialogs/wkxDialog.h"

#include <deque>

class wkxModalDialog : public wkxDialog {
  public:
    // Modal with a title bar, built from the resources. Throws wkxXcept(2)
    // for a missing 'DLOG' or an item without a control.
    wkxModalDialog(wkxWindow* parent, int16_t dialogId);

    bool isKindOf(const wkxClassRecord& record) const override;
    int16_t postControlNotice(wkxControlNotice& notice) override;
    void keyDownEvent(const plat::EventRecord& event) override;

    // One step of the modal loop: 0 with the oldest notice in `out`, 0 with
    // `out` unchanged when none is pending yet, 1 once cancelled and the
    // queue is empty.
    int16_t nextNotice(wkxControlNotice& out);
    bool isCancelled() const { return cancelled_ != 0; }

  private:
    std::deque<wkxControlNotice> queue_;
    int16_t cancelled_ = 0;
    [[maybe_unused]] int16_t reserved_ = 0;
};
