// The orderly shutdown at exit, before the layers' own shutdowns run.

#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/undo/UndoManager.h"
#include "interface/modules/RModule.h"
#include "framework/events/wkxToolbox.h"
#include "platform/core/Log.h"
#include "platform/display/Display.h"

namespace Pictorion {

void RApplication::Shutdown() {
    RStartupSeams& seams = StartupSeams();
    plat::logf(plat::LogLevel::Info, "shutdown: the application");
    ReleaseSpeechHandler();
    seams.setFreeSpaceCheck(false);
    mShuttingDown = 1;

    // The global store is left alone when the last user's name was emptied.
    std::string lastUser;
    if (!(seams.getAppString("LastLoginUser", &lastUser) && lastUser.empty()))
        seams.writeGlobalStore();

    seams.deleteHelpManager();
    // The screen goes while the stage and the window it draws on are there.
    mCurrentModule.reset();
    mCurrentKind = RModuleKind::None;
    mUndoManager.reset();
    DestroyStage();
    if (mMainWindow) {
        wkxSetMainWindowRef(nullptr);
        delete mMainWindow;
        mMainWindow = nullptr;
    }
    SetSmartLayout(nullptr);
    SetShellServices(nullptr);
    seams.freeDefaultFolderTexts();
    seams.deleteContentManager();
    seams.writePreferences();
}

} // namespace Pictorion
