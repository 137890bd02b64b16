/*
 * Runs a small modal dialog and turns button presses, commands and an ended dialog loop into one
 * button number. CreateAlertWindow must succeed before RunModal has anything to show.
 * HandleCommand stores its answer in endedWith_, which the loop in RunModal tests on each pass.
 * The parameter substitution is a separate function that the alert does not call itself.
 */
#include "shell/volumes/RStandInAlert.h"

#include "framework/controls/wkxButton.h"
#include "framework/dialogs/wkxModalDialog.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/text/RParamText.h"
#include "platform/core/Log.h"
#include "platform/toolbox/EventManager.h"

#include <utility>

namespace Pictorion {

namespace {
enum : uint16_t { kButtonFirst = 1, kButtonSecond = 2, kTitleText = 4, kMessageText = 5 };
} // namespace

std::string SubstituteAlertParameters(const std::string& text) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t open = text.find('$', from);
        // When no opening dollar was found, close takes npos as well, so the one test below covers
        // both a missing opening and a missing closing dollar.
        const size_t close = open == std::string::npos ? open : text.find('$', open + 1);
        if (close == std::string::npos) break;
        const plat::StringRef value =
            RParamText::Find(text.substr(open + 1, close - open - 1).c_str());
        out.append(text, from, open - from);
        // A name without a value is copied with both its dollars. With no value for a, "$a$b$"
        // yields "$a$" first; the scan goes on at "b$", whose single dollar is copied as plain
        // text.
        out += value ? value->utf8() : text.substr(open, close - open + 1);
        from = close + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

RStandInAlert::RStandInAlert(std::string title, std::string message, std::string firstLabel,
                             std::string secondLabel)
    : title_(std::move(title)), message_(std::move(message)), first_(std::move(firstLabel)),
      second_(std::move(secondLabel)) {}

RStandInAlert::~RStandInAlert() {
    // The dialog is owned through a raw pointer, which is why the class cannot be copied.
    if (!dialog_) return;
    dialog_->hide();
    delete dialog_;
}

bool RStandInAlert::CreateAlertWindow() {
    try {
        dialog_ = new wkxModalDialog(nullptr, kStandInAlertDialog);
    } catch (const wkxXcept&) {
        return false;
    }
    const std::pair<uint16_t, const std::string*> texts[] = {{kTitleText, &title_},
                                                             {kMessageText, &message_},
                                                             {kButtonFirst, &first_},
                                                             {kButtonSecond, &second_}};
    // A control that the dialog lacks is skipped, so its text is simply not shown.
    for (const auto& [id, text] : texts)
        if (wkxControl* control = dialog_->findControl(id)) control->setText(text->c_str());
    wkxControl* second = dialog_->findControl(kButtonSecond);
    if (second && second_.empty()) second->setVisible(0);
    // Escape presses the second button, Return the first.
    if (second && !second_.empty() && second->isKindOf(wkxPushButtonClass))
        dialog_->setCancelButton(static_cast<wkxPushButton*>(second));
    return true;
}

int32_t RStandInAlert::HandleCommand(uint32_t command) {
    // Other commands get -1 and leave the alert running.
    if (command != kAlertCommandOK && command != kAlertCommandNot) return -1;
    endedWith_ = command == kAlertCommandOK ? kButtonFirst : kButtonSecond;
    // Wakes the modal loop's wait, so that it sees the end.
    plat::events().postEvent(plat::kNullEvent, 0);
    return 0;
}

int16_t RStandInAlert::RunModal() {
    if (!dialog_) return 0;
    plat::logf(plat::LogLevel::Info, "alert: %s", title_.c_str());
    dialog_->showAndSelect();
    int16_t pressed = 0;
    // A command taken before the loop starts is kept in endedWith_ and ends the run without a
    // single pass.
    while (!endedWith_ && wkxLoopState() != kwkxLoopQuitting) {
        wkxControlNotice notice;
        notice.code = -1;
        if (dialog_->nextNotice(notice) != 0) {
            // A nonzero result ends the alert as button 2, or as 0 when there is no second button
            // to stand for it.
            pressed = second_.empty() ? 0 : kButtonSecond;
            break;
        }
        if (notice.code == kwkxNoticeButtonPressed &&
            (notice.id == kButtonFirst || (notice.id == kButtonSecond && !second_.empty()))) {
            pressed = int16_t(notice.id);
            break;
        }
    }
    dialog_->hide();
    // A command's answer wins over a button found in the loop.
    return endedWith_ ? endedWith_ : pressed;
}

} // namespace Pictorion
