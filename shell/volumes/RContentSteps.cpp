/*
 * Fills the start-up hooks with lambdas that forward to the free-space check, the content layer
 * and the folder layout. In the other direction it hands the content layer a services object,
 * through which that layer reaches the shell's alert, exit, pause and reload. The content manager
 * lives in one process-wide owner that the create and delete hooks fill and empty.
 */
#include "shell/volumes/RContentSteps.h"
#include "shell/volumes/RFreeSpaceCheck.h"

#include "shell/RApplication.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"

#include "documents/content/ContentServices.h"
#include "documents/content/GameFileMgr.h"
#include "documents/folders/Paths.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/EventManager.h"

#include <chrono>
#include <memory>

namespace Pictorion {

namespace {

constexpr int16_t kFreeSpaceAtStartup = 0;
constexpr uint64_t kMegabytesNeeded = 1;

// Empty until createContentManager runs and again after deleteContentManager. A second create
// builds the new manager before the old one is destroyed.
std::unique_ptr<GameFileMgr>& manager() {
    static std::unique_ptr<GameFileMgr> m;
    return m;
}

class ShellContentServices final : public RContentServices {
  public:
    void ShowStandardAlert(int16_t id) override { StartupSeams().showStandardAlert(id); }
    void EndProgram(int status) override { EndProcess(status); }
    // The program's timers keep running meanwhile.
    void Delay(uint32_t ticks) override {
        const plat::InputBusyScope busy;
        plat::RunLoop& loop = plat::RunLoop::main();
        // Ticks are sixtieths of a second: 90 ticks give 90 * 1000000 / 60 = 1500000 microseconds.
        // Widening to 64 bits first matters, since the product passes 32 bits from 4295 ticks on.
        const auto until = loop.now() + std::chrono::microseconds(int64_t(ticks) * 1000000 / 60);
        loop.runUntil(plat::kDefaultMode, until, [] { return false; });
    }
    void ReloadFolderLayout() override {
        if (RApplication* app = GetApplication()) app->GetPaths()->Reload();
    }
};

} // namespace

void InstallContentSteps() {
    static ShellContentServices services;
    SetContentServices(&services);
    RStartupSeams& seams = StartupSeams();
    seams.setFreeSpaceCheck = [](bool on) {
        on ? EnableFreeSpaceCheck() : DisableFreeSpaceCheck();
    };
    seams.checkStartupFreeSpace = [] { CheckFreeDiskSpace(kFreeSpaceAtStartup, kMegabytesNeeded); };
    seams.createContentManager = [](int16_t promptForMissingDisc) {
        try {
            manager() = std::make_unique<GameFileMgr>();
        } catch (const tContents::tError& error) {
            EndStartup("opening the program's content", error.code);
        }
        manager()->SetPromptForMissingDisc(promptForMissingDisc);
    };
    seams.openContentFile = [](const char* name) {
        return OpenContentFile(name, kContentReadOnly);
    };
    seams.closeContentFile = [](const char* name) { CloseContentFile(name); };
    seams.deleteContentManager = [] { manager().reset(); };
    seams.startupContentCheck = []() -> int16_t {
        RApplication* app = GetApplication();
        Paths* paths = app ? app->GetPaths() : nullptr;
        // Without an application or a folder layout the check answers 0 and looks at nothing.
        return paths ? int16_t(paths->CheckContent(0, 1)) : int16_t(0);
    };
}

} // namespace Pictorion
