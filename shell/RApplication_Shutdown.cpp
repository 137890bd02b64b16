// The orderly shutdown at exit, before the layers' own shutdowns run.

#include "shell/RApplication.h"
#include "shell/RAppSeams.h"
#include "shell/RStartupSeams.h"
#include "text/fonts/FontMenuLoader.h"

#include "documents/clipboard/ClipList.h"
#include "interface/modules/RModule.h"

#include "audio/RAppleSpeechHandler.h"
#include "framework/events/wkxToolbox.h"
#include "platform/core/Log.h"
#include "platform/display/Display.h"

namespace Pictorion {

void RApplication::Shutdown() {
    RStartupSeams& seams = StartupSeams();
    plat::logf(plat::LogLevel::Info, "shutdown: the application");
    DestroySpeechHandler();
    // The font list's thread reads the font layer, which goes after this.
    FontMenuLoader::StopSharedLoading();
    seams.setFreeSpaceCheck(false);
    mShuttingDown = 1;
    SendToCurrentModule(kMsgQuitting, nullptr, 0);

    // The global store is left alone when the last user's name was emptied.
    std::string lastUser;
    if (!(seams.getAppString("LastLoginUser", &lastUser) && lastUser.empty()))
        seams.writeGlobalStore();

    if (mCurrentModule) mCurrentModule->RemoveListener(this);
    mCurrentModule.reset();
    mModuleKind = RModuleKind::None;
    seams.deleteHelpManager();
    FreeClipList();
    while (!mUndoStack.empty())
        mUndoStack.pop_back();
    AppSeams().releaseDocuments();
    DestroyStage();
    if (mMainWindow) {
        wkxSetMainWindowRef(nullptr);
        delete mMainWindow;
        mMainWindow = nullptr;
    }
    SetSmartLayout(nullptr);
    SetShellServices(nullptr);
    if (GetDocumentServices() == this) SetDocumentServices(nullptr);
    seams.freeDefaultFolderTexts();
    seams.deleteContentManager();
    seams.writePreferences();
}

} // namespace Pictorion
