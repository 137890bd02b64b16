/*
 * Turns the toolbox's tracking of a scroll bar into notices. A press is hit-tested and then
 * tracked: thumb movement finds its bar through the process-wide tracked pointer, while a held
 * arrow or page part finds it through the control's reference. Both callbacks end in virtual
 * methods that post the notices.
 */
#include "framework/controls/wkxScrollBar.h"

#include "framework/events/wkxToolbox.h"
#include "framework/events/wkxXcept.h"

namespace {

// Process-wide: main thread only.
wkxScrollBar* tracked = nullptr;
// What every scroll bar's thumb drag and held parts call.
const plat::ControlAction thumbAction = [](plat::ControlRef, int16_t) {
    wkxScrollBarThumbAction();
};
const plat::ControlAction partAction = wkxScrollBarPartAction;

} // namespace

wkxScrollBar* wkxTrackedScrollBar() {
    return tracked;
}

// Outside a thumb drag the pointer is null and a call does nothing.
void wkxScrollBarThumbAction() {
    if (tracked) tracked->thumbMoved();
}

void wkxScrollBarPartAction(plat::ControlRef control, int16_t part) {
    if (!plat::isControl(control)) return;
    // The reference is the owner that create stored as a wkxControl pointer, so this cast relies
    // on that base lying at the start of wkxScrollBar.
    auto* bar = reinterpret_cast<wkxScrollBar*>(control->reference());
    if (!bar) return;
    switch (part) {
    case plat::kControlUpButtonPart:
        bar->lineUp();
        break;
    case plat::kControlDownButtonPart:
        bar->lineDown();
        break;
    case plat::kControlPageUpPart:
        bar->pageUp();
        break;
    case plat::kControlPageDownPart:
        bar->pageDown();
        break;
    default:
        break;
    }
}

wkxScrollBar::wkxScrollBar(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title)
    : wkxWrappedControl(window, id, std::make_unique<wkxStandardScrollBar>()) {
    try {
        // Value, minimum and maximum all start at 0, so there is no range to scroll until the
        // owner sets one.
        control_->create(window, wkxToQD(rect), title, true, 0, 0, 0, this);
    } catch (const wkxDebug& e) {
        wkxDebugLog("wkxScrollBar::wkxScrollBar() : '%s'", e.text());
        throw;
    }
    // Has to follow create, which makes the toolbox control that takes the action.
    control_->setAction(partAction);
}

wkxScrollBar::~wkxScrollBar() {
    // Keeps a later thumb action from reaching a destroyed bar.
    if (tracked == this) tracked = nullptr;
}

bool wkxScrollBar::isKindOf(const wkxClassRecord& record) const {
    return wkxClassIsKindOf(wkxScrollBarClass, record);
}

// The thumb is followed with the thumb action, any other part with the
// control's own part action; a release inside sends 37 for the thumb and
// then 2.
void wkxScrollBar::click(const plat::EventRecord& event, uint8_t) {
    wkxWindow* window = getWindow();
    if (!window) return;
    wkxControlDrawing frame(*window, wkxControlDrawing::Colours::Window);
    const dcPoint local = window->globalToLocal(dcPoint{event.where.h, event.where.v});
    const int16_t part = control_->test(local);
    notify(kwkxNoticeMouseDown);
    int16_t released = 0;
    if (part == plat::kControlIndicatorPart) {
        // Set before track, because the thumb action runs inside that call and looks the bar up
        // here.
        tracked = this;
        released = control_->track(local, &thumbAction);
    } else {
        // No action is passed, and the flag selects the control's own, which the constructor set
        // to partAction.
        released = control_->track(local, nullptr, true);
    }
    tracked = nullptr;
    // A release outside the part sends neither 37 nor 2, although the mouse-down notice has
    // already gone out.
    if (released == 0) return;
    if (released == plat::kControlIndicatorPart) thumbReleased();
    notify(kwkxNoticeMouseUp);
}

void wkxScrollBar::draw(wkxQDRect) {
    wkxWindow* window = getWindow();
    if (!window) return;
    wkxControlDrawing frame(*window, wkxControlDrawing::Colours::Plain);
    control_->drawNow();
}

// The line and page methods only send a notice and leave the control's value alone; an override
// that does not call the base method replaces the notice.
void wkxScrollBar::lineDown() {
    notify(kwkxNoticeLineDown);
}

void wkxScrollBar::pageDown() {
    notify(kwkxNoticePageDown);
}

void wkxScrollBar::lineUp() {
    notify(kwkxNoticeLineUp);
}

void wkxScrollBar::pageUp() {
    notify(kwkxNoticePageUp);
}

// Notices with the value as data: the toolbox value, sign-extended.
void wkxScrollBar::thumbMoved() {
    wkxControlNotice n{kwkxNoticeThumbMoved, getId(), int32_t(control_->getValue())};
    postNotice(n);
}

void wkxScrollBar::thumbReleased() {
    wkxControlNotice n{kwkxNoticeThumbReleased, getId(), int32_t(control_->getValue())};
    postNotice(n);
}

// Catches nothing, since the constructor logs its own failure before passing it on.
wkxControl* wkxMakeScrollBar(wkxWindow* window, uint16_t id, const dcRect& rect, const char* text) {
    return new wkxScrollBar(window, id, rect, text);
}
