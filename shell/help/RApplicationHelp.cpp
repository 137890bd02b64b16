/*
 * Ties the help system to the running application. One static host answers the help code's
 * questions by looking up the application object on each call, with a fallback when there is none.
 * InstallApplicationHelp only stores functions in the start-up and application seams; the manager
 * is made when the start-up seam is called and destroyed by its counterpart. The notice, auto-help
 * and extended-help seams look the manager up each time, so they do nothing or answer false while
 * it does not exist.
 */
#include "shell/help/RApplicationHelp.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpManager.h"

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"

#include "documents/prefs/RUserFile.h"
#include "interface/layout/RSmartLayout.h"
#include "interface/modules/RScreenParts.h"
#include "vdriver/vdCore.h"

#include <memory>

namespace Pictorion {

namespace {

// The pointer is a function-local static, built on first use, so it doesn't depend on the
// initialisation order of other files.
std::unique_ptr<RHelpManager>& manager() {
    static std::unique_ptr<RHelpManager> m;
    return m;
}

class ApplicationHelpHost final : public RHelpHost {
  public:
    void SendToApplication(uint32_t id, int16_t value) override {
        RMessage message(id, nullptr, value);
        if (RApplication* app = GetApplication()) app->ListenToMessage(message, 0);
    }
    int32_t MouseInCanvas() override {
        RApplication* app = GetApplication();
        return app ? app->GetMouseInCanvas() : 0;
    }
    dcRect LayoutRect() override { return layout().GetDesignRect(); }
    dcRect CanvasRect() override {
        RApplication* app = GetApplication();
        return app ? app->GetCanvasRect() : dcRect{};
    }
    // Makes the rectangle relative to the design area's corner, then maps it through the layout
    // zones. With a design origin of left 10, top 20, a rectangle at left 110, top 70 goes into
    // the mapping at left 100, top 50.
    dcRect LayoutToScreen(const dcRect& r) override {
        const dcRect origin = layout().GetDesignRect();
        dcRect moved{int16_t(r.left - origin.left), int16_t(r.top - origin.top),
                     int16_t(r.right - origin.left), int16_t(r.bottom - origin.top)};
        // Starts as the moved rectangle, so that is the answer if the mapping leaves the output
        // untouched.
        dcRect out = moved;
        MapRectThroughZones(GetLayoutZones(), moved, out);
        return out;
    }
    // A fixed answer, so with this host a coach reset that asks for a refresh always redraws the
    // stage.
    bool IsActive() override { return true; }
    bool IsSpeechAvailable() override {
        RApplication* app = GetApplication();
        return app && app->IsSpeechAvailable();
    }
    bool IsRecording() override { return false; }
    bool HelpSoundsAllowed() override {
        const RAppState* state = appState();
        // Without application state the help stays silent, whereas RestoreSounds below turns
        // sounds on in the same case.
        return state && state->helpSounds != 0;
    }
    void SetSoundsEnabled(bool on) override {
        if (RApplication* app = GetApplication()) app->SetSoundsEnabled(on);
    }
    // Puts the sounds back to the user's tool-sound setting after the coach has forced them on for
    // a hint.
    void RestoreSounds() override {
        const RAppState* state = appState();
        SetSoundsEnabled(!state || state->toolSounds != 0);
    }
    UndoManager* GetUndoManager() override {
        RApplication* app = GetApplication();
        return app ? app->GetUndoManager() : nullptr;
    }
    bool IsPickerCurrent() override {
        RApplication* app = GetApplication();
        return app && app->GetCurrentModuleKind() == RModuleKind::Picker;
    }
    // Being fixed, this makes the coach look up its picker hints under "Picker".
    bool IsPickerAdvanced() override { return false; }
    IEaselView* CurrentEasel() override {
        RApplication* app = GetApplication();
        return app ? app->GetCurrentEasel() : nullptr;
    }
    int16_t HelpPanelID() override {
        RApplication* app = GetApplication();
        return app ? app->GetHelpPanelID() : 0;
    }
    int16_t HelpModeID() override {
        RApplication* app = GetApplication();
        return app ? app->GetHelpModeID() : 0;
    }
    int32_t OpenContentFile(const char* name) override { return ScreenOpenContent(name); }
    void CloseContentFile(const char* name) override { ScreenCloseContent(name); }
    // No application or no main window counts as busy, which makes the coach start its wait again
    // instead of showing a hint.
    bool IsInterfaceBusy() override {
        RApplication* app = GetApplication();
        return !app || !app->GetMainWindow();
    }
    plat::ValueRef CopyUserValue(const std::string& key) override {
        return RUserFile().CopyUserValue(key);
    }
    void RedrawStage() override {
        vdInvalidateStage();
        vdScreenUpdate(true);
    }

  private:
    // Falls back to the shared layout, so the rectangle methods work without an application
    // object.
    static RSmartLayout& layout() {
        RApplication* app = GetApplication();
        return app ? app->Layout() : GetSmartLayout();
    }
    static const RAppState* appState() {
        RApplication* app = GetApplication();
        return app ? app->AppState() : nullptr;
    }
};

ApplicationHelpHost gHost;

} // namespace

RHelpManager* GetHelpManager() {
    return manager().get();
}

void InstallApplicationHelp() {
    RStartupSeams& startup = StartupSeams();
    startup.createHelpManager = [] {
        // The host is set before the manager is made and cleared after it is destroyed, so the
        // manager's constructor and destructor can both use it. A second call keeps the existing
        // manager.
        SetHelpHost(&gHost);
        if (!manager()) manager() = std::make_unique<RHelpManager>();
    };
    startup.deleteHelpManager = [] {
        manager().reset();
        SetHelpHost(nullptr);
    };
    RAppSeams& seams = AppSeams();
    seams.helpNotice = [](RMessage& message) {
        if (RHelpManager* help = GetHelpManager()) help->ListenToMessage(message, 0);
    };
    seams.autoHelpActive = [] {
        RHelpManager* help = GetHelpManager();
        return help && help->IsHelpModeOn();
    };
    seams.stopExtendedHelp = [] {
        if (RHelpManager* help = GetHelpManager()) help->StopExtendedHelp();
    };
}

} // namespace Pictorion
