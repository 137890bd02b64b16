/*
 * Answers the dialogs' questions by forwarding them to the application object, its main window or
 * the window host. DlgHost hands out the installed replacement if there is one, else one default
 * object built on first use, so callers need no null test. The main window is looked up afresh on
 * each call, and the menu calls do nothing while there is none. The scrollers get a second adapter
 * over the same lookup, in effect once InstallScrollerShell has run.
 */
#include "shell/dialogs/RDlgHost.h"

#include "audio/audioLayer.h"
#include "framework/navigation/NavigationBase.h"
#include "interface/scrollers/ScrollerShell.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "shell/RApplication.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/window/RDisplayWindow.h"
#include "shell/window/RMainWindowHost.h"
#include "vdriver/sound/vdSound.h"

#include "platform/toolbox/System.h"

namespace Pictorion {

namespace {

RDisplayWindow* mainWindow() {
    RApplication* app = GetApplication();
    // The cast also gives null for a main window of another type, so one test covers no
    // application, no window and the wrong window.
    return app ? dynamic_cast<RDisplayWindow*>(app->GetMainWindow()) : nullptr;
}

class ApplicationDlgHost final : public RDlgHost {
  public:
    void SendToApplication(uint32_t id, void* data, int16_t value) override {
        ApplicationWindowHost().SendToApplication(id, data, value);
    }
    IEaselView* CurrentEasel() override { return ApplicationWindowHost().CurrentEasel(); }
    // The slide show the builder shows (the background-colour dialog's).
    RSlideShowDocument* CurrentSlideShow() override { return CurrentSlideShowDocument(); }
    void SetModalMenus(bool modal) override {
        if (RDisplayWindow* w = mainWindow()) w->SetModalMenus(modal);
    }
    bool ModalMenus() override {
        RDisplayWindow* w = mainWindow();
        // With no main window the menus count as modal, which keeps RDlgTextField::Idle from
        // turning the Edit items on again.
        return !w || w->ModalMenus() != 0;
    }
    // The current screen's menu set, shown anew.
    void UpdateMenusForModule() override {
        if (RDisplayWindow* w = mainWindow()) w->UpdateMenus(w->CurrentMenuSet());
    }
    dcRect GetDisplayRect() override { return ApplicationWindowHost().GetDisplayRect(); }
    bool AudioOutputPresent() override { return audioOutputDeviceExists(); }
    bool ToolSoundsOn() override { return ApplicationWindowHost().ToolSoundsOn(); }
    void SetEditItemsEnabled(bool cut, bool copy, bool paste, bool all) override {
        if (RDisplayWindow* w = mainWindow()) w->SetEditItemsEnabled(cut, copy, paste, all);
    }
    UndoManager* PushUndoManager() override {
        RApplication* app = GetApplication();
        return app ? app->PushUndoManager() : nullptr;
    }
    void EndDialogUndo() override {
        if (RApplication* app = GetApplication()) app->EndDialogUndo();
    }
};

class ApplicationScrollerShell final : public RScrollerShell {
  public:
    bool HasMainWindow() override { return mainWindow() != nullptr; }
    uint16_t ModalDepth() override {
        RDisplayWindow* w = mainWindow();
        return w ? w->GetModalDepth() : 0;
    }
    bool SaveDialogRunning() override { return NavigationBase::IsDialogRunning(); }
    bool IsDrawnDialog(const CListener* owner) override {
        return dynamic_cast<const RDlgBase*>(owner) != nullptr;
    }
};

RDlgHost* gHost = nullptr;

constexpr uint16_t kRefusalSound = 31503;

} // namespace

void RDlgHost::PlaySound(int16_t id) {
    vdSoundPlay(uint16_t(id), 0, false, nullptr, nullptr, 0, nullptr, 0, nullptr);
}

void RDlgHost::Beep() {
    plat::beep();
}

void RefuseDialogKey() {
    RDlgHost& host = DlgHost();
    if (host.ToolSoundsOn())
        host.PlaySound(int16_t(kRefusalSound));
    else
        host.Beep();
}

RDlgHost* SetDlgHost(RDlgHost* host) {
    // The pointer is not owned: a host must stay alive while it is installed. The answer is null
    // when the default was in use, and passing it back here restores exactly that state.
    RDlgHost* previous = gHost;
    gHost = host;
    return previous;
}

RDlgHost& DlgHost() {
    static ApplicationDlgHost application;
    return gHost ? *gHost : application;
}

void InstallScrollerShell() {
    // Static, because the scrollers are given its address and use it after this function has
    // returned; a second call hands over the same object.
    static ApplicationScrollerShell shell;
    SetScrollerShell(&shell);
}

} // namespace Pictorion
