// The application coming to the front and leaving it, and the quit request.

#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"
#include "shell/RStartupNotices.h"

#include "audio/audioLayer.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxStartup.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/menus/wkxMenu.h"
#include "interface/modules/IEaselCommands.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/display/Display.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"
#include "vdriver/sound/vdSound.h"
#include "vdriver/vdBlit.h"

#include "framework/files/files.h"

#include <algorithm>

namespace Pictorion {

namespace {

constexpr int16_t kAlertPlain = 4;
constexpr int16_t kRequestedResourceMissing = 7550;
constexpr int kReadAccess = 4;
// The quit messages of the easel and the picker.
constexpr uint32_t kMsgEaselQuit = 268;
constexpr uint32_t kMsgPickerQuit = 107;

bool sameSize(const dcDisplayMode& a, const dcDisplayMode& b) {
    return a.width == b.width && a.height == b.height;
}

bool quitCommandEnabled() {
    const plat::MenuRef menu = plat::menuBar().applicationMenu();
    for (uint16_t i = 1; menu && i <= menu->count(); ++i)
        if (const plat::MenuItem* item = menu->item(i); item && item->commandID == plat::kHICommandQuit)
            return item->enabled;
    return true;
}

} // namespace

void RApplication::OnSuspendResume(bool active) {
    if (mDockManaged) {
        mDockWanted = 1;
        if (active) {
            mSavedDockState = wkxDockAutoHide() ? 1 : 0;
            wkxSetDockAutoHide(true);
        } else {
            wkxSetDockAutoHide(mSavedDockState != 0);
        }
    }
    if (active) {
        if (!mAppState || mAppState->menuHide)
            wkxHideMenuBar();
        else
            wkxShowMenuBar();
    }
    if (mMonitorAlertOpen) return;
    audioEnable(active ? 1 : 0);

    if (mLayoutReady) {
        if (active) {
            dcDisplayMode now;
            dcGetMainDisplayMode(&now);
            if (!sameSize(now, mCurrentMode)) {
                if (now.width < mMinimumMode.width || now.height < mMinimumMode.height) {
                    if (!sameSize(now, mUserMode)) {
                        mMonitorAlertOpen = true;
                        tString text;
                        GetLocalizedString(text, "HardwareStrings", "MonitorSettingsWillBeChanged");
                        VDriverRunAlert(text, kAlertPlain, 0, nullptr, 0, 0);
                        mMonitorAlertOpen = false;
                    }
                    SwitchToMasterOrMinimum();
                } else {
                    OnDisplayChanged(int16_t(now.depth), int16_t(now.width), int16_t(now.height));
                }
            }
            mUserMode = now;
            mCurrentMode.depth = now.depth;
        } else if (!sameSize(mUserMode, mCurrentMode)) {
            vdRestoreDisplayMode();
        }
    }
    wkxApplication::activeChanged(active);
    if (active) {
        ShowWindowsForResume();
        CheckBundleReachable();
    } else {
        HideWindowsForSuspend();
    }
}

// Every visible window of the program, front first, hidden; the front one
// remembered.
void RApplication::HideWindowsForSuspend() {
    plat::WindowServer& server = plat::windowServer();
    mHiddenWindows.clear();
    for (plat::Window* w : server.windows())
        if (w->isVisible()) mHiddenWindows.push_back(w);
    mFrontWindow = mHiddenWindows.empty() ? nullptr : mHiddenWindows.front();
    for (plat::Window* w : mHiddenWindows)
        server.hide(w);
}

// The hidden windows shown again, the front one in front and active.
void RApplication::ShowWindowsForResume() {
    plat::WindowServer& server = plat::windowServer();
    for (auto it = mHiddenWindows.rbegin(); it != mHiddenWindows.rend(); ++it)
        if (server.isWindow(*it)) server.show(*it);
    if (mFrontWindow && server.isWindow(mFrontWindow)) {
        server.bringToFront(mFrontWindow);
        for (wkxEventWindow* w : wkxWindowList ? *wkxWindowList : std::list<wkxEventWindow*>())
            if (w->windowRef() == mFrontWindow) {
                w->activate();
                break;
            }
    }
    mHiddenWindows.clear();
    mFrontWindow = nullptr;
}

// The program's bundle must still be readable; when it has gone (or access
// is refused) the program cannot go on.
void RApplication::CheckBundleReachable() {
    if (mBundleAlertShown) return;
    const std::string path = plat::Bundle::main()->path().string();
    const fileSpec bundle(path.c_str(), fileEncodingPOSIX);
    const int32_t access = bundle.isValid() ? fileCheckAccess(bundle, kReadAccess) : fileErrNotFound;
    const bool unreachable = path.empty() || path.size() > 1024 || access == fileErrAccess ||
                             access == fileErrNotFound;
    if (!unreachable) return;
    mBundleAlertShown = true;
    StartupSeams().showStandardAlert(kRequestedResourceMissing);
    EndProcess(1);
}

// Refused while the easel's tool is in an interaction, while the button is
// down and while Quit is disabled; the easel and the picker quit their own
// way (asking to save).
int16_t RApplication::QuitRequested() {
    if (IEaselCommands* easel = GetEaselCommands(); easel && easel->IsToolBusy()) return 0;
    if (plat::events().isButtonDown() || !quitCommandEnabled()) return 0;
    plat::logf(plat::LogLevel::Info, "application: quit requested");
    vdSoundStopAll();
    // On a screen nobody can answer (a headless one closing by itself) the
    // quit counts as the quit button's: the easel asks only about a picture
    // with changes.
    const plat::Display* screen = plat::display();
    const int16_t fromButton = screen && !screen->takesInput() ? 1 : 0;
    if (IsEaselCurrent())
        SendToCurrentModule(kMsgEaselQuit, nullptr, fromButton);
    else if (IsPickerCurrent())
        SendToCurrentModule(kMsgPickerQuit, nullptr, 0);
    else
        wkxRequestQuit();
    return 0;
}

// Nobody may be there to answer (a log-out, a shutdown, a harness ending
// the program), so nothing is asked. A changed picture (or the builder's
// changed show) is kept first; one that cannot be saved ends the program
// with status 1. Inside a modal loop
// (an alert left open) the program ends at once by the orderly exit, as
// that loop would never give the event loop back.
int16_t RApplication::QuitWithoutQuestions(uint32_t reason) {
    if (mQuittingWithoutQuestions) return 0;
    mQuittingWithoutQuestions = true;
    plat::logf(plat::LogLevel::Info, "application: quit without questions (%s)",
               reason == plat::kQuitReasonTerminate ? "the system's request" : "the close box");
    vdSoundStopAll();
    int status = 0;
    if (IsEaselCurrent()) {
        if (const int32_t kept = AppSeams().keepEaselWorkForQuit(); kept != 0) {
            plat::logf(plat::LogLevel::Error, "application: the picture could not be kept (%d)",
                       int(kept));
            status = 1;
        }
    } else if (IsPickerCurrent()) {
        // The builder keeps its show's changes the same way.
        RSlideShowBuilderServices* builder = GetSlideShowBuilderServices();
        if (const int32_t kept = builder ? builder->KeepShowForQuit() : 0; kept != 0) {
            plat::logf(plat::LogLevel::Error, "application: the slide show could not be kept (%d)",
                       int(kept));
            status = 1;
        }
    }
    wkxSetExitStatus(status);
    if (plat::windowServer().modalWindow()) EndProcess(status);
    wkxRequestQuit();
    return 0;
}

} // namespace Pictorion
