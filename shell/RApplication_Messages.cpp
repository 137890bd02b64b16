// The application's messages (5567 to 5599): screen switches, the log-in
// and the documents given at launch, modal states, stopping sounds, help
// notices for the help manager, and everything else for the current screen.

#include "shell/RApplication.h"
#include "shell/RAppSeams.h"
#include "shell/RShellGlobals.h"
#include "shell/window/RDisplayWindow.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxToolbox.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/modules/IEaselCommands.h"
#include "interface/modules/RModule.h"
#include "interface/modules/RScreenParts.h"
#include "platform/core/Log.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// The request to stop every sound.
constexpr uint32_t kMsgStopAllSounds = 5586;

// Messages the application sends its screens.
constexpr uint32_t kMsgShowPage = 6605;       // data: the page
constexpr uint32_t kMsgStartSlideShow = 3577; // value: the request's
constexpr uint32_t kMsgCancelCutShape = 6644; // to the cut-and-move panel
constexpr uint32_t kMsgToolsUnlock = fourCC("tulk");
constexpr uint32_t kMsgToolsClick = fourCC("tclk");
constexpr uint32_t kMsgLoginButton = 232; // to the easel: the dialog's button
constexpr uint32_t kMsgPrintEasel = 6630;
constexpr uint32_t kMsgPrintPicker = 1372;

constexpr int16_t kAlertPlain = 4;
constexpr int16_t kAlertQuitOnly = 4109;
// The top bit of the 16-bit kind, OR-ed onto another kind by OpenDocumentsAfterLogin: 0x8000 | 4
// gives 0x8004, which is negative as an int16_t, hence the casts here and there.
constexpr int16_t kAlertNoStartup = int16_t(0x8000);

// The help and interaction notices handed to the help manager.
bool isHelpNotice(uint32_t id) {
    // The list has gaps on purpose: 5586, for one, is the stop-sounds request, which the switch in
    // ListenToMessage takes before this list is asked.
    static constexpr uint32_t kNotices[] = {5579, 5580, 5581, 5582, 5583, 5584,
                                            5585, 5587, 5590, 5594, 5595, 5596};
    return std::find(std::begin(kNotices), std::end(kNotices), id) != std::end(kNotices);
}

int16_t fileAlert(const char* key, int16_t kind, const char* parameter, const std::string& value) {
    // The parameter is a local object, so it lives through both the text lookup and the alert and
    // goes when the function returns.
    const RParamText named(parameter, plat::makeString(value), true);
    tString text;
    GetLocalizedString(text, "FileStrings", key);
    return VDriverRunAlert(text, kind, 0, nullptr, 0, 0);
}

// While it lives the stage's sounds are off; they come back as they were.
class StageSoundsOff {
  public:
    // A null stage is accepted and makes the object do nothing. When two of these nest, the inner
    // one saves 0 and puts 0 back, so the sounds return when the outer one ends.
    explicit StageSoundsOff(vdState* stage) : stage_(stage), saved_(stage ? stage->soundOn : 0) {
        if (stage_) stage_->soundOn = 0;
    }
    ~StageSoundsOff() {
        if (stage_) stage_->soundOn = saved_;
    }
    // A copy would write the saved value back a second time, possibly after someone else has
    // changed it.
    StageSoundsOff(const StageSoundsOff&) = delete;
    StageSoundsOff& operator=(const StageSoundsOff&) = delete;

  private:
    vdState* stage_;
    uint16_t saved_;
};

} // namespace

// The message goes through the current screen's queue but is addressed to the application. Its
// target field is overwritten; without a screen nothing is posted and the result is false.
bool RApplication::PostToApplication(RMessage& message) {
    if (!mCurrentModule) return false;
    message.target = this;
    mCurrentModule->PostMessage(message);
    return true;
}

void RApplication::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgGoToPicker:
        // Until the slide-show builder is there its stand-in is never
        // entered: the paint zone stays, or comes when there is no screen.
        if (!AppSeams().slideShowBuilder) {
            plat::logf(plat::LogLevel::Warning, "screens: no slide-show builder to go to");
            if (!mCurrentModule) GoToPaintZoneWithNewPage();
            return;
        }
        // The picker's content is opened before the switch because SwitchModule both makes and
        // opens the picker. On the way out the order is reversed: the content is closed once the
        // switch has removed the picker.
        ScreenOpenContent("Picker");
        SwitchModule(kMsgGoToPicker);
        return;
    case kMsgGoToPaintZone:
        GoToPaintZoneWithNewPage();
        return;
    case kMsgModuleNotice:
        // The screen receives 0 here in place of the caller's value, unlike the library notice
        // below.
        ForwardToCurrentModule(message, 0);
        return;
    case kMsgPlaySlideShow:
        SwitchModule(kMsgPlaySlideShow);
        // SwitchModule makes and opens the player before it returns, so the start message has to
        // come after it.
        SendToCurrentModule(kMsgStartSlideShow, nullptr, message.value);
        return;
    case kMsgModalEnds:
        ModalStateEnds(message, value);
        return;
    case kMsgLibraryChanged:
        ForwardToCurrentModule(message, value);
        return;
    case kMsgLoginRequest:
        LoginRequest(message);
        return;
    case kMsgLoginReply:
        LoginReply(message);
        return;
    case kMsgModalBegins:
        ModalStateBegins(message, value);
        return;
    case kMsgStopAllSounds:
        vdSoundStopAll();
        return;
    case kMsgOpenSlideInPaintZone:
    case kMsgShowSlideInPaintZone:
        // Both ids make the easel in SwitchModule. The original message is forwarded afterwards,
        // with its data, so that the newly opened easel can act on the slide it carries.
        if (SwitchModule(message.messageId) != 0) {
            wkxRequestQuit();
            return;
        }
        ScreenCloseContent("Picker");
        ForwardToCurrentModule(message, value);
        return;
    default:
        break;
    }
    // Help notices end here; the current screen does not get them from this function.
    if (isHelpNotice(message.messageId)) {
        AppSeams().helpNotice(message);
        return;
    }
    // Everything else: the picker first; then the easel, also when the
    // picker's handling made the easel current.
    if (IsPickerCurrent()) ForwardToCurrentModule(message, value);
    if (IsEaselCurrent()) ForwardToCurrentModule(message, value);
}

void RApplication::GoToPaintZoneWithNewPage() {
    // The returned reference is dropped at once, so the application lets go of the old page before
    // a new one is asked for. This also empties the picture name.
    if (mCurrentPage) SetCurrentPage(nullptr);
    RAppSeams& seams = AppSeams();
    RPageRef page = seams.newUntitledPage();
    if (!page) {
        fileAlert("CantLogin_NoAccess", kAlertQuitOnly, "username", seams.portfolioUserName());
        wkxRequestQuit();
        return;
    }
    // The page is made current before the easel opens, and is sent to it only after the switch has
    // succeeded. The local reference keeps the page alive for that last call.
    SetCurrentPage(page);
    if (SwitchModule(kMsgGoToPaintZone) != 0) {
        wkxRequestQuit();
        return;
    }
    ScreenCloseContent("Picker");
    SendToCurrentModule(kMsgShowPage, page.get(), 0);
}

void RApplication::ModalStateBegins(RMessage& message, int value) {
    // The test is on the message's own value, not on the argument. Each such message adds one, but
    // ModalStateEnds sets the count straight to 0: after two begins it is 2, and a single end
    // clears it.
    if (message.value == 1) SetHoverSuspension(int16_t(GetHoverSuspension() + 1));
    // GetEaselCommands gives null unless the easel is current, so the other screens skip this
    // step. A cut shape still in hand is cancelled before the modal state takes over.
    if (IEaselCommands* easel = GetEaselCommands(); easel && easel->IsCutAndMovePanelCurrent()) {
        RMessage cancel(kMsgCancelCutShape, nullptr, 0);
        easel->TellCurrentPanel(cancel);
    }
    // SendToCurrentModule checks for a screen itself; the test is needed for stopExtendedHelp,
    // which is called directly.
    if (mCurrentModule) {
        AppSeams().stopExtendedHelp();
        SendToCurrentModule(kMsgStopHelp, nullptr, 0);
        SendToCurrentModule(kMsgToolsClick, nullptr, 0);
    }
    if (RDisplayWindow* window = GetDisplayWindow()) window->ListenToMessage(message, value);
}

void RApplication::ModalStateEnds(RMessage& message, int value) {
    SetHoverSuspension(0);
    if (IEaselCommands* easel = GetEaselCommands(); easel && easel->IsCutAndMovePanelCurrent())
        easel->CancelCutShape();
    SendToCurrentModule(kMsgToolsUnlock, nullptr, 0);
    if (RDisplayWindow* window = GetDisplayWindow()) window->ListenToMessage(message, value);
}

// ---- the log-in ----

bool RApplication::UsesLoginDialog() {
    // A program with no dialog installed is treated like one without a log-in, so LoginRequest
    // then uses the computer's account.
    return !IsLoginless() && bool(AppSeams().openLoginDialog);
}

// What follows any log-in: the user's panel settings, the menu bar, the
// help, the printing object, the spelling setting and the tool sounds.
void RApplication::UserLoggedIn() {
    // The application state must already hold this user's settings, because ApplyMenuHiding and
    // SyncSoundsEnabled read it. LoginRequest calls ResetUserState first for that, and LoginReply
    // calls LoadGlobalSettings.
    RAppSeams& seams = AppSeams();
    seams.loadUserPanelSettings();
    ApplyMenuHiding();
    SendSelf(kMsgLoggedIn, nullptr, 0);
    seams.setPrintUserName(seams.portfolioUserName());
    if (RDisplayWindow* window = GetDisplayWindow()) window->GetCheckSpellingAsYouType(true);
    SyncSoundsEnabled();
}

void RApplication::LoginRequest(RMessage& message) {
    // The data field carries a message id here, not an address. It is kept until LoginReply sends
    // that message to tell the requester the outcome.
    mLoginTarget = uint32_t(uintptr_t(message.data));
    const StageSoundsOff quiet(mStage.get());
    RAppSeams& seams = AppSeams();
    if (UsesLoginDialog()) {
        // The dialog is given the id to answer with, so the rest of the log-in happens in
        // LoginReply.
        seams.openLoginDialog(kMsgLoginReply, message.value);
        vdInvalidateStage();
        return;
    }
    // Without a log-in the computer's account is the user; the name must
    // be one a folder can have before the portfolio takes it.
    seams.startFontImageLoading();
    const std::string name = seams.accountUserName();
    if (!seams.isValidUserName(name)) {
        fileAlert("CantLogin_InvalidName", kAlertPlain, "username", name);
        wkxRequestQuit();
        return;
    }
    // The order matters: ResetUserState asks for the portfolio's user name, so the user is loaded
    // first, and UserLoggedIn reads the state that ResetUserState makes.
    seams.loadPortfolioUser(name);
    seams.clearPortfolioDocuments();
    mLoggedIn = 1;
    ResetUserState();
    UserLoggedIn();
    vdInvalidateStage();
    // The null data makes LoginReply take its path without a dialog, where it passes the button on
    // to the login target.
    SendSelf(kMsgLoginReply, nullptr, kLoginButtonLoggedIn);
    vdScreenUpdate(true);
}

void RApplication::LoginReply(RMessage& message) {
    RAppSeams& seams = AppSeams();
    // A reply without data counts as one without a dialog even when dialogs are in use; its value
    // is then the button.
    const bool withDialog = UsesLoginDialog() && message.data;
    int16_t button = message.value, extra = 0;
    if (withDialog) {
        button = seams.takeLoginAnswer(message.data, &extra);
        // Quitting returns before the login target is told and before any launch document is
        // opened.
        if (button == kLoginButtonQuit) {
            wkxRequestQuit();
            return;
        }
    }
    seams.startFontImageLoading();
    if (!withDialog) {
        SendSelf(mLoginTarget, nullptr, message.value);
    } else if (button == kLoginButtonLoggedIn) {
        mLoggedIn = 1;
        LoadGlobalSettings();
        UserLoggedIn();
        if (IEaselCommands* easel = GetEaselCommands()) easel->ReloadPanelSettings();
        SendSelf(mLoginTarget, nullptr, kLoginButtonLoggedIn);
    } else {
        // The easel hears of the button only when the dialog's answer also set the extra value;
        // the login target is told in either case.
        if (extra && IsEaselCurrent()) SendToCurrentModule(kMsgLoginButton, nullptr, button);
        SendSelf(mLoginTarget, nullptr, button);
    }
    OpenDocumentsAfterLogin();
}

// The documents given at launch, in the logged-in user's context: opened
// (kind 1) or printed through the queue (kind 2).
void RApplication::OpenDocumentsAfterLogin() {
    const int32_t kind = GetStartKind();
    // These early returns leave the document list and the start kind as they are, so a later call
    // can still use them.
    if (wkxLoopState() == kwkxLoopQuitting || mStartDocuments.empty()) return;
    if (kind != kwkxOpenDocuments && kind != kwkxPrintDocuments) return;
    std::vector<std::string> documents;
    // The list is taken out of the member before the loop, so code reached while a document opens
    // finds it empty and cannot open the same files again.
    documents.swap(mStartDocuments);
    for (const std::string& path : documents) {
        if (AppSeams().openDocument(path) != 0) {
            // For "/a/fish.dbp" the last slash is at 2, the name is "fish.dbp", and the text after
            // its dot is "dbp", so the project alert is shown. The comparison minds case:
            // "fish.DBP" gets the picture alert, as does a name without a dot.
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            const size_t dot = name.rfind('.');
            const bool project =
                dot != std::string::npos && name.compare(dot + 1, std::string::npos, "dbp") == 0;
            if (project)
                fileAlert("CantOpenProject_InvalidFile", int16_t(kAlertPlain | kAlertNoStartup),
                          "slideshow-file", name);
            else
                fileAlert("CantOpenPage_InvalidFile", int16_t(kAlertPlain | kAlertNoStartup),
                          "picture", name);
            // After a failure the user is sent to the paint zone, and the loop goes on with the
            // next document.
            SendSelf(kMsgGoToPaintZone, nullptr, 0);
            continue;
        }
        if (!mCurrentModule) continue;
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        if (kind == kwkxOpenDocuments) {
            mCurrentModule->OpenFile(file);
            continue;
        }
        vdScreenUpdate(true);
        mCurrentModule->OpenFile(file);
        const uint32_t print = IsEaselCurrent()    ? kMsgPrintEasel
                               : IsPickerCurrent() ? kMsgPrintPicker
                                                   : 0;
        // With neither the easel nor the picker current, the id is 0 and nothing is printed.
        // Otherwise the screen is its own listener for the print message.
        if (print) mCurrentModule->PostToListener(mCurrentModule.get(), print, nullptr, 1);
    }
    // The kind is cleared after the loop, so a second log-in does not treat later documents as
    // given at launch.
    SetStartKind(kwkxNoDocuments);
    mProjectAtStart = 0;
    vdScreenUpdate(true);
}

} // namespace Pictorion
