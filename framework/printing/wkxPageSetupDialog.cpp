/*
 * Runs the page-setup dialog over a caller's setup and copies the result back only when it ends
 * accepted. The window works on its own copy, chosen_: a press on an orientation or paper button
 * changes that copy at once, while the scale stays in its field until accept() has read and
 * checked it. handle() turns each control notice into a Step, and only a press of OK can yield
 * Accepted. The digits field's class is registered before the window is built, because the
 * constructor looks that field up.
 */
#include "framework/printing/wkxPageSetupDialog.h"

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxStaticControl.h"
#include "framework/events/wkxXcept.h"
#include "framework/printing/wkxDigitsEditor.h"
#include "framework/printing/wkxPrintDialogRun.h"

#include "platform/core/Log.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The standard paper the setup's paper is: the one of its name, else the
// one of its size within half a point; -1 for none.
int standardPaperOf(const plat::Paper& paper, const std::vector<plat::Paper>& papers) {
    // The name is tried over the whole list first, so a later paper of the same name wins over an
    // earlier one that merely has the same size.
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i].name == paper.name) return int(i);
    // Half a point absorbs rounding: 595 x 842 matches 595.28 x 841.89, being off by 0.28 and
    // 0.11. Width is compared with width, so a sheet turned on its side does not match.
    for (size_t i = 0; i < papers.size(); ++i)
        if (std::fabs(papers[i].width - paper.width) <= 0.5 &&
            std::fabs(papers[i].height - paper.height) <= 0.5)
            return int(i);
    return -1;
}

wkxPageSetupObserver& observer() {
    static wkxPageSetupObserver o;
    return o;
}

} // namespace

void wkxSetPageSetupObserver(wkxPageSetupObserver o) {
    observer() = std::move(o);
}

wkxPageSetupWindow::wkxPageSetupWindow(const wkxPageSetup& setup)
    : wkxModalDialog(nullptr, kwkxPageSetupDialogId), chosen_(setup) {
    const std::optional<std::vector<std::string>> texts = plat::getStringList(kwkxPageSetupDialogId);
    // The list must reach the highest text index used here; indexes count from 1, hence the minus
    // 1 below.
    if (!texts || texts->size() < size_t(kwkxPageSetupScaleMessage)) throw wkxXcept(2);
    scaleMessage_ = (*texts)[kwkxPageSetupScaleMessage - 1];
    portrait_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPageSetupPortrait);
    landscape_ = wkxDialogItem<wkxRadioButton>(*this, kwkxPageSetupLandscape);
    scale_ = wkxDialogItem<wkxDigitsEditor>(*this, kwkxPageSetupScale);
    message_ = wkxDialogItem<wkxStaticText>(*this, kwkxPageSetupMessage);
    papers_ = plat::standardPapers();
    // Button i has item id kwkxPageSetupA4 + i, so paper 2 is item 11. handle() reverses this, and
    // the resources need one button for each standard paper, in the same order.
    for (size_t i = 0; i < papers_.size(); ++i)
        paperButtons_.push_back(
            wkxDialogItem<wkxRadioButton>(*this, uint16_t(kwkxPageSetupA4 + i)));
    setCancelButton(wkxDialogItem<wkxPushButton>(*this, kwkxPageSetupCancel));
    // Three digits admit 400 but also 999, so the range still has to be checked in accept().
    scale_->setMaximum(3);
    scale_->setNumber(setup.scale);
    choose(setup.orientation);
    // The setup's own paper stays (with its margins) until one is picked.
    showPaper(standardPaperOf(setup.paper, papers_));
    setFocusControl(scale_);
}

void wkxPageSetupWindow::choose(plat::Orientation o) {
    chosen_.orientation = o;
    portrait_->setValue(o == plat::Orientation::Portrait ? 1 : 0);
    landscape_->setValue(o == plat::Orientation::Landscape ? 1 : 0);
}

// The index must be below papers_.size(); handle() checks that before calling.
void wkxPageSetupWindow::choosePaper(size_t index) {
    chosen_.paper = papers_[index];
    showPaper(int(index));
}

void wkxPageSetupWindow::showPaper(int index) {
    for (size_t i = 0; i < paperButtons_.size(); ++i)
        paperButtons_[i]->setValue(int(i) == index ? 1 : 0);
}

wkxRadioButton* wkxPageSetupWindow::paperButton(std::string_view name) const {
    for (size_t i = 0; i < papers_.size(); ++i)
        if (papers_[i].name == name) return paperButtons_[i];
    return nullptr;
}

std::string wkxPageSetupWindow::message() const {
    return message_->getText().cString();
}

wkxPageSetupWindow::Step wkxPageSetupWindow::handle(const wkxControlNotice& notice) {
    if (notice.code != kwkxNoticeButtonPressed) return Step::Going;
    switch (notice.id) {
    case kwkxPageSetupCancel:
        return Step::Cancelled;
    case kwkxPageSetupOK:
        return accept();
    case kwkxPageSetupPortrait:
    case kwkxPageSetupLandscape:
        choose(notice.id == kwkxPageSetupPortrait ? plat::Orientation::Portrait
                                                  : plat::Orientation::Landscape);
        return Step::Going;
    default:
        // Item 10 gives index 1. Ids that match no paper, such as those of the fields, change
        // nothing.
        if (notice.id >= kwkxPageSetupA4 && size_t(notice.id - kwkxPageSetupA4) < papers_.size())
            choosePaper(size_t(notice.id - kwkxPageSetupA4));
        return Step::Going;
    }
}

wkxPageSetupWindow::Step wkxPageSetupWindow::accept() {
    // An empty field reads as -1, so the lower bound refuses it along with 0.
    const int32_t scale = scale_->number();
    if (scale < kwkxPageSetupLeastScale || scale > kwkxPageSetupMostScale) {
        message_->setText(scaleMessage_.c_str());
        plat::events().beep();
        setFocusControl(scale_);
        return Step::Going;
    }
    chosen_.scale = scale;
    return Step::Accepted;
}

plat::Status wkxRunPageSetupDialog(wkxPageSetup& setup, bool* accepted) {
    *accepted = false;
    wkxRegisterDigitsEditor();
    std::unique_ptr<wkxPageSetupWindow> dialog;
    try {
        // If the constructor throws, the setup is untouched and accepted stays false.
        dialog = std::make_unique<wkxPageSetupWindow>(setup);
    } catch (const wkxXcept& e) {
        plat::logf(plat::LogLevel::Error, "print: the page-setup dialog cannot be built (%d)",
                   int(e.code()));
        return plat::kPrintDialogUnavailable;
    }
    dialog->showAndSelect();
    plat::logf(plat::LogLevel::Info, "print: the page-setup dialog is shown");
    for (uint16_t id : {kwkxPageSetupPortrait, kwkxPageSetupLandscape, kwkxPageSetupScale,
                        kwkxPageSetupA4, kwkxPageSetupLetter, kwkxPageSetupLegal, kwkxPageSetupOK})
        if (wkxControl* c = dialog->findControl(id)) {
            const dcPoint at = wkxGlobalCentreOf(*dialog, *c);
            plat::logf(plat::LogLevel::Info, "print: page setup item %u at %d,%d", unsigned(id),
                       int(at.x), int(at.y));
        }
    // The loop's true result is the only way the choices reach the caller's setup.
    if (wkxRunDialogNotices(*dialog, observer())) {
        setup = dialog->chosen();
        *accepted = true;
    }
    return plat::kStatusOK;
}
