// End-to-end program of the paint screen: the program itself (its bundle
// from the build tree, with its layers above the shell), with a test hook
// after start-up that takes F8 for the tray's eraser button (message 228
// to the easel) while the tray's buttons cannot yet be pressed.

#include "app/DauberyMain.h"
#include "app/ProgramLayers.h"

#include "framework/events/wkxStartup.h"
#include "paintzone/easel/REasel.h"
#include "platform/fs/BundlePaths.h"
#include "platform/toolbox/EventManager.h"
#include "shell/RApplication.h"

namespace {

constexpr uint32_t kKeyF8 = 0x64;

int32_t installTestHook() {
    plat::events().applicationTarget().install(
        {{plat::kClassKeyboard, plat::kKeyKindRawDown}},
        [](plat::EventHandlerCall& next, plat::CarbonEvent& e) {
            uint32_t code = 0;
            e.get<uint32_t>(plat::kParamKeyCode, &code);
            Pictorion::RApplication* app = Pictorion::GetApplication();
            auto* easel = app ? dynamic_cast<Pictorion::REasel*>(app->GetCurrentModule()) : nullptr;
            if (code != kKeyF8 || !easel) return next.callNext(e);
            Pictorion::RMessage eraser(Pictorion::REasel::kMsgEraserButton, nullptr, 0);
            easel->ListenToMessage(eraser, 0);
            return plat::OSStatus(plat::kNoErr);
        });
    return 0;
}

wkxStartupHook gHook;

} // namespace

int main(int argc, char** argv) {
    plat::setMainBundleForTesting(DAUBERY_BUNDLE);
    wkxAddStartupHook(&gHook, installTestHook, 100);
    return RunDaubery(argc, argv,
                      {Pictorion::InstallProgramLayers, Pictorion::RemoveProgramLayers});
}
