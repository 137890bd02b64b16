/*
 * Shows a progress window with a title, a bar, a spinner and an optional Cancel button, driven by
 * the work it reports on. RunModal opens the window and returns; after that SetProgress redraws
 * the bar, turns the spinner and runs an event pass in which a cancel command can arrive.
 * Cancelling only sets a flag, which the worker's callback passes back as its answer. The
 * constructor and Close tell the application that progress begins and ends. The export and import
 * callbacks share one current dialog, made at their opening stage and deleted at their closing
 * one.
 */
#include "shell/progress/VDriverProgressDialog.h"

#include "shell/RStartupNotices.h"
#include "shell/controls/PushButton.h"

#include "framework/controls/wkxControl.h"
#include "framework/events/CListener.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "frameworks/widgetry/ImageUtilities.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/CustomWindows.h"
#include "platform/hitoolbox/ModalLoop.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <chrono>
#include <thread>

namespace Pictorion {

namespace {

using namespace plat;

constexpr const char* kInterfaceFile = "Pictorion";
constexpr int16_t kTitleSize = 18;
constexpr Widgetry::RGBColor kTextBackground{0x6D6D, 0x8989, 0xBBBB};
constexpr Widgetry::RGBColor kTextWhite{0xFFFF, 0xFFFF, 0xFFFF};
// What a progress step lets the window take: keys, clicks, commands and
// updates.
constexpr uint16_t kStepEvents = eventMaskOf(kKeyDown) | eventMaskOf(kMouseDown) |
                                 eventMaskOf(kMouseUp) | eventMaskOf(kUpdateEvent);
// A tick is a sixtieth of a second.
constexpr auto kTick = std::chrono::microseconds(16667);

// Owned by the callbacks below, which create and delete it. A dialog made elsewhere, such as the
// copy dialog, is not recorded here.
VDriverProgressDialog* gCurrent = nullptr;

// Null without a main bundle; the dialog then keeps the base class's size and painting.
CGImageRef backgroundImage() {
    auto bundle = Bundle::main();
    if (!bundle) return nullptr;
    const auto path = bundle->resourcesPath() / "AlertBgImages" / "ProgressIndicatorDlg" /
                      "PrgrDlgBackground.png";
    return Widgetry::CGImageCreatePremultipliedWithPath(path.string());
}

// Null for a missing control, for one with no linked object and for an object of another kind, so
// callers need a single test.
Widgetry::StaticText* staticTextOf(HIControlRef c) {
    if (!c) return nullptr;
    Widgetry::CustomControl* object = nullptr;
    Widgetry::GetObjectLink(*c, &object);
    return dynamic_cast<Widgetry::StaticText*>(object);
}

// 16.16 fixed, times 100.
int16_t percentOf(int32_t fixed) {
    // The product is widened to 64 bits before the shift so that it cannot overflow. 0x8000 gives
    // 50 and 0x10000 gives 100, while 0xFFFF is cut down to 99, so 100 is not reached before the
    // work is complete.
    return int16_t((int64_t(fixed) * 100) >> 16);
}

// The application's pending activation events go; a deactivation that was
// the last of them is posted again, so that the application still hears it.
void settleActivationEvents() {
    uint32_t last = 0;
    // Answering true removes the event, and `last` keeps the kind of the latest one removed. A
    // deactivation followed by an activation therefore leaves nothing to post again.
    events().flushCarbonEvents([&last](const CarbonEvent& e) {
        if (!e.is(kClassApplication, kAppKindActivated) &&
            !e.is(kClassApplication, kAppKindDeactivated))
            return false;
        last = e.kind();
        return true;
    });
    if (last == kAppKindDeactivated)
        events().postCarbonEvent(CarbonEvent(kClassApplication, kAppKindDeactivated));
}

} // namespace

// Does nothing when there is no application or it is not a listener. The record lives on the stack
// for this one call, so the listener must not keep its address.
void TellApplication(uint32_t message, int16_t value) {
    auto* listener = dynamic_cast<CListener*>(wkxGetApplication());
    if (!listener) return;
    RMessage record(message, nullptr, value);
    listener->ListenToMessage(record, value);
}

// The picture id passed in is not used; the base class gets kProgressPictureID whatever the caller
// gives.
VDriverProgressDialog::VDriverProgressDialog(int16_t, bool cancel, bool labelAsTitle)
    : VDriverDialog(kProgressPictureID), background_(backgroundImage()), cancelWanted_(cancel),
      labelAsTitle_(labelAsTitle) {
    // The size has to be known before Create makes the window.
    if (background_) SizeCustomWindow(int16_t(background_->width), int16_t(background_->height));
    Create(WindowClass::MovableModal, kWindowNoAttributes, kCenterOnMainScreen, kInterfaceFile,
           kProgressWindowName);
    TellApplication(kMsgProgressBegins, 0);
}

VDriverProgressDialog::~VDriverProgressDialog() {
    // Has no effect when Close ran earlier, as the copy dialog's destructor does before this one.
    Close();
    if (gCurrent == this) gCurrent = nullptr;
}

OSStatus VDriverProgressDialog::LoadContent(const char* fileName, const char* windowName) {
    if (OSStatus err = VDriverDialog::LoadContent(fileName, windowName)) return err;
    if (Widgetry::StaticText* title = staticTextOf(FindControl(kProgressTitleID))) {
        title->SetTextFontSize(kTitleSize);
        title->SetBackgroundColor(kTextBackground);
        title->SetTextFontColor(kTextWhite);
    }
    if (HIControlRef area = FindControl(kProgressSpinnerID)) {
        // The control in the layout only lends its bounds and is hidden afterwards, because the
        // spinner draws into the window itself. Without images spinner_ stays null, which is why
        // its users test it.
        if (!SpinnerImages().empty())
            spinner_ = std::make_unique<RSpinner>(SpinnerImages(), area->bounds());
        setCustomControlVisible(area, false);
    }
    HIControlRef cancel = FindControl(kProgressCancelID);
    if (PushButton* button = PushButton::Of(cancel)) {
        if (cancelWanted_) {
            // The label is the button's title and its text alike here.
            (void)labelAsTitle_;
            button->SetLabel(NoticeText("Cancel"));
            button->SetCancel(true);
        } else {
            setCustomControlVisible(cancel, false);
        }
    }
    return 0;
}

OSStatus VDriverProgressDialog::onPaint() {
    if (!background_) return VDriverDialog::onPaint();
    ClearFrame();
    GraphicsPort& port = Live()->port();
    auto cg = DrawContext::begin(port);
    if (!cg) return kParamErr;
    const Rect& f = Frame();
    const Rect p = port.portRect();
    // The y coordinate counts from the port's bottom, as in the spinner's drawing.
    cg->drawImage({{double(f.left - p.left), double(p.bottom - f.bottom)},
                   {double(f.width()), double(f.height())}},
                  *background_);
    cg->synchronize();
    return 0;
}

// Unlike a usual modal run this does not loop: it enters the modal state and returns, so the
// caller can do its work. The window is painted at once, since events are not handled until the
// first SetProgress.
int16_t VDriverProgressDialog::RunModal() {
    WindowRef w = Live();
    if (!w) return Result();
    showCustomWindow(w);
    paintWindowContent(w);
    if (spinner_) spinner_->Start(w, RSpinner::Clock::now());
    beginAppModalStateForWindow(w);
    // Tells SetProgress that it may run event passes, and Close that there is a modal state to
    // end.
    modal_ = true;
    return Result();
}

OSStatus VDriverProgressDialog::HandleCommand(uint32_t commandID) {
    if (commandID != kCommandNot) return VDriverDialog::HandleCommand(commandID);
    // The work itself goes on until its caller asks IsCancelled.
    cancelled_ = true;
    return 0;
}

void VDriverProgressDialog::Redraw(HIControlRef control) {
    WindowRef w = Live();
    if (!w || !control) return;
    drawCustomControl(control);
    // Flushed at once, because the working caller may not return to an event loop for a while.
    windowServer().flushPort(w);
}

void VDriverProgressDialog::SetTitle(const char* utf8) {
    if (!utf8) return;
    HIControlRef control = FindControl(kProgressTitleID);
    Widgetry::StaticText* title = staticTextOf(control);
    if (!title) return;
    title->SetText(std::string(utf8));
    Redraw(control);
}

void VDriverProgressDialog::TurnSpinner() {
    if (spinner_) spinner_->Turn(Live(), RSpinner::Clock::now());
}

void VDriverProgressDialog::SetProgress(int16_t value) {
    // A repeated value returns before the spinner and the event pass, so Cancel is noticed only
    // when the value changes.
    if (value == lastValue_) return;
    HIControlRef bar = Bar();
    if (bar) {
        setCustomControlValue(bar, value);
        // Keeps what the bar reports after the change, which need not be the value asked for.
        lastValue_ = int16_t(bar->value());
        Redraw(bar);
    } else {
        lastValue_ = value;
    }
    TurnSpinner();
    // Close passes 100 while it takes the dialog down, so no event may be handled from here on.
    if (value == 100) return;
    if (WindowRef w = Live(); w && modal_) modalPass(w, kStepEvents, 0);
}

void VDriverProgressDialog::Close() {
    if (closed_) return;
    // Set before the other steps, so that a second call returns at once and the application gets a
    // single end message.
    closed_ = true;
    WindowRef w = Live();
    // A cancelled dialog goes away directly, without the full bar and its pause.
    if (w && !cancelled_) {
        SetProgress(100);
        // The full bar stays up a moment, still drawn.
        const auto until = std::chrono::steady_clock::now() + kTick * kProgressCloseTicks;
        while (std::chrono::steady_clock::now() < until) {
            windowServer().compose();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Balances the modal state begun by RunModal; a dialog that never ran has none to end.
    if (w && modal_) endAppModalStateForWindow(w);
    modal_ = false;
    if (w) hideCustomWindow(w);
    // A null window is accepted: nothing is drawn, but the spinner still counts as stopped.
    if (spinner_) spinner_->Stop(w);
    settleActivationEvents();
    TellApplication(kMsgProgressEnds, 0);
    // Clicks and keys left over from the work would otherwise reach whatever window comes next.
    wkxFlushMouseEvents();
    wkxFlushKeyEvents();
}

// ---- the two callbacks ----

VDriverProgressDialog* VDriverCurrentProgressDialog() {
    return gCurrent;
}

// The notification picks the step: 0 opens the dialog, 1 advances it, 4 closes it and 5 reads its
// progress. The answer is true only when an advance finds the dialog cancelled.
bool VDriverExportProgress(void*, int32_t processCode, const char*, const char*,
                           int32_t notification, int32_t doneBy, int16_t* progressState) {
    switch (notification) {
    case 0:
        // A dialog that is already current stays as it is, whereas StagedProgress replaces it.
        if (gCurrent) return false;
        gCurrent = new VDriverProgressDialog(kProgressPictureID, true, false);
        gCurrent->SetTitle(NoticeText("Exporting to iMovie").c_str());
        gCurrent->RunModal();
        return false;
    case 1:
        if (processCode != 1 || !gCurrent) return false;
        gCurrent->SetProgress(percentOf(doneBy));
        return gCurrent->IsCancelled();
    case 4:
        // Deleting runs Close, with its full bar and end message; a null pointer is fine here.
        delete gCurrent;
        gCurrent = nullptr;
        return false;
    case 5:
        // With no dialog the caller's value is left untouched.
        if (progressState && gCurrent) *progressState = gCurrent->LastProgress();
        return false;
    default:
        return false;
    }
}

namespace {

// Stage 0 opens a new current dialog titled with the key's text, 1
// advances it (1 asks to cancel), 2 closes it.
int16_t StagedProgress(int16_t stage, int32_t fraction, const char* titleKey) {
    switch (stage) {
    case 0:
        // A dialog left from an earlier run is closed first, so its end message goes out before
        // the new one's begin message.
        delete gCurrent;
        gCurrent = new VDriverProgressDialog(kProgressPictureID, true, false);
        gCurrent->SetTitle(NoticeText(titleKey).c_str());
        gCurrent->RunModal();
        return 0;
    case 1:
        if (!gCurrent) return 0;
        gCurrent->SetProgress(percentOf(fraction));
        return gCurrent->IsCancelled() ? 1 : 0;
    case 2:
        delete gCurrent;
        gCurrent = nullptr;
        return 0;
    default:
        return 0;
    }
}

} // namespace

// The fraction is 16.16 fixed: 0xC000 shows as 75 percent.
int16_t VDriverSoundImportProgress(int16_t stage, int32_t fraction) {
    return StagedProgress(stage, fraction, "Importing sound");
}

// Same stages and answers as the sound import, and the same current dialog, so opening one
// replaces the other.
int16_t VDriverMovieExportProgress(int16_t stage, int32_t fraction) {
    return StagedProgress(stage, fraction, "Exporting to QuickTime movie...");
}

} // namespace Pictorion
