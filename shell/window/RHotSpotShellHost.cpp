/*
 * Answers hot-spot lists, popups and pickers from the running application through two stateless
 * objects. Each call looks up the application or the window host again, so nothing cached can go
 * stale. Without an application, the main window is null and a clipboard change is dropped.
 */
#include "shell/window/RHotSpotShellHost.h"

#include "interface/modules/RModule.h"
#include "shell/RApplication.h"
#include "shell/window/RMainWindowHost.h"

#include "platform/toolbox/EventManager.h"

namespace Pictorion {

namespace {

class HotSpotHost final : public RHotSpotHost {
  public:
    CListener* MainWindow() override {
        // Null comes back in three cases: no application, no main window, or a main window that is
        // not a CListener.
        RApplication* app = GetApplication();
        return app ? dynamic_cast<CListener*>(app->GetMainWindow()) : nullptr;
    }
    bool IsMouseButtonDown() override { return plat::events().isButtonDown(); }
    IEaselView* CurrentPaintScreen() override { return ApplicationWindowHost().CurrentEasel(); }
    RHotSpotList* PaintScreenHotSpots(IEaselView*) override {
        RDisplayWindowHost& host = ApplicationWindowHost();
        RModule* module = host.CurrentModule();
        // The && binds before the ?:, so a null module or a kind other than Easel gives null. The
        // easel argument is ignored; the current module decides.
        return module && host.CurrentModuleKind() == RModuleKind::Easel ? module->GetHotSpotList()
                                                                        : nullptr;
    }
    // The canvas item and the text panel come with the paint zone and the
    // tool panels.
    RHotSpotItem* CanvasHotSpotItem(IEaselView*) override { return nullptr; }
    bool IsTextPanel(CListener*) override { return false; }
    void NotifyApplication(uint32_t message) override {
        ApplicationWindowHost().SendToApplication(message, nullptr, 0);
    }
};

} // namespace

RHotSpotHost& ApplicationHotSpotHost() {
    static HotSpotHost host;
    return host;
}

namespace {

// The pickers turn the application's clipboard off while they are open.
class PickerHost final : public RPickerHost {
  public:
    void SetClipboardEnabled(bool on) override {
        if (RApplication* app = GetApplication()) app->SetClipEnableFlag(on ? 1 : 0);
    }
};

} // namespace

RPickerHost& ApplicationPickerHost() {
    static PickerHost host;
    return host;
}

} // namespace Pictorion
