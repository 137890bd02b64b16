// The current screen: switching between the picker, the easel, the
// slide-show player and the splash, the menus of each, and what the rest of
// the program reads of the current one.

#include "shell/RApplication.h"
#include "shell/RAppSeams.h"
#include "shell/window/RDisplayWindow.h"

#include "framework/menus/wkxMenu.h"
#include "interface/modules/IEaselCommands.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/IPickerView.h"
#include "interface/modules/RModule.h"
#include "vdriver/vdBlit.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// The easel's message after its menus are set: its edit state again.
constexpr uint32_t kMsgUpdateEditState = 280;

struct ScreenOfMessage {
    RModuleKind kind;
    int16_t openRecentMode;
};

// The screen a switch message makes, with its Open Recent mode; None keeps
// the current screen (mode 2).
ScreenOfMessage screenFor(uint32_t message) {
    switch (message) {
    case kMsgGoToPicker:
        return {RModuleKind::Picker, 1};
    case kMsgGoToPaintZone:
    case kMsgOpenSlideInPaintZone:
    case kMsgShowSlideInPaintZone:
        return {RModuleKind::Easel, 0};
    case kMsgPlaySlideShow:
        return {RModuleKind::Player, 2};
    case kMsgShowSplash:
        return {RModuleKind::Splash, 2};
    default:
        return {RModuleKind::None, 2};
    }
}

std::unique_ptr<RModule> makeScreen(RModuleKind kind) {
    RAppSeams& seams = AppSeams();
    switch (kind) {
    case RModuleKind::Picker:
        return seams.makePicker();
    case RModuleKind::Easel:
        return seams.makeEasel();
    case RModuleKind::Player:
        return seams.makePlayer();
    case RModuleKind::Splash:
        return seams.makeSplash();
    case RModuleKind::None:
        break;
    }
    return nullptr;
}

} // namespace

RDisplayWindow* RApplication::GetDisplayWindow() const {
    return dynamic_cast<RDisplayWindow*>(mMainWindow);
}

void RApplication::ShowCurrentPage() {
    if (IsEaselCurrent()) AppSeams().showCurrentPage();
}

void RApplication::CloseCurrentPanel() {
    if (IsEaselCurrent()) AppSeams().closeEaselPanel();
}

void RApplication::RefreshCurrentPanel() {
    if (IsEaselCurrent()) AppSeams().refreshEaselPanel();
}

RPage* RApplication::GetCurrentPage() {
    return AppSeams().paintZonePage();
}

int16_t RApplication::ConfirmEaselSaveChanges() {
    return IsEaselCurrent() ? AppSeams().confirmEaselSaveChanges() : 0;
}

IEaselView* RApplication::GetCurrentEasel() const {
    return IsEaselCurrent() ? dynamic_cast<IEaselView*>(mCurrentModule.get()) : nullptr;
}

IEaselCommands* RApplication::GetEaselCommands() const {
    return IsEaselCurrent() ? dynamic_cast<IEaselCommands*>(mCurrentModule.get()) : nullptr;
}

IPickerView* RApplication::GetCurrentPicker() const {
    return IsPickerCurrent() ? dynamic_cast<IPickerView*>(mCurrentModule.get()) : nullptr;
}

void RApplication::BroadcastFromMainWindow(uint32_t message) {
    if (RDisplayWindow* window = GetDisplayWindow()) {
        RMessage record(message, nullptr, 0);
        window->BroadcastMessage(record, 0);
    }
}

void RApplication::ClearMainWindowMouseOutside() {
    if (RDisplayWindow* window = GetDisplayWindow()) window->ClearMouseOutside();
}

void RApplication::SetMainWindowHelpTagsTitle(bool on) {
    if (RDisplayWindow* window = GetDisplayWindow()) window->SetAutoHelpItemTitle(on ? 1 : 0);
}

void RApplication::SendToCurrentModule(uint32_t id, void* data, int16_t value) {
    if (!mCurrentModule) return;
    RMessage message(id, data, value);
    mCurrentModule->ListenToMessage(message, value);
}

void RApplication::ForwardToCurrentModule(RMessage& message, int value) {
    if (mCurrentModule) mCurrentModule->ListenToMessage(message, value);
}

void RApplication::EndEaselInteraction() {
    if (IEaselCommands* easel = GetEaselCommands()) easel->EndInteraction(GetMouseInCanvas());
}

void RApplication::RestoreMenuBarAfterPanel(bool hide) {
    hide ? wkxHideMenuBar() : wkxShowMenuBar();
    if (RDisplayWindow* window = GetDisplayWindow()) window->RestoreMenuBar(!hide);
}

void RApplication::ApplyMenuHiding() {
    if (mAppState && mAppState->menuHide)
        wkxHideMenuBar();
    else
        wkxShowMenuBar();
}

int16_t RApplication::SwitchToSplash() {
    return SwitchModule(kMsgShowSplash);
}

// The menus of a screen: set 129 for the picker; for the easel the
// restricted set in small-kids mode, else set 128 (the bar made on first
// use), then the easel's edit state; the player's and the splash's sets.
static void setMenusFor(RDisplayWindow* window, RModuleKind kind, const RAppState* state) {
    if (!window) return;
    switch (kind) {
    case RModuleKind::Picker:
        window->SetMenuSet(kMenuSetPicker);
        break;
    case RModuleKind::Easel:
        if (!state) return;
        if (state->smallKidsMode)
            window->SetRestrictedMenus();
        else
            window->SetMenuSet(kMenuSetPaint);
        break;
    case RModuleKind::Player:
        window->SetPlayerMenus(false);
        break;
    case RModuleKind::Splash:
        window->SetPlayerMenus(true);
        break;
    case RModuleKind::None:
        break;
    }
}

void RApplication::UpdateMenusForModule() {
    setMenusFor(GetDisplayWindow(), GetCurrentModuleKind(), mAppState.get());
    if (IsEaselCurrent() && mAppState) SendToCurrentModule(kMsgUpdateEditState, nullptr, 0);
}

int16_t RApplication::SwitchModule(uint32_t message) {
    // While the no-audio alert is open the first switch waits for it.
    if (mNoAudioAlert && !mPendingSwitch) {
        mPendingSwitch = message;
        return 1;
    }
    const bool fromSplash = GetCurrentModuleKind() == RModuleKind::Splash;
    if (mLoggedIn) SaveGlobalSettings();
    if (AppSeams().autoHelpActive()) AppSeams().stopExtendedHelp();

    const ScreenOfMessage target = screenFor(message);
    if (target.kind != RModuleKind::None) {
        setMenusFor(GetDisplayWindow(), target.kind, mAppState.get());
        if (mStage) mStage->soundOn = 0;
        // The old screen goes before the new one is made.
        if (mCurrentModule) mCurrentModule->RemoveListener(this);
        mCurrentModule.reset();
        mModuleKind = RModuleKind::None;
        mCurrentModule = makeScreen(target.kind);
        if (mCurrentModule) mModuleKind = target.kind;
        if (target.kind == RModuleKind::Easel && fromSplash) StartUpdateCheck();
    }
    mOpenRecentMode = target.openRecentMode;

    if (mLoggedIn) {
        LoadGlobalSettings();
        ApplyMenuHiding();
        AppSeams().rebuildOpenRecent(AppSeams().portfolioUserName(), target.openRecentMode);
    }

    int16_t result = 0;
    if (mCurrentModule) {
        // The layout's screen of the module's name: its canvas and zones.
        if (mLayout && mConfigFile.isValid())
            mLayout->LoadCanvasRect(mConfigFile, mCurrentModule->Name().c_str());
        ComputeCanvasTransform();
        mCurrentModule->AddListener(this);
        // The switch held the stage's sounds off while the old screen went;
        // the new one opens with the child's setting, so its opening sounds
        // are heard.
        if (mStage) mStage->soundOn = mSoundsOn;
        result = mCurrentModule->Open();
        // The easel's edit state follows its menus once it is there.
        if (target.kind == RModuleKind::Easel && mAppState)
            SendToCurrentModule(kMsgUpdateEditState, nullptr, 0);
    }
    if (result == 0 || !mCurrentModule) vdInvalidateStage();
    return result;
}

} // namespace Pictorion
